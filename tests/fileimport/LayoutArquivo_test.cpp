// File layouts on the stand-in database, driven as a person would: the list,
// its field editor and its copy dialog (scripted Interaction), the layout
// report's pages, and the preview that other forms run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"
#include "fileimport/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"
#include "fileimport/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheArquivo.h"
#include "support/LibraryFixture.h"
#include "support/OrdemRecebimentoFixture.h"
#include "support/ScriptedInteraction.h"

namespace {

using Editor = TF_LayoutArquivoExpedicaoRecepcaoDetalhe;
using Copia = TF_LayoutArquivoExpedicaoRecepcaoCopiar;

// The cases compare this text whole with the last message shown, so rewording it in the editor
// fails them.
const char* const kSemFlags = "Por Favor Informe a Expedição, Recepção ou Ambas Informações";
const char* const kSemDescricao = "Por Favor Informe a Descrição";

// TearDown runs before the members are destroyed, so the form it frees still has its database in
// fx and its scripted user in ui_. The forms live in program-wide pointers, so whatever a case
// leaves there would be seen by the next one.
class Layouts : public ::testing::Test {
 protected:
  // Each case starts without an application exception handler, so one installed by other code
  // takes no part in how errors reach the script.
  void SetUp() override { ui::App().OnException = nullptr; }
  void TearDown() override {
    // The fault goes first, so that freeing the form runs against a working database.
    // PreviewDeOutroFormularioLiberaTudoTambemNaFalha ends with its fault still installed and
    // relies on this line, as does a case that stops before its own reset.
    fx.Server().InjectFault(nullptr);
    // The null test covers cases that never create the list, and the preview cases, which expect
    // the pointer to be null again after the preview.
    if (F_LayoutArquivoExpedicaoRecepcao != nullptr) F_LayoutArquivoExpedicaoRecepcao->Free();
  }

  // Insert the rows with Layout and Campo before calling this: Show is what opens the list, and
  // the report case, which creates the form without Show, finds MainTable closed. The global keeps
  // the form, and TearDown frees it.
  TF_LayoutArquivoExpedicaoRecepcao& Lista() {
    F_LayoutArquivoExpedicaoRecepcao = ui::CreateForm<TF_LayoutArquivoExpedicaoRecepcao>(&ui::App());
    F_LayoutArquivoExpedicaoRecepcao->Show();
    return *F_LayoutArquivoExpedicaoRecepcao;
  }

  // Writes the row straight to the table, past the editor's checks, so a case can set up states
  // that a person could not save. The last two arguments are the internal flag and the active
  // flag: (2, "Antigo", "J", 1, 1, 0, 0) is an external layout that is inactive.
  void Layout(int id, const std::string& descricao, const std::string& formato, int expedicao, int recepcao,
              int interno = 0, int ativo = 1) {
    fx.Exec(
        "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, EXPEDICAO, "
        "RECEPCAO, USO_INTERNO, ATIVO) VALUES (:1, :2, :3, :4, :5, :6, :7)",
        {{"1", core::Variant(id)},
         {"2", core::Variant(descricao)},
         {"3", core::Variant(formato)},
         {"4", core::Variant(expedicao)},
         {"5", core::Variant(recepcao)},
         {"6", core::Variant(interno)},
         {"7", core::Variant(ativo)}});
  }
  // The caller picks both the id and the order, and they are independent. The copy and report
  // cases give the lower id the higher order, so that sorting by id instead of ORDEM would show.
  void Campo(int id, int layout, const std::string& campo, const std::string& formato, int ordem) {
    fx.Exec(
        "INSERT INTO KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, "
        "FORMATO, ORDEM) VALUES (:1, :2, :3, :4, :5)",
        {{"1", core::Variant(id)},
         {"2", core::Variant(layout)},
         {"3", core::Variant(campo)},
         {"4", core::Variant(formato)},
         {"5", core::Variant(ordem)}});
  }
  //! The layout's fields as "CAMPO FORMATO ORDEM", in order.
  std::vector<std::string> Campos(int layout) {
    // NVL makes a missing mask visible as "-", where plain concatenation would leave just two
    // spaces. The id is the second sort key, so rows that share an ORDEM still come back in a
    // fixed sequence. A typical entry is "PESO 999.999 2".
    oradb::Result r = fx.Exec(
        "SELECT CAMPO || ' ' || NVL(FORMATO, '-') || ' ' || ORDEM FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS "
        "WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :1 ORDER BY ORDEM, ID_LAYOUT_EXP_REC_CAMPOS",
        {{"1", core::Variant(layout)}});
    std::vector<std::string> v;
    for (const auto& row : r.rows) v.push_back(row[0].AsString());
    return v;
  }
  // The statement has to yield a single number, such as a COUNT or a MAX.
  int64_t Conta(const std::string& sql) { return fx.Scalar(sql).AsInt64(); }

  //! Opens the editor on the list's current layout (change) and runs passo in it.
  void Altera(TF_LayoutArquivoExpedicaoRecepcao& lista, int id, std::function<void(Editor&)> passo) {
    // A failed ASSERT here leaves only this helper: passo does not run, and the calling test goes
    // on to the checks after the call.
    ASSERT_TRUE(lista.MainTable->Locate("ID_LAYOUT_ARQUIVO_EXP_REC", core::Variant(id)));
    // The handler must be in place before the click, because the click opens the dialog modally
    // and passo runs inside it. The cast is unchecked and rests on the form name matching the
    // Editor type.
    ui_.OnModal("F_LayoutArquivoExpedicaoRecepcaoDetalhe", [passo](ui::Form& f) { passo(static_cast<Editor&>(f)); });
    ui::user::Click(*lista.B_Altera);
  }
  // Finds the first row with that CAMPO, so of two copies of a field the upper one is used. An
  // unknown name gives -1, which the callers pass on unchecked.
  static int LinhaDoCampo(ui::GridView& v, const std::string& campo) {
    for (int i = 0; i < v.RowCount(); ++i)
      if (v.Value(i, "CAMPO").AsString() == campo) return i;
    return -1;
  }
  //! Adds the catalogue's fields one by one with ">".
  static void Adiciona(Editor& e, const std::vector<std::string>& campos) {
    // The click on the cell makes the field the current one in the catalogue, and ">" then adds
    // that field. The row is looked up again for each name, so the names may come in any order,
    // and that order becomes the layout's.
    for (const std::string& c : campos) {
      ui::user::ClickCell(*e.cxGrid_CampoDBTableView, LinhaDoCampo(*e.cxGrid_CampoDBTableView, c),
                          e.cxGrid_CampoDBTableViewDESCRICAO);
      ui::user::Click(*e.BTN_MoverDireita);
    }
  }
  // With no message the result is "", so a comparison fails cleanly instead of calling back() on
  // an empty list. The text may come from an earlier step unless ClearRecords was called in
  // between.
  std::string UltimaMensagem() const { return ui_.Messages().empty() ? "" : ui_.Messages().back().text; }

