// open: calls a register export (Ex_F_...) of the library that has it, as the
// host's menu does: the session is handed over first, the form follows the
// Interaction script, and the library is released afterwards.
#include "host/CommandFrame.h"

namespace {

void RunOpen(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--modal"))
    throw host::UsageError("open needs an export name and, optionally, --modal");
  const std::string& name = args[0];
  const bool modal = args.size() == 2;
  // Only a register export takes the (pointer, modal) call made here: any
  // other symbol a library resolves (its other exports, C library functions)
  // is never called.
  if (name.rfind("Ex_F_", 0) != 0) throw core::Exception(name + " is not a register export (Ex_F_...)");
  for (const auto& path : {host::HostStandIn::SupplyPatchPath(), host::HostStandIn::SalesPatchPath()}) {
    host::PatchLibrary lib(path);
    if (lib.Symbol(name) == nullptr) continue;
    ctx.Connect(lib);
    try {
      lib.OpenRegister(name, modal);
    } catch (...) {
      lib.LibExit();
      throw;
    }
    lib.LibExit();
    return;
  }
  throw core::Exception("no library exports " + name);
}

}  // namespace

HOST_COMMAND("open", "open EXPORT [--modal]", "calls a register export, driven by --script", RunOpen)
