// Application: the library's application object. It owns the forms and
// shared dialogs created with it as owner, holds the exception handler that
// every exception escaping an event reaches (the silent abort excepted), the
// message boxes of the class library (routed through the Interaction seam),
// the screen cursor, and the queue of released forms. One per loaded library
// (a process-wide object of the library). UI thread only.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"

namespace ui {

class Form;

using ExceptionEvent = std::function<void(Component* sender, const std::exception& e)>;

// MessageBox flags and results, numbered as the operating system numbers them.
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0x0,
  MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

class Application : public Component {
 public:
  Application();
  ~Application() override;
  UI_CLASS_NAME("TApplication")

  //! The title used as the caption of message boxes without one.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string t) { title_ = std::move(t); }

  //! The window handle the class library creates on demand (DBSync step 1).
  bool HandleAllocated() const { return handle_allocated_; }
  void CreateHandle() { handle_allocated_ = true; }

  // --- Exceptions ------------------------------------------------------------
  //! The application's exception handler (the error form's Translate).
  ExceptionEvent OnException;
  //! Routes the exception being handled (call inside a catch block): the
  //! silent abort is swallowed; any other is told to the current Interaction
  //! (ErrorShown) and goes to OnException, or without one to ShowException.
  //! An exception raised by the handler itself is shown with ShowException and
  //! goes no further.
  void HandleException(Component* sender);
  void HandleException(Component* sender, std::exception_ptr e);
  //! The default presentation: an error box with the exception's text.
  void ShowException(const std::exception& e);
  //! Exceptions handled so far (the silent abort not counted), for diagnostics.
  int HandledExceptionCount() const { return handled_count_; }

  // --- Message boxes ---------------------------------------------------------
  //! The operating system's message box: MB_ flags choose buttons, icon and
  //! default button; returns IDOK..IDNO. An empty caption uses the Title.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);

  // --- Screen -----------------------------------------------------------------
  ui::Cursor ScreenCursor() const { return cursor_; }
  void SetScreenCursor(ui::Cursor c) { cursor_ = c; }
  //! The front form: the innermost modal form, else the last activated visible form.
  Form* ActiveForm() const;
  //! Forms currently shown modally, outermost first.
  const std::vector<Form*>& ModalForms() const { return modal_forms_; }

  // --- Message loop stand-in ----------------------------------------------------
  //! Runs what the message loop would run between events: the close step of a
  //! modal form with a pending result, then frees released forms. Raises
  //! the silent abort when the process was asked to stop (core::StopRequested),
  //! so a long step that calls it ends there.
  void ProcessMessages();

  // Bookkeeping used by Form (not for the system's code).
  void FormActivated(Form* f);
  void FormHidden(Form* f);
  void FormGone(Form* f);
  void PushModal(Form* f);
  void PopModal(Form* f);
  void QueueRelease(Form* f);

 private:
  std::string title_;
  bool handle_allocated_ = false;
  int handled_count_ = 0;
  ui::Cursor cursor_ = crDefault;
  Form* active_form_ = nullptr;
  std::vector<Form*> modal_forms_;
  std::vector<Form*> released_;
};

//! The application object of this library.
Application& App();

//! Sets the screen cursor and puts back the one before on leaving the scope
//! (also when an exception leaves it).
class ScopedCursor {
 public:
  explicit ScopedCursor(Cursor c = crHourGlass);
  ~ScopedCursor();
  ScopedCursor(const ScopedCursor&) = delete;
  ScopedCursor& operator=(const ScopedCursor&) = delete;

 private:
  Cursor previous_;
};

}  // namespace ui
