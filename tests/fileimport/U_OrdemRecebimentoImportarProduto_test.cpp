// The import batch list and its detail form, with the library loaded in
// process: the list as the receiving order uses it (reload, new, change),
// the detail form's file, consistency and close actions, and the receiving
// order's import button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>

#include "fileimport/LinhaVostrale.h"
#include "fileimport/U_OrdemRecebimentoImportarProduto.h"
#include "fileimport/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/Rotinas_Recebimento.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "support/ImportacaoFixture.h"
#include "support/LibraryFixture.h"
#include "support/OrdemRecebimentoFixture.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

namespace fs = std::filesystem;
using namespace linhavostrale;
using Lista = TF_OrdemRecebimentoImportarProduto;
using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;

// SetUp runs these from top to bottom, so a row must stand after the rows it refers to: the
// companies before SET_EMPRESA(1), the entity before its supplier. Company 2 exists to show that
// the list filters by company. Layout 2 exists so that supplier 2401, seeded with layout 1, can be
// switched to a different one.
const char* const kSemeadura[] = {
    "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', '11.111.111/0001-11')",
    "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Filial', '11.111.111/0002-11')",
    "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;",
    "INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA, RECEPCAO_IMPORTACAO_PRODUTO) VALUES (1, 61)",
    "INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF) VALUES (1, 1)",
    "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 0)",
    "INSERT INTO KAVRO_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, ESPECIE_RELACIONADA) VALUES (61, 'Recepção', 'REC')",
    "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'Câmara Fria')",
    importacaoteste::kLayoutVostrale,
    "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) VALUES (2, 'CSV', 'C', 1)",
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (1, 2401, 'Rio Claro', '24010203000104', 1)",
    "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (2401, 1, 'Rio Claro', '24010203000104', 1)",
};

// Shared ground for the tests: a seeded database, scripted answers to dialogs, and a temporary
// folder for supplier files. The forms are reached through the library's global pointers, so a
// test that creates a list replaces the one those pointers held.
class LoteImportacao : public ::testing::Test {
 protected:
  // The general rows go in before the Rio Claro material and integration rows. The application's
  // exception handler is cleared last, so no handler is in place when a test body starts.
  void SetUp() override {
    for (const char* sql : kSemeadura) fx.Exec(sql);
    for (const char* sql : importacaoteste::kMaterialRioClaro) fx.Exec(sql);
    for (const char* sql : importacaoteste::kIntegracaoRioClaro) fx.Exec(sql);
    ui::App().OnException = nullptr;
  }
  // The list goes before the order form. Both pointers are tested because many tests create only
  // one of the two forms, or none.
  void TearDown() override {
    if (F_OrdemRecebimentoImportarProduto != nullptr) F_OrdemRecebimentoImportarProduto->Free();
    if (F_OrdemRecebimento != nullptr) F_OrdemRecebimento->Free();
  }

  std::string Arquivo(const std::string& nome, const std::vector<std::string>& linhas) {
    return pasta_.Arquivo(nome, linhas);
  }
  // Inserts a batch directly, without the forms. The creation stamp starts as user 'X' with the
  // current date, so a later check can tell a stamp that was emptied or rewritten from one nobody
  // touched. Supplier 2401 and layout 1 match the seeded supplier.
  void Lote(int id, const std::string& status, int empresa = 1, const std::string& origem = "R") {
    fx.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, CODIGO_FORNECEDOR, "
            "ID_LAYOUT_ARQUIVO_EXP_REC, ORIGEM, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (:1, :2, :3, 2401, 1, :4, 'X', SYSDATE)",
            {{"1", core::Variant(id)}, {"2", core::Variant(empresa)}, {"3", core::Variant(status)},
             {"4", core::Variant(origem)}});
  }
  //! A list form as the receiving order prepares it, for batch idLote (0: new).
  Lista& NovaLista(double idLote, const std::string& origem = "R") {
    // The order of these steps matters: the global list pointer and its import data are set first,
    // then the detail form's header, and the search runs last because it filters by the data just
    // assigned. The detail form is not created by this helper, so its global must already be set
    // once the list exists.
    auto* l = ui::CreateForm<Lista>(&ui::App());
    F_OrdemRecebimentoImportarProduto = l;
    l->DadosImportacao = {1, 2401, 1, idLote, 5501, 1, origem, 1};
    F_OrdemRecebimentoImportarProdutoDetalhe->DadosArquivoHeader = {1, 2401, 1, 0, 5501, 1};
    F_OrdemRecebimentoImportarProdutoDetalhe->montaCabecalhoArquivo();
    l->B_LocalizaClick(l);
    return *l;
  }
  //! Opens batch idLote (0: a new one) in the detail form and runs passo there.
  void NoDetalhe(double idLote, const std::function<void(Detalhe&)>& passo, const std::string& origem = "R") {
    // The modal hook is registered before the click because the click opens the dialog and returns
    // only after it closes. Batch 0 goes through the "new" menu item, any other through "change"
    // on the row the search found.
    Lista& l = NovaLista(idLote, origem);
    bool visto = false;
    ui_.OnModal("F_OrdemRecebimentoImportarProdutoDetalhe", [&](ui::Form& f) {
      visto = true;
      passo(static_cast<Detalhe&>(f));
    });
    (idLote == 0 ? l.Novo1 : l.Altera1)->Click();
    // Without this check a dialog that never opened would skip passo, and the test would pass with
    // none of its expectations run.
    EXPECT_TRUE(visto);
  }
  //! Types a path and adds it, answering Yes.
  static void Adiciona(Detalhe& d, testsupport::ScriptedInteraction& ui, const std::string& caminho) {
    // The Yes is queued before the click, since the question is asked and answered while the click
    // is still running. Use this helper only where the question is expected; a path refused
    // earlier would leave the answer unused.
    d.edtCaminhoArquivo->SetText(caminho);
    ui.Answer(ui::MsgButton::Yes);
    ui::user::Click(*d.btnAdicionaArquivo);
  }
  // Reads the stored status, not the form's dataset, so tests can compare what is on screen with
  // what was really written.
  std::string Status(int id) {
    return fx.Scalar("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :1",
                     {{"1", core::Variant(id)}})
        .AsString();
  }
  // Works for any query that yields a single number; one test also uses it to fetch the key of the
  // only batch.
  int64_t Conta(const std::string& sql) { return fx.Scalar(sql).AsInt64(); }

  // Members are destroyed in reverse order, so the temporary folder and the scripted interaction
  // go first and the database fixture last.
  testsupport::LibraryFixture fx;
  testsupport::ScriptedInteraction ui_;
  importacaoteste::PastaTemporaria pasta_{"fileimport-forms-"};
};

