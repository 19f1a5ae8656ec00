// host_standin: plays the host ERP for a person without one. The command
// frame is in CommandFrame.h; each command is a *Command.cpp file of this folder.
#include "host/CommandFrame.h"
#include "platform/core/StandardStreams.h"

namespace {

// The stop handlers go in place before anything else of the process runs:
// the loader calls the program's pre-initialisers ahead of the start-up of
// every library it links (and of this program's own static objects), so a
// signal from then on ends the run with its result written. Before them,
// the standard streams found closed are opened on /dev/null, so nothing
// opened later takes their numbers.
void InstallEarly(int, char**, char**) {
  core::OpenClosedStandardStreams();
  host::InstallStopHandlers();
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const kInstallEarly)(int, char**, char**) = InstallEarly;

}  // namespace

int main(int argc, char** argv) { return host::RunFrame(argc, argv); }
