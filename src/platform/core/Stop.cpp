#include "platform/core/Stop.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"

namespace core {
namespace {

constexpr const char* kSetting = "PATCHES_STOP_FLAG";
// The memfd's name: a descriptor the setting names is taken only when it is
// this page (an inherited setting whose descriptor is gone, or another file,
// is not).
constexpr const char* kName = "patches-stop";

static_assert(std::atomic<int>::is_always_lock_free);

// This copy's own flag, used until (or unless) the shared page is mapped.
std::atomic<int> g_own{0};
std::atomic<std::atomic<int>*> g_shared{nullptr};
std::once_flag g_attach;

std::atomic<int>* Map(int fd) {
  void* page = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return page == MAP_FAILED ? nullptr : static_cast<std::atomic<int>*>(page);
}

// From now on the page is the flag; a stop this copy saw on its own before
// is kept (a handler that runs meanwhile stores into the page already).
void Share(std::atomic<int>* flag) {
  g_shared.store(flag);
  if (const int own = g_own.load(); own != 0) flag->store(own);
}

// A library's copy: the page the host named, when the descriptor is it.
void Attach() {
  if (g_shared.load() != nullptr) return;
  const char* v = std::getenv(kSetting);
  if (v == nullptr || *v == '\0') return;
  char* end = nullptr;
  const long fd = std::strtol(v, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 1 << 20) return;
  char target[256] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  const std::string expected = std::string("/memfd:") + kName;
  if (n <= 0 || std::strncmp(target, expected.c_str(), expected.size()) != 0) return;
  if (std::atomic<int>* flag = Map(static_cast<int>(fd))) Share(flag);
}

std::atomic<int>& Flag() {
  std::call_once(g_attach, Attach);
  std::atomic<int>* shared = g_shared.load();
  return shared != nullptr ? *shared : g_own;
}

}  // namespace

void OpenStopFlag() {
  std::call_once(g_attach, [] {
    const int fd = memfd_create(kName, MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof(std::atomic<int>)) != 0) {
      close(fd);
      return;
    }
    std::atomic<int>* flag = Map(fd);
    if (flag == nullptr) {
      close(fd);
      return;
    }
    Share(flag);
    setenv(kSetting, std::to_string(fd).c_str(), 1);
  });
}

void RequestStop(int signal) noexcept {
  // No attaching here: a handler only stores.
  std::atomic<int>* shared = g_shared.load();
  (shared != nullptr ? *shared : g_own).store(signal);
}

int StopRequested() noexcept { return Flag().load(std::memory_order_relaxed); }

void AbortIfStopped() {
  if (StopRequested() != 0) throw EAbort();
}

ssize_t ReadUnlessStopped(int fd, void* buffer, std::size_t size) noexcept {
  sigset_t stops, old;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, &old);
  ssize_t n = -1;
  int error = EINTR;
  if (StopRequested() == 0) {
    // The flag is read with the signals held; ppoll lets them in and waits
    // in one step, so one that comes between the two breaks the wait.
    pollfd wait{fd, POLLIN, 0};
    if (ppoll(&wait, 1, nullptr, &old) > 0) {
      n = ::read(fd, buffer, size);
      if (n < 0) error = errno;
    } else {
      error = errno;
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

void StopHereForTest(std::string_view point) {
  const std::optional<std::string> at = CurrentEnv().GetEnv("PATCHES_TEST_STOP_AT");
  if (at && *at == point) ::raise(SIGSTOP);
}

}  // namespace core