  testsupport::LibraryFixture fx;
  testsupport::ScriptedInteraction ui_;
};

// --- List ---------------------------------------------------------------------------------------

TEST_F(Layouts, ListaMostraAtivosOuInativosComAsLegendas) {
  // Layouts 1 and 3 are active and 2 is not, so the opening view has two rows and the inactive
  // view one. Between them the rows cover the three type captions: receiving only, shipping only
  // and both.
  Layout(1, "Fornecedor A", "P", 0, 1);
  Layout(2, "Antigo", "J", 1, 1, 0, 0);
  Layout(3, "Vostrale ERP", "X", 1, 0, 1);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  auto& v = *lista.cxGrid1DBTableView1;
  ASSERT_EQ(v.RowCount(), 2);
  EXPECT_EQ(v.Value(0, "DESC_TIPO").AsString(), "Recepção");
  EXPECT_EQ(v.Value(0, "DESC_FORMATO").AsString(), "Texto delimitado por ponto e vírgula");
  EXPECT_EQ(v.Value(0, "DESC_USO_INTERNO").AsString(), "Não");
  EXPECT_EQ(v.Value(1, "DESC_TIPO").AsString(), "Expedição");
  // The list has no caption for the internal layout's format "X", so the column is null and not an
  // empty text.
  EXPECT_TRUE(v.Value(1, "DESC_FORMATO").IsNull());
  EXPECT_EQ(v.Value(1, "DESC_USO_INTERNO").AsString(), "Sim");
  ui::user::Select(*lista.RDG_Controle, 1);
  ASSERT_EQ(v.RowCount(), 1);
  EXPECT_EQ(v.Value(0, "DESCRICAO").AsString(), "Antigo");
  EXPECT_EQ(v.Value(0, "DESC_TIPO").AsString(), "Expedição/Recepção");
  lista.AbreLayouts(5);  // any other index keeps the parameter
  EXPECT_EQ(v.RowCount(), 1);
  // A click on a column title orders the list by that column, each way.
  ui::user::Select(*lista.RDG_Controle, 0);
  // Index 1 is the second visible column, which has to be the description for the checks below.
  // Moving or hiding a column ahead of it changes what gets clicked.
  ui::GridColumn& descricao = *v.VisibleColumns().at(1);
  ui::user::ClickHeader(v, descricao);
  ASSERT_EQ(v.RowCount(), 2);
  EXPECT_EQ(v.Value(0, "DESCRICAO").AsString(), "Fornecedor A");
  // The rows already stood in ascending order before the first click, so it is this second click,
  // putting "Vostrale ERP" on top, that proves the sorting works.
  ui::user::ClickHeader(v, descricao);
  EXPECT_EQ(v.Value(0, "DESCRICAO").AsString(), "Vostrale ERP");
  // Back to the inactive view, so the report printed next is the one of "Antigo", the only row
  // listed.
  ui::user::Select(*lista.RDG_Controle, 1);
  // Print: the grid's listing, then the current layout's report in a preview window.
  ui::user::Click(*lista.B_Print);
  EXPECT_EQ(ui_.Previews().size(), 1u);
  EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_Preview"});
  // Once the preview is over, the report's query has to be closed again.
  EXPECT_FALSE(lista.Q_ReatorioLayoutEtiqExpedRecp->Active());
}

// The two flags say which boxes the person clicks in a new layout, not which values end up stored.
struct CasoGravacao {
  bool expedicao, recepcao;
  const char* descricao;
  const char* mensagem;  //!< "" when the layout is saved
};

// The order of the checks shows in the second case: both the flags and the description are
// missing, and the message is the one about the flags. The third case sets a flag and so gets as
// far as the description.
TEST_F(Layouts, NovoLayoutPassaPelasVerificacoesNaOrdemENasceAtivoDeTextoENaoInterno) {
  // The case that saves comes last: the query that reads it back has no WHERE clause and counts on
  // the refused cases having stored nothing.
  const CasoGravacao casos[] = {
      {false, false, "Com descrição", kSemFlags},
      {false, false, "", kSemFlags},
      {true, false, "", kSemDescricao},
      {false, true, "Recepção Fornecedor", ""},
  };
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  for (const CasoGravacao& c : casos) {
    SCOPED_TRACE(c.descricao);
    ui_.ClearRecords();
    const int64_t antes = Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC");
    // The handler may capture the loop's variables by reference, because it runs during the click
    // on B_Novo in the same round. It is registered anew for each case.
    ui_.OnModal("F_LayoutArquivoExpedicaoRecepcaoDetalhe", [&](ui::Form& f) {
      auto& e = static_cast<Editor&>(f);
      if (c.expedicao) ui::user::Click(*e.DBCHK_Expedicao);
      if (c.recepcao) ui::user::Click(*e.DBCHK_Recepcao);
      ui::user::Enter(*e.DBEDT_DESCRICAO, c.descricao);
      ui::user::Click(*e.B_Grava);
      // A refused save keeps the row in edit: the person gives it up.
      if (*c.mensagem != '\0') {
        EXPECT_TRUE(e.Visible());
        e.Cancela();
      }
    });
    ui::user::Click(*lista.B_Novo);
    if (*c.mensagem != '\0') {
      EXPECT_EQ(UltimaMensagem(), c.mensagem);
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), antes);
    } else {
      // The tail "01T10" reads as EXPEDICAO 0, RECEPCAO 1, FORMATO T, ATIVO 1 and USO_INTERNO 0.
      // Only RECEPCAO was clicked; the format and the last two flags are the defaults of a new
      // layout.
      EXPECT_EQ(fx.Scalar("SELECT DESCRICAO || '|' || EXPEDICAO || RECEPCAO || FORMATO || ATIVO || USO_INTERNO "
                          "FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC")
                    .AsString(),
                "Recepção Fornecedor|01T10");
      EXPECT_EQ(lista.MainTable->RecordCount(), 1);
    }
  }
}

