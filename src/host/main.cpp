// host_standin: plays the host ERP for a person without one. The command
// frame is in CommandFrame.h; each command is a *Command.cpp file of this folder.
#include "host/CommandFrame.h"

int main(int argc, char** argv) { return host::RunFrame(argc, argv); }
