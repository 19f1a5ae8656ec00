// InteractionLog: the transcript of an Interaction, everything shown and the
// answer given, one entry per line (continuation lines indented), appended to
// a file and flushed at once, so a transcript survives a crash and several
// binaries of one process (the host and each library) can write to the same
// file in turn. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Interaction.h"

namespace ui {

class Form;

class InteractionLog {
 public:
  //! Appends to path (created when missing). A file that cannot be opened
  //! raises core::Exception naming it.
  explicit InteractionLog(std::string path);

  //! Writes one entry; lines after the first of a multi-line text are indented.
  void Write(const std::string& entry);
  const std::string& Path() const { return path_; }

  // The entries of each kind, as written ("message [warning] \"Caption\" ...").
  static std::string Form(const ui::Form& form, bool modal);
  static std::string Message(const MessageRequest& request, int answer);
  static std::string Input(const InputRequest& request, const std::optional<std::string>& answer);
  static std::string File(const FileDialogRequest& request, const std::optional<FileDialogResult>& answer);
  static std::string Printer(const PrinterSetupRequest& request, bool accepted);
  static std::string Preview(const PreviewDocument& document);
  static std::string Document(const std::string& path, bool opened);

  //! The texts of the message entries in text (a transcript, or a part of one
  //! that starts at an entry), in order; an entry a script step took, which
  //! starts with the step's name in brackets, counts too.
  static std::vector<std::string> MessageTexts(const std::string& text);

 private:
  std::string path_;
};

}  // namespace ui