// Two barriers are tried here: the editor disables its controls for an internal layout, and the
// list's own update does not write USO_INTERNO even when the dataset holds a new value for it.
TEST_F(Layouts, AlterarUmLayoutInternoNaoMexeNoUsoInternoEOEditorSoMostra) {
  Layout(1, "Vostrale ERP", "X", 1, 1, 1);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  Altera(lista, 1, [](Editor& e) {
    for (ui::Control* c : std::vector<ui::Control*>{e.B_Grava, e.DBEDT_DESCRICAO, e.DBCHK_Expedicao, e.DBCHK_Recepcao,
                                                    e.DBCHK_Ativo, e.DBCBX_TIPO, e.BTN_TodosDireita, e.BTN_Abaixo})
      EXPECT_FALSE(c->Enabled()) << c->Name();
    // Click returns false on a disabled control. The count of fields after the dialog confirms
    // that nothing was added.
    EXPECT_FALSE(ui::user::Click(*e.BTN_TodosDireita));
    EXPECT_TRUE(e.DBCHK_UsoInterno->Checked());
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS"), 0);
  // A change through the list's update statement leaves the flag alone.
  lista.MainTable->Edit();
  lista.MainTable->FieldByName("DESCRICAO").SetAsString("Vostrale ERP 2");
  lista.MainTable->FieldByName("USO_INTERNO").SetAsInteger(0);
  lista.MainTable->Post();
  lista.MainTable->ApplyAndCommitUpdates();
  // The expected text is the new description, "Vostrale ERP 2", followed by the flag, still 1
  // although the dataset had set it to 0.
  EXPECT_EQ(fx.Scalar("SELECT DESCRICAO || USO_INTERNO FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC").AsString(),
            "Vostrale ERP 21");
}

// --- Delete -------------------------------------------------------------------------------------

TEST_F(Layouts, ExcluirLevaOsCamposNaMesmaTransacaoEUmaFalhaDevolveTudo) {
  // Layout 2 and its field are there as a control: deleting layout 1 must leave them alone in both
  // the failed and the successful attempt.
  Layout(1, "Fornecedor A", "F", 0, 1);
  Layout(2, "Fornecedor B", "F", 0, 1);
  Campo(11, 1, "NUMERO_CAIXA", "9999999999", 1);
  Campo(12, 1, "PESO", "999.999", 2);
  Campo(21, 2, "PESO", "999.999", 1);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();

  ASSERT_TRUE(lista.MainTable->Locate("ID_LAYOUT_ARQUIVO_EXP_REC", core::Variant(1)));
  // The text matched is the delete of the layout row alone. A delete on LAYOUT_EXP_REC_CAMPOS gets
  // through, so if the fields went in a transaction of their own they would be missing afterwards.
  fx.Server().InjectFault([](const oradb::StatementProbe& p) {
    return std::string(p.sql).find("DELETE FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC") != std::string::npos
               ? "ORA-03113: end-of-file on communication channel"
               : "";
  });
  // The answer is queued before the click, because the confirmation box comes up while the click
  // is still running.
  ui_.Answer(ui::mrYes);
  ui_.ExpectError("ORA-03113: end-of-file on communication channel");
  ui::user::Click(*lista.B_Exclui);
  fx.Server().InjectFault(nullptr);
  EXPECT_EQ(Campos(1), (std::vector<std::string>{"NUMERO_CAIXA 9999999999 1", "PESO 999.999 2"}));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), 2);

  // The list is positioned again, so the second attempt does not depend on where the failed delete
  // left the cursor.
  ASSERT_TRUE(lista.MainTable->Locate("ID_LAYOUT_ARQUIVO_EXP_REC", core::Variant(1)));
  ui_.Answer(ui::mrYes);
  ui::user::Click(*lista.B_Exclui);
  EXPECT_TRUE(Campos(1).empty());
  EXPECT_EQ(Campos(2), std::vector<std::string>{"PESO 999.999 1"});
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), 1);
  EXPECT_EQ(lista.MainTable->RecordCount(), 1);
}

// --- Field editor -------------------------------------------------------------------------------

