// The similar items of the product detail form: the similar products (typed
// or chosen in the grid, written at once) and the similar pallets (written
// by statements of their own). A product with a composition has no similar
// products (see HabilitaComposicaoSimilares).
#include "framework/C_PesquisaGlobal2.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

// Builds the tab in a fixed order: buttons first, because MenuDaGrade further down receives the
// button pointers, then the two grids, then the dataset events. The panels, tabSimilares and both
// queries are used here without being created, so they must exist before this call.
void TF_ProdutosDetalhe::CriaAbaSimilares() {
  b_add_grupo = BotaoDaAba("b_add_grupo", "Adicionar", pnlBotoesSimilares,
                           [this](ui::Component* s) { b_add_grupoClick(s); });
  b_exclui_grupo = BotaoDaAba("b_exclui_grupo", "Excluir", pnlBotoesSimilares,
                              [this](ui::Component* s) { b_exclui_grupoClick(s); });
  grdSimilares = ui::New<ui::GridView>(this, "grdSimilares");
  grdSimilares->SetParent(tabSimilares);
  grdSimilares->SetAlign(ui::Align::Client);
  grdSimilares->SetDataSource(GrupoProduto.Source);
  // Starts closed to typing; b_add_grupoClick opens the grid once the product is saved and has
  // passed the composition check.
  grdSimilares->Editing = false;
  cxGridDBColumn5 = grdSimilares->CreateColumn("cxGridDBColumn5");
  cxGridDBColumn5->Caption = "Produto";
  cxGridDBColumn5->FieldName = "CODIGO_PRODUTO";
  // The code can be typed into the cell or chosen through its button. Both ways end in a Post, so
  // Q_Grupo_ProdutoBeforePost is the common gate.
  cxGridDBColumn5->Kind = ui::ColumnKind::Button;
  cxGridDBColumn5->OnButtonClick = [this](ui::Component* s) { cxGridDBColumn5PropertiesButtonClick(s); };
  ui::GridColumn* descricao = grdSimilares->CreateColumn("cxGridDBColumn6");
  descricao->Caption = "Descrição";
  descricao->FieldName = "DESCRICAO_PRODUTO";
  descricao->Editable = false;

  btnAddSimilaresPallet = BotaoDaAba("btnAddSimilaresPallet", "Adicionar", pnlBotoesSimilarPallet,
                                     [this](ui::Component* s) { btnAddSimilaresPalletClick(s); });
  btnExcluiSimilaresPallet = BotaoDaAba("btnExcluiSimilaresPallet", "Excluir", pnlBotoesSimilarPallet,
                                        [this](ui::Component* s) { btnExcluiSimilaresPalletClick(s); });
  auto* pallet = ui::New<ui::GroupBox>(this, "gbSimilaresPallet");
  pallet->SetParent(tabSimilares);
  pallet->SetCaption("Similares Pallet");
  grdSimilaresPallet = ui::New<ui::DBGrid>(this, "grdSimilaresPallet");
  grdSimilaresPallet->SetParent(pallet);
  grdSimilaresPallet->SetAlign(ui::Align::Client);
  grdSimilaresPallet->SetDataSource(SimilarPallet.Source);
  grdSimilaresPallet->Options.Editing = false;
  grdSimilaresPallet->AddColumn("CODIGO_PRODUTO_FILHO", "Produto");
  grdSimilaresPallet->AddColumn("PRODUTO_FILHO", "Descrição");

  MenuDaGrade(grdSimilares, {{"Adicionar", b_add_grupo}, {"Excluir", b_exclui_grupo}});
  // The pallets' menu shows "Modifica" between the two, always disabled: a
  // similar pallet is only added or removed.
  ui::PopupMenu* menuPallet = MenuDaGrade(
      grdSimilaresPallet, {{"Adicionar", btnAddSimilaresPallet}, {"Excluir", btnExcluiSimilaresPallet}});
  // Index 1 is "Excluir" because of the order of the list passed just above. It is taken out and
  // added again after "Modifica", which gives Adicionar, Modifica, Excluir; a new entry in that
  // list would shift the index.
  ui::MenuItem* exclui = menuPallet->Items().Items(1);
  menuPallet->Items().Remove(exclui);
  menuPallet->AddItem("grdSimilaresPalletModifica", "Modifica")->SetEnabled(false);
  menuPallet->Items().Add(exclui);

  GrupoProduto.Query->BeforePost = [this](data::DataSet& ds) { Q_Grupo_ProdutoBeforePost(ds); };
  // A similar product once written is only deleted: there is no statement
  // that would store a change, so its row does not go into edit.
  GrupoProduto.Query->BeforeEdit = [](data::DataSet&) { throw core::EAbort(); };
  // Written at once; a write that fails keeps the row in the cache for another try.
  GrupoProduto.Query->AfterPost = [this](data::DataSet& ds) {
    // If the write throws, the next line is skipped and the state of the composition controls
    // stays as it was; after a good write it is worked out again, since the product may now have
    // its first similar product.
    ds.ApplyAndCommitUpdates();
    HabilitaComposicaoSimilares();
  };
}

