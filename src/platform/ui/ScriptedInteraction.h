// ScriptedInteraction: an Interaction that plays the person from a script, so
// tests, the demo and the host stand-in drive forms without a display.
//
// Two ways to give it the script:
//  - in code (tests): steps queued per form (OnModal) and answers queued per
//    kind of dialog (Answer, Input, File, Printer); what nobody queued gets a
//    person's defaults;
//  - as a script file (InteractionScript.h, docs/interaction-script.md):
//    steps taken strictly in order. Everything shown must match the next
//    step; a mismatch, or anything shown after the last step, raises
//    core::Exception naming the step and what was shown instead, and every
//    later call raises the same error, so a form waiting for an answer fails
//    instead of hanging. A stop the process was asked for
//    (core::StopRequested) fails the script so too, before the next action.
//
// Everything shown is recorded (Messages(), ModalForms()...) and, with a log,
// written to the transcript (InteractionLog.h) with the answer given. UI
// thread only.
//
// An exception that reaches the application's exception handler (the error
// form) is a failure unless it was expected (ExpectError): following a script
// file, it ends the run as a mismatch does; in code, it is kept for the test
// programs' main, which fails the running test (TakeUnexpectedErrors).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Interaction.h"
#include "platform/ui/InteractionScript.h"

namespace ui {

class Form;
class InteractionLog;

struct RecordedMessage {
  MsgType type = MsgType::Information;
  std::string caption;
  std::string text;
  std::vector<MsgButton> buttons;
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

class ScriptedInteraction : public Interaction {
 public:
  using Step = std::function<void(Form&)>;
  struct DoNotInstall {};

  //! Installs itself as the current Interaction; the destructor puts back the previous one.
  ScriptedInteraction();
  //! Not installed (the default Interaction of a binary built from settings).
  explicit ScriptedInteraction(DoNotInstall);
  ~ScriptedInteraction() override;
  ScriptedInteraction(const ScriptedInteraction&) = delete;
  ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

  // --- Script in code ----------------------------------------------------------
  //! Queues a step for the next modal show of the form named (or of class)
  //! form. When the step returns and the form has no modal result, the
  //! person closes the window (mrCancel).
  void OnModal(const std::string& form, Step step);
  //! Queues the answer (a modal result: ui::mrYes, ui::mrNo...) of the next message box.
  void Answer(int modalResult);
  void Answer(MsgButton button) { Answer(static_cast<int>(ResultOf(button))); }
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
  //! States that the next error the application's exception handler shows
  //! is expected and holds text; errors are expected in the order stated.
  void ExpectError(std::string text);

  // --- Script file ---------------------------------------------------------------
  //! Follows steps strictly in order from now on (the queues above are not used).
  void SetScript(std::vector<ScriptStep> steps);
  //! SetScript(ReadInteractionScript(path)).
  void LoadScript(const std::string& path);
  //! Keeps the position in the script in the process environment
  //! (PATCHES_INTERACTION_STEP) and a failure in PATCHES_INTERACTION_ERROR,
  //! so that every binary of a process following the same script (the host
  //! and each library, each with its own copy of this class) takes the steps
  //! in turn, and the host learns of a library's failure.
  void SharePositionInProcess();
  //! The steps taken so far.
  size_t Position() const;
  //! The first mismatch ("" while none).
  const std::string& Failure() const { return failure_; }

  //! Writes the transcript to log (nullptr: none). Takes ownership.
  void SetLog(std::unique_ptr<InteractionLog> log);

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
  const std::vector<FileDialogRequest>& FileDialogs() const { return file_dialogs_; }
  const std::vector<PrinterSetupRequest>& PrinterSetups() const { return printer_setups_; }
  //! Texts of the errors the application's exception handler showed.
  const std::vector<std::string>& Errors() const { return errors_; }
  //! What was queued or scripted and never used ("" when everything was used).
  std::string Unused() const;
  void ClearRecords();

  //! What went wrong, in this process, since the last call, and clears it:
  //! each error shown that no ScriptedInteraction expected, and each expected
  //! error its ScriptedInteraction never saw before it was destroyed.
  static std::vector<std::string> TakeUnexpectedErrors();

  // --- Interaction ----------------------------------------------------------------
  int ShowModal(Form& form) override;
  void FormShown(Form& form) override;
  int MessageBox(const MessageRequest& request) override;
  std::optional<std::string> InputBox(const InputRequest& request) override;
  std::optional<FileDialogResult> FileDialog(const FileDialogRequest& request) override;
  bool PrinterSetup(PrinterSetupRequest& request) override;
  void Preview(const PreviewDocument& document) override;
  bool OpenDocument(const std::string& path) override;
  void ErrorShown(const std::string& text) override;

 private:
  bool Scripted() const { return script_.has_value(); }
  //! The next script step, which must match; raises otherwise.
  const ScriptStep& Expect(const std::string& shown, const std::function<std::string(const ScriptStep&)>& mismatch);
  [[noreturn]] void Fail(const std::string& what);
  //! Fails the script at where once the process was asked to stop
  //! (core::StopRequested): the rest of the script is not followed.
  void CheckStop(const std::string& where);
  void SetPosition(size_t position);
  void RunActions(Form& form, const ScriptStep& step);
  void RunAction(Form& form, const ScriptStep& step, const ScriptAction& action);
  void Log(const std::string& entry);

  int QueuedModal(Form& form);
  int QueuedMessage(const MessageRequest& request);

  Interaction* previous_ = nullptr;
  bool installed_ = false;
  std::vector<std::pair<std::string, std::deque<Step>>> steps_;
  std::deque<int> answers_;
  std::deque<std::optional<std::string>> input_answers_;
  std::deque<std::optional<FileDialogResult>> file_answers_;
  std::deque<std::optional<std::pair<std::string, int>>> printer_answers_;
  std::deque<std::string> expected_errors_;

  std::optional<std::vector<ScriptStep>> script_;
  size_t position_ = 0;
  bool shared_ = false;
  std::string failure_;
  std::unique_ptr<InteractionLog> log_;

  std::vector<RecordedMessage> messages_;
  std::vector<RecordedInput> inputs_;
  std::vector<std::string> modal_forms_;
  std::vector<std::string> shown_forms_;
  std::vector<RecordedPreview> previews_;
  std::vector<std::string> opened_;
  std::vector<FileDialogRequest> file_dialogs_;
  std::vector<PrinterSetupRequest> printer_setups_;
  std::vector<std::string> errors_;
};

}  // namespace ui
