// What the receiving-order tests share: the rows of company 1 and of its
// supplier 100, an order inserted directly, the NF-e access key of an
// issuer, and the fixture that opens an order's detail form through the list
// as a person does. Header only: a test program using it links receiving and
// test_library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/Rotinas_Recebimento.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace recebimentoteste {

//! A 44-digit NF-e access key of that issuer, series and number, with its check digit.
inline std::string Chave(const std::string& cnpj, const std::string& serie, const std::string& numero) {
  const std::string base = "42" "2612" + cnpj + "55" + serie + numero + "1" + "12345678";
  return base + Modulo11(base, 9, false);
}

//! Company 1 as the session's company, its receiving and material parameters
//! (orders may be released without an access key) and storage 10.
inline const char* const kEmpresaUm[] = {
    "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
    "'11.111.111/0001-11')",
    "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;",
    "INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
    "INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF) VALUES (1, 1)",
    "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 0)",
    "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'Câmara Fria')",
};

//! The active entity 1 (code 100, "Fornecedor Um"), which the orders below use.
inline const char* const kEntidadeUm =
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
    "VALUES (1, 100, 'Fornecedor Um', '22.222.222/0001-22', 1)";

//! Supplier 100 of entity 1, without SIF.
inline const char* const kFornecedorUm =
    "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC) "
    "VALUES (100, 1, 'Fornecedor Um', '22.222.222/0001-22')";

//! Supplier 100 of entity 1 with SIF 77.
inline const char* const kFornecedorUmComSif =
    "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, SIF) "
    "VALUES (100, 1, 'Fornecedor Um', '22.222.222/0001-22', 77)";

//! Company 1's rows (kEmpresaUm) and the active entity 1.
inline void InsereEmpresa(testsupport::LibraryFixture& fx) {
  for (const char* sql : kEmpresaUm) fx.Exec(sql);
  fx.Exec(kEntidadeUm);
}

//! An order of company 1, entity 1, received today, of type tipo, storage 10,
//! invoice 123 series '1'; extra is "COLUMN = value, ..." set afterwards.
inline void InsereOrdem(testsupport::LibraryFixture& fx, int id, const std::string& tipo,
                        const std::string& extra = {}) {
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, "
          "TIPO_RECEPCAO, FORMA_ENTRADA, CODIGO_ALMOXARIFADO, TIPO_RASTREABILIDADE, NUMERO_NOTA_ENTRADA, SERIE) "
          "VALUES (:1, 1, 1, TRUNC(SYSDATE), :2, 'L', 10, 'A', 123, '1')",
          {{"1", core::Variant(id)}, {"2", core::Variant(tipo)}});
  if (!extra.empty())
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET " + extra + " WHERE ID_RECEPCAO_PRODUTO = :1",
            {{"1", core::Variant(id)}});
}

//! Gives up the detail form's header changes, so the form closes without a question.
inline void DescartaCabecalho(TF_OrdemRecebimentoDetalhe& d) {
  if (d.Cabecalho().State() != data::dsBrowse) d.Cabecalho().Cancel();
  d.Cabecalho().CancelUpdates();
}

//! How AbreDetalhe treats the detail form around the test's step.
struct Abertura {
  //! Gives up the header's changes afterwards, so the form closes without a question.
  bool descarta = true;
  //! Frees the list once the detail form has closed.
  bool liberaLista = true;
  //! What escapes the step fails the test; otherwise it ends the modal form
  //! as a person's click would.
  bool acusaExcecao = true;
  //! Runs in the detail form before the step (a tab chosen, say).
  std::function<void(TF_OrdemRecebimentoDetalhe&)> antes;
  //! Runs after the step, before the header's changes are given up.
  std::function<void(TF_OrdemRecebimentoDetalhe&)> depois;
};

//! Opens the receiving-order list (the global F_OrdemRecebimento) and runs
//! passo in the detail form of order id (0: a new order, through "Novo"), as
//! como says; expects the form to have been shown.
inline void AbreDetalhe(testsupport::ScriptedInteraction& ui, int id,
                        const std::function<void(TF_OrdemRecebimentoDetalhe&)>& passo, const Abertura& como) {
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  F_OrdemRecebimento->Show();
  TF_OrdemRecebimento& lista = *F_OrdemRecebimento;
  bool visto = false;
  ui.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
    visto = true;
    auto& d = static_cast<TF_OrdemRecebimentoDetalhe&>(f);
    if (como.antes) como.antes(d);
    if (como.acusaExcecao) {
      try {
        passo(d);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected: " << e.what()
                      << (ui.Messages().empty() ? std::string() : " after \"" + ui.Messages().back().text + "\"");
      }
    } else {
      passo(d);
    }
    if (como.depois) como.depois(d);
    if (como.descarta) DescartaCabecalho(d);
  });
  if (id == 0) {
    ui::user::Click(*lista.B_Novo);
  } else {
    ASSERT_TRUE(lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(id)));
    ui::user::Click(*lista.B_Altera);
  }
  EXPECT_TRUE(visto);
  if (como.liberaLista) lista.Free();
}

