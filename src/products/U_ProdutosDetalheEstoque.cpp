// The stock pages of the product detail form: the material's stock rows per
// warehouse, its purchase-unit conversions and its suppliers, each edited in
// its one-row dialog and written at once; the purchase mode, the way shipped
// stock is counted and the automatic addressing with the fixed chamber and
// address.
#include <array>
#include <vector>

#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheConversaoUnidade.h"
#include "products/U_ProdutosDetalheEnderecamento.h"
#include "products/U_ProdutosDetalheFornecimento.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

//! Marks the form as editing a stock row for as long as the action runs,
//! also when it fails.
class TAlterandoEstoque {
 public:
  // The flag is set for the guard's lifetime and the destructor writes false, not the earlier
  // value. Two guards on one flag must therefore not be nested: the inner one would clear it while
  // the outer action is still running.
  explicit TAlterandoEstoque(bool& marca) : marca_(marca) { marca_ = true; }
  ~TAlterandoEstoque() { marca_ = false; }
  TAlterandoEstoque(const TAlterandoEstoque&) = delete;
  TAlterandoEstoque& operator=(const TAlterandoEstoque&) = delete;

 private:
  // A reference, so the flag must outlive the guard; here it is a member of the form and the guard
  // is a local of the click handler.
  bool& marca_;
};

}  // namespace

