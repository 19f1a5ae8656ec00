// Dialogs: the class library's message dialogs, input boxes and the file and
// printer dialog components. Everything goes through the Interaction seam, so
// tests answer and record them. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Interaction.h"

namespace ui {

using MsgButtons = std::vector<MsgButton>;
inline const MsgButtons mbOK{MsgButton::OK};
inline const MsgButtons mbOKCancel{MsgButton::OK, MsgButton::Cancel};
inline const MsgButtons mbYesNo{MsgButton::Yes, MsgButton::No};
inline const MsgButtons mbYesNoCancel{MsgButton::Yes, MsgButton::No, MsgButton::Cancel};
inline const MsgButtons mbAbortRetryIgnore{MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore};

//! The caption the class library gives a dialog of type t ("Warning", "Error",
//! "Information", "Confirm"; the application title for Custom).
std::string MsgTypeCaption(MsgType t);

//! Shows a message dialog and returns the modal result of the button chosen
//! (mrYes, mrNo, mrOk, ...). The default button is the first one.
int MessageDlg(const std::string& text, MsgType type, const MsgButtons& buttons, int helpContext = 0);
//! As MessageDlg with captions of its own for the buttons (same order) and an
//! optional window caption; defaultButton indexes buttons.
int MessageDlgCustom(const std::string& text, MsgType type, const MsgButtons& buttons,
                     const std::vector<std::string>& buttonCaptions, const std::string& caption = {},
                     int defaultButton = 0);
//! A plain box with the text and OK, titled with the application's title.
void ShowMessage(const std::string& text);
//! The text entered, or defaultValue when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
//! Whether the person confirmed; value holds the initial text and receives the entered one.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

//! Open and save dialogs. Execute asks the Interaction; on a choice FileName
//! and FilterIndex take it and Execute returns true, else nothing changes.
class OpenDialog : public Component {
 public:
  explicit OpenDialog(Component* owner = nullptr) : Component(owner) {}
  UI_CLASS_NAME("TOpenDialog")
  virtual bool Execute();

  std::string FileName, Filter, InitialDir, DefaultExt, Title;
  int FilterIndex = 1;

 protected:
  virtual bool IsSave() const { return false; }
};

class SaveDialog : public OpenDialog {
 public:
  explicit SaveDialog(Component* owner = nullptr) : OpenDialog(owner) {}
  UI_CLASS_NAME("TSaveDialog")

 protected:
  bool IsSave() const override { return true; }
};

//! The print and printer-setup dialogs: Execute asks the Interaction with the
//! printer list of the printing layer's caller; on OK Printer and Copies hold
//! the choice and Execute returns true.
class PrintDialog : public Component {
 public:
  explicit PrintDialog(Component* owner = nullptr) : Component(owner) {}
  UI_CLASS_NAME("TPrintDialog")
  bool Execute();

  std::vector<std::string> Printers;
  std::string Printer;
  int Copies = 1;
};

}  // namespace ui
