// The compositions of the product detail form: the composition per warehouse
// (its one-row dialog), the traceability composition (a plain list of
// products) and the certificate composition (its one-row dialog), with
// their checks before post, the delete rule of shipped orders and the
// exclusivity of compositions and similar products. Also the child action
// that every tab's button runs.
#include <cmath>

#include "framework/C_PesquisaGlobal2.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheComposicaoCertificado.h"
#include "products/U_ProdutosDetalheComposicaoProduto.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

// Builds a read-only grid that fills its parent and takes one column per pair of field name and
// title. Editing is off because rows change through the buttons, not by typing into cells.
ui::DBGrid* GradeDaAba(ui::Component* owner, const char* name, ui::Control* parent,
                       ui::DataSourceComponent* ds,
                       std::initializer_list<std::pair<const char*, const char*>> colunas) {
  // The form passed as owner names and holds the grid, while the parent only decides where it is
  // drawn.
  auto* g = ui::New<ui::DBGrid>(owner, name);
  g->SetParent(parent);
  g->SetAlign(ui::Align::Client);
  g->SetDataSource(ds);
  g->Options.Editing = false;
  for (const auto& [campo, titulo] : colunas) g->AddColumn(campo, titulo);
  return g;
}

// True when the query yields a value. No row and a null both count as absent, so the callers
// select the constant 1 rather than a column that might be null.
bool Existe(const std::string& sql, const TValoresLigados& valores) {
  return !ValorDaConsulta(sql, valores).IsClear();
}

}  // namespace

// --- What every tab shares --------------------------------------------------------------------

ui::SpeedButton* TF_ProdutosDetalhe::BotaoDaAba(const char* name, const char* caption, ui::Control* parent,
                                                std::function<void(ui::Component*)> clique) {
  auto* b = ui::New<ui::SpeedButton>(this, name);
  b->SetParent(parent);
  b->SetCaption(caption);
  b->OnClick = std::move(clique);
  return b;
}

// Runs one action of a child dialog: 'N' opens a new record, 'A' alters the current one, and any
// other letter deletes, so a mistyped letter ends in the delete branch.
void TF_ProdutosDetalhe::AcaoFilho(ui::SpeedButton* botao, TF_DetailGrid2* dialogo, data::Query& dados,
                                   char acao, bool gravaProduto) {
  // Grid double clicks and menus reach the same handlers as the buttons, so the enabled state is
  // tested here too. A null button skips the test.
  if (botao != nullptr && !botao->Enabled()) return;
  // The product is saved before the dialog opens, so that the child row has a stored product to
  // belong to. If the save throws, the dialog is not reached.
  if (gravaProduto) GravaProdutoAntesDoFilho();
  if (acao == 'N')
    dialogo->NovoRegistro(dados);
  else if (acao == 'A')
    dialogo->AlteraRegistro(dados);
  else
    dialogo->ExcluiRegistro(dados);
}

// The counterpart of AcaoFilho for lists without a dialog: it works on the dataset itself. The
// enabled test applies only when the sender is a speed button; other senders go straight on.
void TF_ProdutosDetalhe::AcaoNaGrade(ui::Component* sender, data::Query& dados, char acao,
                                     const std::function<void()>& antes) {
  if (auto* b = dynamic_cast<ui::SpeedButton*>(sender); b != nullptr && !b->Enabled()) return;
  // This runs before the empty test, so its effects stay even when there is no row to edit or
  // delete.
  antes();
  // Append comes ahead of the empty test because adding the first row must work on an empty list;
  // editing and deleting need a current row.
  if (acao == 'N')
    dados.Append();
  else if (dados.IsEmpty())
    return;
  else if (acao == 'A')
    dados.Edit();
  else
    ExcluiLinhaNaHora(dados);
}