TEST_F(Layouts, CamposEntramEmOrdemSaemRenumeradosETrocamDeLugar) {
  Layout(1, "Fornecedor A", "F", 0, 1);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  const int64_t catalogo = Conta("SELECT COUNT(*) FROM KAVRO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP");
  // The case pins the size of the catalogue, and a field added to or removed from the view needs
  // this number changed. ASSERT stops here because the counts below are built on it.
  ASSERT_EQ(catalogo, 51);
  Altera(lista, 1, [&](Editor& e) {
    EXPECT_TRUE(e.DBCBX_TIPO->Enabled());
    // ">>" twice: every catalogue field twice, each copy appended.
    ui::user::Click(*e.BTN_TodosDireita);
    ui::user::Click(*e.BTN_TodosDireita);
    // With 51 fields in the catalogue, two clicks give 102 rows: a field already selected is added
    // again and not skipped.
    EXPECT_EQ(e.Q_CamposSelecionados->RecordCount(), 2 * catalogo);
    // The result is 0 when the orders in use have no gap. For orders 1 to 102 it is 102 - 1 + 1 -
    // 102 = 0; a missing 50 would give 1.
    EXPECT_EQ(Conta("SELECT MAX(ORDEM) - MIN(ORDEM) + 1 - COUNT(DISTINCT ORDEM) FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE CAMPO = 'PESO'"), 2);
    // Adding copies from the catalogue and takes nothing out of it, which is why the second ">>"
    // had the full list to work on.
    EXPECT_EQ(e.cxGrid_CampoDBTableView->RowCount(), catalogo);
    // The format is locked while the layout has fields, and it opens again below once "<<" has
    // removed the last one.
    EXPECT_FALSE(e.DBCBX_TIPO->Enabled());
    ui::user::Click(*e.BTN_TodosEsquerda);
    EXPECT_TRUE(Campos(1).empty());
    EXPECT_TRUE(e.DBCBX_TIPO->Enabled());

    // The fields arrive with the catalogue's own masks, such as 9999999999 for NUMERO_CAIXA, which
    // the expected lists below rely on.
    Adiciona(e, {"NUMERO_CAIXA", "CODIGO_PRODUTO", "PESO", "DATA_PRODUCAO"});
    // The second of four goes: the others keep their sequence as 1, 2, 3.
    ui::user::ClickCell(*e.cxGridDBTableViewSelecionado, 1, e.cxGridDBTableViewSelecionadoColumn1);
    ui::user::Click(*e.BTN_MoverEsquerda);
    EXPECT_EQ(Campos(1), (std::vector<std::string>{"NUMERO_CAIXA 9999999999 1", "PESO 999.999 2",
                                                    "DATA_PRODUCAO DDMMYYYY 3"}));
    // "Mover Abaixo" on the last and "Mover Acima" on the first change nothing.
    ui::user::ClickCell(*e.cxGridDBTableViewSelecionado, 2, e.cxGridDBTableViewSelecionadoColumn1);
    ui::user::Click(*e.BTN_Abaixo);
    ui::user::ClickCell(*e.cxGridDBTableViewSelecionado, 0, e.cxGridDBTableViewSelecionadoColumn1);
    ui::user::Click(*e.BTN_Acima);
    EXPECT_EQ(Campos(1), (std::vector<std::string>{"NUMERO_CAIXA 9999999999 1", "PESO 999.999 2",
                                                    "DATA_PRODUCAO DDMMYYYY 3"}));
    // The current row is still the first, NUMERO_CAIXA, from the refused move up. It changes
    // places with PESO, and the next check shows that the cursor follows the moved field instead
    // of staying on the top row.
    ui::user::Click(*e.BTN_Abaixo);
    EXPECT_EQ(e.Q_CamposSelecionados->FieldByName("CAMPO").AsString(), "NUMERO_CAIXA");
    // Row 2 is now DATA_PRODUCAO. Moving it up passes NUMERO_CAIXA, so the two moves together turn
    // box, weight, date into weight, date, box.
    ui::user::ClickCell(*e.cxGridDBTableViewSelecionado, 2, e.cxGridDBTableViewSelecionadoColumn1);
    ui::user::Click(*e.BTN_Acima);
    EXPECT_EQ(Campos(1), (std::vector<std::string>{"PESO 999.999 1", "DATA_PRODUCAO DDMMYYYY 2",
                                                    "NUMERO_CAIXA 9999999999 3"}));
    e.Cancela();
  });
}

struct CasoFalhaCampos {
  const char* acao;
  const char* comando;  //!< the statement struck
  int vez;              //!< its occurrence that fails
};

// A move, removal or reorder that fails midway writes none of its rows, and
// the list shows what is stored: the orders stay 1 to n for the next swap.
TEST_F(Layouts, UmaAlteracaoDeCamposQueFalhaNoMeioNaoGravaNadaDela) {
  // Each count lets part of the work through before the failure. ">>" fails on its tenth insert
  // with nine done. "<" removes the second of four fields, so the third and fourth need new
  // numbers and the second of those updates fails. A swap writes two rows and fails on the second.
  const CasoFalhaCampos casos[] = {
      {">>", "INSERT INTO KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS", 10},
      {"<", "UPDATE KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS", 2},
      {"Mover Abaixo", "UPDATE KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS", 2},
      {"Mover Acima", "UPDATE KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS", 2},
  };
  Layout(1, "Fornecedor A", "T", 0, 1);
  Campo(11, 1, "NUMERO_CAIXA", "9999999999", 1);
  Campo(12, 1, "CODIGO_PRODUTO", "999999999999", 2);
  Campo(13, 1, "PESO", "999.999", 3);
  Campo(14, 1, "SEXO", "X", 4);
  const std::vector<std::string> antes = Campos(1);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  Altera(lista, 1, [&](Editor& e) {
    auto& v = *e.cxGridDBTableViewSelecionado;
    for (const CasoFalhaCampos& c : casos) {
      SCOPED_TRACE(c.acao);
      ui_.ClearRecords();
      // Row 1 has a neighbour on both sides, so moving up and moving down both have something to
      // swap. It is clicked again each round because the list may have been reloaded after the
      // failure.
      ui::user::ClickCell(v, 1, e.cxGridDBTableViewSelecionadoColumn1);
      // The count starts again for each action. The fault refers to it and to c, so it has to be
      // removed before this round ends.
      int vezes = 0;
      fx.Server().InjectFault([&](const oradb::StatementProbe& p) {
        const bool alvo = std::string(p.sql).find(c.comando) != std::string::npos;
        // The count rises only for the targeted statement, because && skips ++vezes for the
        // others. The equality strikes a single occurrence, so later ones go through.
        return alvo && ++vezes == c.vez ? "ORA-03113: end-of-file on communication channel" : "";
      });
      // As a std::string the action is compared by its characters; == between two const char*
      // would compare addresses.
      const std::string acao = c.acao;
      ui_.ExpectError("ORA-03113: end-of-file on communication channel");
      ui::user::Click(acao == ">>"   ? *e.BTN_TodosDireita
                      : acao == "<"  ? *e.BTN_MoverEsquerda
                      : acao == "Mover Abaixo" ? *e.BTN_Abaixo
                                               : *e.BTN_Acima);
      fx.Server().InjectFault(nullptr);
      EXPECT_NE(UltimaMensagem().find("ORA-03113"), std::string::npos) << UltimaMensagem();
      EXPECT_EQ(Campos(1), antes);
      ASSERT_EQ(v.RowCount(), 4);
      // The grid has to show 1 to 4 as well as the table. A number left over from the failed
      // change would go into the next swap.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(v.Value(i, "ORDEM").AsInteger(), i + 1) << i;
    }
    // The next swap works on the stored orders.
    ui::user::ClickCell(v, 0, e.cxGridDBTableViewSelecionadoColumn1);
    ui::user::Click(*e.BTN_Abaixo);
    EXPECT_EQ(Campos(1), (std::vector<std::string>{"CODIGO_PRODUTO 999999999999 1", "NUMERO_CAIXA 9999999999 2",
                                                    "PESO 999.999 3", "SEXO X 4"}));
    e.Cancela();
  });
}

