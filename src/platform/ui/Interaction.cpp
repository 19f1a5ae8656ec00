#include "platform/ui/Interaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#include "platform/core/Env.h"
#include "platform/ui/Form.h"
#include "platform/ui/InteractionLog.h"
#include "platform/ui/ScriptedInteraction.h"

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
//! With a log, everything shown and the answer go to the transcript.
class DefaultInteraction : public Interaction {
 public:
  explicit DefaultInteraction(std::unique_ptr<InteractionLog> log) : log_(std::move(log)) {}

  int ShowModal(Form& form) override {
    const int r = form.ModalResult() != mrNone ? form.ModalResult() : mrCancel;
    Log(InteractionLog::Form(form, true) + "\n-> " + ModalResultName(r));
    return r;
  }
  void FormShown(Form& form) override { Log(InteractionLog::Form(form, false)); }

  int MessageBox(const MessageRequest& request) override {
    int r = mrOk;
    if (!request.buttons.empty()) {
      size_t i = request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < request.buttons.size()
                     ? static_cast<size_t>(request.defaultButton)
                     : 0;
      r = ResultOf(request.buttons[i]);
    }
    Log(InteractionLog::Message(request, r));
    return r;
  }

  std::optional<std::string> InputBox(const InputRequest& request) override {
    Log(InteractionLog::Input(request, std::nullopt));
    return std::nullopt;
  }
  std::optional<FileDialogResult> FileDialog(const FileDialogRequest& request) override {
    Log(InteractionLog::File(request, std::nullopt));
    return std::nullopt;
  }
  bool PrinterSetup(PrinterSetupRequest& request) override {
    Log(InteractionLog::Printer(request, true));
    return true;
  }
  void Preview(const PreviewDocument& document) override { Log(InteractionLog::Preview(document)); }

  bool OpenDocument(const std::string& path) override {
    const bool opened = Open(path);
    Log(InteractionLog::Document(path, opened));
    return opened;
  }

 private:
  void Log(const std::string& entry) {
    if (log_) log_->Write(entry);
  }

  // Runs the desktop's opener on an existing file, without a shell, so the
  // path is one argument whatever characters it holds.
  static bool Open(const std::string& path) {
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

  std::unique_ptr<InteractionLog> log_;
};

Interaction* g_current = nullptr;

// The binary's default, from the settings PATCHES_INTERACTION_SCRIPT (a
// script file: the scripted Interaction follows it, its position shared with
// the other binaries of the process) and PATCHES_INTERACTION_LOG (the
// transcript). A script that cannot be read raises here, at the first use,
// and again at the next.
Interaction* MakeDefault() {
  auto& env = core::CurrentEnv();
  const auto script = env.GetEnv("PATCHES_INTERACTION_SCRIPT");
  const auto logPath = env.GetEnv("PATCHES_INTERACTION_LOG");
  std::unique_ptr<InteractionLog> log;
  if (logPath && !logPath->empty()) log = std::make_unique<InteractionLog>(*logPath);
  if (!script || script->empty()) return new DefaultInteraction(std::move(log));
  auto scripted = std::make_unique<ScriptedInteraction>(ScriptedInteraction::DoNotInstall{});
  scripted->SharePositionInProcess();
  scripted->LoadScript(*script);
  scripted->SetLog(std::move(log));
  return scripted.release();
}

// The default is made at its first use and freed when the binary ends or is
// unloaded. The holder is constructed before every other object of the binary,
// so it is destroyed after them all: forms freed at exit may still ask it.
struct DefaultHolder {
  std::mutex mu;
  Interaction* one = nullptr;
  ~DefaultHolder() {
    delete one;
    one = nullptr;
  }
};
DefaultHolder g_default __attribute__((init_priority(101)));

Interaction& DefaultOne() {
  std::lock_guard<std::mutex> lock(g_default.mu);
  if (g_default.one == nullptr) g_default.one = MakeDefault();
  return *g_default.one;
}

}  // namespace

Interaction& CurrentInteraction() { return g_current != nullptr ? *g_current : DefaultOne(); }

void SetInteraction(Interaction* interaction) { g_current = interaction; }

}  // namespace ui
