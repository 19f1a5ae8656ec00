// The libraries as the host sees them: loaded with dlopen, called through
// their exports on the host's session.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>

#include "host/HostStandIn.h"
#include "platform/core/Format.h"

namespace {

int64_t PendingRows(host::HostStandIn& h) {
  auto r = h.Session().Execute("SELECT COUNT(*) FROM KAVRO.KAVRO_SESSION WHERE NAME LIKE '*BDE*%'");
  return r.rows.at(0).at(0).AsInt64();
}

TEST(SupplyPatch, ExportsOnlyItsEntryPoints) {
  host::PatchLibrary lib(host::HostStandIn::SupplyPatchPath());
  auto names = lib.ExportedFunctions();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DBSync", "Ex_F_Produtos", "LibExit", "ex_ImpressaoNotaEntradaMorvidel",
                                             "ex_ImpressaoNotaEntradaTesqualsDaduradezadi",
                                             "ex_ImprimeNotaEntradaLumbravaNovo", "ex_ImprimeNotaEntradaOlvesa",
                                             "ex_imprime_nota_entrada_celvano", "ex_imprime_nota_entrada_dramenCP",
                                             "ex_imprime_nota_entrada_fenlora",
                                             "ex_imprime_nota_entrada_lumbrava", "ex_imprime_nota_entrada_pradomi",
                                             "ex_imprime_nota_entrada_quibra", "ex_imprime_nota_entrada_tavelmo",
                                             "ex_imprime_nota_entrada_ternalux",
                                             "ex_imprime_nota_entrada_vastori", "ex_imprime_nota_entrada_vastori_continuo",
                                             "ex_imprime_nota_entrada_vastori_duvore",
                                             "ex_imprime_nota_entrada_vastori_vivuzezo",
                                             "ex_imprime_nota_entrada_vastori_vudozu",
                                             "ex_imprime_nota_entrada_vastori_zuvezoze"}));
}

TEST(SupplyPatch, DBSyncTakesTheHostParametersAndLibExitReleases) {
  host::HostStandIn h({});
  h.WriteSessionParameters({{"LANGUAGE", "3"}, {"USER NAME", "U"}});
  EXPECT_EQ(PendingRows(h), 2);
  host::PatchLibrary lib(host::HostStandIn::SupplyPatchPath());
  lib.DBSync(h.Session());
  EXPECT_EQ(PendingRows(h), 0);
  lib.LibExit();
  // The host's session stays open and usable after the library let it go.
  EXPECT_TRUE(h.Session().IsOpen());
  EXPECT_EQ(PendingRows(h), 0);
}

}  // namespace

namespace {

TEST(BothLibraries, KeepTheirOwnStateInOneProcess) {
  host::HostStandIn h({});
  auto supply = std::make_unique<host::PatchLibrary>(host::HostStandIn::SupplyPatchPath());
  auto sales = std::make_unique<host::PatchLibrary>(host::HostStandIn::SalesPatchPath());
  auto names = sales->ExportedFunctions();
  EXPECT_NE(std::find(names.begin(), names.end(), "DBSync"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "LibExit"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Ex_F_OrdemRecebimento"), names.end());

  h.WriteSessionParameters({{"LANGUAGE", "2"}});
  supply->DBSync(h.Session());
  EXPECT_EQ(PendingRows(h), 0);
  h.WriteSessionParameters({{"LANGUAGE", "3"}});
  sales->DBSync(h.Session());
  EXPECT_EQ(PendingRows(h), 0);

  // Unloading one leaves the other working: its hand-over runs again.
  supply->LibExit();
  supply.reset();
  h.WriteSessionParameters({{"LANGUAGE", "1"}});
  sales->DBSync(h.Session());
  EXPECT_EQ(PendingRows(h), 0);
  sales->LibExit();
}

// A host may load a library again while an earlier load is still mapped (a
// handle it has not closed): the image is shared and its load step does not
// run again, so the hand-over rebuilds what the earlier LibExit freed.
TEST(BothLibraries, ALoadAfterLibExitOfAStillMappedImageWorksAgain) {
  host::HostStandIn h({});
  for (const std::string& path : {host::HostStandIn::SupplyPatchPath(), host::HostStandIn::SalesPatchPath()}) {
    host::PatchLibrary kept(path);
    {
      host::PatchLibrary first(path);
      first.DBSync(h.Session());
      first.LibExit();
    }
    host::PatchLibrary again(path);
    h.WriteSessionParameters({{"LANGUAGE", "2"}});
    again.DBSync(h.Session());
    EXPECT_EQ(PendingRows(h), 0) << path;
    again.LibExit();
  }
}

}  // namespace

namespace {

// The receiving-order register's export, called as the host calls it, with
// the library's clock fixed and the server's three hours and a second ahead:
// the library shows only the clock warning (the script has no step for a
// form, so a form shown would fail the call) and comes back.
TEST(SalesPatch, TheReceivingOrdersWarnAboutTheServerClockAndShowNoForm) {
  const auto dir = std::filesystem::temp_directory_path() / ("salespatch_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.jsonl")
      << "{\"step\": \"relogio\", \"message\": \"Data/hora do servidor é muito diferente do computador "
         "local.\", \"icon\": \"warning\"}\n";
  setenv("PATCHES_INTERACTION_SCRIPT", (dir / "script.jsonl").c_str(), 1);
  setenv("PATCHES_INTERACTION_LOG", (dir / "transcript.txt").c_str(), 1);
  setenv("PATCHES_NOW", "05/03/2026 14:30:00", 1);
  setenv("PATCHES_INTERACTION_STEP", "0", 1);

  host::HostStandIn h({});
  const core::TDateTime local = core::EncodeDate(2026, 3, 5) + core::EncodeTime(14, 30, 0, 0);
  h.Server().SetClock([local] { return local + 3.0 / 24 + 1.0 / 86400; });
  {
    host::PatchLibrary sales(host::HostStandIn::SalesPatchPath());
    sales.DBSync(h.Session());
    EXPECT_NO_THROW(sales.OpenRegister("Ex_F_OrdemRecebimento", true));
    sales.LibExit();
  }
  h.Server().SetClock(nullptr);
  std::ifstream f(dir / "transcript.txt");
  std::stringstream transcript;
  transcript << f.rdbuf();
  EXPECT_NE(transcript.str().find("[step 1 \"relogio\"] message [warning]"), std::string::npos) << transcript.str();
  EXPECT_EQ(transcript.str().find("form "), std::string::npos) << transcript.str();
  EXPECT_EQ(std::getenv("PATCHES_INTERACTION_ERROR"), nullptr);
  EXPECT_STREQ(std::getenv("PATCHES_INTERACTION_STEP"), "1");
  for (const char* name : {"PATCHES_INTERACTION_SCRIPT", "PATCHES_INTERACTION_LOG", "PATCHES_NOW",
                           "PATCHES_INTERACTION_STEP", "PATCHES_INTERACTION_ERROR"})
    unsetenv(name);
  std::filesystem::remove_all(dir);
}

}  // namespace
