// Form: a top-level window of the headless control model. It owns its
// components, holds the active control (focus), dispatches the keys a person
// presses, and is shown either non-modally (Show) or modally (ShowModal, which
// hands it to the Interaction seam until it has a modal result or is closed).
//
// Lifecycle events run as in the class library: OnCreate once the whole form
// is built (CreateForm<T>), OnShow then OnActivate when it becomes visible,
// OnCloseQuery then OnClose when it is closed, OnHide when hidden, OnDestroy
// when it is freed (Free(), its owner, or Release()). UI thread only.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/ui/Control.h"
#include "platform/ui/Interaction.h"

namespace ui {

enum class CloseAction { caNone, caHide, caFree, caMinimize };
inline constexpr CloseAction caNone = CloseAction::caNone, caHide = CloseAction::caHide,
                             caFree = CloseAction::caFree, caMinimize = CloseAction::caMinimize;

enum class Position { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class WindowState { wsNormal, wsMinimized, wsMaximized };
enum class BorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

using CloseEvent = std::function<void(Component* sender, CloseAction& action)>;

//! Raised by a close handler that gives up: ShowModal does not offer the form
//! again but ends, raising it, so a form whose close keeps failing the same
//! way does not come back to the person forever.
class EModalAbandoned : public core::Exception {
 public:
  using core::Exception::Exception;
};

using CloseQueryEvent = std::function<void(Component* sender, bool& canClose)>;

class Form : public Control {
 public:
  //! A form starts hidden. Descendants build their components in their
  //! constructor; create them with CreateForm<T> so that OnCreate runs once
  //! the whole object exists.
  explicit Form(Component* owner = nullptr);
  ~Form() override;
  UI_CLASS_NAME("TForm")

  //! Runs OnCreate (CreateForm<T> calls it after construction).
  virtual void AfterConstruction();

  // --- Showing and closing ------------------------------------------------
  //! Makes the form visible: OnShow, then OnActivate; the Interaction is told.
  void Show();
  //! Hides the form (OnHide); a modal form ends its modal show with mrCancel
  //! unless it already has a result.
  void Hide();
  void SetVisible(bool visible) override;
  //! Shows the form modally and returns its modal result. Raises core::Exception
  //! "Cannot make a visible window modal" when the form is already visible.
  //! A close handler raising EModalAbandoned ends the show with that error.
  //! OnShow and OnActivate run first; when they already set a modal result the
  //! Interaction is not asked. Exceptions of the show handlers propagate.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modal_result_; }
  //! Sets the modal result; on a modal form a non-zero result closes it when
  //! the running event ends (OnCloseQuery and OnClose may refuse).
  void SetModalResult(int result);
  //! Modal form: ends the modal show with mrCancel (the close question runs
  //! when the running event ends). Non-modal: OnCloseQuery, then OnClose with
  //! caHide; caHide hides, caFree releases, caMinimize minimises, caNone keeps it.
  void Close();
  //! OnCloseQuery: whether the form may close.
  virtual bool CloseQuery();
  //! Frees the form once the running event has ended (see Application::ProcessMessages).
  void Release();
  bool Released() const { return released_; }

  //! Runs the close step of a modal form whose modal result is set: CloseQuery
  //! and OnClose; a refusal (or caNone) clears the modal result. Returns
  //! whether the modal show ends. Called by the dispatch and by ShowModal.
  bool CloseModal();
  //! Whether the modal form has a result whose close step has not run yet.
  bool ModalClosePending() const { return modal_ && modal_result_ != mrNone && !modal_done_; }
  //! Whether the modal show has ended (its close step passed).
  bool ModalDone() const { return modal_done_; }

  // --- Properties ------------------------------------------------------------
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool on) { key_preview_ = on; }
  ui::Position Position() const { return position_; }
  void SetPosition(ui::Position p) { position_ = p; }
  ui::WindowState WindowState() const { return window_state_; }
  void SetWindowState(ui::WindowState s) { window_state_ = s; }
  ui::BorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(ui::BorderStyle b) { border_style_ = b; }
  //! Whether the form is the active (front) form of the application.
  bool Active() const;