// Zero means "no filter" for both values. Company 1 with batch 0 gives 11 to 14, company 1 with
// batch 12 gives only that one, and company 0 also brings in 21, which belongs to company 2.
TEST_F(LoteImportacao, ReloadListsTheCompanysBatchesInEveryStatusOrOnlyTheOneAsked) {
  Lote(11, "P");
  Lote(12, "I");
  Lote(13, "D");
  Lote(14, "C");
  Lote(21, "P", 2);
  struct Caso {
    double empresa, lote;
    std::vector<int64_t> esperados;
  } casos[] = {{1, 0, {11, 12, 13, 14}}, {1, 12, {12}}, {0, 0, {11, 12, 13, 14, 21}}};
  for (const auto& c : casos) {
    Lista& l = NovaLista(c.lote);
    // NovaLista has already searched with company 1, so the case's company takes effect only
    // through the second search on the next line.
    l.DadosImportacao.empresa = c.empresa;
    l.B_LocalizaClick(&l);
    std::vector<int64_t> vistos;
    for (l.MainTable->First(); !l.MainTable->Eof(); l.MainTable->Next())
      vistos.push_back(l.MainTable->FieldByName("ID_IMPORTACAO_PRODUTO").AsInt64());
    // Sorting keeps the comparison independent of the order in which the list shows its rows.
    std::sort(vistos.begin(), vistos.end());
    EXPECT_EQ(vistos, c.esperados) << c.empresa << "/" << c.lote;
    l.Free();
  }
  // Row colours by status, and the selected row.
  Lista& l = NovaLista(0);
  ui::GridView& g = *l.cxGridPrincipalDBTableView;
  ui::GridColumn& col = *g.Columns(0);
  std::map<std::string, ui::Color> cores;
  // The focused row is skipped because the selection style overrides its status colour; it is
  // checked separately below.
  for (int r = 0; r < g.RowCount(); ++r)
    if (r != g.FocusedRow()) cores[g.Value(r, "STATUS").AsString()] = g.CellStyleAt(r, col).Font.Color;
  EXPECT_EQ(g.CellStyleAt(g.FocusedRow(), col).Color, ui::Color(6956042));
  EXPECT_EQ(g.CellStyleAt(g.FocusedRow(), col).Font.Color, ui::clWhite);
  // The status on the focused row may be missing from the map, hence the count test before
  // comparing. Pending has no expected colour here.
  for (auto [s, cor] : std::map<std::string, ui::Color>{{"C", ui::clRed}, {"I", ui::clBlue}, {"D", ui::clPurple}})
    if (cores.count(s)) { EXPECT_EQ(cores[s], cor) << s; }
}

// The list has a row per batch and invoice, not per box. Boxes 1 and 2 carry document 10 and box 3
// carries document 11, so batch 11 shows twice; batch 12 has no file and still shows once, which
// makes 3 rows.
TEST_F(LoteImportacao, ABatchWithTwoInvoicesListsTwiceAndOneWithoutBoxesOnce) {
  Lote(11, "P");
  Lote(12, "P");
  fx.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, NOME_ARQUIVO) VALUES (1, 11, 'a.txt')");
  for (int i : {1, 2, 3})
    fx.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, NUMERO_CAIXA, NUMERO_DOCUMENTO, SERIE) "
            "VALUES (:1, 1, :1, :2, 1)",
            {{"1", core::Variant(i)}, {"2", core::Variant(i == 3 ? 11 : 10)}});
  Lista& l = NovaLista(0);
  EXPECT_EQ(l.MainTable->RecordCount(), 3);
  // Locate moves the cursor to batch 12, so the next line reads that row's document, which is null
  // because no box supplies one.
  EXPECT_TRUE(l.MainTable->Locate("ID_IMPORTACAO_PRODUTO", core::Variant(12)));
  EXPECT_TRUE(l.MainTable->FieldByName("NUMERO_DOCUMENTO").IsNull());
}

