/*
 * Runs a window's showing, modal loop, closing, focus moves and key routing. Show and ShowModal
 * both go through ShowCore, which makes the form visible before its handlers run. A modal show
 * alternates between the Interaction and CloseModal: modal_result_ carries the wish to close, and
 * modal_done_ says that the close was accepted. active_control_ holds the focus, and
 * pending_enter_ notes that its enter event is still owed. Key input goes to the active control,
 * or to the form itself when there is none.
 */
#include "platform/ui/Form.h"

#include <algorithm>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

Form::Form(Component* owner) : Control(owner) {
  // The base setter is called because Form::SetVisible would also report a never shown form to the
  // application as hidden.
  Control::SetVisible(false);
  SetColor(clBtnFace);
}

Form::~Form() {
  active_control_ = nullptr;  // nothing keeps the focus while the controls go
  // Destroys the components here, while the Form's own members are still alive for handlers that
  // reach back to them.
  DestroyComponents();
  active_control_ = nullptr;
  App().FormGone(this);
}

void Form::AfterConstruction() {
  // The flag is set before the handler runs, so a call from inside OnCreate does not run it again.
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void Form::BeforeDestruction() {
  if (Destroying()) return;
  Component::BeforeDestruction();
  if (OnDestroy) OnDestroy(this);
}

// --- Showing and closing -------------------------------------------------------

void Form::ShowCore() {
  // Calls the base setter, since Form::SetVisible would come back here.
  Control::SetVisible(true);
  DoShow();
}

void Form::DoShow() {
  if (OnShow) OnShow(this);
  App().FormActivated(this);
  // OnShow or the activation may have hidden the form again; a pending enter then waits for the
  // next show.
  if (!Visible()) return;
  // A form that becomes visible puts the focus on its active control, or on
  // the first control of its tab cycle that can take it.
  if (active_control_ == nullptr) {
    if (Control* first = FindNextControl(nullptr, true, true)) SetActiveControl(first);
  } else if (pending_enter_) {
    // Cleared before the enter event, so that a handler moving the focus makes this control run
    // its exit.
    pending_enter_ = false;
    active_control_->DoEnter();
  }
}

void Form::Show() { SetVisible(true); }

void Form::Hide() { SetVisible(false); }

void Form::SetVisible(bool visible) {
  if (visible == Visible()) {
    if (visible) App().FormActivated(this);
    return;
  }
  if (visible) {
    ShowCore();
    // A modal form is handed over by ShowModal instead, and a form that OnShow hid again is not
    // announced.
    if (!modal_ && Visible()) CurrentInteraction().FormShown(*this);
    return;
  }
  Control::SetVisible(false);
  if (modal_ && !modal_done_ && modal_result_ == mrNone) modal_result_ = mrCancel;
  if (OnHide && !Destroying()) OnHide(this);
  App().FormHidden(this);
}

int Form::ShowModal() {
  if (Visible()) throw core::Exception("Cannot make a visible window modal");
  modal_ = true;
  modal_done_ = false;
  modal_result_ = mrNone;
  abandoned_ = nullptr;
  App().PushModal(this);
  int level = EventScope::EnterModalLevel();
  // Undoes the setup in reverse order on both ways out. modal_ is cleared before the form is
  // hidden, so SetVisible does not turn this hide into a cancel.
  auto finish = [&] {
    EventScope::LeaveModalLevel(level);
    modal_ = false;
    App().PopModal(this);
    if (Visible()) SetVisible(false);
  };
  try {
    ShowCore();
    int refusals = 0;
    while (!modal_done_) {
      if (modal_result_ == mrNone) {
        int r = CurrentInteraction().ShowModal(*this);
        // Set when CloseModal ran inside the Interaction and gave up; raising it here ends the
        // show even if the dispatch handled the error.
        if (abandoned_) std::rethrow_exception(std::exchange(abandoned_, nullptr));
        if (modal_done_) break;
        // The person left the window without a result: the close box.
        if (modal_result_ == mrNone) modal_result_ = (r != mrNone ? r : mrCancel);
      }
      // A refusal resets the result to mrNone, so the next round offers the form again. Refusals
      // made by this call add up over the whole show: 100 are tolerated and the 101st raises.
      if (!CloseModal() && ++refusals > 100)
        throw core::Exception("The form '" + Name() + "' refuses to close");
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return modal_result_;
}

void Form::SetModalResult(int result) { modal_result_ = result; }

bool Form::CloseModal() {
  if (!modal_ || modal_result_ == mrNone) return false;
  if (modal_done_) return true;
  try {
    // Starting from caNone lets a refused CloseQuery and an OnClose that answers caNone share the
    // refusal path below.
    CloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      if (OnClose) OnClose(this, action);
    }
    if (action == caNone) {
      modal_result_ = mrNone;
      return false;
    }
    modal_done_ = true;
    if (action == caFree) Release();
    return true;
  } catch (const EModalAbandoned&) {
    // Also when the dispatch runs the close: the modal show ends with it.
    modal_result_ = mrNone;
    abandoned_ = std::current_exception();
    throw;
  } catch (...) {
    // Another failure in a close handler is reported and counts as a refusal, so the form stays
    // open.
    modal_result_ = mrNone;
    App().HandleException(this, std::current_exception());
    return false;
  }
}

bool Form::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void Form::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  CloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caNone: break;
    case caHide: Hide(); break;
    case caMinimize: window_state_ = ui::WindowState::wsMinimized; break;
    case caFree: Release(); break;
  }
}

