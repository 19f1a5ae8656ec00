#include "platform/core/StandardStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

// Which of descriptors 0-2 were closed at the start, one bit each. Zero
// before any initialisation runs, so the pre-initialiser may set it.
int g_closed = 0;

}  // namespace

void OpenClosedStandardStreams() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0) continue;
    g_closed |= 1 << fd;
    // The lowest free descriptor is fd itself (those below it are open).
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool StandardInputWasClosed() noexcept { return (g_closed & 1) != 0; }

std::string StandardInputError() {
  const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0 || StandardInputWasClosed()) return "standard input is closed: give the statements as a file or a pipe";
  if ((flags & O_ACCMODE) == O_WRONLY) return "standard input is not open for reading";
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) == 0 && S_ISDIR(st.st_mode))
    return "standard input is a folder: give the statements as a file or a pipe";
  return "";
}

}  // namespace core
