/*
 * Answers the interface's modal forms, message boxes, input boxes and dialogs from queues a test
 * fills beforehand, and records what was asked so the test can check it afterwards. Each kind of
 * request consumes its own queue first in, first out, so answers must be queued before the code
 * under test asks, and in the order it will ask. When a queue is empty, a default result stands
 * in. The object acts through the process's current interaction, which it replaces while it lives.
 */
#include "ScriptedInteraction.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/ui/Form.h"

namespace testsupport {

// The current interaction is read in the initializer list, before the body installs this object;
// the other way round, previous_ would point at this object itself.
ScriptedInteraction::ScriptedInteraction() : previous_(&ui::CurrentInteraction()) { ui::SetInteraction(this); }

ScriptedInteraction::~ScriptedInteraction() {
  // Restores only while this object is still the current one, so an interaction installed later is
  // not displaced.
  if (&ui::CurrentInteraction() == this) ui::SetInteraction(previous_);
}

void ScriptedInteraction::OnModal(const std::string& form, Step step) {
  // Names are compared with SameText, so steps added for one form under different spellings of
  // case share a queue and keep their order.
  for (auto& [key, queue] : steps_)
    if (core::SameText(key, form)) {
      queue.push_back(std::move(step));
      return;
    }
  steps_.emplace_back(form, std::deque<Step>{std::move(step)});
}

void ScriptedInteraction::Answer(int modalResult) { answers_.push_back(modalResult); }
void ScriptedInteraction::Input(std::optional<std::string> text) { input_answers_.push_back(std::move(text)); }

void ScriptedInteraction::File(std::optional<std::string> fileName, int filterIndex) {
  if (!fileName) {
    file_answers_.push_back(std::nullopt);
    return;
  }
  file_answers_.push_back(ui::FileDialogResult{*fileName, filterIndex});
}

void ScriptedInteraction::Printer(std::optional<std::string> printer, int copies) {
  // A queued nullopt is not the same as an empty queue: PrinterSetup returns false for the former
  // and true for the latter.
  if (!printer) {
    printer_answers_.push_back(std::nullopt);
    return;
  }
  printer_answers_.push_back(std::make_pair(*printer, copies));
}

// The reference points into messages_, so it must not be used after ClearRecords.
const RecordedMessage& ScriptedInteraction::LastMessage() const {
  if (messages_.empty()) throw core::Exception("No message was shown");
  return messages_.back();
}

std::string ScriptedInteraction::Unused() const {
  std::string out;
  for (const auto& [key, queue] : steps_)
    if (!queue.empty()) out += std::to_string(queue.size()) + " step(s) for " + key + "; ";
  if (!answers_.empty()) out += std::to_string(answers_.size()) + " message answer(s); ";
  if (!input_answers_.empty()) out += std::to_string(input_answers_.size()) + " input answer(s); ";
  if (!file_answers_.empty()) out += std::to_string(file_answers_.size()) + " file answer(s); ";
  if (!printer_answers_.empty()) out += std::to_string(printer_answers_.size()) + " printer answer(s); ";
  return out;
}

// Empties only the records; queued steps and answers stay in force.
void ScriptedInteraction::ClearRecords() {
  messages_.clear();
  inputs_.clear();
  modal_forms_.clear();
  shown_forms_.clear();
  previews_.clear();
  opened_.clear();
  file_dialogs_.clear();
  printer_setups_.clear();
}

int ScriptedInteraction::ShowModal(ui::Form& form) {
  modal_forms_.push_back(form.Name());
  Step step;
  for (auto& [key, queue] : steps_)
    if (!queue.empty() && (core::SameText(key, form.Name()) || core::SameText(key, form.ClassName()))) {
      // The step is moved out and removed before it runs, so it can open further modal forms or
      // call OnModal without disturbing a queue entry in use. If it throws, it is already spent.
      step = std::move(queue.front());
      queue.pop_front();
      break;
    }
  if (!step) {
    if (Strict) throw core::Exception("No step for the modal form " + form.Name() + " (" + form.ClassName() + ")");
    return ui::mrCancel;
  }
  step(form);
  // A step that sets no modal result counts as a cancel.
  return form.ModalResult() != ui::mrNone ? form.ModalResult() : ui::mrCancel;
}

void ScriptedInteraction::FormShown(ui::Form& form) { shown_forms_.push_back(form.Name()); }

int ScriptedInteraction::MessageBox(const ui::MessageRequest& request) {
  RecordedMessage m;
  m.type = request.type;
  m.caption = request.caption;
  m.text = request.text;
  m.buttons = request.buttons;
  m.buttonCaptions = request.buttonCaptions;
  if (!answers_.empty()) {
    m.answer = answers_.front();
    answers_.pop_front();
  } else if (request.buttons.empty()) {
    m.answer = ui::mrOk;
  } else {
    // A default button outside the list falls back to the first: with two buttons, 1 picks the
    // second, while -1 or 2 picks the first.
    size_t i = request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < request.buttons.size()
                   ? static_cast<size_t>(request.defaultButton)
                   : 0;
    m.answer = ui::ResultOf(request.buttons[i]);
  }
  messages_.push_back(m);
  return m.answer;
}

std::optional<std::string> ScriptedInteraction::InputBox(const ui::InputRequest& request) {
  RecordedInput r{request.caption, request.prompt, request.value, std::nullopt};
  if (!input_answers_.empty()) {
    r.answer = input_answers_.front();
    input_answers_.pop_front();
  }
  inputs_.push_back(r);
  return r.answer;
}

std::optional<ui::FileDialogResult> ScriptedInteraction::FileDialog(const ui::FileDialogRequest& request) {
  file_dialogs_.push_back(request);
  if (file_answers_.empty()) return std::nullopt;
  auto a = file_answers_.front();
  file_answers_.pop_front();
  return a;
}

bool ScriptedInteraction::PrinterSetup(ui::PrinterSetupRequest& request) {
  // Recorded before the answer is written into the request, so the record keeps the printer and
  // copies the caller proposed.
  printer_setups_.push_back(request);
  if (printer_answers_.empty()) return true;
  auto a = printer_answers_.front();
  printer_answers_.pop_front();
  if (!a) return false;
  request.printer = a->first;
  request.copies = a->second;
  return true;
}

void ScriptedInteraction::Preview(const ui::PreviewDocument& document) {
  RecordedPreview p;
  p.title = document.Title();
  for (int i = 0; i < document.PageCount(); ++i) p.pages.push_back(document.PageText(i));
  previews_.push_back(std::move(p));
}

bool ScriptedInteraction::OpenDocument(const std::string& path) {
  opened_.push_back(path);
  return OpenDocumentResult;
}

}  // namespace testsupport