// Runs the whole path once per origin. The origins differ in the stored LAYOUT: a batch of origin
// "M" gets "206", while one of origin "R" leaves the column empty.
TEST_F(LoteImportacao, ANewBatchTakesTheDefaultsAndItsKeyGoesBackToTheOrder) {
  for (const char* origem : {"R", "M"}) {
    SCOPED_TRACE(origem);
    NoDetalhe(0, [&](Detalhe& d) {
      EXPECT_EQ(d.B_Importar->Caption(), "&Importar");
      EXPECT_TRUE(d.btnAdicionaArquivo->Enabled());
      EXPECT_EQ(d.TXT_FORNECEDOR->Caption(), "2401 - Rio Claro");
      EXPECT_EQ(d.TXT_LAYOUT->Caption(), "1 - Vostrale ERP");
      // The detail dialog itself is among the recorded modal forms; clearing here leaves only what
      // the layout button opens.
      ui_.ClearRecords();
      ui::user::Click(*d.B_Layout);
      EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_Preview"}) << "the layout's report";
      ui::user::Click(*d.B_Grava);
    }, origem);
    // The new key is read from the list's import data, where the order would look for it, and must
    // be taken before the list is freed at the end of the round.
    const double id = F_OrdemRecebimentoImportarProduto->DadosImportacao.id_importacao_produto;
    ASSERT_GT(id, 0);
    auto r = fx.Exec("SELECT STATUS, ORIGEM, LAYOUT, ID_LAYOUT_ARQUIVO_EXP_REC, CODIGO_EMPRESA, CODIGO_FORNECEDOR "
                     "FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :1",
                     {{"1", core::Variant(id)}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(testsupport::Coluna(r, 0, "STATUS").AsString(), "P");
    EXPECT_EQ(testsupport::Coluna(r, 0, "ORIGEM").AsString(), origem);
    EXPECT_EQ(testsupport::Coluna(r, 0, "LAYOUT").IsClear() ? "" : testsupport::Coluna(r, 0, "LAYOUT").AsString(), std::string(origem) == "R" ? "" : "206");
    EXPECT_EQ(testsupport::Coluna(r, 0, "ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64(), 1);
    EXPECT_EQ(testsupport::Coluna(r, 0, "CODIGO_EMPRESA").AsInt64(), 1);
    EXPECT_EQ(testsupport::Coluna(r, 0, "CODIGO_FORNECEDOR").AsInt64(), 2401);
    F_OrdemRecebimentoImportarProduto->Free();
  }
}

// Covers one refusal and one success. Batch 12 is imported, so deleting it is refused and its
// status stays "I"; batch 13 is pending, so it may be cancelled.
TEST_F(LoteImportacao, DeleteAndCancelOnlyForPendingAndDivergentBatches) {
  Lote(12, "I");
  Lista& l = NovaLista(12);
  ui_.Answer(ui::MsgButton::Yes);
  // The handler is called directly, so its EAbort arrives at EXPECT_THROW.
  EXPECT_THROW(l.B_ExcluiClick(&l), core::EAbort);
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // same idiom is used for the other long messages.
  EXPECT_EQ(ui_.LastMessage().text.rfind("ATENÇÃO! A Exclusão poderá ser feita somente", 0), 0u);
  EXPECT_EQ(Status(12), "I");

  Lote(13, "P");
  // The ROMANEIO row is created before the batch is linked to it. Cancelling must remove that row
  // as well as change the status, which the count of 0 below confirms.
  fx.Exec("INSERT INTO KAVRO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (77)");
  fx.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET SEQUENCIAL_ROMANEIO = 77 WHERE ID_IMPORTACAO_PRODUTO = 13");
  Lista& l2 = NovaLista(13);
  ui_.Answer(ui::MsgButton::Yes);
  // B_FiltroClick is the handler that cancels: the batch goes from "P" to "C" and the list is
  // searched again.
  l2.B_FiltroClick(&l2);
  EXPECT_EQ(Status(13), "C");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.ROMANEIO"), 0);
  EXPECT_EQ(l2.MainTable->FieldByName("STATUS").AsString(), "C") << "the list is reloaded";
}

TEST_F(LoteImportacao, FilesAddedAndRemovedThroughTheDetailForm) {
  Lote(11, "D");
  const std::string bom = Arquivo("entrega.txt", {Linha({.caixa = "CX1"}), Linha({.caixa = "CX2"})});
  // Each line breaks one rule: the first has a net weight of zero, the second a product code that
  // is not known. That is where the 2 inconsistency rows expected below come from.
  const std::string ruim = Arquivo("ruim.txt", {Linha({.caixa = "CX3", .liquido = "000000"}),
                                               Linha({.caixa = "CX4", .produto = "XX9"})});
  // The steps build on one another within one open dialog: the 2 boxes of the good file must
  // survive the refused files, and the last step removes them again.
  NoDetalhe(11, [&](Detalhe& d) {
    Adiciona(d, ui_, bom);
    EXPECT_EQ(d.lblStatusImportacao->Caption(), "Importação do Arquivo Concluída!");
    EXPECT_EQ(d.Q_ItensImportados->RecordCount(), 2);
    EXPECT_EQ(d.MainTable->FieldByName("STATUS").AsString(), "D") << "a stored file changes no status";
    EXPECT_FALSE(d.B_Inconsistencia->Enabled());
    EXPECT_TRUE(d.edtCaminhoArquivo->Text().empty());

    ui_.ClearRecords();
    // At 190 characters the line still holds its box number, in columns 182 to 184, so it differs
    // from a good line in length rather than in content. It yields a structure row, which neither
    // enables nor opens the report.
    Adiciona(d, ui_, Arquivo("curta.txt", {Linha({.tamanho = 190, .caixa = "CX5"})}));
    EXPECT_EQ(d.Q_Inconsistencia->RecordCount(), 1) << "the structure row";
    EXPECT_FALSE(d.B_Inconsistencia->Enabled()) << "only content rows enable the report";
    EXPECT_TRUE(ui_.ModalForms().empty());

    ui_.ClearRecords();
    Adiciona(d, ui_, ruim);
    EXPECT_EQ(d.Q_Inconsistencia->RecordCount(), 2) << "every failed check of both lines";
    EXPECT_TRUE(d.B_Inconsistencia->Enabled());
    EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_Preview"}) << "the report is offered";
    EXPECT_EQ(d.Q_ItensImportados->RecordCount(), 2) << "the refused file stored nothing";

    ui_.ClearRecords();
    // The path is typed and clicked without Adiciona because a file that does not exist is refused
    // before the question, and a queued Yes would remain unused.
    d.edtCaminhoArquivo->SetText((pasta_.Caminho() / "nao-existe.txt").string());
    ui::user::Click(*d.btnAdicionaArquivo);
    EXPECT_EQ(ui_.LastMessage().text, "Falha ao importar o arquivo.\rArquivo informado não localizado. Por favor verifique.");
    EXPECT_TRUE(d.edtCaminhoArquivo->Text().empty());

    // The search dialog is closed with OK at once, which picks the file; the Yes queued next
    // confirms its removal.
    ui_.OnModal("F_PesquisaGlobal5", [](ui::Form& f) { f.SetModalResult(ui::mrOk); });
    ui_.Answer(ui::MsgButton::Yes);
    d.btnRemoveArquivoClick(d.btnRemoveArquivo);
    EXPECT_EQ(d.Q_ItensImportados->RecordCount(), 0);
  });
  // The batch began as divergent and stays so even after its only file is removed, and no file or
  // box rows may be left behind.
  EXPECT_EQ(Status(11), "D");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
  // Lote stored 'X' as the creator, so an empty column proves that closing the dialog cleared it.
  EXPECT_TRUE(fx.Scalar("SELECT USUARIO_CRIACAO FROM KAVRO_VEN.IMPORTACAO_PRODUTO").IsClear())
      << "closing a batch not imported empties the creation stamp";
}

TEST_F(LoteImportacao, AFailedImportMarksTheBatchDivergentInFormAndDatabase) {
  Lote(11, "P");
  NoDetalhe(11, [&](Detalhe& d) {
    // The line itself is a default one, so the .doc extension is what sets this file apart from
    // those accepted in the other tests.
    Adiciona(d, ui_, Arquivo("entrega.doc", {Linha({})}));
    EXPECT_EQ(ui_.LastMessage().caption, "Erro");
    EXPECT_EQ(d.MainTable->FieldByName("STATUS").AsString(), "D");
    // The header is still being edited inside the dialog, so the stored status is checked only
    // after it closes.
    EXPECT_EQ(d.MainTable->State(), data::dsEdit);
  });
  EXPECT_EQ(Status(11), "D");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), 0);
}

// The connection lost from each statement of an import on (every statement
// from the n-th after "Deseja importar o arquivo?" fails): the form tells what
// the import stored. A file stored
// before the loss (the boxes' re-read failing) is told as stored, with the
// list not shown; one not stored is a failed import, and nothing of it stays.
TEST_F(LoteImportacao, ConnectionLostDuringAnAddTellsWhetherTheFileIsStored) {
  Lote(11, "P");
  const std::string arquivo = Arquivo("entrega.txt", {Linha({.caixa = "CX1"}), Linha({.caixa = "CX2"})});
  const std::string gravado = "O arquivo foi importado e gravado, mas a lista dos itens importados não pôde ser mostrada.";
  bool armazenouAntesDaPerda = false;
  // The loop has no fixed end because the number of statements in an import is not known here. If
  // an import ran 5 of them, rounds 1 to 5 would each lose the connection one statement later, and
  // round 6 would run through and end the loop.
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE("every statement from " + std::to_string(n));
    // Rounds share batch 11, so the previous one is undone first: boxes before the files they
    // belong to, then the status, which a failed import leaves as divergent.
    for (const char* sql : {"DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM", "DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO",
                            "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'"})
      fx.Exec(sql);
    bool falhou = false;
    NoDetalhe(11, [&](Detalhe& d) {
      ui_.ClearRecords();
      uint64_t vistos = 0;
      fx.Server().InjectFault([&](const oradb::StatementProbe&) -> std::string {
        // ClearRecords has just emptied the messages, so an empty list means the question is still
        // to come; statements before it are neither counted nor failed.
        if (ui_.Messages().empty()) return "";  // the question is not asked yet
        // With n = 3 the first two statements pass, and the third and all later ones fail, as on a
        // connection that does not come back.
        if (++vistos < n) return "";
        falhou = true;
        return "ORA-03113: end-of-file on communication channel";
      });
      Adiciona(d, ui_, arquivo);
      // The fault must be lifted before the checks, since they query through the same server and
      // would fail too.
      fx.Server().InjectFault(nullptr);
      // The database decides which outcome is right; the form's flag, the box count and the
      // messages are then held against it.
      const bool armazenado = Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO") == 1;
      EXPECT_EQ(d.arquivoGravado, armazenado);
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), armazenado ? 2 : 0);
      // This is the narrow case in which the file was committed and a later statement failed; the
      // message must say the file is stored and only the list is missing.
      if (falhou && armazenado) {
        armazenouAntesDaPerda = true;
        ASSERT_FALSE(ui_.Messages().empty());
        EXPECT_EQ(ui_.LastMessage().text.rfind(gravado, 0), 0u) << ui_.LastMessage().text;
      }
      for (const auto& m : ui_.Messages()) {
        // No message may point to the wrong outcome: nothing may speak of "gravado" when no file
        // is stored, nor of a failed import when one is.
        if (!armazenado) { EXPECT_EQ(m.text.find("gravado"), std::string::npos) << m.text; }
        if (armazenado) { EXPECT_EQ(m.text.find("Falha ao importar"), std::string::npos) << m.text; }
      }
    });
    // The next round creates its own list, and a null pointer keeps TearDown from freeing this one
    // again.
    F_OrdemRecebimentoImportarProduto->Free();
    F_OrdemRecebimentoImportarProduto = nullptr;
    // Reaching the end without a fault means n has passed the last statement, so there is nothing
    // further to try.
    if (!falhou) break;
  }
  // Guards the test itself: if no round hit the gap after the commit, the expectations for that
  // case never ran.
  EXPECT_TRUE(armazenouAntesDaPerda) << "no loss struck after the file's commit";
}

