// Interaction: the one seam through which everything a person would do or see
// passes. Nothing is drawn: ShowModal hands a form to the Interaction and
// returns when the form has a modal result or is closed; message boxes, input
// boxes, file dialogs, printer setup, report previews and opening a document
// with the desktop's program ask it.
//
// The application's default Interaction answers as a person's defaults would;
// tests install a scripted one (tests/support) that acts on the forms shown
// and records every message. Used from the UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {

class Form;

//! Modal results, numbered as the class library numbers them.
enum ModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
  mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11
};

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

//! Buttons of a message box, each with the modal result it returns.
enum class MsgButton { Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Close };
ModalResult ResultOf(MsgButton b);

struct MessageRequest {
  MsgType type = MsgType::Information;
  std::string caption;              //!< window title ("" for the application's)
  std::string text;
  std::vector<MsgButton> buttons;   //!< in display order
  std::vector<std::string> buttonCaptions;  //!< custom captions, same order, may be empty
  int defaultButton = 0;            //!< index into buttons
};

struct InputRequest {
  std::string caption;
  std::string prompt;
  std::string value;  //!< initial text
  bool password = false;
};

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;      //!< "Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf"
  int filterIndex = 1;
  std::string initialDir;
  std::string fileName;
  std::string defaultExt;
};

struct FileDialogResult {
  std::string fileName;
  int filterIndex = 1;
};

struct PrinterSetupRequest {
  std::vector<std::string> printers;
  std::string printer;  //!< chosen printer
  int copies = 1;
  bool preview = false;
};

//! What a preview shows: pages a person can page through.
class PreviewDocument {
 public:
  virtual ~PreviewDocument() = default;
  virtual std::string Title() const = 0;
  virtual int PageCount() const = 0;
  //! Plain text of page (0-based), as far as the page is text.
  virtual std::string PageText(int page) const = 0;
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  //! Shows form modally; returns its modal result (mrCancel when it was closed without one).
  virtual int ShowModal(Form& form) = 0;
  //! A non-modal form became visible.
  virtual void FormShown(Form& form) { (void)form; }
  //! Returns the modal result of the button chosen.
  virtual int MessageBox(const MessageRequest& request) = 0;
  //! The text entered, or nullopt when cancelled.
  virtual std::optional<std::string> InputBox(const InputRequest& request) = 0;
  //! The file chosen, or nullopt when cancelled.
  virtual std::optional<FileDialogResult> FileDialog(const FileDialogRequest& request) = 0;
  //! Fills the request with the choice; false when cancelled.
  virtual bool PrinterSetup(PrinterSetupRequest& request) = 0;
  //! A report preview: returns when the person closes it.
  virtual void Preview(const PreviewDocument& document) = 0;
  //! Opens a document with the desktop's program; false when it cannot.
  virtual bool OpenDocument(const std::string& path) = 0;
  //! A long step of form moved its progress: the status line now reads text
  //! and its progress bar stands at position of max. Nothing is asked; a
  //! person just sees it (the default draws nothing).
  virtual void Progress(const Form& form, const std::string& text, int position, int max) {
    (void)form, (void)text, (void)position, (void)max;
  }
  //! An exception no code handled reached the application's exception
  //! handler, which is about to show it (the error form, or an error box);
  //! text is the exception's own text. The silent abort never comes here.
  virtual void ErrorShown(const std::string& text) { (void)text; }
};

//! The Interaction in force (the application's default until one is installed).
Interaction& CurrentInteraction();
//! Installs interaction (nullptr restores the default). The caller keeps ownership.
void SetInteraction(Interaction* interaction);

}  // namespace ui
