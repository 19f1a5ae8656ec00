/*
 * Answers questions about the clock, environment, folders and host name from POSIX calls, and
 * keeps the pointer to the Env in force. CurrentEnv returns the installed Env, or the single
 * PosixEnv of Default while the pointer is null. ScopedEnv saves that pointer and puts it back, so
 * nested guards must end in reverse order of creation. An installed Env is not owned here and must
 * outlive its installation.
 */
#include "platform/core/Env.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace core {
namespace {

class PosixEnv : public Env {
 public:
  // PATCHES_NOW fixes the clock; a value that is not a date and time is an
  // error rather than a silent fall-back to the real clock.
  TDateTime Now() override {
    // An empty PATCHES_NOW counts as unset and leaves the real clock running.
    if (const char* fixed = std::getenv("PATCHES_NOW"); fixed != nullptr && fixed[0] != '\0') {
      if (auto t = ParseFixedClock(fixed)) return *t;
      throw Exception(std::string("PATCHES_NOW \"") + fixed + "\" is not a date and time written dd/mm/yyyy hh:nn:ss");
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // The date gives whole days and the time a fraction of a day. A leap second (tm_sec 60) is
    // held at 59, since EncodeTime throws above that.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(ts.tv_nsec / 1000000));
  }

  std::optional<std::string> GetEnv(const std::string& name) override {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  }

  // $TMPDIR (or /tmp)/patches-<uid>. The folder is made with mode 0700; one
  // that already exists is used only when it is a real directory (not a
  // symbolic link) owned by this user, and its mode is narrowed to 0700, so
  // no other user can read or plant files in it.
  std::string TempFolder() override {
    std::string base = "/tmp";
    // A relative TMPDIR is ignored, as it would move the folder with the working directory.
    if (const char* t = std::getenv("TMPDIR"); t != nullptr && t[0] == '/') base = t;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const uid_t uid = geteuid();
    const std::string folder = base + "/patches-" + std::to_string(uid);
    // EEXIST is no failure here; the checks below decide whether the existing entry may be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw Exception("Cannot create the temporary folder \"" + folder + "\": " + std::strerror(errno));
    struct stat st {};
    // lstat describes a link itself instead of its target, so a symbolic link fails the S_ISDIR
    // test.
    if (lstat(folder.c_str(), &st) != 0)
      throw Exception("Cannot open the temporary folder \"" + folder + "\": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid)
      throw Exception("The temporary folder \"" + folder + "\" is not a folder owned by this user");
    // 077 picks the group and other bits: 0755 leaves 055 and is narrowed, 0700 leaves 0 and skips
    // chmod.
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
      throw Exception("Cannot protect the temporary folder \"" + folder + "\": " + std::strerror(errno));
    return folder;
  }

  std::string ExecutableFolder() override {
    char buf[PATH_MAX];
    // readlink writes no terminator, so the path is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) throw Exception(std::string("Cannot find the executable's folder: ") + std::strerror(errno));
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/host" the slash is at 0 and substr would give an empty text, so the root is returned
    // by name.
    if (slash == 0) return "/";
    return path.substr(0, slash);
  }

  std::string HostName() override {
    // The zeroed buffer, with its last byte held back, keeps even a cut-off name terminated.
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
  }
};

std::atomic<Env*> g_current{nullptr};

}  // namespace

std::optional<TDateTime> ParseFixedClock(std::string_view text) {
  static const char kShape[] = "dd/mm/yyyy hh:nn:ss";
  if (text.size() != sizeof kShape - 1) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A letter in kShape demands a digit, and any other character must match exactly, so num below
    // can convert without checks.
    if (std::isalpha(static_cast<unsigned char>(kShape[i])) ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto num = [&](size_t at, size_t len) {
    int v = 0;
    for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
  TDateTime date = 0;
  // The time ranges are tested first because EncodeTime throws, while a bad text must give nullopt
  // here. TryEncodeDate refuses days such as 31/02.
  if (!TryEncodeDate(num(6, 4), num(3, 2), num(0, 2), date) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  return date + EncodeTime(hour, minute, second, 0);
}

Env& Env::Default() {
  static PosixEnv env;
  return env;
}

Env& CurrentEnv() {
  Env* e = g_current.load(std::memory_order_acquire);
  return e != nullptr ? *e : Env::Default();
}

void SetCurrentEnv(Env* env) {
  g_current.store(env, std::memory_order_release);
}

// previous_ may be null; putting that back restores the default Env.
ScopedEnv::ScopedEnv(Env& env) : previous_(g_current.load(std::memory_order_acquire)) {
  SetCurrentEnv(&env);
}

ScopedEnv::~ScopedEnv() {
  SetCurrentEnv(previous_);
}

}  // namespace core