// Runs once with an empty batch 11 and once with batch 12 holding a box. The refusal is the same
// in both; only the empty batch's dialog closes, because boxes already read under the old layout
// tie the batch to it.
TEST_F(LoteImportacao, ChangedSupplierLayoutRefusesTheFileAndClosesOnlyAnEmptyBatch) {
  for (bool comCaixas : {false, true}) {
    SCOPED_TRACE(comCaixas);
    Lote(comCaixas ? 12 : 11, "P");
    bool fechou = false;
    NoDetalhe(comCaixas ? 12 : 11, [&](Detalhe& d) {
      // This file goes in while the supplier still has layout 1, so it is accepted. The supplier
      // is switched to layout 2 just after, behind the open dialog.
      if (comCaixas) Adiciona(d, ui_, Arquivo("primeiro.txt", {Linha({.caixa = "CX9"})}));
      fx.Exec("UPDATE KAVRO_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 2");
      d.edtCaminhoArquivo->SetText(Arquivo("entrega.txt", {Linha({})}));
      EXPECT_THROW(d.btnAdicionaArquivoClick(d.btnAdicionaArquivo), core::EAbort);
      EXPECT_EQ(ui_.LastMessage().text.rfind("Para importar um arquivo com layout diferente", 0), 0u);
      // The modal result is read while the dialog is still running, to see whether the refusal
      // itself asked it to close.
      fechou = d.ModalResult() != ui::mrNone;
    });
    EXPECT_EQ(fechou, !comCaixas) << "only a batch without boxes closes";
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), comCaixas ? 1 : 0);
    // Layout 1 is restored for the next round, whose first file would otherwise be refused too.
    fx.Exec("UPDATE KAVRO_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 1");
    F_OrdemRecebimentoImportarProduto->Free();
  }
}