void Form::Release() {
  if (released_) return;
  released_ = true;
  App().QueueRelease(this);
}

bool Form::Active() const { return App().ActiveForm() == this; }

// --- Focus -----------------------------------------------------------------------

void Form::SetActiveControl(Control* control) {
  if (control == active_control_) return;
  if (control != nullptr && GetParentForm(control) != this)
    throw core::Exception("Control '" + control->Name() + "' is not on form '" + Name() + "'");
  if (!Visible()) {
    // Not shown: the control takes the focus when the form shows.
    active_control_ = control;
    pending_enter_ = control != nullptr;
    return;
  }
  // Checked before the old control's exit runs, so an impossible target does not cost it the
  // focus.
  if (control != nullptr && !control->CanFocus())
    throw core::Exception("Cannot focus a disabled or invisible window");
  Control* old = active_control_;
  // A control whose enter is still pending never received the focus, so it gets no exit event.
  if (old != nullptr && !pending_enter_) {
    if (!old->CanExit()) return;
    old->DoExit();  // an exception keeps the focus where it was
    if (active_control_ != old) return;  // the exit handler moved the focus itself
  }
  pending_enter_ = false;
  active_control_ = control;
  if (control != nullptr) control->DoEnter();
}

Control* Form::FindNextControl(Control* current, bool forward, bool checkTabStop) const {
  std::vector<Control*> cycle = TabCycle();
  if (cycle.empty()) return nullptr;
  int n = static_cast<int>(cycle.size());
  auto it = std::find(cycle.begin(), cycle.end(), current);
  // A current outside the cycle starts one step before the first candidate. With n = 4, forward
  // starts at 3 and steps to 0, and backward starts at 0 and steps to 3.
  int start = it == cycle.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - cycle.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    Control* c = cycle[static_cast<size_t>(i)];
    if (c == current) break;
    if ((!checkTabStop || c->TabStop()) && c->CanFocus()) return c;
  }
  return nullptr;
}

void Form::SelectNext(Control* current, bool forward, bool checkTabStop) {
  if (Control* next = FindNextControl(current, forward, checkTabStop)) SetActiveControl(next);
}

void Form::ControlGone(Control* c) {
  if (active_control_ != nullptr && c->ContainsControl(active_control_)) {
    active_control_ = nullptr;
    pending_enter_ = false;
  }
}

// --- Keys ---------------------------------------------------------------------------

void Form::DispatchKey(Word key, ShiftState shift) {
  Control* target = active_control_ != nullptr ? active_control_ : this;
  ShortCutValue sc = ShortCut(key, shift);
  for (Control* c = target; c != nullptr; c = c->Parent())
    if (c->PopupMenu() != nullptr && c->PopupMenu()->IsShortCut(sc)) return;
  if (key == VK_TAB && !shift.Ctrl && !shift.Alt && !target->WantsKey(VK_TAB)) {
    SelectNext(active_control_, !shift.Shift, true);
    return;
  }
  Word k = key;
  // Without an active control the target is the form itself, which must not see the key twice.
  if (key_preview_ && target != this) {
    Control::KeyDown(k, shift);
    if (k == 0) return;
  }
  target->KeyDown(k, shift);
  if (k == 0) return;
  // Uses k rather than key, because a handler may have replaced the key.
  if (char32_t ch = CharOfKey(k, shift)) {
    DeliverChar(target, ch);
    return;
  }
  target->DefaultKeyDown(k, shift);
}

void Form::DispatchChar(char32_t ch) {
  DeliverChar(active_control_ != nullptr ? active_control_ : this, ch);
}

void Form::DeliverChar(Control* target, char32_t ch) {
  char32_t c = ch;
  if (key_preview_ && target != this) {
    Control::KeyPress(c);
    if (c == 0) return;
  }
  target->KeyPress(c);
  if (c == 0) return;
  if (target->DefaultKeyPress(c)) return;
  // Dialog keys nobody used: the default and cancel buttons.
  if (c == U'\r' || c == 27) {
    // Enter or Esc clicks the first matching button in tab order; hidden and disabled ones are
    // passed over.
    for (Control* ctl : TabCycle()) {
      auto* b = dynamic_cast<Button*>(ctl);
      if (b != nullptr && (c == U'\r' ? b->Default : b->Cancel) && b->Showing() && b->Enabled()) {
        b->Click();
        return;
      }
    }
  }
}

}  // namespace ui
