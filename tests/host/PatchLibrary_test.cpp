// The libraries as the host sees them: loaded with dlopen, called through
// their exports on the host's session.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/HostStandIn.h"
#include "platform/core/Env.h"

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
                                             "ex_ImprimeNotaEntradaOlvesa", "ex_imprime_nota_entrada_celvano",
                                             "ex_imprime_nota_entrada_vastori", "ex_imprime_nota_entrada_vastori_duvore",
                                             "ex_imprime_nota_entrada_vastori_vudozu"}));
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

}  // namespace

namespace {

// The receiving-order register's export, called as the host calls it. With
// the server clock three hours and a second ahead the register only warns
// and frees its form, so the call comes back at once.
TEST(SalesPatch, OpensTheReceivingOrdersModalAndReturns) {
  host::HostStandIn h({});
  h.Server().SetClock([] { return core::CurrentEnv().Now() + 3.0 / 24 + 1.0 / 86400; });
  host::PatchLibrary sales(host::HostStandIn::SalesPatchPath());
  sales.DBSync(h.Session());
  EXPECT_NO_THROW(sales.OpenRegister("Ex_F_OrdemRecebimento", true));
  sales.LibExit();
  h.Server().SetClock(nullptr);
}

}  // namespace