TEST_F(LoteImportacao, ImportButtonGeneratesAndUndoesAndCloseStampsTheCreation) {
  Lote(11, "P");
  NoDetalhe(11, [&](Detalhe& d) {
    // With no boxes the button only reports that there is nothing to import; the same button works
    // once a file has been added.
    ui::user::Click(*d.B_Importar);
    EXPECT_EQ(ui_.LastMessage().text, "Não Existem itens a serem importados!");
    Adiciona(d, ui_, Arquivo("entrega.txt", {Linha({.caixa = "CX1"}), Linha({.caixa = "CX2"})}));
    ui::user::Click(*d.B_Importar);
    EXPECT_EQ(d.MainTable->FieldByName("STATUS").AsString(), "I");
    EXPECT_EQ(d.B_Importar->Caption(), "&Desfaz Importação");
    EXPECT_FALSE(d.btnAdicionaArquivo->Enabled());
    EXPECT_FALSE(d.B_Grava->Enabled());
    EXPECT_TRUE(d.edtCaminhoArquivo->ReadOnly());
  });
  EXPECT_EQ(Status(11), "I");
  // There is one row per imported box, so CX1 and CX2 give 2; undoing the import below brings the
  // count back to 0.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 2);
  // Closing an imported batch replaces the creator 'X' with the session's user, whereas closing
  // one not imported empties it.
  EXPECT_EQ(fx.Scalar("SELECT USUARIO_CRIACAO FROM KAVRO_VEN.IMPORTACAO_PRODUTO").AsString(), "KAVRO_TESTE");
  F_OrdemRecebimentoImportarProduto->Free();

  NoDetalhe(11, [&](Detalhe& d) {
    EXPECT_EQ(d.B_Importar->Caption(), "&Desfaz Importação");
    ui::user::Click(*d.B_Importar);
    EXPECT_EQ(d.MainTable->FieldByName("STATUS").AsString(), "P");
    EXPECT_EQ(d.B_Importar->Caption(), "&Importar");
  });
  EXPECT_EQ(Status(11), "P");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO"), 0);
}