//! The texts of every message the Interaction has shown so far.
inline std::vector<std::string> Textos(const testsupport::ScriptedInteraction& ui) {
  std::vector<std::string> t;
  for (const auto& m : ui.Messages()) t.push_back(m.text);
  return t;
}

//! The library loaded in process with the scripted Interaction, and the
//! steps of a person on the receiving-order list and its detail form. The
//! list a step opens is the global F_OrdemRecebimento, freed at the latest
//! when the test ends.
class OrdemTeste : public ::testing::Test {
 protected:
  using Detalhe = TF_OrdemRecebimentoDetalhe;
  using Abertura = recebimentoteste::Abertura;

  void TearDown() override {
    if (F_OrdemRecebimento != nullptr) F_OrdemRecebimento->Free();
  }

  //! An open order of company 1, entity 1 (supplier 100), received today; see InsereOrdem.
  void Ordem(int id, const std::string& tipo = "C", const std::string& extra = {}) {
    InsereOrdem(fx, id, tipo, extra);
  }

  //! Opens the list as the export does, not modal.
  TF_OrdemRecebimento& Lista() {
    F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
    F_OrdemRecebimento->Show();
    return *F_OrdemRecebimento;
  }

  //! Runs passo in the detail form of order id; see recebimentoteste::AbreDetalhe.
  void AbreDetalhe(int id, const std::function<void(Detalhe&)>& passo, const Abertura& como) {
    recebimentoteste::AbreDetalhe(ui_, id, passo, como);
  }

  //! Gives up the header's changes, so the form closes without a question.
  static void Descarta(Detalhe& d) { DescartaCabecalho(d); }

  //! Runs clique answering Yes with a fault at the n-th statement from now
  //! ("ORA-03113: end-of-file on communication channel"; with perdida, the
  //! connection is lost: every statement from the n-th on fails). What the
  //! click raises is given up: the caller looks at the screen and the table.
  //! True when a statement failed.
  bool ClicaComFalha(const std::function<void()>& clique, uint64_t n, bool perdida) {
    ui_.ClearRecords();
    ui_.Answer(ui::mrYes);
    uint64_t vistos = 0;
    bool falhou = false;
    fx.Server().InjectFault([&](const oradb::StatementProbe&) -> std::string {
      ++vistos;
      if (perdida ? vistos < n : vistos != n) return "";
      falhou = true;
      return "ORA-03113: end-of-file on communication channel";
    });
    try {
      clique();
    } catch (const std::exception&) {
    }
    fx.Server().InjectFault(nullptr);
    return falhou;
  }

  //! Two people on order id: A's list reads the order; then B, on a list and
  //! detail form of its own, runs outra and closes them; then A opens the
  //! order from its list, on the header row it read before B's change, and
  //! runs passo. The header's changes still pending after each are given up.
  void DepoisDeOutraPessoa(int id, const std::function<void(Detalhe&)>& outra,
                           const std::function<void(Detalhe&)>& passo) {
    TF_OrdemRecebimento& a = Lista();
    auto* b = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
    b->Show();
    NaLista(*b, id, outra);
    b->Free();
    NaLista(a, id, passo);
  }

  //! How often the orders' rows were updated since the first call (a
  //! trigger of the test counts each row updated): a refused click updates none.
  int64_t AtualizacoesDasOrdens() {
    if (!contaAtualizacoes_) {
      fx.Exec("CREATE TABLE KAVRO_VEN.TESTE_ATUALIZACAO_ORDEM (ID_RECEPCAO_PRODUTO NUMBER)");
      fx.Exec(
          "CREATE TRIGGER KAVRO_VEN.TAU_TESTE_ATUALIZACAO_ORDEM AFTER UPDATE ON KAVRO_VEN.RECEPCAO_PRODUTO "
          "FOR EACH ROW\nBEGIN\n  INSERT INTO KAVRO_VEN.TESTE_ATUALIZACAO_ORDEM (ID_RECEPCAO_PRODUTO) "
          "VALUES (:NEW.ID_RECEPCAO_PRODUTO);\nEND;");
      contaAtualizacoes_ = true;
    }
    return Conta("SELECT COUNT(*) FROM KAVRO_VEN.TESTE_ATUALIZACAO_ORDEM");
  }

  //! The texts of every message shown so far.
  std::vector<std::string> Textos() const { return recebimentoteste::Textos(ui_); }
  core::Variant Valor(const std::string& sql) { return fx.Scalar(sql); }
  int64_t Conta(const std::string& sql) { return fx.Scalar(sql).AsInt64(); }

  testsupport::LibraryFixture fx;
  testsupport::ScriptedInteraction ui_;

 private:
  bool contaAtualizacoes_ = false;

  //! Opens order id's detail form from lista and runs passo there.
  void NaLista(TF_OrdemRecebimento& lista, int id, const std::function<void(Detalhe&)>& passo) {
    bool visto = false;
    ui_.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
      visto = true;
      auto& d = static_cast<Detalhe&>(f);
      passo(d);
      DescartaCabecalho(d);
    });
    ASSERT_TRUE(lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(id)));
    ui::user::Click(*lista.B_Altera);
    EXPECT_TRUE(visto);
  }
};

}  // namespace recebimentoteste
