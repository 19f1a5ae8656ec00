// InteractionScript: the steps a person takes, read from a script file, for
// the scripted Interaction (ScriptedInteraction.h). One JSON object per line;
// blank lines and lines starting with "#" are skipped. The format is
// documented in docs/interaction-script.md. Stateless; thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Interaction.h"

namespace ui {

//! One thing done on a form: {"set": "E_Nome", "text": "..."}, {"click": "B_OK"}...
struct ScriptAction {
  enum class Verb { Set, Type, Click, Check, Uncheck, Choose, Row, Read, Key, Close, Cell, Button };
  Verb verb = Verb::Click;
  std::string target;           //!< the component's name ("" for the form)
  std::string text;             //!< Set/Type text, Choose item text
  int index = -1;               //!< Choose item index (0-based), Row number (1-based)
  uint16_t shortCut = 0;        //!< Key: key code with modifier bits (ui::ShortCut)
  std::string keyText;          //!< Key as written, for the transcript
  std::string column;           //!< Cell/Button: the grid view column's caption
};

struct ScriptStep {
  enum class Kind { Form, Message, Question, Input, OpenDialog, SaveDialog, Printer, Preview, Document };
  Kind kind = Kind::Form;
  std::string name;      //!< the "step" field, else "step N"
  int line = 0;          //!< line of the script file
  std::string match;     //!< form name, message text, input prompt, dialog title, preview title, document
  bool contains = false; //!< match is a part of the text shown, not all of it
  std::optional<MsgType> icon;
  std::optional<std::string> caption;
  //! Message: the button ("OK", "Yes"...); Input: the text; dialogs: the path;
  //! Printer: the printer's name. nullopt: the default button / Cancel.
  std::optional<std::string> answer;
  bool cancel = false;   //!< "answer": null: Cancel
  int copies = 1;
  int filterIndex = 1;
  std::optional<int> pages;        //!< Preview: the number of pages expected
  std::optional<bool> opened;      //!< Document: what the opener reports (default true)
  std::vector<ScriptAction> actions;
  std::optional<int> result;       //!< Form: the modal result after the actions
  //! "the message \"X\"", "the form F_X": what the step expects, for errors.
  std::string Describe() const;
};

//! Where reading a script looks whether to go on: called with the offset in
//! bytes reached, at least every 64 KB of the text (a single long line and
//! a long list of actions included; a file's bytes as they are read, then
//! as they are parsed); what it raises ends the reading. When
//! none is given, the reading raises core::Exception once the process was
//! asked to stop (core::StopRequested).
using ScriptCheckpoint = std::function<void(size_t offset)>;

//! Reads a script's text. A malformed line raises core::Exception
//! "Interaction script line N: <what is wrong>".
std::vector<ScriptStep> ParseInteractionScript(std::string_view text, const ScriptCheckpoint& checkpoint = {});
//! Reads a script file (UTF-8); an unreadable file raises core::Exception.
std::vector<ScriptStep> ReadInteractionScript(const std::string& path, const ScriptCheckpoint& checkpoint = {});

//! Button names as written in scripts and transcripts ("OK", "Yes", "NoToAll").
std::string ButtonName(MsgButton b);
std::optional<MsgButton> ButtonFromName(std::string_view name);
//! "warning", "error", "information", "confirmation", "custom".
std::string MsgTypeName(MsgType t);
//! Modal result names ("OK", "Cancel", "Yes"...), the numbers of mrNone..mrClose.
std::string ModalResultName(int result);
std::optional<int> ModalResultFromName(std::string_view name);

}  // namespace ui