TEST_F(LoteImportacao, TheOrdersImportButtonOpensANewBatchAndRecordsIt) {
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, "
          "TIPO_RECEPCAO, FORMA_ENTRADA, CODIGO_ALMOXARIFADO, NUMERO_NOTA_ENTRADA, SERIE, CHAVE_ACESSO_NFE) "
          "VALUES (31, 1, 1, TRUNC(SYSDATE), 'C', 'L', 10, 5501, '1', '42261224010203000104550010000055011000055019')");
  // The default line carries 000005501 in columns 7 to 15, the invoice number of order 31.
  const std::string arquivo = Arquivo("entrega.txt", {Linha({.caixa = "CX1"})});
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  F_OrdemRecebimento->Show();
  // The change button acts on the current row, so the list must stand on order 31 before the
  // click.
  ASSERT_TRUE(F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(31)));
  bool noLote = false;
  int64_t lote = 0;
  ui_.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
    auto& ordem = static_cast<TF_OrdemRecebimentoDetalhe&>(f);
    // The batch dialog opens from within the order's dialog, so its hook has to be in place before
    // the import button's handler is called.
    ui_.OnModal("F_OrdemRecebimentoImportarProdutoDetalhe", [&](ui::Form& g) {
      noLote = true;
      auto& d = static_cast<Detalhe&>(g);
      EXPECT_EQ(d.TXT_DOCUMENTO->Caption(), "5501");
      Adiciona(d, ui_, arquivo);
      ui::user::Click(*d.B_Importar);
      EXPECT_EQ(d.MainTable->FieldByName("STATUS").AsString(), "I");
    });
    ordem.btn_importarClick(ordem.btn_importar);
    EXPECT_FALSE(ordem.Q_ConsistenciaLeitura->IsEmpty()) << "the order shows the expected boxes";
    EXPECT_EQ(F_OrdemRecebimentoImportarProduto, nullptr) << "the batch forms are released";
    // The batch and its layout are in the order, stored with the batch:
    // leaving the order unsaved afterwards ("No" on close) keeps both.
    data::Query& c = *ordem.MainTable;
    // The key is taken before the header's changes are dropped, and is compared with the database
    // after the order has closed.
    lote = c.FieldByName("ID_IMPORTACAO_PRODUTO").AsInt64();
    EXPECT_EQ(c.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64(), 1);
    // Cancel ends an edit that may be open, then CancelUpdates discards the changes held back from
    // the database; what the last checks find was therefore written by the import itself.
    if (c.State() != data::dsBrowse) c.Cancel();
    c.CancelUpdates();
  });
  ui::user::Click(*F_OrdemRecebimento->B_Altera);
  EXPECT_TRUE(noLote);
  auto r = fx.Exec("SELECT ID_IMPORTACAO_PRODUTO, ORIGEM, STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "ID_IMPORTACAO_PRODUTO").AsInt64(), lote);
  EXPECT_EQ(testsupport::Coluna(r, 0, "ORIGEM").AsString(), "R");
  EXPECT_EQ(testsupport::Coluna(r, 0, "STATUS").AsString(), "I");
  EXPECT_EQ(fx.Scalar("SELECT ID_IMPORTACAO_PRODUTO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 31")
                .AsInt64(),
            lote);
}

// The order's import button, checked as a person meets it: the refusals
// before anything is created, the refusal after the list is made, the order
// left without a batch when the new batch's dialog is cancelled, and the
// order's batch gone from the list.
class ImportacaoDaOrdem : public LoteImportacao {
 protected:
  //! Order 31 of supplier 2401 with an access key, storage 10, invoice 5501
  //! series '1'; extra is "COLUMN = value, ..." set afterwards.
  void Ordem(const std::string& extra = {}) {
    // As inserted, the order passes the checks made before an import: it has an access key, a
    // storage place and a numeric series. A test spoils just the column it is about.
    fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, "
            "TIPO_RECEPCAO, FORMA_ENTRADA, CODIGO_ALMOXARIFADO, NUMERO_NOTA_ENTRADA, SERIE, CHAVE_ACESSO_NFE) "
            "VALUES (31, 1, 1, TRUNC(SYSDATE), 'C', 'L', 10, 5501, '1', "
            "'42261224010203000104550010000055011000055019')");
    // The text goes into the statement as it is, so it must be valid SQL with its own quotes.
    // There is no WHERE, which suits tests that keep a single order.
    if (!extra.empty()) fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET " + extra);
  }
  //! Opens order 31 in its detail form and runs passo there; the header's
  //! pending changes are given up afterwards.
  void NaOrdem(const std::function<void(TF_OrdemRecebimentoDetalhe&)>& passo) {
    // The page is selected before passo runs, so passo can click the import button right away.
    recebimentoteste::AbreDetalhe(
        ui_, 31, passo,
        {.acusaExcecao = false,
         .antes = [](TF_OrdemRecebimentoDetalhe& d) { d.PageControl1->SetActivePage(d.TbSConsistenciaLeitura); }});
  }
  std::vector<std::string> Textos() const { return recebimentoteste::Textos(ui_); }
  // Reads order 31 as stored, not as shown in the header. Inside this class the plain name means
  // this method, which is why result rows are read with testsupport::Coluna.
  core::Variant Coluna(const std::string& coluna) {
    return fx.Scalar("SELECT " + coluna + " FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 31");
  }
};