void TF_ProdutosDetalhe::b_add_grupoClick(ui::Component*) {
  if (!b_add_grupo->Enabled()) return;
  // The product goes first, so a save that throws leaves no half-made row in the grid.
  GravaProdutoAntesDoFilho();
  if (TemComposicao()) {
    grdSimilares->Editing = false;
    // The Append below has no else branch: this method relies on Recusa leaving by an exception,
    // as Q_Grupo_ProdutoBeforePost does too.
    cadastro::Recusa(
        "Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o mesmo é um "
        "produto composto.",
        ui::MsgType::Error);
  }
  Q_Grupo_Produto()->Append();
  grdSimilares->Editing = true;
}

// A choice always goes into a new row: the rows already written have no
// statement that would change them.
void TF_ProdutosDetalhe::cxGridDBColumn5PropertiesButtonClick(ui::Component*) {
  GravaProdutoAntesDoFilho();
  // The list leaves out the products whose numbers are in CLAUSULA_IN under key 24 and those
  // already recorded as their substitutes. The IS NOT NULL inside the subquery matters: in SQL,
  // one NULL in a NOT IN list makes the test fail for every row, and the search would come up
  // empty. The first number, 3, matches the position of sequencial_produto, the value stored
  // below.
  const core::Variant sequencial = PesquisaNaListaDeProdutos(
      "SELECT codigo_produto \"Código\", descricao \"Descrição\", sequencial_produto \"Sequencial\" "
      "FROM KAVRO_VEN.PRODUTO WHERE sequencial_produto NOT IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE "
      "CHAVE = 24) "
      "AND sequencial_produto NOT IN (SELECT G.produto_substituido FROM KAVRO_VEN.GRUPO_PRODUTO G "
      "WHERE G.sequencial_produto IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 24) "
      "AND G.produto_substituido IS NOT NULL)",
      3, 2, 1);
  // Tested before Append, so a cancelled search adds no row.
  if (sequencial.IsClear()) return;
  data::Query& q = *Q_Grupo_Produto();
  // A row opened by b_add_grupoClick is still in insert state and is reused, so the choice does
  // not leave an empty row behind it. With the cursor on a written row the state differs and a new
  // row is appended.
  if (q.State() != data::dsInsert) q.Append();
  q.FieldByName("PRODUTO_SUBSTITUIDO").SetValue(sequencial);
  // Filling the description also tells Q_Grupo_ProdutoBeforePost that the key is settled. It looks
  // a code up only while the description is null, so a code typed before the choice does not
  // replace the chosen product.
  q.FieldByName("DESCRICAO_PRODUTO")
      .SetValue(
          ValorDaConsulta("SELECT DESCRICAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL",
                          {{"SEQUENCIAL", sequencial}}));
  q.Post();
}

