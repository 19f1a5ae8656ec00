#include "platform/ui/Interaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ui/Form.h"

namespace ui {

ModalResult ResultOf(MsgButton b) {
  switch (b) {
    case MsgButton::Yes: return mrYes;
    case MsgButton::No: return mrNo;
    case MsgButton::OK: return mrOk;
    case MsgButton::Cancel: return mrCancel;
    case MsgButton::Abort: return mrAbort;
    case MsgButton::Retry: return mrRetry;
    case MsgButton::Ignore: return mrIgnore;
    case MsgButton::All: return mrAll;
    case MsgButton::NoToAll: return mrNoToAll;
    case MsgButton::YesToAll: return mrYesToAll;
    case MsgButton::Close: return mrClose;
  }
  return mrNone;
}

namespace {

//! What a person does who takes every default: closes modal windows without
//! touching them, takes the default button of every message, cancels input
//! and file dialogs, accepts the printer setup as offered, looks at previews.
class DefaultInteraction : public Interaction {
 public:
  int ShowModal(Form& form) override { return form.ModalResult() != mrNone ? form.ModalResult() : mrCancel; }

  int MessageBox(const MessageRequest& request) override {
    if (request.buttons.empty()) return mrOk;
    size_t i = request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < request.buttons.size()
                   ? static_cast<size_t>(request.defaultButton)
                   : 0;
    return ResultOf(request.buttons[i]);
  }

  std::optional<std::string> InputBox(const InputRequest&) override { return std::nullopt; }
  std::optional<FileDialogResult> FileDialog(const FileDialogRequest&) override { return std::nullopt; }
  bool PrinterSetup(PrinterSetupRequest&) override { return true; }
  void Preview(const PreviewDocument&) override {}

  // Runs the desktop's opener on an existing file, without a shell, so the
  // path is one argument whatever characters it holds.
  bool OpenDocument(const std::string& path) override {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A path that starts with "-" would read as an option.
    std::string arg = path[0] == '-' ? "./" + path : path;
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      int devnull = ::open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
      }
      const char* argv[] = {"xdg-open", arg.c_str(), nullptr};
      ::execvp("xdg-open", const_cast<char* const*>(argv));
      ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

Interaction* g_current = nullptr;

Interaction& DefaultOne() {
  // Never destroyed: forms freed at exit may still ask it.
  static auto* d = new DefaultInteraction;
  return *d;
}

}  // namespace

Interaction& CurrentInteraction() { return g_current != nullptr ? *g_current : DefaultOne(); }

void SetInteraction(Interaction* interaction) { g_current = interaction; }

}  // namespace ui