TEST_F(ImportacaoDaOrdem, RecusasAntesDeCriarQualquerFormulario) {
  struct Caso {
    const char* ordem;
    std::string mensagem;
    const char* foco;
  };
  // Each case spoils one column of a good order. The key is three spaces rather than null, so a
  // blank text must count as missing. Only that case names a control that must receive the focus.
  const Caso casos[] = {
      {"CHAVE_ACESSO_NFE = '   '", "Para Prosseguir a importação é necessário informar a Chave de Acesso NFe",
       "DBEdt_ChaveAcessoNFe"},
      {"CODIGO_ALMOXARIFADO = NULL",
       "Não é permitido acessar a importação porque o Almoxarifado Padrão não foi informado! Por favor, verifique a "
       "aba \"Itens a Receber\".",
       nullptr},
      {"SERIE = 'A1'",
       "A Série \"A1\" da Nota Fiscal não é numérica: o arquivo do fornecedor não pode ser importado para esta Ordem "
       "de Recebimento. Por favor, verifique!",
       nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ordem);
    // The order is always number 31, so the previous case's row has to go before it is inserted
    // again.
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    Ordem(c.ordem);
    ui_.ClearRecords();
    NaOrdem([&](TF_OrdemRecebimentoDetalhe& ordem) {
      ui::user::Click(*ordem.btn_importar);
      EXPECT_EQ(F_OrdemRecebimentoImportarProduto, nullptr);
      if (c.foco != nullptr) {
        ASSERT_NE(ordem.ActiveControl(), nullptr);
        EXPECT_EQ(ordem.ActiveControl()->Name(), c.foco);
      }
    });
    EXPECT_EQ(Textos(), std::vector<std::string>{c.mensagem});
    // The order's own dialog is the only one opened: the refusal comes before any batch form, and
    // no batch is stored or linked.
    EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_OrdemRecebimentoDetalhe"});
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO"), 0);
    EXPECT_TRUE(Coluna("ID_IMPORTACAO_PRODUTO").IsClear());
  }
}

