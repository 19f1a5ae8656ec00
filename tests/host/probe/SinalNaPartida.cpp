// Preloaded into a program: its start-up (run by the loader before the
// program's own) sends SIGTERM to the process, as a supervisor would while
// the libraries are still loading.
#include <signal.h>

namespace {

[[gnu::constructor]] void SinalNaPartida() { ::raise(SIGTERM); }

}  // namespace