// A mask the database refuses is not kept in the list as if stored, and
// does not ride along with the next mask saved.
TEST_F(Layouts, UmaMascaraRecusadaPeloBancoNaoTravaAsSeguintes) {
  Layout(1, "Fixo", "F", 0, 1);
  Campo(11, 1, "NUMERO_CAIXA", "9999999999", 1);
  Campo(12, 1, "PESO", "999.999", 2);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  Altera(lista, 1, [&](Editor& e) {
    auto& v = *e.cxGridDBTableViewSelecionado;
    // This fault strikes every update of a field until it is removed, so it has to go before the
    // second mask is edited.
    fx.Server().InjectFault([](const oradb::StatementProbe& p) {
      return std::string(p.sql).find("UPDATE KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS") != std::string::npos
                 ? "ORA-01401: inserted value too large for column"
                 : "";
    });
    ui_.ExpectError("ORA-01401: inserted value too large for column");
    ui::user::ClickCell(v, 0, e.cxGridDBTableViewSelecionadoColumn2);
    ui::user::EditCell(v, 0, *e.cxGridDBTableViewSelecionadoColumn2, "99999999999");
    fx.Server().InjectFault(nullptr);
    EXPECT_NE(UltimaMensagem().find("ORA-01401"), std::string::npos) << UltimaMensagem();
    // The grid is back on the stored ten-digit mask; the eleven digits typed are gone.
    EXPECT_EQ(v.Value(0, "FORMATO").AsString(), "9999999999");
    ui::user::ClickCell(v, 1, e.cxGridDBTableViewSelecionadoColumn2);
    ui::user::EditCell(v, 1, *e.cxGridDBTableViewSelecionadoColumn2, "9999.99");
    e.Cancela();
  });
  // Only PESO changed. Had the refused mask stayed pending, saving PESO would have written eleven
  // digits to NUMERO_CAIXA too.
  EXPECT_EQ(Campos(1), (std::vector<std::string>{"NUMERO_CAIXA 9999999999 1", "PESO 9999.99 2"}));
}

