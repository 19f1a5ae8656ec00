// Exceptions are part of the exports' contract: what an export raises reaches
// the host, built with the same C++ runtime, as its own type, through dlopen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/HostStandIn.h"
#include "host/ImpressaoCertificadoHost.h"
#include "platform/core/Exceptions.h"

namespace {

TEST(Exports, EachKindOfFailureReachesTheHostAsItsOwnType) {
  host::HostStandIn h({});

  // DBSync on a session the host has already closed: the database's error.
  {
    host::PatchLibrary supply(host::HostStandIn::SupplyPatchPath());
    auto closed = h.Server().OpenSession("KAVRO");
    closed->Close();
    try {
      supply.DBSync(*closed);
      ADD_FAILURE() << "DBSync on a closed session returned";
    } catch (const core::EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Invalid database handle");
    }
    supply.LibExit();
  }

  // A print export handed no form: the system's own error, not a database one.
  host::PatchLibrary sales(host::HostStandIn::SalesPatchPath());
  sales.DBSync(h.Session());
  auto* print = reinterpret_cast<void (*)(void*)>(sales.Symbol("ex_impressao_guia_transito_orlosta"));
  ASSERT_NE(print, nullptr);
  bool arrived = false;
  try {
    print(nullptr);
  } catch (const core::EDatabaseError& e) {
    ADD_FAILURE() << "a database error: " << e.what();
  } catch (const core::Exception& e) {
    arrived = true;
    EXPECT_NE(std::string(e.what()).find("ex_impressao_guia_transito_orlosta"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(arrived);

  sales.LibExit();
}

// A layout's silent abort (after its own message) reaches the host as the
// abort it is, not as an error: the host's print ends quietly.
TEST(Exports, ALayoutsSilentAbortReachesTheHostAsAnAbort) {
  host::HostOptions options;
  options.demoData = true;
  host::HostStandIn h(options);
  host::PatchLibrary sales(host::HostStandIn::SalesPatchPath());
  sales.DBSync(h.Session());
  auto* print = reinterpret_cast<void (*)(void*)>(sales.Symbol("ex_impressao_certificado_sanitario_vastori"));
  ASSERT_NE(print, nullptr);
  // An order whose invoices were all cancelled: the certificate finds no
  // products and stops silently.
  h.Session().Execute("UPDATE KAVRO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 2701");
  const host::PedidoImpressao pedido{"ex_impressao_certificado_sanitario_vastori", {2701}, {}, ""};
  const auto r = host::ImprimeCertificado(h.Session(), pedido, [&](void* form) { print(form); });
  EXPECT_EQ(r.resultado, "abort");
  EXPECT_TRUE(r.paginas.empty());
  sales.LibExit();
}

// The host's handler reads the error after the library's scope has ended: the
// library stays loaded while its exception is in flight.
TEST(Exports, AnErrorOutlivesTheScopeOfTheLibraryThatRaisedIt) {
  host::HostStandIn h({});
  std::string message;
  try {
    host::PatchLibrary sales(host::HostStandIn::SalesPatchPath());
    sales.DBSync(h.Session());
    auto* print = reinterpret_cast<void (*)(void*)>(sales.Symbol("ex_impressao_guia_transito_orlosta"));
    ASSERT_NE(print, nullptr);
    print(nullptr);
  } catch (const core::Exception& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("ex_impressao_guia_transito_orlosta"), std::string::npos) << message;
}

}  // namespace
