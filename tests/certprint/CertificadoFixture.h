// CertificadoFixture: the certificate form as the host hands it to a layout,
// in the test's own process: the library loaded as after DBSync on a fresh
// stand-in database with the demo load (db/demo/01_demo.sql and
// 27_certprint.sql), a TF_CertificadoInspecao on the library's database,
// the orders of a print in key 0 of KAVRO.CLAUSULA_IN, and RDprint1's report
// open. The test's clock reads 16/12/2026 10:30. One at a time per process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostforms/U_CertificadoInspecao.h"
#include "platform/core/Env.h"
#include "platform/core/Format.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace certtest {

class RelogioFixo : public core::EnvWrapper {
 public:
  RelogioFixo() : EnvWrapper(core::Env::Default()) {}
  core::TDateTime Now() override { return core::EncodeDate(2026, 12, 16) + core::EncodeTime(10, 30, 0, 0); }
};

class CertificadoFixture {
 public:
  CertificadoFixture() : relogio_(std::make_unique<RelogioFixo>()), ambiente_(*relogio_) {
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/01_demo.sql");
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/27_certprint.sql");
    form = ui::CreateForm<TF_CertificadoInspecao>(nullptr);
    variavel = form;
    form->AtribuiBanco(&lib.Database());
  }
  ~CertificadoFixture() {
    if (form->RDprint1->Aberto()) form->RDprint1->Abortar();
    form->Free();
  }

  //! Key 0 of KAVRO.CLAUSULA_IN and quantidadeSelecionada.
  void Pedidos(const std::vector<int>& pedidos) {
    lib.Exec("DELETE FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0");
    for (int p : pedidos)
      lib.Exec("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :N)", {{"N", core::Variant(p)}});
    form->quantidadeSelecionada = static_cast<int>(pedidos.size());
  }
  //! Opens the report query (its own statement unless sql is given) and the
  //! company 1 queries, as the host does before a print.
  void AbreConsultas(const std::optional<std::string>& sql = {}) {
    if (sql) form->Relatorio().SQL().SetText(*sql);
    form->Relatorio().Open();
    form->Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form->Q_Empresa->Open();
    form->Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form->Q_Verifica_Imprime_Dados->Open();
  }
  //! AbreConsultas, and RDprint1's report at 44 x 160.
  void Abre(const std::optional<std::string>& sql = {}) {
    AbreConsultas(sql);
    form->RDprint1->TamanhoQteColunas = 160;
    form->RDprint1->Abrir();
  }
  //! Invoice 1503 of order 2703, which carries only the inedible product 2702.
  void PedidoNaoComestivel() {
    lib.Exec(
        "INSERT INTO KAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, "
        "SITUACAO) VALUES (2703, 1, 1503, 2703, 'I')");
    lib.Exec(
        "INSERT INTO KAVRO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (2704, 2703, 2702, 1, 1)");
  }
  //! How many writes of the print have exactly this text.
  int Vezes(const std::string& texto) const {
    int vezes = 0;
    for (const auto& w : Escritas()) vezes += w.text == texto;
    return vezes;
  }
  void MetodoC(bool on) {
    lib.Exec("UPDATE KAVRO.CONFIG_KAVRO SET CALCULO_FATURAMENTO = :V",
             {{"V", on ? core::Variant("METODO_C") : core::Variant::Null()}});
  }
  const std::vector<print::CharPrintWrite>& Escritas() const {
    return form->RDprint1->Sessao().Report()->Writes();
  }
  //! The texts written at (line, column), in order.
  std::vector<std::string> Em(int linha, int coluna) const {
    std::vector<std::string> textos;
    for (const auto& w : Escritas())
      if (w.line == linha && w.column == coluna) textos.push_back(w.text);
    return textos;
  }
  //! The lots' TIPO_DOCUMENTO and NUMERO_DOCUMENTO as "id:tipo:numero", by id.
  std::vector<std::string> Lotes() {
    std::vector<std::string> lotes;
    auto r = lib.Exec(
        "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KAVRO_PCP.LOTE_ENTRADA ORDER BY 1");
    for (const auto& row : r.rows)
      lotes.push_back(row[0].AsString() + ":" + row[1].AsString() + ":" + row[2].AsString());
    return lotes;
  }

  testsupport::LibraryFixture lib;
  testsupport::ScriptedInteraction interaction;
  TF_CertificadoInspecao* form = nullptr;
  TF_CertificadoInspecao* variavel = nullptr;  //!< the host's form variable

 private:
  std::unique_ptr<RelogioFixo> relogio_;
  core::ScopedEnv ambiente_;
};

}  // namespace certtest
