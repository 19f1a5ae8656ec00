// ScriptedInteraction: the Interaction that tests install. It plays the person:
// when a form is shown modally it runs the next step the test queued for that
// form (found by the form's name or class name, without regard to case), it
// answers message boxes, input boxes, file dialogs and printer setups from
// queues (or with the defaults below), and it records everything shown:
// every message with its kind, caption, text and buttons, every modal form,
// every preview and every document opened. It installs itself on
// construction and puts back the previous Interaction on destruction.
// UI thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Interaction.h"

namespace ui {
class Form;
}

namespace testsupport {

struct RecordedMessage {
  ui::MsgType type = ui::MsgType::Information;
  std::string caption;
  std::string text;
  std::vector<ui::MsgButton> buttons;
  std::vector<std::string> buttonCaptions;
  int answer = 0;  //!< the modal result given
};

struct RecordedInput {
  std::string caption;
  std::string prompt;
  std::string value;
  std::optional<std::string> answer;
};

struct RecordedPreview {
  std::string title;
  std::vector<std::string> pages;  //!< the text of every page
};

class ScriptedInteraction : public ui::Interaction {
 public:
  using Step = std::function<void(ui::Form&)>;

  ScriptedInteraction();
  ~ScriptedInteraction() override;
  ScriptedInteraction(const ScriptedInteraction&) = delete;
  ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

  // --- Script ------------------------------------------------------------------
  //! Queues a step for the next modal show of the form named (or of class)
  //! form. When the step returns and the form has no modal result, the
  //! person closes the window (mrCancel).
  void OnModal(const std::string& form, Step step);
  //! Queues the answer (a modal result: ui::mrYes, ui::mrNo...) of the next message box.
  void Answer(int modalResult);
  void Answer(ui::MsgButton button) { Answer(static_cast<int>(ui::ResultOf(button))); }
  //! Queues the answer of the next input box (nullopt: Cancel).
  void Input(std::optional<std::string> text);
  //! Queues the answer of the next file dialog (nullopt: Cancel).
  void File(std::optional<std::string> fileName, int filterIndex = 1);
  //! Queues the answer of the next printer setup: the printer chosen, or nullopt to cancel.
  void Printer(std::optional<std::string> printer, int copies = 1);
  //! What OpenDocument reports (the document is only recorded, never opened).
  bool OpenDocumentResult = true;
  //! When set, a modal form without a queued step raises core::Exception
  //! instead of being closed.
  bool Strict = false;

  // --- Records --------------------------------------------------------------------
  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  //! The last message; raises core::Exception when none was shown.
  const RecordedMessage& LastMessage() const;
  const std::vector<RecordedInput>& Inputs() const { return inputs_; }
  //! Names of the forms shown modally, in order.
  const std::vector<std::string>& ModalForms() const { return modal_forms_; }
  const std::vector<std::string>& ShownForms() const { return shown_forms_; }
  const std::vector<RecordedPreview>& Previews() const { return previews_; }
  const std::vector<std::string>& OpenedDocuments() const { return opened_; }
  const std::vector<ui::FileDialogRequest>& FileDialogs() const { return file_dialogs_; }
  const std::vector<ui::PrinterSetupRequest>& PrinterSetups() const { return printer_setups_; }
  //! What the test queued and nobody used ("" when everything was used).
  std::string Unused() const;
  void ClearRecords();

  // --- Interaction ----------------------------------------------------------------
  int ShowModal(ui::Form& form) override;
  void FormShown(ui::Form& form) override;
  int MessageBox(const ui::MessageRequest& request) override;
  std::optional<std::string> InputBox(const ui::InputRequest& request) override;
  std::optional<ui::FileDialogResult> FileDialog(const ui::FileDialogRequest& request) override;
  bool PrinterSetup(ui::PrinterSetupRequest& request) override;
  void Preview(const ui::PreviewDocument& document) override;
  bool OpenDocument(const std::string& path) override;

 private:
  ui::Interaction* previous_;
  std::vector<std::pair<std::string, std::deque<Step>>> steps_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> input_answers_;
  std::deque<std::optional<ui::FileDialogResult>> file_answers_;
  std::deque<std::optional<std::pair<std::string, int>>> printer_answers_;
  std::vector<RecordedMessage> messages_;
  std::vector<RecordedInput> inputs_;
  std::vector<std::string> modal_forms_;
  std::vector<std::string> shown_forms_;
  std::vector<RecordedPreview> previews_;
  std::vector<std::string> opened_;
  std::vector<ui::FileDialogRequest> file_dialogs_;
  std::vector<ui::PrinterSetupRequest> printer_setups_;
};

}  // namespace testsupport