// A field needs a stored layout to belong to, so adding the first one saves the layout, and that
// save goes through the same checks as the save button. When a check refuses it, neither the
// layout nor a field is written.
TEST_F(Layouts, OPrimeiroCampoDeUmLayoutNovoGravaOLayoutComAsVerificacoes) {
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  ui_.OnModal("F_LayoutArquivoExpedicaoRecepcaoDetalhe", [&](ui::Form& f) {
    auto& e = static_cast<Editor&>(f);
    ui::user::Enter(*e.DBEDT_DESCRICAO, "Fornecedor Novo");
    ui::user::Click(*e.BTN_TodosDireita);
    e.Cancela();
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(UltimaMensagem(), kSemFlags);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS"), 0);

  // With a type, the layout is saved before its field; cancelling the dialog keeps both.
  ui_.OnModal("F_LayoutArquivoExpedicaoRecepcaoDetalhe", [&](ui::Form& f) {
    auto& e = static_cast<Editor&>(f);
    ui::user::Enter(*e.DBEDT_DESCRICAO, "Fornecedor Novo");
    ui::user::Click(*e.DBCHK_Recepcao);
    Adiciona(e, {"NUMERO_CAIXA"});
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(fx.Scalar("SELECT DESCRICAO FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC").AsString(), "Fornecedor Novo");
  // The join shows that the field carries the new layout's id and not an empty or older one. ORDEM
  // starts at 1.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS F, KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC L "
                  "WHERE F.ID_LAYOUT_ARQUIVO_EXP_REC = L.ID_LAYOUT_ARQUIVO_EXP_REC AND F.ORDEM = 1"),
            1);
}

struct CasoMascara {
  const char* campo;
  const char* valor;
  bool aceito;
};

TEST_F(Layouts, MascarasDeBrancosEZerosSaoVerificadasEGravadasNaHora) {
  // The two fields take different filler characters: a 0 among X is refused for BRANCOS, and an X
  // after 0 for ZEROS. "999" is accepted for both.
  const CasoMascara casos[] = {
      {"BRANCOS", "XXX", true},  {"BRANCOS", "X0X", false}, {"BRANCOS", "999", true},
      {"ZEROS", "000", true},    {"ZEROS", "0X", false},    {"ZEROS", "999", true},
  };
  Layout(1, "Fornecedor A", "T", 0, 1);
  Campo(11, 1, "BRANCOS", "X", 1);
  Campo(12, 1, "ZEROS", "0", 2);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  Altera(lista, 1, [&](Editor& e) {
    auto& v = *e.cxGridDBTableViewSelecionado;
    for (const CasoMascara& c : casos) {
      SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
      ui_.ClearRecords();
      const int linha = LinhaDoCampo(v, c.campo);
      // The stored mask is read again for each case, since an accepted one changes it: after "XXX"
      // is saved, the refused "X0X" has to leave "XXX" and not the original "X".
      const std::string antes = fx.Scalar("SELECT FORMATO FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE CAMPO = '" +
                                          std::string(c.campo) + "'").AsString();
      ui::user::ClickCell(v, linha, e.cxGridDBTableViewSelecionadoColumn2);
      // A refusal may come out of EditCell as an EAbort, the silent exception, after its message
      // was shown. Only that type is caught, so a database error still fails the case.
      try {
        ui::user::EditCell(v, linha, *e.cxGridDBTableViewSelecionadoColumn2, c.valor);
      } catch (const core::EAbort&) {
      }
      const std::string depois = fx.Scalar("SELECT FORMATO FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE CAMPO = '" +
                                           std::string(c.campo) + "'").AsString();
      if (c.aceito) {
        EXPECT_TRUE(ui_.Messages().empty());
        EXPECT_EQ(depois, c.valor);
      } else {
        // The first letter is enough to pick the text, because the cases use only BRANCOS and
        // ZEROS.
        EXPECT_EQ(UltimaMensagem(), std::string("Campo \"") + (c.campo[0] == 'B' ? "Brancos\" somente podem ser preenchidos com X."
                                                                               : "Zeros\" somente podem ser preenchidos com 0."));
        EXPECT_EQ(depois, antes);
      }
    }
    ui::user::Click(*e.BTN_Informacao);
    EXPECT_EQ(UltimaMensagem(), Editor::kAjudaFormato);
    e.Cancela();
  });
}

// Both layouts hold the same two fields and differ only in format. With "T" the list hides the
// mask of SEXO but shows that of PESO; with "F" it shows both. Hiding must stay a matter of
// display and never reach the table.
TEST_F(Layouts, MascaraEscondidaNaoEEditavelNemSeApagaAoReordenar) {
  Layout(1, "Texto", "T", 0, 1);
  Layout(2, "Fixo", "F", 0, 1);
  for (int l : {1, 2}) {
    Campo(l * 10 + 1, l, "SEXO", "X", 1);
    Campo(l * 10 + 2, l, "PESO", "999.999", 2);
  }
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  Altera(lista, 1, [&](Editor& e) {
    auto& v = *e.cxGridDBTableViewSelecionado;
    // The grid shows null here although the table holds "X".
    EXPECT_TRUE(v.Value(0, "FORMATO").IsNull());
    EXPECT_EQ(v.Value(1, "FORMATO").AsString(), "999.999");
    ui::user::ClickCell(v, 0, e.cxGridDBTableViewSelecionadoColumn2);
    // EditCell returns false when the cell cannot be edited, so "XX" never reaches the table.
    EXPECT_FALSE(ui::user::EditCell(v, 0, *e.cxGridDBTableViewSelecionadoColumn2, "XX"));
    ui::user::Click(*e.BTN_Abaixo);
    e.Cancela();
  });
  // SEXO moved to second place with its mask intact. A reorder that wrote the row back as
  // displayed would have stored a null, which Campos shows as "-".
  EXPECT_EQ(Campos(1), (std::vector<std::string>{"PESO 999.999 1", "SEXO X 2"}));
  Altera(lista, 2, [&](Editor& e) {
    auto& v = *e.cxGridDBTableViewSelecionado;
    EXPECT_EQ(v.Value(0, "FORMATO").AsString(), "X");
    ui::user::ClickCell(v, 0, e.cxGridDBTableViewSelecionadoColumn2);
    EXPECT_TRUE(ui::user::EditCell(v, 0, *e.cxGridDBTableViewSelecionadoColumn2, "XX"));
    e.Cancela();
  });
  EXPECT_EQ(Campos(2), (std::vector<std::string>{"SEXO XX 1", "PESO 999.999 2"}));
}

TEST_F(Layouts, TrocarOFormatoGravaNaHora) {
  Layout(1, "Fornecedor A", "T", 0, 1);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  Altera(lista, 1, [&](Editor& e) {
    ui::user::Select(*e.DBCBX_TIPO, "Texto Fixo");
    // The value is read while the dialog is still open, before anything is saved by hand: "Texto
    // Fixo" is already stored as F.
    EXPECT_EQ(fx.Scalar("SELECT FORMATO FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC").AsString(), "F");
    // The row stays in edit after this save, so the person can go on changing the layout in the
    // dialog.
    EXPECT_EQ(lista.MainTable->State(), data::dsEdit);
    e.Cancela();
  });
}

// --- Copy ---------------------------------------------------------------------------------------

TEST_F(Layouts, CopiaVerificaOrigemEDescricaoECopiaOsCamposEmOrdem) {
  Layout(1, "Fornecedor A", "F", 1, 0);
  // The lower id has the higher order, so a copy made by id would show up with the two fields
  // swapped.
  Campo(11, 1, "PESO", "999.999", 2);
  Campo(12, 1, "NUMERO_CAIXA", "9999999999", 1);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  ASSERT_TRUE(lista.MainTable->Locate("ID_LAYOUT_ARQUIVO_EXP_REC", core::Variant(1)));
  ui_.OnModal("F_LayoutArquivoExpedicaoRecepcaoCopiar", [&](ui::Form& f) {
    auto& c = static_cast<Copia&>(f);
    // The dialog opens with the list's current layout as origin and takes over its description and
    // format as first values for the copy.
    EXPECT_EQ(c.lblLayoutOrigem->Caption(), "Fornecedor A");
    EXPECT_EQ(c.DBEDT_DESCRICAO->Text(), "Fornecedor A");
    EXPECT_EQ(c.DBCBX_TIPO->ItemIndex(), 2);
    // An origin that does not exist is cleared on leaving the field.
    ui::user::Enter(*c.edtLayoutOrigem, "77");
    // Leaving the field is what triggers the lookup of the origin; typing 77 alone does not show
    // the message.
    ui::user::Focus(*c.DBEDT_DESCRICAO);
    EXPECT_EQ(UltimaMensagem(), "Layout Origem 77 não existe!");
    // The cleared origin has the value 0, which the save below treats as not informed.
    EXPECT_EQ(c.edtLayoutOrigem->Value(), 0);
    EXPECT_EQ(c.lblLayoutOrigem->Caption(), "");
    ui::user::Click(*c.B_Grava);
    EXPECT_EQ(UltimaMensagem(), "Campo Layout Origem, obrigatório informar");
    ui::user::Enter(*c.edtLayoutOrigem, "1");
    ui::user::Enter(*c.DBEDT_DESCRICAO, "AB");
    ui::user::Click(*c.B_Grava);
    EXPECT_EQ(UltimaMensagem(),
              "Campo Descrição Layout Destino, obrigatório ter no mínimo o tamanho de 3 caracteres.");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), 1);
    // Three blanks pass the minimum of three characters, where "AB" with two was refused: the
    // length is taken without trimming.
    ui::user::Enter(*c.DBEDT_DESCRICAO, "   ");
    ui::user::Select(*c.DBCBX_TIPO, "JSON");
    ui::user::Click(*c.B_Grava);
  });
  ui::user::Click(*lista.B_Pesquisa_Principal);
  EXPECT_EQ(UltimaMensagem(), "Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº 1, Concluído com sucesso!");
  // The brackets make the three blanks visible. "J1010" is the format chosen in the dialog, not
  // the origin's F, then shipping 1 and receiving 0 from the origin, active 1 and internal 0.
  EXPECT_EQ(fx.Scalar("SELECT '[' || DESCRICAO || ']' || FORMATO || EXPEDICAO || RECEPCAO || ATIVO || USO_INTERNO "
                      "FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC <> 1")
                .AsString(),
            "[   ]J1010");
  // MAX finds the copy because its new id is higher than the origin's 1.
  const int novo = static_cast<int>(Conta("SELECT MAX(ID_LAYOUT_ARQUIVO_EXP_REC) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"));
  EXPECT_EQ(Campos(novo), (std::vector<std::string>{"NUMERO_CAIXA 9999999999 1", "PESO 999.999 2"}));
  EXPECT_EQ(Campos(1), Campos(novo));
  EXPECT_EQ(lista.MainTable->RecordCount(), 2);
  EXPECT_EQ(lista.MainTable->State(), data::dsBrowse);
}