// Builds three similar pages from one table, then the purchase and addressing controls, and
// finally attaches the dataset events. The panels, tab sheets, datasets and
// rgApuracaoQuantidadeExpedida are used but not created here, so they must exist before the call.
void TF_ProdutosDetalhe::CriaAbaEstoque() {
  struct Pagina {
    ui::Panel* painel;
    ui::TabSheet* aba;
    cadastro::DadosFilho* dados;
    // Holds the address of the form's dialog pointer rather than the pointer itself, so a click
    // uses the dialog that the member refers to at that moment.
    TF_DetailGrid2** dialogo;
    std::array<const char*, 3> botoes;
    std::array<ui::SpeedButton**, 3> membros;
    const char* grade;
    ui::DBGrid** membroGrade;
    std::vector<std::pair<const char*, const char*>> colunas;
  };
  const Pagina paginas[] = {
      {pnlBotoesEstoque,
       tabEstoque,
       &Enderecamento,
       reinterpret_cast<TF_DetailGrid2**>(&F_Enderecamento),
       {"btnAdicionaAlmoxarifado", "btnModificaAlmoxarifado", "btnExcluiAlmoxarifado"},
       {&btnAdicionaAlmoxarifado, &btnModificaAlmoxarifado, &btnExcluiAlmoxarifado},
       "grdEstoque",
       &grdEstoque,
       {{"CODIGO_ALMOXARIFADO", "Almoxarifado"},
        {"NOME", "Descrição"},
        {"ATIVADO", "Ativo"},
        {"CODIGO_EMPRESA", "Empresa"},
        {"ENDERECAMENTO", "Endereçamento"},
        {"CODIGO_UNIDADE_MEDIDA", "Und"},
        {"ESTOQUE_MINIMO", "Estoque Mínimo"},
        {"ESTOQUE_MAXIMO", "Estoque Máximo"}}},
      {pnlBotoesConversaoUnidade,
       tabConversaoUnidades,
       &ConversaoUnidade,
       reinterpret_cast<TF_DetailGrid2**>(&F_ConversaoUnidade),
       {"btnAdicionaConversaoUnidades", "btnModificaConversaoUnidades", "btnExcluiConversaoUnidades"},
       {&btnAdicionaConversaoUnidades, &btnModificaConversaoUnidades, &btnExcluiConversaoUnidades},
       "grdConversaoUnidades",
       &grdConversaoUnidades,
       {{"UNIDADE_MEDIDA_CONVERSAO", "Unidade Compra"},
        {"FATOR_CONVERSAO", "Fator Conversão"},
        {"DESCRICAO_DEFAULT", "Padrão"}}},
      {pnlBotoesCompra,
       tabCompra,
       &Fornecimento,
       reinterpret_cast<TF_DetailGrid2**>(&F_Fornecimento),
       {"btnAdicionaMaterialFornecedor", "btnAlterarMaterialFornecedor", "btnExcluirMaterialFornecedor"},
       {&btnAdicionaMaterialFornecedor, &btnAlterarMaterialFornecedor, &btnExcluirMaterialFornecedor},
       "grdCompra",
       &grdCompra,
       {{"CODIGO_FORNECEDOR", "Fornecedor"},
        {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social"},
        {"CODIGO_MATERIAL_FORNECEDOR", "Cod. Fabricante"},
        {"DESCRICAO", "Descrição Material Fornecedor"},
        {"CODIGO_UNIDADE_MEDIDA", "Und"}}},
  };
  // The index ties four lists together: 0 is 'N' and "Adicionar", 1 is 'A' and "Modificar", 2 is
  // 'E' and "Excluir", and each page names its buttons and members in that same order. Reordering
  // one list alone would put an action behind the wrong button.
  const char acoes[] = {'N', 'A', 'E'};
  const char* const legendas[] = {"Adicionar", "Modificar", "Excluir"};
  for (const Pagina& pg : paginas) {
    for (int i = 0; i < 3; ++i) {
      // These values are copied into locals because the handler outlives this function, while the
      // table of pages is destroyed when it returns; capturing the page by reference would leave
      // the handler with a dangling one.
      TF_DetailGrid2** dialogo = pg.dialogo;
      data::Query* dados = pg.dados->Query.get();
      const char acao = acoes[i];
      ui::SpeedButton** membro = pg.membros[i];
      ui::SpeedButton* b = BotaoDaAba(pg.botoes[i], legendas[i], pg.painel,
                                      [this, membro, dialogo, dados, acao](ui::Component*) {
                                        // The button's state is checked again inside the handler,
                                        // so a call that arrives while it is disabled, for example
                                        // after q_EnderecamentoAfterScroll, does nothing.
                                        if (!(*membro)->Enabled()) return;
                                        // Set for the actions of all three pages, not just for the
                                        // warehouse rows, and cleared even if AcaoFilho throws.
                                        TAlterandoEstoque marca(V_ALTERANDO_ESTOQUE);
                                        AcaoFilho(*membro, *dialogo, *dados, acao);
                                      });
      *pg.membros[i] = b;
    }
    auto* g = ui::New<ui::DBGrid>(this, pg.grade);
    g->SetParent(pg.aba);
    g->SetAlign(ui::Align::Client);
    g->SetDataSource(pg.dados->Source);
    // The grid only displays; rows are changed through the buttons and their dialogs.
    g->Options.Editing = false;
    for (const auto& [campo, titulo] : pg.colunas) g->AddColumn(campo, titulo);
    *pg.membroGrade = g;
  }
  // Replaces the general "Adicionar" from the loop, so it has to come after the loop has created
  // the button.
  btnAdicionaAlmoxarifado->SetCaption("Inclui Almoxarifado");

  rgFormaCompra = ui::New<ui::DBRadioGroup>(this, "rgFormaCompra");
  rgFormaCompra->SetParent(TabInformacoesBasica);
  rgFormaCompra->SetCaption("Processo de Compra");
  // The inner quotes keep "Processo de Compra" together as one item in the comma text. Items and
  // values pair by position: the first button stores PC, "Compra Direta" stores DI and "Ambos"
  // stores AM.
  rgFormaCompra->Items().SetCommaText("\"Processo de Compra\",\"Compra Direta\",Ambos");
  core::StringList formas;
  formas.SetCommaText("PC,DI,AM");
  rgFormaCompra->SetValues(formas);
  rgFormaCompra->SetDataField("FORMA_COMPRA");
  chkEnderecar = ui::New<ui::DBCheckBox>(this, "chkEnderecar");
  chkEnderecar->SetParent(tabEstocagem);
  chkEnderecar->SetCaption("Endereçar Automaticamente");
  chkEnderecar->SetDataField("ENDERECAR_AUTOMATICAMENTE");
  chkEnderecar->SetValueChecked("1");
  chkEnderecar->SetValueUnchecked("0");
  rgFormaCompra->SetDataSource(registro_.FonteProduto);
  chkEnderecar->SetDataSource(registro_.FonteProduto);
  chkEnderecar->OnClick = [this](ui::Component* s) { chkEnderecarClick(s); };
  rgApuracaoQuantidadeExpedida->OnClick = [this](ui::Component* s) { rgApuracaoExpedicaoClick(s); };

  // Formats are set after every opening, so they are in place again when the query is closed and
  // reopened after a save. They affect display only: 12.5 is shown with two decimals while the
  // stored value stays the same.
  Enderecamento.Query->AfterOpen = [](data::DataSet& ds) {
    for (const char* c : {"ESTOQUE_MINIMO", "ESTOQUE_MAXIMO"})
      ds.FieldByName(c).SetDisplayFormat("##,###,##0.00");
  };
  ConversaoUnidade.Query->AfterOpen = [](data::DataSet& ds) {
    ds.FieldByName("FATOR_CONVERSAO").SetDisplayFormat("##,##0.0000");
  };
  Enderecamento.Query->AfterScroll = [this](data::DataSet& ds) { q_EnderecamentoAfterScroll(ds); };
  Enderecamento.Query->BeforePost = [this](data::DataSet& ds) { Q_EnderecamentoBeforePost(ds); };
  ConversaoUnidade.Query->BeforePost = [this](data::DataSet& ds) { Q_Conversao_UnidadeBeforePost(ds); };
  Fornecimento.Query->BeforePost = [this](data::DataSet& ds) { Q_FornecimentoBeforePost(ds); };
}

// Moving to another stock row decides whether it may be modified or deleted: only a row with
// PERMISSAO 1 allows it, and an empty list allows neither. The add button is not touched, since it
// does not depend on a row.
void TF_ProdutosDetalhe::q_EnderecamentoAfterScroll(data::DataSet& ds) {
  // In these two cases the buttons keep the state they already have; without the return, a
  // permitted row would enable them again.
  if (!registro_.vPermissaoProdutoPD || vSituacaoAprovacao == "P") return;
  const bool permitida = !ds.IsEmpty() && ds.FieldByName("PERMISSAO").AsInteger() == 1;
  btnModificaAlmoxarifado->SetEnabled(permitida);
  btnExcluiAlmoxarifado->SetEnabled(permitida);
}

// Last check before a stock row is written. It repeats the warehouse and address lookups of the
// dialog because a post can come without the field's exit handler having run. The warehouse is
// tested first, and the address is then searched only within that warehouse.
void TF_ProdutosDetalhe::Q_EnderecamentoBeforePost(data::DataSet& ds) {
  if (ValorDaConsulta("SELECT 1 FROM KAVRO_MAT.V_ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :ALMOXARIFADO "
                      "AND KAVRO.PERMISSAO_EMPRESA(codigo_empresa) = 1",
                      {{"ALMOXARIFADO", ds.FieldByName("CODIGO_ALMOXARIFADO").Value()}})
          .IsClear())
    cadastro::Recusa("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !",
                     ui::MsgType::Error);
  // With the dialog present, the text in its edit control is used, so an address still being typed
  // counts; without a dialog the row's own field is used.
  const std::string endereco = F_Enderecamento != nullptr ? core::Trim(F_Enderecamento->DBEdit2->Text())
                                                          : ds.FieldByName("ENDERECAMENTO").AsString();
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT id_endereco_almoxarifado, NVL(ativo, 1) ativo FROM KAVRO_MAT.ENDERECO_ALMOXARIFADO "
      "WHERE descricao = :DESCRICAO AND codigo_almoxarifado = :ALMOXARIFADO");
  q.ParamByName("DESCRICAO").SetAsString(endereco);
  q.ParamByName("ALMOXARIFADO").SetValue(ds.FieldByName("CODIGO_ALMOXARIFADO").Value());
  q.Open();
  // An address that is not found does not stop the post here. The key is cleared so that the row
  // cannot keep the key of an earlier address.
  if (q.IsEmpty()) {
    ds.FieldByName("ID_ENDERECO_ALMOXARIFADO").Clear();
    return;
  }
  // An inactive address does stop it: the exception leaves the event before the row is posted,
  // after the message has told the user why.
  if (q.FieldByName("ATIVO").AsInteger() == 0) {
    ui::MessageDlg("ATENÇÃO: Endereçamento " + endereco + ", não está ativo no Sistema. Por favor verifique!",
                   ui::MsgType::Error, ui::mbOK);
    if (F_Enderecamento != nullptr) FocaSePossivel(F_Enderecamento->DBEdit2);
    throw core::EAbort();
  }
  ds.FieldByName("ID_ENDERECO_ALMOXARIFADO").SetValue(q.FieldByName("ID_ENDERECO_ALMOXARIFADO").Value());
}

