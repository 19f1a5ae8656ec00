#include "platform/oradb/MakingLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"

namespace oradb {

namespace {

constexpr auto kLockPoll = std::chrono::milliseconds(20);
// How often a text that changes while it is read is read again.
constexpr int kRereads = 5;

// The process id text at the start of a lock file as its holder writes it
// ("PID\n", PID as a positive number is written), or 0.
pid_t PidIn(const std::string& text) {
  const size_t end = text.find('\n');
  if (end == std::string::npos || end == 0 || end > 9 || text[0] == '0') return 0;
  for (size_t i = 0; i < end; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
  return static_cast<pid_t>(std::stol(text.substr(0, end)));
}

// What changes when a process writes the file open as fd.
struct Stamp {
  long long size = -1, mtime = 0, ctime = 0;
  bool operator==(const Stamp&) const = default;
};
Stamp StampOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return {static_cast<long long>(st.st_size), st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

std::string Duration(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

std::string LockFileOf(const std::string& path) { return path + "-trava"; }

bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

MakingLock::MakingLock(const std::string& path, int timeoutMs, const std::function<void()>& checkpoint)
    : database_(path), path_(LockFileOf(path)) {
  Take(true, timeoutMs, &checkpoint);
}

MakingLock::MakingLock(const std::string& path, NoWait) : database_(path), path_(LockFileOf(path)) {
  try {
    Take(false, 0, nullptr);
  } catch (const core::EDatabaseError&) {
    // A lock file that cannot be made or locked, or is none, is no leftover this process can clear.
  }
}

MakingLock::~MakingLock() {
  if (!Held()) return;
  if (announced_ || previous_ == 0) ::unlink(path_.c_str());
  ::close(fd_);
}

void MakingLock::Announce() {
  announced_ = true;
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
    // The id names this process to a waiter and its leftovers to the next holder; the lock holds without it.
  }
}

void MakingLock::Take(bool wait, int timeoutMs, const std::function<void()>* checkpoint) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
      throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: the lock file " + path_ + " cannot be made (" +
                                     std::strerror(errno) + ")",
                                 1501);
    RefuseAnyOtherFile(false);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR)
        Fail("the lock file " + path_ + " cannot be locked (" + std::strerror(errno) + ")");
      if (!wait) return Release();
      if (checkpoint && *checkpoint) {
        try {
          (*checkpoint)();
        } catch (...) {
          Release();
          throw;
        }
      }
      if (std::chrono::steady_clock::now() >= deadline)
        Fail(Holder() + " is making the database " + database_ + " and did not finish within " +
             Duration(timeoutMs) + "; run again when it has ended");
      std::this_thread::sleep_for(kLockPoll);
    }
    struct stat held {
    }, named{};
    if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      RefuseAnyOtherFile(true);  // written by someone else while this process waited
      previous_ = PidIn(Text());
      return;
    }
    Release();  // its maker removed it meanwhile: lock the file now under that name
  }
}

// The lock file's first bytes: more than a holder ever writes (a process id
// and a newline) when the file holds more.
std::string MakingLock::Text() const {
  char text[32] = {};
  const ssize_t n = ::pread(fd_, text, sizeof text, 0);
  return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// Why the file open under the lock's name is no lock of this system, or "":
// a holder leaves it empty or holding its process id and a newline only.
std::string MakingLock::Foreign() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return "it cannot be read (" + std::string(std::strerror(errno)) + ")";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  const std::string text = Text();
  if (!text.empty() && (PidIn(text) == 0 || text.find('\n') + 1 != text.size()))
    return "it holds something other than the process id a making writes";
  return "";
}

// Raises ORA-01501 when the file open under the lock's name is no lock of
// this system. Unlocked, a holder may be writing its id meanwhile: a file
// that changed while it was judged is judged again.
void MakingLock::RefuseAnyOtherFile(bool locked) {
  std::string why;
  for (int read = 0;; ++read) {
    const Stamp before = StampOf(fd_);
    why = Foreign();
    if (why.empty() || locked || read == kRereads) break;
    core::StopHereForTest("lock-read");
    if (StampOf(fd_) == before) break;
  }
  if (why.empty()) return;
  Release();
  throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: " + path_ + " stands where the making of " +
                                 database_ + " keeps its lock, and is no lock of this system (" + why +
                                 "); move it away, or name another file",
                             1501);
}

// The process the lock file names, as the message says it (one that no
// longer runs was the last maker, not the holder).
std::string MakingLock::Holder() const {
  const pid_t pid = PidIn(Text());
  return pid > 0 && ProcessRuns(pid) ? "process " + std::to_string(pid) : "another process";
}

void MakingLock::Release() {
  ::close(fd_);
  fd_ = -1;
}

void MakingLock::Fail(const std::string& why) {
  const std::string message = "ORA-00054: resource busy: " + why;
  Release();
  throw core::EDatabaseError(message, 54);
}

}  // namespace oradb