  // --- Focus --------------------------------------------------------------
  Control* ActiveControl() const { return active_control_; }
  //! Moves the focus: the old control's exit runs (it may refuse or raise,
  //! and then the focus stays), then the new control's enter. nullptr makes
  //! no control active, which ends the pending input of the focused control.
  //! Raises core::Exception "Cannot focus a disabled or invisible window" for
  //! a control of this form that cannot take the focus while the form shows.
  void SetActiveControl(Control* control);
  //! The next (or previous) control after current in the tab cycle that can
  //! take the focus (and has TabStop when checkTabStop); wraps around.
  //! current may be nullptr. Returns nullptr when there is none.
  Control* FindNextControl(Control* current, bool forward, bool checkTabStop) const;
  //! Focuses FindNextControl(current...). Nothing happens when there is none.
  void SelectNext(Control* current, bool forward = true, bool checkTabStop = true);
  //! Drops the active control when it is c or lies below c (no exit events).
  void ControlGone(Control* c);

  // --- Keys -----------------------------------------------------------------
  //! A person presses key with shift while the form is in front. Order:
  //!  1. popup-menu short-cuts: the focused control's menu, then each parent's,
  //!     up to the form's own menu; the first enabled item with that short-cut
  //!     is clicked and the key is spent;
  //!  2. Tab (unless the focused control wants it): the focus moves in tab order;
  //!  3. OnKeyDown of the form when KeyPreview is on, then of the focused control;
  //!  4. when the key types a character: OnKeyPress of the form when KeyPreview
  //!     is on, then of the focused control; then the control's own handling
  //!     (an edit inserts the character);
  //!  5. otherwise the control's own handling of the key (caret, grid rows).
  //! Each step can consume the key by setting it to 0. Exceptions propagate
  //! (the person-level helpers of ui/Dispatch.h route them to the application).
  void DispatchKey(Word key, ShiftState shift = ssNone);
  //! A person types ch (no key-down step): steps 4 only.
  void DispatchChar(char32_t ch);

  // --- Events -----------------------------------------------------------------
  NotifyEvent OnCreate;
  NotifyEvent OnShow;
  NotifyEvent OnActivate;
  NotifyEvent OnDeactivate;
  NotifyEvent OnHide;
  NotifyEvent OnDestroy;
  CloseEvent OnClose;
  CloseQueryEvent OnCloseQuery;

  //! A form is never inside another control's tab cycle.
  bool IsWindowed() const override { return true; }

 protected:
  void BeforeDestruction() override;
  //! Runs OnShow and OnActivate (the form has just become visible).
  virtual void DoShow();

 private:
  void ShowCore();
  void DeliverChar(Control* target, char32_t ch);

  Control* active_control_ = nullptr;
  bool pending_enter_ = false;
  bool key_preview_ = false;
  bool modal_ = false;
  bool modal_done_ = false;
  bool released_ = false;
  bool created_ = false;
  int modal_result_ = mrNone;
  std::exception_ptr abandoned_;  // a close that gave up, raised by ShowModal
  ui::Position position_ = ui::Position::poDesigned;
  ui::WindowState window_state_ = ui::WindowState::wsNormal;
  ui::BorderStyle border_style_ = ui::BorderStyle::bsSizeable;
};

//! Creates a form of class T owned by owner, then runs its OnCreate:
//! `auto* f = CreateForm<TF_Erro>(&App());`. An exception of OnCreate frees
//! the form and propagates.
template <class T, class... Args>
T* CreateForm(Component* owner, Args&&... args) {
  T* form = new T(owner, std::forward<Args>(args)...);
  try {
    form->AfterConstruction();
  } catch (...) {
    form->Free();
    throw;
  }
  return form;
}

//! A form made for one use, freed when the scope ends (also on an exception;
//! a failing destroy event is dropped, as FreeInCleanup does):
//! `ScopedForm<TF_X> f(CreateForm<TF_X>(this)); f->ShowModal();`.
template <class T>
class ScopedForm {
 public:
  explicit ScopedForm(T* form) : form_(form) {}
  ~ScopedForm() { Component::FreeInCleanup(form_); }
  ScopedForm(const ScopedForm&) = delete;
  ScopedForm& operator=(const ScopedForm&) = delete;
  T* get() const { return form_; }
  T* operator->() const { return form_; }
  T& operator*() const { return *form_; }

 private:
  T* form_;
};

}  // namespace ui
