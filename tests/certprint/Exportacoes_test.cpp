// The 38 print exports as the host sees them: loaded with dlopen, each name
// resolved exactly, and every call guarded against an address that holds no
// form before it reaches its layout.
#include "certprint/ExportacoesCertificado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "host/HostStandIn.h"
#include "host/ImpressaoCertificadoHost.h"
#include "hostforms/U_CertificadoInspecao.h"
#include "hostforms/U_CertificadoInspecaoAvulsa.h"
#include "platform/core/Exceptions.h"

namespace {

using Exportacao = void (*)(void*);

std::string ErroDe(Exportacao fn, void* argumento) {
  try {
    fn(argumento);
  } catch (const core::Exception& e) {
    return e.what();
  }
  return "";
}

TEST(Exportacoes, TheLibraryExportsTheShellAndThe38Prints) {
  std::set<std::string> esperado{"DBSync", "LibExit"};
  for (const auto& e : certificado::Exportacoes()) esperado.insert(e.exportacao);
  ASSERT_EQ(certificado::Exportacoes().size(), 38u);
  ASSERT_EQ(esperado.size(), 40u);  // no name twice
  int guias = 0;
  for (const auto& e : certificado::Exportacoes()) guias += e.documento == 'G';
  EXPECT_EQ(guias, 20);

  host::PatchLibrary lib(host::HostStandIn::SalesPatchPath());
  auto nomes = lib.ExportedFunctions();
  esperado.insert("Ex_F_OrdemRecebimento");  // the receiving-order register
  EXPECT_EQ(std::set<std::string>(nomes.begin(), nomes.end()), esperado);
  EXPECT_NE(lib.Symbol("ex_ImpressaoGuiaTransitoQuibra"), nullptr);
  EXPECT_EQ(lib.Symbol("ex_impressaoguiatransitoquibra"), nullptr);  // letter case counts
}

TEST(Exportacoes, AnAddressWithoutAFormIsRefusedWithAClearError) {
  host::PatchLibrary lib(host::HostStandIn::SalesPatchPath());
  TF_CertificadoInspecao* vazio = nullptr;
  TF_CertificadoInspecao form;
  TF_CertificadoInspecao* variavel = &form;
  TF_CertificadoInspecaoAvulsa avulsa;
  TF_CertificadoInspecaoAvulsa* variavelAvulsa = &avulsa;
  for (const auto& e : certificado::Exportacoes()) {
    auto fn = reinterpret_cast<Exportacao>(lib.Symbol(e.exportacao));
    ASSERT_NE(fn, nullptr) << e.exportacao;
    EXPECT_EQ(ErroDe(fn, nullptr),
              std::string(e.exportacao) + ": o endereço do formulário de certificado não foi informado.");
    EXPECT_EQ(ErroDe(fn, &vazio), std::string(e.exportacao) + ": o formulário de certificado não está aberto.");
    // A layout not in this build: the call names the routine it waits for.
    void* argumento = e.Avulso() ? static_cast<void*>(&variavelAvulsa) : static_cast<void*>(&variavel);
    if (e.layout == nullptr && e.layoutAvulso == nullptr) {
      EXPECT_EQ(ErroDe(fn, argumento), std::string("A impressão ") + e.rotina + " não está disponível nesta versão.");
    }
  }
  EXPECT_EQ(variavel, &form);  // the host's variable is left as it was
}

// A database error inside a layout reaches the host through dlopen as the
// database's own error, code included; the host's transaction then leaves
// the lots as they were.
TEST(Exportacoes, ALayoutsDatabaseErrorReachesTheHostAsItsOwnType) {
  host::HostOptions opcoes;
  opcoes.demoData = true;
  host::HostStandIn h(opcoes);
  h.Session().Execute(
      "CREATE TRIGGER KAVRO_PCP.TG_LOTE_BLOQUEADO BEFORE UPDATE ON KAVRO_PCP.LOTE_ENTRADA FOR EACH ROW "
      "BEGIN RAISE_APPLICATION_ERROR(-20001, 'lote bloqueado'); END;");
  host::PatchLibrary lib(host::HostStandIn::SalesPatchPath());
  lib.DBSync(h.Session());
  const char* nome = "ex_impressao_certificado_sanitario_vastori";
  auto fn = reinterpret_cast<Exportacao>(lib.Symbol(nome));
  ASSERT_NE(fn, nullptr);
  int codigo = 0;
  const auto r = host::ImprimeCertificado(h.Session(), {nome, {2701}, {}, ""}, [&](void* formulario) {
    try {
      fn(formulario);
    } catch (const core::EDatabaseError& e) {
      codigo = e.OracleCode();
      throw;
    }
  });
  EXPECT_EQ(codigo, 20001);
  EXPECT_EQ(r.resultado, "error: ORA-20001: lote bloqueado");
  EXPECT_TRUE(r.lotesMarcados.empty());
  lib.LibExit();
}

TEST(Exportacoes, EveryRowNamesItsReportPage) {
  for (const auto& e : certificado::Exportacoes()) {
    // The medium members print on RDprint2, except two certificates on RDprint1.
    const std::string nome = e.exportacao;
    const bool rdprint1 = nome == "ex_impressao_certificado_sanitario_dramen" ||
                          nome == "ex_impressao_certificado_sanitario_pradomi";
    const bool medio = e.modelo == certificado::Modelo::Medio && !rdprint1;
    EXPECT_EQ(e.componente, medio ? 2 : 1) << e.exportacao;
    EXPECT_GE(e.linhas, 44) << e.exportacao;
    EXPECT_GE(e.colunas, 136) << e.exportacao;
  }
  EXPECT_EQ(certificado::ProcuraExportacao("ex_nao_existe"), nullptr);
  EXPECT_THROW(certificado::Exportacao("ex_nao_existe"), core::Exception);
}

}  // namespace
