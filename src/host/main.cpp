// host_standin: the demo. It plays the host ERP on a fresh stand-in database
// with demo data: writes the host's session parameters, loads each library,
// hands over the session with DBSync, reports what the library did to the
// database, and releases the library with LibExit.
#include <cstdio>
#include <exception>
#include <random>
#include <string>

#include "host/HostStandIn.h"
#include "platform/core/Format.h"

namespace {

std::string RandomPassword() {
  std::random_device rd;
  std::string s;
  const char* alphabet = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  for (int i = 0; i < 20; ++i) s.push_back(alphabet[rd() % 57]);
  return s;
}

int64_t CountRows(oradb::Session& s, const std::string& sql) {
  auto r = s.Execute(sql);
  return r.rows.empty() ? 0 : r.rows[0][0].AsInt64();
}

void RunLibrary(host::HostStandIn& h, const std::string& path, const std::string& password) {
  std::printf("\n== %s\n", path.c_str());
  host::PatchLibrary lib(path);
  std::printf("exports:");
  for (const auto& name : lib.ExportedFunctions()) std::printf(" %s", name.c_str());
  std::printf("\n");

  h.WriteSessionParameters({{"LANGUAGE", "1"},
                            {"DEFAULT COMPANY", "1"},
                            {"SERVER NAME", "KAVRO"},
                            {"USER NAME", "KAVRO_DEMO"},
                            {"PASSWORD", password}});
  const char* pending = "SELECT COUNT(*) FROM KAVRO.KAVRO_SESSION WHERE NAME LIKE '*BDE*%'";
  std::printf("host: %lld session parameter rows written\n",
              static_cast<long long>(CountRows(h.Session(), pending)));
  lib.DBSync(h.Session());
  std::printf("DBSync: session handed over; %lld session parameter rows left in KAVRO.KAVRO_SESSION\n",
              static_cast<long long>(CountRows(h.Session(), pending)));
  lib.LibExit();
  std::printf("LibExit: shared objects released\n");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    host::HostOptions options;
    options.demoData = true;
    if (argc > 1) options.databasePath = argv[1];
    host::HostStandIn h(options);
    const std::string password = RandomPassword();
    h.Server().CreateUser("KAVRO_DEMO", password);
    auto company = h.Session().Execute("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA ORDER BY 1");
    std::printf("stand-in database ready: %zu companies\n", company.rows.size());
    for (const auto& row : company.rows)
      std::printf("  %s %s\n", row[0].AsString().c_str(), row[1].AsString().c_str());
    RunLibrary(h, host::HostStandIn::SupplyPatchPath(), password);
    RunLibrary(h, host::HostStandIn::SalesPatchPath(), password);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host_standin: %s\n", e.what());
    return 1;
  }
}