// Deletes the current row after a confirmation and writes it to the database at once, instead of
// leaving it among the pending updates. The caller must make sure that there is a row.
void TF_ProdutosDetalhe::ExcluiLinhaNaHora(data::Query& dados) {
  if (ui::MessageDlg("Deseja excluir registro?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  dados.Delete();
  try {
    dados.ApplyAndCommitUpdates();
  } catch (...) {
    dados.CancelUpdates();  // the row comes back as the database still has it
    throw;
  }
}

// Opens the search with the current product's number handed over under kChaveProdutoListas, and
// returns the chosen value. The result is clear when nothing was picked, which callers must test.
core::Variant TF_ProdutosDetalhe::PesquisaNaListaDeProdutos(const std::string& sql, int resultado,
                                                            int campoPadrao, int operadorPadrao) {
  return PesquisaComChave(kChaveProdutoListas,
                          core::Variant(Produto().FieldByName("SEQUENCIAL_PRODUTO").AsFloat()), sql,
                          resultado, campoPadrao, operadorPadrao);
}

double TF_ProdutosDetalhe::TruncaDecimais(double valor, int casas) {
  const double escala = std::pow(10.0, casas);
  // The product of a decimal and the scale may fall just short of a whole
  // number (100.01 * 100 = 10000.999...); that is still 100.01.
  const double x = valor * escala;
  const double inteiro = std::round(x);
  return (std::fabs(x - inteiro) < 1e-6 ? inteiro : std::trunc(x)) / escala;
}

// Reads a child list again for the current product. The query's own parameters decide the key:
// CODIGO_MATERIAL if it has one, otherwise SEQUENCIAL_PRODUTO. The product field has the same name
// as the parameter, so one string serves both.
void TF_ProdutosDetalhe::ReabreFilho(data::Query& dados) {
  dados.Close();
  const char* chave =
      dados.GetParams().FindParam("CODIGO_MATERIAL") != nullptr ? "CODIGO_MATERIAL" : "SEQUENCIAL_PRODUTO";
  dados.ParamByName(chave).SetValue(Produto().FieldByName(chave).Value());
  dados.Open();
}

void TF_ProdutosDetalhe::MostraAbasFilhas() {
  // Both conditions must hold: the user's permission and an approval status other than \"P\".
  // Otherwise the controls of the child tabs are left exactly as they were.
  const bool permitido = registro_.vPermissaoProdutoPD && vSituacaoAprovacao != "P";
  if (!permitido) return;
  HabilitaComposicaoSimilares();
  chkEnderecarClick(chkEnderecar);
  q_EnderecamentoAfterScroll(*Q_Enderecamento());
}

// --- Compositions -------------------------------------------------------------------------------

void TF_ProdutosDetalhe::CriaAbaComposicao() {
  // The buttons are made before the grids' menus, because MenuDaGrade receives the button pointers
  // themselves and needs them already set.
  b_add_composicao = BotaoDaAba("b_add_composicao", "Adicionar", pnlComposicao,
                                [this](ui::Component* s) { b_add_composicaoClick(s); });
  b_modifica_composicao = BotaoDaAba("b_modifica_composicao", "Modificar", pnlComposicao,
                                     [this](ui::Component* s) { b_modifica_composicaoClick(s); });
  b_exclui_composicao = BotaoDaAba("b_exclui_composicao", "Excluir", pnlComposicao,
                                   [this](ui::Component* s) { b_exclui_composicaoClick(s); });
  grdComposicao = GradeDaAba(this, "grdComposicao", tabComposicao, Composicao.Source,
                             {{"NOME", "Almoxarifado"},
                              {"CODIGO_PRODUTO", "Produto"},
                              {"DESCRICAO", "Descrição"},
                              {"QUANTIDADE", "Quantidade"},
                              {"PERCENTUAL_FINANCEIRO", "%Financeiro"},
                              {"PERCENTUAL_PESO", "% Peso"}});
  // A double click takes the same path as the Modificar button, including its enabled test.
  grdComposicao->OnDblClick = [this](ui::Component* s) { b_modifica_composicaoClick(s); };

  btnAddComposicaoRast = BotaoDaAba("btnAddComposicaoRast", "Adicionar", pnlComposicaoRastreabilidade,
                                    [this](ui::Component* s) { btnAddComposicaoRastClick(s); });
  btnExcluiComposicaoRast = BotaoDaAba("btnExcluiComposicaoRast", "Excluir", pnlComposicaoRastreabilidade,
                                       [this](ui::Component* s) { btnExcluiComposicaoRastClick(s); });
  auto* rastreabilidade = ui::New<ui::GroupBox>(this, "gbComposicaoRastreabilidade");
  rastreabilidade->SetParent(tabComposicao);
  rastreabilidade->SetCaption("Composição Rastreabilidade");
  grdComposicaoRastreabilidade =
      GradeDaAba(this, "grdComposicaoRastreabilidade", rastreabilidade, ComposicaoRastreabilidade.Source,
                 {{"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO", "Descrição"}});

  btnAddCertificado = BotaoDaAba("btnAddCertificado", "Adicionar", pnlBotoesComposicaoCertificado,
                                 [this](ui::Component* s) { btnAddCertificadoClick(s); });
  btnAlteraCertificado = BotaoDaAba("btnAlteraCertificado", "Modificar", pnlBotoesComposicaoCertificado,
                                    [this](ui::Component* s) { btnAlteraCertificadoClick(s); });
  btnExcluiCertificado = BotaoDaAba("btnExcluiCertificado", "Excluir", pnlBotoesComposicaoCertificado,
                                    [this](ui::Component* s) { btnExcluiCertificadoClick(s); });
  grdComposicaoCertificado =
      GradeDaAba(this, "grdComposicaoCertificado", tabCertificado, ComposicaoCertificado.Source,
                 {{"DESCRICAO", "Descrição"}, {"QUANTIDADE", "Quantidade"}, {"PERCENTUAL", "Percentual"}});

  MenuDaGrade(grdComposicao, {{"Adicionar", b_add_composicao},
                              {"Modificar", b_modifica_composicao},
                              {"Excluir", b_exclui_composicao}});
  MenuDaGrade(grdComposicaoRastreabilidade,
              {{"Adicionar", btnAddComposicaoRast}, {"Excluir", btnExcluiComposicaoRast}});
  MenuDaGrade(grdComposicaoCertificado, {{"Adicionar", btnAddCertificado},
                                         {"Modificar", btnAlteraCertificado},
                                         {"Excluir", btnExcluiCertificado}});

  PelquinDBRadioGroup3 = ui::New<ui::DBRadioGroup>(this, "PelquinDBRadioGroup3");
  PelquinDBRadioGroup3->SetParent(pnlComercial);
  PelquinDBRadioGroup3->Items().SetCommaText("Cotas,Vendas,Ambos");
  // Values pair with captions by position: Cotas stores C, Vendas stores V and Ambos stores A.
  // Reordering one list without the other would store the wrong letter.
  core::StringList valores;
  valores.SetCommaText("C,V,A");
  PelquinDBRadioGroup3->SetValues(valores);
  PelquinDBRadioGroup3->SetDataField("CONVERTE_CAIXA");
  PelquinDBRadioGroup3->SetDataSource(registro_.FonteProduto);
  chkRomaneioComposicao->SetCaption("Por Composição Produto");
  chkRomaneioComposicao->OnClick = [this](ui::Component* s) { DBCheckBox1Click(s); };

  // Each open makes the fields anew: their formats follow every open.
  Composicao.Query->AfterOpen = [](data::DataSet& ds) {
    ds.FieldByName("QUANTIDADE").SetDisplayFormat("##,###,##0.00");
    for (const char* c : {"PERCENTUAL_FINANCEIRO", "PERCENTUAL_PESO"})
      ds.FieldByName(c).SetDisplayFormat("##0.00");
  };
  ComposicaoCertificado.Query->AfterOpen = [](data::DataSet& ds) {
    ds.FieldByName("PERCENTUAL").SetDisplayFormat("##0.00");
  };
  // The checks hang on the dataset rather than on the dialog, so they run on every post of the
  // row, whichever control started it.
  Composicao.Query->BeforePost = [this](data::DataSet& ds) { Q_ComposicaoBeforePost(ds); };
  // A posted composition may be the product's first, so the buttons of the similar products are
  // evaluated again.
  Composicao.Query->AfterPost = [this](data::DataSet&) { HabilitaComposicaoSimilares(); };
  ComposicaoCertificado.Query->BeforePost = [this](data::DataSet& ds) {
    Q_Composicao_CertificadoBeforePost(ds);
  };
}

void TF_ProdutosDetalhe::b_add_composicaoClick(ui::Component*) {
  AcaoFilho(b_add_composicao, F_ComposicaoProduto, *Q_Composicao(), 'N');
}

void TF_ProdutosDetalhe::b_modifica_composicaoClick(ui::Component*) {
  // AcaoFilho would return quietly on a disabled button, but the reopening below would still run;
  // this test stops both.
  if (!b_modifica_composicao->Enabled()) return;
  AcaoFilho(b_modifica_composicao, F_ComposicaoProduto, *Q_Composicao(), 'A');
  ReabreFilho(*Q_Composicao());
}

void TF_ProdutosDetalhe::b_exclui_composicaoClick(ui::Component*) {
  // The warehouse of the current row is read just below, so an empty list has to leave first.
  if (!b_exclui_composicao->Enabled() || Q_Composicao()->IsEmpty()) return;
  data::Query& p = Produto();
  // The company comes from the warehouse of the composition row, not from the product. Shipped
  // orders of the product in another company therefore do not block the delete.
  const core::Variant empresa = ValorDaConsulta(
      "SELECT codigo_empresa FROM KAVRO_MAT.ALMOXARIFADO WHERE codigo_almoxarifado = :ALMOXARIFADO",
      {{"ALMOXARIFADO", Q_Composicao()->FieldByName("CODIGO_ALMOXARIFADO").Value()}});
  if (Existe("SELECT 1 FROM KAVRO_VEN.ITEM_PEDIDO I, KAVRO_VEN.PEDIDO P WHERE P.ID_PEDIDO = I.ID_PEDIDO "
             "AND I.EXPEDIDO = 1 AND P.CODIGO_EMPRESA = :EMPRESA AND I.SEQUENCIAL_PRODUTO = :PRODUTO AND "
             "ROWNUM = 1",
             {{"EMPRESA", empresa}, {"PRODUTO", p.FieldByName("SEQUENCIAL_PRODUTO").Value()}})) {
    ui::App().MessageBox(
        "Atenção! A Composição não pode ser excluída!\nExistem Pedidos Expedidos com o Produto " +
            p.FieldByName("CODIGO_PRODUTO").AsString() + ".",
        "Atenção", ui::MB_ICONWARNING);
    // The user has already read the reason, so the exception only ends the action before the
    // delete dialog is reached.
    throw core::EAbort();
  }
  AcaoFilho(b_exclui_composicao, F_ComposicaoProduto, *Q_Composicao(), 'E');
  // A product without compositions cannot keep ROMANEIO_COMPOSICAO on, the same rule that
  // DBCheckBox1Click applies when the box is ticked. If the delete was declined the list still has
  // its row and the flag stays.
  if (Q_Composicao()->IsEmpty() && p.FieldByName("ROMANEIO_COMPOSICAO").AsInteger() != 0) {
    // Edit is called only from browse, so an insert or edit already under way keeps its values.
    // The cleared flag is not posted here; it waits with the product's other changes.
    if (p.State() == data::dsBrowse) p.Edit();
    p.FieldByName("ROMANEIO_COMPOSICAO").SetAsInteger(0);
  }
}

// Checks a composition row in a fixed order: warehouse, sum of weight percentages, existence of
// the component product, and last a missing weight. An exception raised here keeps the row from
// being posted.
void TF_ProdutosDetalhe::Q_ComposicaoBeforePost(data::DataSet& ds) {
  data::Query& p = Produto();
  const core::Variant almoxarifado = ds.FieldByName("CODIGO_ALMOXARIFADO").Value();
  const core::Variant sequencial = p.FieldByName("SEQUENCIAL_PRODUTO").Value();
  // The warehouse must be in the view and also be either the one on the product's material or one
  // that has a stock record for that material. The same :PRODUTO value feeds both halves of the
  // UNION.
  if (!Existe("SELECT 1 FROM KAVRO_MAT.V_ALMOXARIFADO V WHERE V.CODIGO_ALMOXARIFADO = :ALMOXARIFADO AND "
              "V.CODIGO_ALMOXARIFADO IN (SELECT M.codigo_almoxarifado FROM KAVRO_MAT.MATERIAL M, "
              "KAVRO_VEN.PRODUTO P "
              "WHERE M.codigo_material = P.codigo_material AND P.sequencial_produto = :PRODUTO "
              "UNION SELECT E.codigo_almoxarifado FROM KAVRO_MAT.ESTOQUE E, KAVRO_VEN.PRODUTO P "
              "WHERE E.codigo_material = P.codigo_material AND P.sequencial_produto = :PRODUTO)",
              {{"ALMOXARIFADO", almoxarifado}, {"PRODUTO", sequencial}})) {
    ui::MessageDlg(
        "ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o Almoxarifado Padrão "
        "ou algum pertencente aos Depósitos!",
        ui::MsgType::Error, ui::mbOK);
    // The checks can run without the dialog, hence the null test before moving the focus.
    if (F_ComposicaoProduto != nullptr) FocaSePossivel(F_ComposicaoProduto->FirstTabField);
    throw core::EAbort();
  }

  // Sums the weights of the other rows of this product in this warehouse; the row being posted is
  // left out by its key, so its old weight is not counted twice. With 60 in the others, changing
  // this row from 30 to 40 gives 100 and passes, while 45 gives 105 and is refused. Each warehouse
  // has its own 100%.
  const double outros =
      ValorDaConsulta(
          "SELECT NVL(SUM(NVL(PERCENTUAL_PESO, 0)), 0) FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = "
          ":PRODUTO AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO AND SEQUENCIAL_COMPOSICAO <> :COMPOSICAO",
          {{"PRODUTO", sequencial},
           {"ALMOXARIFADO", almoxarifado},
           {"COMPOSICAO", ds.FieldByName("SEQUENCIAL_COMPOSICAO").Value()}})
          .AsFloat();
  if (TruncaDecimais(outros + ds.FieldByName("PERCENTUAL_PESO").AsFloat(), 2) > 100)
    cadastro::Recusa("A soma dos Percentuais para este produto e almoxarifado " + almoxarifado.AsString() +
                         " não pode ultrapassar 100%!",
                     ui::MsgType::Error);

  // The number found is used only to prove that the typed product code exists; it is not written
  // to the row here.
  const core::Variant filho =
      ValorDaConsulta("SELECT SEQUENCIAL_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
                      {{"CODIGO", ds.FieldByName("CODIGO_PRODUTO").Value()}});
  if (filho.IsClear()) throw core::Exception("Produto não encontrado!");

  const data::Field& peso = ds.FieldByName("PERCENTUAL_PESO");
  // A new row always counts as changed. On an existing row the weight is compared with its old
  // value as text, so an old zero weight does not stop someone from correcting only the quantity.
  const bool mudouPeso =
      ds.State() == data::dsInsert || peso.Value().AsString() != peso.OldValue().AsString();
  // A zero weight is refused only while ROMANEIO_COMPOSICAO is off. A new row with weight 0 is
  // stopped when the flag is 0 and accepted when it is 1.
  if (mudouPeso && peso.AsFloat() == 0 && p.FieldByName("ROMANEIO_COMPOSICAO").AsInteger() == 0) {
    ui::App().MessageBox("ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição",
                         ".:: Advertência ::.", ui::MB_ICONWARNING);
    throw core::EAbort();
  }
}

// As the stock-count radio, the box also clicks when a row is merely shown.
void TF_ProdutosDetalhe::DBCheckBox1Click(ui::Component*) {
  const data::DataSetState estado = Produto().State();
  // Only ticking the box while the product is being edited or inserted needs the check. Unticking
  // passes freely, and so does the SetChecked(false) below should it raise another click.
  if (!Visible() || !chkRomaneioComposicao->Checked() || (estado != data::dsEdit && estado != data::dsInsert))
    return;
  // The search goes by material, so a composition of any product that shares the material is
  // enough. TemComposicao, in contrast, looks only at the product itself.
  if (Existe("SELECT 1 FROM KAVRO_VEN.COMPOSICAO C, KAVRO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = "
             "C.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :MATERIAL AND ROWNUM = 1",
             {{"MATERIAL", Produto().FieldByName("CODIGO_MATERIAL").Value()}}))
    return;
  ui::MessageDlg(
      "ATENÇÃO: Não é possível ativar este parametro pois não há Composições cadastradas para o produto!",
      ui::MsgType::Error, ui::mbOK);
  chkRomaneioComposicao->SetChecked(false);
}

// Asks the database rather than the open list, so the answer does not depend on whether
// Q_Composicao is open or up to date.
bool TF_ProdutosDetalhe::TemComposicao() const {
  return Existe("SELECT 1 FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = :PRODUTO AND ROWNUM = 1",
                {{"PRODUTO", Produto().FieldByName("SEQUENCIAL_PRODUTO").Value()}});
}

// Keeps compositions and similar products exclusive: a row of one kind disables the buttons of the
// other. With neither present both sets are enabled, and the first row added decides. Without the
// permission no button is touched.
void TF_ProdutosDetalhe::HabilitaComposicaoSimilares() {
  if (!registro_.vPermissaoProdutoPD) return;
  const TValoresLigados produto = {{"PRODUTO", Produto().FieldByName("SEQUENCIAL_PRODUTO").Value()}};
  const bool similares = Existe(
      "SELECT 1 FROM KAVRO_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = :PRODUTO AND ROWNUM = 1", produto);
  const bool composto = TemComposicao();
  for (ui::SpeedButton* b : {b_add_composicao, b_modifica_composicao, b_exclui_composicao})
    b->SetEnabled(!similares);
  for (ui::SpeedButton* b : {b_add_grupo, b_exclui_grupo}) b->SetEnabled(!composto);
}

// --- Traceability composition --------------------------------------------------------------------

void TF_ProdutosDetalhe::btnAddComposicaoRastClick(ui::Component*) {
  if (!btnAddComposicaoRast->Enabled()) return;
  // The list offers only products not yet in this traceability composition. The IS NOT NULL
  // matters: in SQL a single null inside NOT IN makes the condition true for no row, and the list
  // would come up empty.
  const core::Variant codigo = PesquisaNaListaDeProdutos(
      "SELECT codigo_produto \"Código\", descricao \"Descrição\" FROM KAVRO_VEN.PRODUTO WHERE "
      "sequencial_produto NOT IN "
      "(SELECT R.sequencial_produto_filho FROM KAVRO_VEN.COMPOSICAO_RASTREABILIDADE R WHERE "
      "R.sequencial_produto IN "
      "(SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 24) AND R.sequencial_produto_filho IS NOT NULL) "
      "ORDER BY descricao /*PRG #7877 */",
      1, 2, 2);
  // The product is saved only after something was picked, so giving up the search leaves the
  // product's unsaved changes alone.
  if (codigo.IsClear()) return;
  GravaProdutoAntesDoFilho();
  data::Query& q = *Q_ComposicaoRastreabilidade();
  q.Insert();
  // The search returns the product code, while the row stores the sequential number, so the code
  // is translated first.
  q.FieldByName("SEQUENCIAL_PRODUTO_FILHO")
      .SetValue(
          ValorDaConsulta("SELECT sequencial_produto FROM KAVRO_VEN.PRODUTO WHERE codigo_produto = :CODIGO",
                          {{"CODIGO", codigo}}));
  try {
    q.Post();
    q.ApplyAndCommitUpdates();
  } catch (...) {
    // Drops the pending insert; otherwise the refused row would stay in the list and be sent again
    // with the next update.
    q.CancelUpdates();
    throw;
  }
  // Only the component's number was set on the new row. Reading the list again lets the grid show
  // its code and description.
  ReabreFilho(q);
}

// The row goes in a transaction of its own: when it cannot be deleted it
// comes back, and the product row keeps whatever the user has not saved yet.
void TF_ProdutosDetalhe::btnExcluiComposicaoRastClick(ui::Component*) {
  data::Query& q = *Q_ComposicaoRastreabilidade();
  if (!btnExcluiComposicaoRast->Enabled() || q.IsEmpty()) return;
  if (ui::MessageDlg("Deseja excluir registro?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  data::Database& db = *q.GetDatabase();
  // When a transaction is already open the delete joins it, and neither commits nor rolls back
  // here: that is left to whoever started it.
  const bool propria = !db.InTransaction();
  if (propria) db.StartTransaction();
  try {
    q.Delete();
    q.ApplyUpdates();
    // Called after the delete has been applied but before the commit, and inside the try, so an
    // exception from it also undoes the delete.
    if (OnCommit) OnCommit(true);
    if (propria) db.Commit();
  } catch (...) {
    if (propria && db.InTransaction()) db.Rollback();
    q.CancelUpdates();
    throw;
  }
  // Pending updates are forgotten only after the database work succeeded. Done earlier,
  // CancelUpdates would have nothing left with which to bring the row back.
  q.CommitUpdates();
}

// --- Certificate composition -----------------------------------------------------------------------

void TF_ProdutosDetalhe::btnAddCertificadoClick(ui::Component*) {
  // The three certificate handlers have no tests of their own; the enabled test and the saving of
  // the product are left to AcaoFilho.
  AcaoFilho(btnAddCertificado, F_ComposicaoCertificado, *Q_Composicao_Certificado(), 'N');
}

void TF_ProdutosDetalhe::btnAlteraCertificadoClick(ui::Component*) {
  AcaoFilho(btnAlteraCertificado, F_ComposicaoCertificado, *Q_Composicao_Certificado(), 'A');
}

void TF_ProdutosDetalhe::btnExcluiCertificadoClick(ui::Component*) {
  AcaoFilho(btnExcluiCertificado, F_ComposicaoCertificado, *Q_Composicao_Certificado(), 'E');
}

void TF_ProdutosDetalhe::Q_Composicao_CertificadoBeforePost(data::DataSet& ds) {
  // This sum covers all stored rows of the product, including the old value of the row being
  // edited, so that value is taken off below. With 70 and 30 stored, changing 30 to 25 gives 100 -
  // 30 + 25 = 95 and passes; changing it to 35 gives 105 and is refused.
  const double soma = ValorDaConsulta(
                          "SELECT NVL(SUM(percentual), 0) FROM KAVRO_VEN.COMPOSICAO_CERTIFICADO "
                          "WHERE sequencial_produto = :PRODUTO",
                          {{"PRODUTO", Produto().FieldByName("SEQUENCIAL_PRODUTO").Value()}})
                          .AsFloat();
  const double novo = ds.FieldByName("PERCENTUAL").AsFloat();
  // An inserted row has nothing stored yet, so nothing is subtracted. For an edit the old
  // percentage comes from the dialog's porcentagem_anterior, which must hold the stored value by
  // the time of the post.
  const double anterior = ds.State() == data::dsInsert || F_ComposicaoCertificado == nullptr
                              ? 0
                              : F_ComposicaoCertificado->porcentagem_anterior;
  if (TruncaDecimais(soma - anterior + novo, 2) > 100)
    cadastro::Recusa("Porcentagem não deve ultrapassar a 100% !", ui::MsgType::Information);
}
