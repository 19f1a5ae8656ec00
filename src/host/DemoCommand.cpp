// demo: the host's part on the stand-in database with demo data. Loads each
// library, writes the host's session rows, hands the session over with
// DBSync, reports what the library took from the database, and releases the
// library with LibExit.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/CommandFrame.h"

namespace {

int64_t CountRows(oradb::Session& s, const std::string& sql) {
  auto r = s.Execute(sql);
  return r.rows.empty() ? 0 : r.rows[0][0].AsInt64();
}

void RunLibrary(host::CommandContext& ctx, const std::string& path) {
  std::FILE* out = ctx.Out();
  // The file name only: the demo shows no folder of the build.
  std::fprintf(out, "\n== %s\n", std::filesystem::path(path).filename().c_str());
  host::PatchLibrary lib(path);
  std::fprintf(out, "exports:");
  std::vector<std::string> exports = lib.ExportedFunctions();
  std::sort(exports.begin(), exports.end());
  for (const auto& name : exports) std::fprintf(out, " %s", name.c_str());
  std::fprintf(out, "\n");

  const char* pending = "SELECT COUNT(*) FROM KAVRO.KAVRO_SESSION WHERE NAME LIKE '*BDE*%'";
  ctx.Connect(lib);
  std::fprintf(out, "host: session parameters written:");
  for (const auto& [name, value] : ctx.ShownParameters()) {
    // The language as the library's translation dispatcher numbers it.
    const char* language = name != "LANGUAGE" ? "" : value == "2" ? " (Spanish)" : value == "3" ? " (English)" : " (Portuguese)";
    std::fprintf(out, " %s=%s%s;", name.c_str(), value.c_str(), language);
  }
  std::fprintf(out, "\nDBSync: the library adopted them; %lld session parameter rows left in KAVRO.KAVRO_SESSION\n",
               static_cast<long long>(CountRows(ctx.Host().Session(), pending)));
  lib.LibExit();
  std::fprintf(out, "LibExit: shared objects released\n");
}

void RunDemo(host::CommandContext& ctx) {
  if (!ctx.Args().empty()) throw host::UsageError("demo takes no arguments");
  auto company =
      ctx.Host().Session().Execute("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA ORDER BY 1");
  std::fprintf(ctx.Out(), "stand-in database ready: %zu companies\n", company.rows.size());
  for (const auto& row : company.rows)
    std::fprintf(ctx.Out(), "  %s %s\n", row[0].AsString().c_str(), row[1].AsString().c_str());
  RunLibrary(ctx, host::HostStandIn::SupplyPatchPath());
  RunLibrary(ctx, host::HostStandIn::SalesPatchPath());
}

}  // namespace

HOST_COMMAND("demo", "demo", "the demo data and both libraries' hand-over (the default)", RunDemo)