// An empty factor would be stored as 0 as well, so it is refused like 0.
void TF_ProdutosDetalhe::Q_Conversao_UnidadeBeforePost(data::DataSet& ds) {
  // The text column is derived from the flag on each post, so the grid's "Padrão" column follows
  // it: 1 gives "Sim" and any other value gives "Não".
  ds.FieldByName("DESCRICAO_DEFAULT")
      .SetAsString(ds.FieldByName("UNIDADE_DEFAULT").AsInteger() == 1 ? "Sim" : "Não");
  if (ds.FieldByName("FATOR_CONVERSAO").AsFloat() == 0) {
    ui::App().MessageBox("Atenção! O Fator de Conversão tem que ser maior que zero", "Atenção",
                         ui::MB_ICONWARNING);
    throw core::EAbort();
  }
}

// Refuses a second row with the same material, supplier and supplier's item code. The row's own
// sequence number is excluded so that saving it again is not taken for a duplicate: if sequence 3
// already holds the combination, posting 3 passes and posting 4 is refused. ROWNUM = 1 is enough
// because only the existence of such a row matters.
void TF_ProdutosDetalhe::Q_FornecimentoBeforePost(data::DataSet& ds) {
  if (!ValorDaConsulta("SELECT 1 FROM KAVRO_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = :MATERIAL "
                       "AND CODIGO_FORNECEDOR = :FORNECEDOR AND CODIGO_MATERIAL_FORNECEDOR = :ITEM "
                       "AND SEQUENCIAL_MATERIAL_FORNECEDOR <> :SEQUENCIAL AND ROWNUM = 1",
                       {{"MATERIAL", ds.FieldByName("CODIGO_MATERIAL").Value()},
                        {"FORNECEDOR", ds.FieldByName("CODIGO_FORNECEDOR").Value()},
                        {"ITEM", ds.FieldByName("CODIGO_MATERIAL_FORNECEDOR").Value()},
                        {"SEQUENCIAL", ds.FieldByName("SEQUENCIAL_MATERIAL_FORNECEDOR").Value()}})
           .IsClear())
    cadastro::Recusa("Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!",
                     ui::MsgType::Error);
}