// Brings key, code and description into agreement before the row is written. A typed row arrives
// with a code and no key, a chosen row with a key and a description. For example, typing code 100
// finds its product, say key 57, and the second query then reads code and description back by key
// 57.
void TF_ProdutosDetalhe::Q_Grupo_ProdutoBeforePost(data::DataSet& ds) {
  if (cxGridDBColumn5->Visible && (ds.Editing())) {
    data::Field& substituido = ds.FieldByName("PRODUTO_SUBSTITUIDO");
    const std::string codigo = core::Trim(ds.FieldByName("CODIGO_PRODUTO").AsString());
    // A row with neither key nor code is given up without a message.
    if (substituido.IsNull() && codigo.empty()) throw core::EAbort();
    if (!codigo.empty() && ds.FieldByName("DESCRICAO_PRODUTO").IsNull()) {
      data::Query q("Data_Base");
      q.SQL().SetText(
          "SELECT SEQUENCIAL_PRODUTO, DESCRICAO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO");
      q.ParamByName("CODIGO").SetAsString(codigo);
      q.Open();
      // A code of no product would leave the row without its similar product.
      if (q.IsEmpty()) cadastro::Recusa("Produto não encontrado!", ui::MsgType::Error);
      substituido.SetValue(q.FieldByName("SEQUENCIAL_PRODUTO").Value());
      ds.FieldByName("DESCRICAO_PRODUTO").SetValue(q.FieldByName("DESCRICAO").Value());
    }
    // Runs for typed and chosen rows alike, so what the grid shows comes from the product table
    // and not from what was typed.
    data::Query q("Data_Base");
    q.SQL().SetText(
        "SELECT codigo_produto, descricao FROM KAVRO_VEN.PRODUTO WHERE sequencial_produto = :SEQUENCIAL");
    q.ParamByName("SEQUENCIAL").SetValue(substituido.Value());
    q.Open();
    if (q.IsEmpty()) cadastro::Recusa("Produto não encontrado!", ui::MsgType::Error);
    ds.FieldByName("CODIGO_PRODUTO").SetValue(q.FieldByName("CODIGO_PRODUTO").Value());
    ds.FieldByName("DESCRICAO_PRODUTO").SetValue(q.FieldByName("DESCRICAO").Value());
  }
  // Tested again here because the cell's button can append a row without passing through
  // b_add_grupoClick. An exception at this point stops the post, so AfterPost does not write the
  // row.
  if (TemComposicao())
    cadastro::Recusa(
        "Atneção! Ja existe composição cadastrada para este produto, não é possivel cadastrar produtos "
        "similares.",
        ui::MsgType::Error);
}

void TF_ProdutosDetalhe::b_exclui_grupoClick(ui::Component*) {
  data::Query& q = *Q_Grupo_Produto();
  if (!b_exclui_grupo->Enabled() || q.IsEmpty()) return;
  // With a composition the deletion ends quietly, while adding shows a message.
  if (TemComposicao()) return;
  ExcluiLinhaNaHora(q);
}

void TF_ProdutosDetalhe::btnAddSimilaresPalletClick(ui::Component*) {
  if (!btnAddSimilaresPallet->Enabled()) return;
  // The first number is 2 here because the code is the second column; the INSERT below finds the
  // product by that code. The search comes before the product's save, so cancelling it saves
  // nothing.
  const core::Variant codigo = PesquisaNaListaDeProdutos(
      "SELECT descricao \"Produto\", codigo_produto \"Código\" FROM KAVRO_VEN.PRODUTO "
      "WHERE sequencial_produto NOT IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 24) "
      "AND sequencial_produto NOT IN (SELECT S.sequencial_produto_filho FROM "
      "KAVRO_VEN.PRODUTO_SIMILAR_PALLET S "
      "WHERE S.sequencial_produto IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 24) "
      "AND S.sequencial_produto_filho IS NOT NULL)",
      2, 1, 1);
  if (codigo.IsClear()) return;
  GravaProdutoAntesDoFilho();
  data::Query q("Data_Base");
  // INSERT with SELECT turns the chosen code into the product's key within one statement. A code
  // that matches no product inserts no row and raises no error.
  q.SQL().SetText(
      "INSERT INTO KAVRO_VEN.PRODUTO_SIMILAR_PALLET (ID_PRODUTO_SIMILAR_PALLET, SEQUENCIAL_PRODUTO, "
      "SEQUENCIAL_PRODUTO_FILHO) SELECT kavro_ven.sq_Produto_similar_pallet.NEXTVAL, :PRODUTO, "
      "SEQUENCIAL_PRODUTO "
      "FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO");
  q.ParamByName("PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  q.ParamByName("CODIGO").SetValue(codigo);
  q.ExecSQL();
  // The row went in by a separate statement that the grid's dataset knows nothing about, so the
  // list is read again.
  ReabreFilho(*Q_Similar_Pallet());
}

void TF_ProdutosDetalhe::btnExcluiSimilaresPalletClick(ui::Component*) {
  data::Query& lista = *Q_Similar_Pallet();
  if (!btnExcluiSimilaresPallet->Enabled() || lista.IsEmpty()) return;
  // An answer other than Yes, such as closing the box, keeps the row.
  if (ui::MessageDlg("Deseja excluir o Registro? ", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
    return;
  data::Query q("Data_Base");
  q.SQL().SetText("DELETE FROM KAVRO_VEN.PRODUTO_SIMILAR_PALLET WHERE ID_PRODUTO_SIMILAR_PALLET = :ID");
  // Deletes by the link's own id, so other links of the same two products are untouched.
  q.ParamByName("ID").SetValue(lista.FieldByName("ID_PRODUTO_SIMILAR_PALLET").Value());
  q.ExecSQL();
  ReabreFilho(lista);
}