TEST_F(Layouts, AOrigemDaCopiaPodeSerEscolhidaNaPesquisaDeLayouts) {
  Layout(1, "Fornecedor A", "F", 1, 0);
  Layout(2, "Planilha Antiga", "E", 0, 1, 0, 0);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  ui_.OnModal("F_LayoutArquivoExpedicaoRecepcaoCopiar", [&](ui::Form& f) {
    auto& c = static_cast<Copia&>(f);
    // The search form opens on top of the copy dialog, so its handler is registered from inside
    // the dialog's own, just before the click that needs it.
    ui_.OnModal("F_PesquisaGlobal5", [&](ui::Form& g) {
      auto& p = static_cast<TF_PesquisaGlobal5&>(g);
      EXPECT_EQ(p.ComboBox1->Text(), "Descrição");
      // The inactive layout 2 counts here, although the list behind the dialog shows only active
      // ones: an old layout can still serve as origin.
      EXPECT_EQ(p.Query->RecordCount(), 2);  // inactive layouts too
      for (const char* campo : {"ID", "Tipo", "Formato", "Ativo", "Uso Interno"}) EXPECT_NE(p.Query->FindField(campo), nullptr) << campo;
      ui::user::Enter(*p.Word_Search, "Plan");
      ui::user::Click(*p.B_Localiza);
    });
    ui::user::Click(*c.b_Agente);
    EXPECT_EQ(c.edtLayoutOrigem->Value(), 2);
    EXPECT_EQ(c.lblLayoutOrigem->Caption(), "Planilha Antiga");
  });
  ui::user::Click(*lista.B_Pesquisa_Principal);
  // Still the two layouts from the setup: choosing an origin without saving copies nothing.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), 2);
}

TEST_F(Layouts, UmaCopiaQueFalhaNaoGravaNadaEODialogoFicaAberto) {
  Layout(1, "Fornecedor A", "F", 1, 0);
  Campo(11, 1, "NUMERO_CAIXA", "9999999999", 1);
  // This row has to be stored before the trigger below exists, because the trigger refuses any new
  // PESO field.
  Campo(12, 1, "PESO", "999.999", 2);
  TF_LayoutArquivoExpedicaoRecepcao& lista = Lista();
  // The copy fails at its second field, after its layout row and first field.
  fx.Exec(
      "CREATE TRIGGER KAVRO_VEN.TBI_FALHA_COPIA BEFORE INSERT ON KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS FOR EACH ROW\n"
      "BEGIN\n"
      "  IF :NEW.CAMPO = 'PESO' THEN RAISE_APPLICATION_ERROR(-20999, 'falha na copia'); END IF;\n"
      "END;");
  bool aberto = false;
  ui_.OnModal("F_LayoutArquivoExpedicaoRecepcaoCopiar", [&](ui::Form& f) {
    auto& c = static_cast<Copia&>(f);
    ui::user::Enter(*c.DBEDT_DESCRICAO, "Cópia");
    ui::user::Click(*c.B_Grava);
    // Whether the dialog is still open has to be noted here, inside the handler, since it is
    // closed by the time the click on the list returns.
    aberto = c.Visible();
  });
  ui_.ExpectError("falha na copia");
  ui::user::Click(*lista.B_Pesquisa_Principal);
  EXPECT_TRUE(aberto);
  EXPECT_NE(UltimaMensagem().find("falha na copia"), std::string::npos) << UltimaMensagem();
  // Only the original is left: the copy's layout row and its first field were undone along with
  // the failed one.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS"), 2);
}

// The package is called directly, without the dialog, whose own check would clear an unknown
// origin before the database saw it. Layout 5 does not exist, and the error must leave no empty
// layout behind.
TEST_F(Layouts, CopiaDeOrigemDesconhecidaPeloBancoERecusada) {
  EXPECT_THROW(fx.Exec("BEGIN kavro_ven.pkg_layout_arquivo_exp_rec.copiarlayoutarquivo(5, 'Nova', 'T'); END;"),
               core::EDatabaseError);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC"), 0);
}

// --- Report -------------------------------------------------------------------------------------

