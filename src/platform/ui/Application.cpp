/*
 * Holds the UI state of the process and gives exceptions and message boxes one path to the current
 * Interaction. HandleException sorts a caught exception by type, reports it, then calls
 * OnException or ShowException. Forms are tracked by raw pointer, so FormGone must be called
 * before a form's memory goes. A released form waits in a queue until ProcessMessages frees it.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"

namespace ui {

Application::Application() : Component(nullptr, "Application") {}

// Owned components go here, because ~Component would destroy them only after the vectors that
// FormGone edits had ceased to exist.
Application::~Application() {
  released_.clear();
  modal_forms_.clear();
  DestroyComponents();
}

Application& App() {
  static Application app;
  return app;
}

// --- Exceptions ------------------------------------------------------------------

void Application::HandleException(Component* sender) { HandleException(sender, std::current_exception()); }

// Rethrowing lets the catch clauses sort the stored exception by type. The count rises before
// anything is shown, so it holds even if showing fails.
void Application::HandleException(Component* sender, std::exception_ptr e) {
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const core::EAbort&) {
    return;  // the silent abort: stops the action and shows nothing
  } catch (const std::exception& ex) {
    ++handled_count_;
    CurrentInteraction().ErrorShown(ex.what());
    if (!OnException) {
      ShowException(ex);
      return;
    }
    try {
      OnException(sender, ex);
    } catch (const core::EAbort&) {
    } catch (const std::exception& inner) {
      // The handler itself failed: show that, and let it go no further.
      ShowException(inner);
    }
  } catch (...) {
    ++handled_count_;
    const core::Exception unknown("Unknown exception");
    CurrentInteraction().ErrorShown(unknown.what());
    ShowException(unknown);
  }
}

void Application::ShowException(const std::exception& e) {
  // The test compares character codes, and '.' is 46: a final '!' (33) or ')' (41) stays as it is,
  // while a letter, a digit or '?' (63) gets a stop. The cast keeps bytes from 0x80 up from
  // counting as negative.
  std::string text = e.what();
  // The class library ends the text with a full stop unless it ends in punctuation.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageRequest r;
  r.type = MsgType::Error;
  r.caption = title_;
  r.text = text;
  r.buttons = {MsgButton::OK};
  CurrentInteraction().MessageBox(r);
}

// --- Message boxes -------------------------------------------------------------------

int Application::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  MessageRequest r;
  r.text = text;
  r.caption = caption.empty() ? title_ : caption;
  // Each hex digit is a field. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: 0x20 picks
  // Confirmation, 0x4 picks Yes and No, and 0x100 >> 8 gives index 1, the No button.
  switch (flags & 0xF0) {
    case MB_ICONERROR: r.type = MsgType::Error; break;
    case MB_ICONQUESTION: r.type = MsgType::Confirmation; break;
    case MB_ICONWARNING: r.type = MsgType::Warning; break;
    case MB_ICONINFORMATION: r.type = MsgType::Information; break;
    default: r.type = MsgType::Custom; break;
  }
  switch (flags & 0xF) {
    case MB_OKCANCEL: r.buttons = {MsgButton::OK, MsgButton::Cancel}; break;
    case MB_ABORTRETRYIGNORE: r.buttons = {MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore}; break;
    case MB_YESNOCANCEL: r.buttons = {MsgButton::Yes, MsgButton::No, MsgButton::Cancel}; break;
    case MB_YESNO: r.buttons = {MsgButton::Yes, MsgButton::No}; break;
    case MB_RETRYCANCEL: r.buttons = {MsgButton::Retry, MsgButton::Cancel}; break;
    default: r.buttons = {MsgButton::OK}; break;
  }
  int def = static_cast<int>((flags & 0xF00) >> 8);
  // MB_DEFBUTTON3 with a lone OK button gives min(2, 0), so the index stays inside the list.
  r.defaultButton = std::min(def, static_cast<int>(r.buttons.size()) - 1);
  return CurrentInteraction().MessageBox(r);
}

// --- Forms -----------------------------------------------------------------------------

Form* Application::ActiveForm() const {
  if (!modal_forms_.empty()) return modal_forms_.back();
  return active_form_ != nullptr && active_form_->Visible() ? active_form_ : nullptr;
}

void Application::FormActivated(Form* f) {
  if (active_form_ == f) return;
  Form* old = active_form_;
  // Set before the events run, so a handler that activates f again returns at once instead of
  // recursing.
  active_form_ = f;
  if (old != nullptr && old->OnDeactivate && !old->Destroying()) old->OnDeactivate(old);
  if (f->OnActivate && !f->Destroying()) f->OnActivate(f);
}

void Application::FormHidden(Form* f) {
  if (active_form_ == f) active_form_ = modal_forms_.empty() ? nullptr : modal_forms_.back();
}

void Application::FormGone(Form* f) {
  if (active_form_ == f) active_form_ = nullptr;
  modal_forms_.erase(std::remove(modal_forms_.begin(), modal_forms_.end(), f), modal_forms_.end());
  released_.erase(std::remove(released_.begin(), released_.end(), f), released_.end());
}

void Application::PushModal(Form* f) { modal_forms_.push_back(f); }

void Application::PopModal(Form* f) {
  auto it = std::find(modal_forms_.rbegin(), modal_forms_.rend(), f);
  // The search starts at the innermost show, and next(it).base() is the forward iterator to the
  // same element: popping A from {A, B, A} leaves {A, B}.
  if (it != modal_forms_.rend()) modal_forms_.erase(std::next(it).base());
}

void Application::QueueRelease(Form* f) {
  if (std::find(released_.begin(), released_.end(), f) == released_.end()) released_.push_back(f);
}

void Application::ProcessMessages() {
  if (!modal_forms_.empty()) {
    Form* top = modal_forms_.back();
    if (top->ModalClosePending()) top->CloseModal();
  }
  // Free released forms, except those whose modal show is still on the stack.
  std::vector<Form*> now;
  for (Form* f : released_)
    if (std::find(modal_forms_.begin(), modal_forms_.end(), f) == modal_forms_.end()) now.push_back(f);
  for (Form* f : now) {
    // Dequeued before Free: if Free raises, this form is already deleted and must not be found
    // again, while the others stay queued for the next call.
    released_.erase(std::remove(released_.begin(), released_.end(), f), released_.end());
    f->Free();
  }
  // A long step that lets the application breathe ends here when the
  // process was asked to stop: the silent abort ends the step.
  core::AbortIfStopped();
}

ScopedCursor::ScopedCursor(Cursor c) : previous_(App().ScreenCursor()) { App().SetScreenCursor(c); }
ScopedCursor::~ScopedCursor() { App().SetScreenCursor(previous_); }

}  // namespace ui