TEST_F(ImportacaoDaOrdem, SemLayoutRecusaEMostraOEstadoDoLote) {
  fx.Exec("UPDATE KAVRO_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = NULL");
  Ordem();
  NaOrdem([&](TF_OrdemRecebimentoDetalhe& ordem) {
    // The query is closed on purpose, so finding it active after the click shows that the handler
    // reopened it even though the import was refused.
    ordem.Q_DadosImportacao->Close();
    ui::user::Click(*ordem.btn_importar);
    EXPECT_TRUE(ordem.Q_DadosImportacao->Active());
    EXPECT_EQ(F_OrdemRecebimentoImportarProduto, nullptr);
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{"É Necessário configurar um layout de arquivo no cadastro do fornecedor!"});
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO"), 0);
}

TEST_F(ImportacaoDaOrdem, LoteNovoCanceladoDeixaAOrdemSemLote) {
  Ordem();
  // The person closes the new batch's window and answers No to saving it.
  ui_.OnModal("F_OrdemRecebimentoImportarProdutoDetalhe", [&](ui::Form&) { ui_.Answer(ui::MsgButton::No); });
  NaOrdem([&](TF_OrdemRecebimentoDetalhe& ordem) {
    ui::user::Click(*ordem.btn_importar);
    EXPECT_TRUE(ordem.Cabecalho().FieldByName("ID_IMPORTACAO_PRODUTO").IsNull());
    EXPECT_TRUE(ordem.Q_DadosImportacao->IsEmpty());
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{"Dados alterados. Deseja gravar o registro?"});
  // The refused save leaves nothing on either side: no batch row, and no key in the order.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO"), 0);
  EXPECT_TRUE(Coluna("ID_IMPORTACAO_PRODUTO").IsClear());
}

TEST_F(ImportacaoDaOrdem, LoteNovoGravadoFicaNaOrdemComOLayout) {
  Ordem();
  const std::string arquivo = Arquivo("entrega.txt", {Linha({.caixa = "CX1"})});
  // The file is added but the import button is not used, so the batch reaches the order still
  // pending.
  ui_.OnModal("F_OrdemRecebimentoImportarProdutoDetalhe", [&](ui::Form& g) { Adiciona(static_cast<Detalhe&>(g), ui_, arquivo); });
  NaOrdem([&](TF_OrdemRecebimentoDetalhe& ordem) {
    ui::user::Click(*ordem.btn_importar);
    EXPECT_EQ(ordem.Q_DadosImportacao->FieldByName("STATUS").AsString(), "P");
  });
  // The query has no filter; it relies on this test having created the only batch.
  const int64_t lote = Conta("SELECT ID_IMPORTACAO_PRODUTO FROM KAVRO_VEN.IMPORTACAO_PRODUTO");
  EXPECT_EQ(Coluna("ID_IMPORTACAO_PRODUTO").AsInt64(), lote);
  // Ordem left this column unset, so the 1 was written along with the batch.
  EXPECT_EQ(Coluna("ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64(), 1);
}

// The order's batch opens in change mode and the layout is written at once,
// also from a header in browse state; a batch the list no longer holds opens
// nothing and changes nothing.
TEST_F(ImportacaoDaOrdem, LoteDaOrdemAbreEmAlteracaoOuERecusadoQuandoSumiu) {
  Lote(5, "P");
  // The order starts with layout 2 while the supplier and batch 5 have layout 1, so reading 1
  // afterwards proves that the button wrote it.
  Ordem("ID_IMPORTACAO_PRODUTO = 5, ID_LAYOUT_ARQUIVO_EXP_REC = 2");
  bool aberto = false;
  ui_.OnModal("F_OrdemRecebimentoImportarProdutoDetalhe", [&](ui::Form& g) {
    aberto = true;
    EXPECT_EQ(static_cast<Detalhe&>(g).MainTable->FieldByName("ID_IMPORTACAO_PRODUTO").AsInt64(), 5);
  });
  NaOrdem([&](TF_OrdemRecebimentoDetalhe& ordem) {
    // Cancelling first puts the header in browse state, so the button has to start the edit by
    // itself.
    ordem.Cabecalho().Cancel();
    ui::user::Click(*ordem.btn_importar);
  });
  EXPECT_TRUE(aberto);
  EXPECT_EQ(Textos(), std::vector<std::string>{});
  EXPECT_EQ(Coluna("ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64(), 1);

  // Batch 77 does not exist, and the layout goes back to 2 so that an unwanted write of 1 would
  // show.
  fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = 77, ID_LAYOUT_ARQUIVO_EXP_REC = 2");
  ui_.ClearRecords();
  NaOrdem([&](TF_OrdemRecebimentoDetalhe& ordem) {
    ui::user::Click(*ordem.btn_importar);
    EXPECT_EQ(ordem.Cabecalho().FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64(), 2);
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{
                          "O Lote de Importação 77 desta Ordem de Recebimento não foi encontrado. Por favor, verifique!"});
  // The hook for the batch dialog is still registered from the first half, so this list, not the
  // hook, is what shows that it stayed closed.
  EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_OrdemRecebimentoDetalhe"});
  EXPECT_EQ(Coluna("ID_IMPORTACAO_PRODUTO").AsInt64(), 77);
  EXPECT_EQ(Coluna("ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64(), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO"), 1);
}

// A new order (the header still being inserted) that opens the import is
// posted with the new batch and the layout once the batch is stored.
TEST_F(ImportacaoDaOrdem, OrdemNovaEGravadaComOLoteEOLayout) {
  // The pieces make up the first 43 digits of an NF-e access key, and Modulo11 supplies the check
  // digit that completes the 44. The supplier's CNPJ is the seeded one, and digits 26 to 34 hold
  // invoice 5502.
  const std::string base = "42" "2612" "24010203000104" "55" "001" "000005502" "1" "12345678";
  const std::string chave = base + Modulo11(base, 9, false);
  const std::string arquivo = Arquivo("entrega.txt", {Linha({.caixa = "CX1"})});
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  F_OrdemRecebimento->Show();
  ui_.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
    auto& ordem = static_cast<TF_OrdemRecebimentoDetalhe&>(f);
    data::Query& c = ordem.Cabecalho();
    ASSERT_EQ(c.State(), data::dsInsert);
    ui::user::Enter(*ordem.DBEdt_ChaveAcessoNFe, chave);
    // Moving the focus away makes the form take in the typed key; the test never enters the
    // invoice number, so the 5502 checked at the end must come from that key.
    ui::user::Focus(*ordem.DBEdt_DataRecepcao);
    // The storage place is filled in because the import is refused without it.
    c.FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(10);
    ui_.OnModal("F_OrdemRecebimentoImportarProdutoDetalhe",
                [&](ui::Form& g) { Adiciona(static_cast<Detalhe&>(g), ui_, arquivo); });
    ordem.PageControl1->SetActivePage(ordem.TbSConsistenciaLeitura);
    ui::user::Click(*ordem.btn_importar);
    // Storing the batch must also have posted the new order: it is no longer being inserted and
    // has no changes waiting.
    EXPECT_EQ(c.State(), data::dsBrowse);
    EXPECT_FALSE(c.UpdatesPending());
  });
  ui::user::Click(*F_OrdemRecebimento->B_Novo);
  // The file question is the only message, so the order was saved without asking and without a
  // refusal.
  EXPECT_EQ(Textos(), std::vector<std::string>{"Deseja importar o arquivo?"});
  // The inner join returns a row only if the stored order points to a stored batch, so a single
  // row proves the link as well as both inserts.
  auto r = fx.Exec("SELECT R.NUMERO_NOTA_ENTRADA, R.ID_LAYOUT_ARQUIVO_EXP_REC, I.ORIGEM FROM KAVRO_VEN.RECEPCAO_PRODUTO R "
                   "INNER JOIN KAVRO_VEN.IMPORTACAO_PRODUTO I ON I.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_NOTA_ENTRADA").AsInt64(), 5502);
  EXPECT_EQ(testsupport::Coluna(r, 0, "ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64(), 1);
  EXPECT_EQ(testsupport::Coluna(r, 0, "ORIGEM").AsString(), "R");
}

}  // namespace