TEST_F(Layouts, RelatorioListaOsCamposDoCatalogoEmOrdemEMarcaOsTipos) {
  Layout(1, "Fornecedor A", "P", 1, 1);
  Campo(11, 1, "PESO", "999.999", 2);
  Campo(12, 1, "NUMERO_CAIXA", "9999999999", 1);
  // This field is not in the catalogue, so the report must leave it out. Its mask "XX" serves as
  // the marker to look for in the page text.
  Campo(13, 1, "CAMPO_QUE_NAO_EXISTE", "XX", 3);
  Campo(14, 1, "DATA_PRODUCAO", "DDMMYYYY", 4);
  F_LayoutArquivoExpedicaoRecepcao = ui::CreateForm<TF_LayoutArquivoExpedicaoRecepcao>(&ui::App());
  // The form is created but not shown, so its list stays closed. The report has to work in that
  // state, because other forms print a layout without opening the list.
  TF_LayoutArquivoExpedicaoRecepcao& lista = *F_LayoutArquivoExpedicaoRecepcao;
  EXPECT_FALSE(lista.MainTable->Active());
  ASSERT_NE(lista.Detalhe, nullptr);
  lista.AbreRelatorio(1);
  auto doc = lista.RelLayoutEtiqExpedRecp->Generate();
  ASSERT_EQ(doc->PageCount(), 1);
  const std::string texto = doc->Page(0).Text();
  const size_t caixa = texto.find("Número da Caixa"), peso = texto.find("Peso Líquido"),
               producao = texto.find("Data de Produção");
  ASSERT_NE(caixa, std::string::npos) << texto;
  // The page follows ORDEM: NUMERO_CAIXA has id 12 but order 1 and comes before PESO, which has id
  // 11 and order 2.
  EXPECT_LT(caixa, peso);
  EXPECT_LT(peso, producao);
  EXPECT_EQ(texto.find("XX"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Texto delimitado por ponto e vírgula"), std::string::npos) << texto;
  EXPECT_NE(texto.find("KAVRO_TESTE"), std::string::npos) << texto;
  EXPECT_NE(texto.find("1/1"), std::string::npos) << texto;
  // The boxes are looked up by component name, so renaming them in the report breaks these two
  // checks. Both are ticked because the layout has both flags set.
  EXPECT_TRUE(dynamic_cast<print::CheckBox*>(lista.RelLayoutEtiqExpedRecp->FindComponent("ppCheckBox_Expedicao"))->Checked);
  EXPECT_TRUE(dynamic_cast<print::CheckBox*>(lista.RelLayoutEtiqExpedRecp->FindComponent("ppCheckBox_Recepcao"))->Checked);
}

TEST_F(Layouts, PreviewDeOutroFormularioLiberaTudoTambemNaFalha) {
  Layout(1, "Fornecedor A", "F", 0, 1);
  Campo(11, 1, "PESO", "999.999", 1);
  ui::Form chamador;
  VisualizaRelatorioLayout(&chamador, 1);
  EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_Preview"});
  // The preview needs the list form only for its report. Afterwards the form is gone and the
  // global is null, so the caller has nothing to free.
  EXPECT_EQ(F_LayoutArquivoExpedicaoRecepcao, nullptr);

  // The report reads the field catalogue through this view, so the failure comes after the
  // temporary form was created, which is the point where it could be left behind.
  fx.Server().InjectFault([](const oradb::StatementProbe& p) {
    return std::string(p.sql).find("V_EXP_EXPEDICAO_CAMPOS_DISP") != std::string::npos ? "ORA-03113: lost" : "";
  });
  // The error reaches the caller, and the form is released on the way out all the same.
  EXPECT_THROW(VisualizaRelatorioLayout(&chamador, 1), core::EDatabaseError);
  EXPECT_EQ(F_LayoutArquivoExpedicaoRecepcao, nullptr);
}

TEST_F(Layouts, OBotaoLayoutDaOrdemPedeOLayoutDoFornecedorEMostraSeuRelatorio) {
  for (const char* sql : recebimentoteste::kEmpresaUm) fx.Exec(sql);
  for (const char* sql : {
           "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (1, 2402, 'Vale Verde', "
           "'24020304000105', 1)",
           "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC) VALUES (2402, 1, 'Vale Verde', "
           "'24020304000105')",
           "INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, TIPO_RECEPCAO, "
           "FORMA_ENTRADA, CODIGO_ALMOXARIFADO, NUMERO_NOTA_ENTRADA, SERIE) VALUES (31, 1, 1, TRUNC(SYSDATE), 'C', 'L', 10, 5502, '1')",
       })
    fx.Exec(sql);
  // Layout 5 exists from the start, but the supplier does not point to it yet. The first press of
  // the button therefore fails for want of the link, not of a layout.
  Layout(5, "Vale Verde", "F", 0, 1);
  Campo(51, 5, "PESO", "999999", 1);
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  F_OrdemRecebimento->Show();
  ASSERT_TRUE(F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(31)));
  // Without this flag, a dialog that never opened would skip the checks in the handler and the
  // case would still pass.
  bool naOrdem = false;
  ui_.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
    naOrdem = true;
    auto& ordem = static_cast<TF_OrdemRecebimentoDetalhe&>(f);
    EXPECT_EQ(ordem.btn_layoutExp->Hint(), "Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor");
    ui_.ClearRecords();
    // The button's handler is called directly, so its EAbort reaches EXPECT_THROW.
    EXPECT_THROW(ordem.btn_layoutExpClick(ordem.btn_layoutExp), core::EAbort);
    EXPECT_EQ(UltimaMensagem(), "É Necessário configurar um layout de arquivo no cadastro do fornecedor!");
    EXPECT_TRUE(ui_.ModalForms().empty());
    // The link is added while the order is open, and the next press already finds it, so the
    // layout is looked up on each press. With no WHERE, the statement changes every supplier row.
    fx.Exec("UPDATE KAVRO_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = 5");
    ordem.btn_layoutExpClick(ordem.btn_layoutExp);
    EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_Preview"});
    EXPECT_EQ(F_LayoutArquivoExpedicaoRecepcao, nullptr);
    // A program that links the order without the file import has no routine behind its buttons.
    const recebimento::ArquivoDaOrdem registradas = recebimento::ArquivoDaOrdemRegistrado();
    // An empty registration takes away the routines for the whole program and not just for this
    // form, so the saved ones have to be put back before later cases run.
    recebimento::RegistraArquivoDaOrdem({});
    ui_.ClearRecords();
    ordem.MainTable->Edit();
    ordem.MainTable->FieldByName("CHAVE_ACESSO_NFE").SetAsString("35261224020304000105550010000055021000055020");
    for (ui::Button* botao : {ordem.btn_layoutExp, ordem.btn_importar}) {
      try {
        botao == ordem.btn_importar ? ordem.btn_importarClick(botao) : ordem.btn_layoutExpClick(botao);
        // This is reached only when the handler returns without an exception, which would mean
        // that the button did something with no routine registered.
        ADD_FAILURE() << botao->Name() << " ran without a routine";
      } catch (const core::Exception& e) {
        EXPECT_EQ(std::string(e.what()), recebimento::kTextoArquivoIndisponivel) << botao->Name();
      }
    }
    EXPECT_TRUE(ui_.ModalForms().empty());
    EXPECT_TRUE(ui_.Messages().empty());
    recebimento::RegistraArquivoDaOrdem(registradas);
    data::Query& c = *ordem.MainTable;
    // The row was put in edit for the key above. Both the edit and any pending update are dropped,
    // so closing the dialog does not try to save them.
    if (c.State() != data::dsBrowse) c.Cancel();
    c.CancelUpdates();
  });
  ui::user::Click(*F_OrdemRecebimento->B_Altera);
  EXPECT_TRUE(naOrdem);
  // TearDown frees only the layout list, so this case has to free the order form itself.
  F_OrdemRecebimento->Free();
}

}  // namespace
