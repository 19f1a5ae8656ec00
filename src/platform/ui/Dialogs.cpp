/*
 * Turns each dialog call into a request struct, hands it to the current Interaction and carries
 * the answer back to the caller. A declined input, file or printer request returns before anything
 * is copied back, so the caller's values stay as they were.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"

namespace ui {

std::string MsgTypeCaption(MsgType t) {
  switch (t) {
    case MsgType::Warning: return "Warning";
    case MsgType::Error: return "Error";
    case MsgType::Information: return "Information";
    case MsgType::Confirmation: return "Confirm";
    case MsgType::Custom: break;
  }
  return App().Title();
}

// Passes no window caption and no default button, so the caption follows type and button 0 is the
// default.
int MessageDlg(const std::string& text, MsgType type, const MsgButtons& buttons, int) {
  return MessageDlgCustom(text, type, buttons, {});
}

int MessageDlgCustom(const std::string& text, MsgType type, const MsgButtons& buttons,
                     const std::vector<std::string>& buttonCaptions, const std::string& caption, int defaultButton) {
  MessageRequest r;
  r.type = type;
  r.caption = caption.empty() ? MsgTypeCaption(type) : caption;
  r.text = text;
  // An empty list would leave the box without a button to answer with, so it becomes a single OK.
  r.buttons = buttons.empty() ? MsgButtons{MsgButton::OK} : buttons;
  r.buttonCaptions = buttonCaptions;
  r.defaultButton = defaultButton;
  return CurrentInteraction().MessageBox(r);
}

void ShowMessage(const std::string& text) {
  MessageRequest r;
  r.type = MsgType::Custom;
  r.caption = App().Title();
  r.text = text;
  r.buttons = {MsgButton::OK};
  CurrentInteraction().MessageBox(r);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  InputRequest r;
  r.caption = caption;
  r.prompt = prompt;
  r.value = value;
  // An empty optional means cancelled; an empty string is a confirmed answer and does overwrite
  // value.
  std::optional<std::string> answer = CurrentInteraction().InputBox(r);
  if (!answer) return false;
  value = *answer;
  return true;
}

bool OpenDialog::Execute() {
  FileDialogRequest r;
  // The virtual IsSave is what tells the two file dialogs apart, so SaveDialog needs no Execute of
  // its own.
  r.save = IsSave();
  r.title = Title;
  r.filter = Filter;
  r.filterIndex = FilterIndex;
  r.initialDir = InitialDir;
  r.fileName = FileName;
  r.defaultExt = DefaultExt;
  std::optional<FileDialogResult> chosen = CurrentInteraction().FileDialog(r);
  if (!chosen) return false;
  FileName = chosen->fileName;
  FilterIndex = chosen->filterIndex;
  return true;
}

bool PrintDialog::Execute() {
  PrinterSetupRequest r;
  r.printers = Printers;
  r.printer = Printer;
  r.copies = Copies;
  // The request doubles as the reply: the chosen printer and copies are read back from r, and only
  // after a true result.
  if (!CurrentInteraction().PrinterSetup(r)) return false;
  Printer = r.printer;
  Copies = r.copies;
  return true;
}

}  // namespace ui