// The radio also clicks when a row is merely shown; only a choice made on
// the form (the row then being edited) is checked.
void TF_ProdutosDetalhe::rgApuracaoExpedicaoClick(ui::Component*) {
  data::Query& p = Produto();
  if (!Visible() || (!p.Editing())) return;
  const core::Variant sequencial = p.FieldByName("SEQUENCIAL_PRODUTO").Value();
  // Counts the product both as the composed product and as a component of another one; either role
  // is enough to block the choice below.
  const double composicoes =
      ValorDaConsulta(
          "SELECT COUNT(*) FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = :PRODUTO "
          "OR SEQUENCIAL_PRODUTO_FILHO = :PRODUTO",
          {{"PRODUTO", sequencial}})
          .AsFloat();
  // Index 0 is the option the message calls "Por etiquetas"; the other options are accepted
  // whatever the count is.
  if (composicoes > 0 && rgApuracaoQuantidadeExpedida->ItemIndex() == 0)
    throw core::Exception(
        "Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por etiquetas\" "
        "lidas o "
        "produto não deve fazer parte de nenhuma composição.");
}

// Runs in two parts: the enabled state and colour of the chamber and address fields always follow
// the box, while the row's data is touched only when the box is off and the product is being
// edited.
void TF_ProdutosDetalhe::chkEnderecarClick(ui::Component*) {
  const bool marcado = chkEnderecar->Checked();
  for (const char* nome : {"edtCamara", "edtEnderecoAlmoxarifado"}) {
    // The field may be registered as a code field or exist only as a plain control, so both places
    // are searched; a name found in neither is skipped.
    if (ui::DBEdit* e = CampoCodigo(nome) != nullptr ? CampoCodigo(nome) : Find<ui::DBEdit>(nome)) {
      e->SetEnabled(marcado);
      e->SetColor(marcado ? ui::clWindow : ui::clBtnFace);
    }
    if (ui::SpeedButton* b = BotaoCodigo(nome)) b->SetEnabled(marcado);
  }
  data::Query& p = Produto();
  // Showing a product whose box is off must not alter it, so clearing needs an edit in progress.
  // Columns missing from the dataset are skipped by the FindField test.
  if (marcado || (!p.Editing())) return;
  // The row stores the chamber by its key: the key goes with its code.
  for (const char* c : {"CODIGO_CAMARA", "ID_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO",
                        "DESCRICAO_ENDERECO", "CODIGO_ENDERECO"})
    if (data::Field* f = p.FindField(c)) f->Clear();
}
