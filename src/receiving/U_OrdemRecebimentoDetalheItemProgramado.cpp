/*
 * Edits one product item of a receiving order in a dialog bound to the detail form's item query.
 * FormShow fits the controls to the order type and to viewing or editing; after that the product
 * code drives the work. Leaving the code field, or choosing in the finder, applies the product's
 * own rules, then looks the product up under a condition set by the order type and copies its
 * columns into the row. vCodigoProdutoOLD holds the last code handled, and a refused lookup
 * empties it so the same code is checked again. The detail form must already be open.
 */
#include "receiving/U_OrdemRecebimentoDetalheItemProgramado.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/ui/Keys.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

// Does not own the dialog: the detail form's button handlers assign and free it, and the
// destructor resets it.
TF_OrdemRecebimentoDetalheItemProgramado* F_OrdemRecebimentoDetalheItemProgramado = nullptr;

using recebimento::Aviso;
using recebimento::CorEdicao;
using recebimento::Erro;
using recebimento::Inteiro;

namespace {

//! The header: the list's MainTable, as the open detail form has it.
data::Query& Cabecalho() { return *F_OrdemRecebimentoDetalhe->Lista().cabecalho; }
std::string TipoCabecalho() { return core::Trim(Cabecalho().FieldByName("TIPO_RECEPCAO").AsString()); }

// Shown when ValidaProdutoPesoPadraoAutomatico returns true on a type C order whose entry mode is
// neither P nor M.
const char* const kProdutoPesoPadraoAutomatico =
    "Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma forma "
    "diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, verifique!";
// The opposite case: the entry mode is P and VerificaFormaEntradaPesoPadrao returns true, which
// the callers take as a refusal.
const char* const kProdutoNaoPesoPadrao =
    "Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações Complementares no "
    "Cadastro do Produto. Por favor, verifique!";

// Products shipped on an outgoing note, through its order's items and their lots.
const char* const kSqlProdutoNotaSaida =
    "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, P.PERMITE_PESO_PADRAO, P.MOVIMENTACAO_PRODUCAO,\n"
    "       P.FORMA_MOVIMENTACAO, P.FORMA_RECEBIMENTO, P.IMPRIMIR_ETIQUETA_PRODUTO\n"
    "  FROM KAVRO_VEN.PRODUTO P\n"
    " WHERE P.CODIGO_PRODUTO = :codigo_produto\n"
    "   AND P.MOVIMENTACAO_PRODUCAO = 'A'\n"
    "   AND EXISTS (SELECT 1 FROM KAVRO_MAT.NOTA_SAIDA NS\n"
    "                INNER JOIN KAVRO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "                INNER JOIN KAVRO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n"
    "                INNER JOIN KAVRO_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "                WHERE NS.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
    "                  AND IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)";

}  // namespace

// Builds the controls on one panel, binds them to the detail form's item data source and connects
// the handlers last. F_OrdemRecebimentoDetalhe is dereferenced straight away, so it must be set
// before this dialog is created.
TF_OrdemRecebimentoDetalheItemProgramado::TF_OrdemRecebimentoDetalheItemProgramado(ui::Component* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalheItemProgramado");
  SetCaption("Detalhe Ordem de Recebimento Itens Programados");
  data::DataSource* ds = F_OrdemRecebimentoDetalhe->DS_RecepcaoItemProgramado;
  auto* painel = ui::New<ui::Panel>(this, "Panel_Item");
  painel->SetParent(this);
  painel->SetAlign(ui::Align::Client);
  // Item() and the handler assignments further down go through Campos, so it has to exist before
  // them.
  Campos = std::make_unique<recebimento::TCamposItem>(this, painel, ds, recebimento::TVarianteItem::ItemProgramado);
  DBEdt_DataRecepcao = ui::New<ui::DBDateEdit>(this, "DBEdt_DataRecepcao");
  DBEdt_DataRecepcao->SetParent(painel);
  DBEdt_DataRecepcao->SetDataSource(ds);
  DBEdt_DataRecepcao->SetDataField("DATA_RECEPCAO");
  DBEdt_CodigoProduto = ui::New<ui::DBEdit>(this, "DBEdt_CodigoProduto");
  DBEdt_CodigoProduto->SetParent(painel);
  DBEdt_CodigoProduto->SetDataSource(ds);
  DBEdt_CodigoProduto->SetDataField("CODIGO_PRODUTO");
  Btn_Produto = ui::New<ui::SpeedButton>(this, "Btn_Produto");
  Btn_Produto->SetParent(painel);
  DBText_DescricaoProduto = ui::New<ui::DBText>(this, "DBText_DescricaoProduto");
  DBText_DescricaoProduto->SetParent(painel);
  DBText_DescricaoProduto->SetDataSource(ds);
  DBText_DescricaoProduto->SetDataField("DESCRICAO_PRODUTO");
  chkIgnorarPesoPadrao = ui::New<ui::DBCheckBox>(this, "chkIgnorarPesoPadrao");
  chkIgnorarPesoPadrao->SetParent(painel);
  chkIgnorarPesoPadrao->SetCaption("Ignorar Peso Padrão do Produto");
  chkIgnorarPesoPadrao->SetDataSource(ds);
  chkIgnorarPesoPadrao->SetDataField("IGNORAR_PESO_PADRAO");
  chkIgnorarPesoPadrao->SetValueChecked("1");
  // The same 0 that LimpaDadosProduto and PreencheProduto store when they withdraw the exemption.
  chkIgnorarPesoPadrao->SetValueUnchecked("0");

  Btn_Produto->OnClick = [this](ui::Component* s) { Btn_ProdutoClick(s); };
  DBEdt_CodigoProduto->OnExit = [this](ui::Component* s) { DBEdt_CodigoProdutoExit(s); };
  // F3 is a shortcut for the finder button. It tests Enabled() because FormShow disables the
  // button when the item is only viewed, and the key must not get round that.
  DBEdt_CodigoProduto->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
    if (key == ui::VK_F3 && Btn_Produto->Enabled()) Btn_Produto->Click();
  };
  Campos->rgFormaEntrada->OnClick = [this](ui::Component* s) { rgFormaEntradaClick(s); };
  Campos->DBCkBImprimeEtiqueta->OnClick = [this](ui::Component* s) { DBCkBImprimeEtiquetaClick(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnActivate = [this](ui::Component* s) { FormActivate(s); };
}

TF_OrdemRecebimentoDetalheItemProgramado::~TF_OrdemRecebimentoDetalheItemProgramado() {
  // Compared with this so that destroying one instance does not clear the pointer to another.
  if (F_OrdemRecebimentoDetalheItemProgramado == this) F_OrdemRecebimentoDetalheItemProgramado = nullptr;
  // Members are destroyed after the destructor body, so the child controls go while Campos is
  // still whole.
  DestroyComponents();
}

// The row being edited, reached through the shared fields so that both work on the same dataset.
data::DataSet& TF_OrdemRecebimentoDetalheItemProgramado::Item() const { return Campos->Item(); }

// Limits products to those whose material is on the order's purchase order. The text
// p.CODIGO_MATERIAL is also what DBEdt_CodigoProdutoExit searches for and replaces, so a change of
// alias or spelling here must be made there too.
std::string TF_OrdemRecebimentoDetalheItemProgramado::CondicaoOrdemCompra() const {
  const data::Query& c = Cabecalho();
  return "EXISTS (SELECT 1 FROM KAVRO_MAT.ITEM_COMPRA IC WHERE IC.CODIGO_MATERIAL = p.CODIGO_MATERIAL"
         " AND IC.ANO_ORDEM_COMPRA = " +
         Inteiro(c.FieldByName("ANO_ORDEM_COMPRA").Value()) +
         " AND IC.NUMERO_ORDEM_COMPRA = " + Inteiro(c.FieldByName("NUMERO_ORDEM_COMPRA").Value()) + ")";
}

// --- Show and activation -----------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalheItemProgramado::FormShow(ui::Component* sender) {
  // Runs the base form's step first, then narrows the controls by order type, by state and by
  // supplier. Later steps override earlier ones, so their order decides what ends up enabled.
  recebimento::TCamposItem& f = *Campos;
  data::DataSet& d = Item();
  TF_DetailGrid5::FormShow(sender);
  // A transfer (type I) is entered by hand, without weighing category or hooks.
  if (TipoCabecalho() == "I") {
    // The row can be written only in edit or insert state; while viewing, the stored entry mode
    // stays as it is.
    if (d.Editing()) d.FieldByName("FORMA_ENTRADA").SetAsString("M");
    f.rgFormaEntrada->SetEnabled(false);
    f.DBEdt_CategoriaPesagem->SetEnabled(false);
    f.DBEdt_CategoriaPesagem->SetColor(CorEdicao(false));
    f.Btn_CategoriaPesagem->SetEnabled(false);
    if (f.DBCkBGancheira->Checked()) f.DBCkBGancheira->SetChecked(false);
    f.DBCkBGancheira->SetEnabled(false);
    f.DBEdt_QuantidadeGancheira->SetEnabled(false);
  }
  f.RegraAlmoxarifadoPadrao();
  // Viewing disables every field; editing adapts them to the stock type and entry mode.
  if (d.State() == data::dsBrowse) {
    DBEdt_CodigoProduto->SetEnabled(false);
    DBEdt_CodigoProduto->SetColor(CorEdicao(false));
    // Read back from the field just disabled, so the calls below receive false.
    const bool estado = DBEdt_CodigoProduto->Enabled();
    f.HabilitaTodos(estado);
    Btn_Produto->SetEnabled(estado);
    chkIgnorarPesoPadrao->SetEnabled(estado);
    DBEdt_DataRecepcao->SetEnabled(estado);
    f.rgFormaEntrada->SetEnabled(estado && TipoCabecalho() != "I");
  } else {
    // Stock type P is the one for which ConfereDadosRecepcao demands a production order at
    // posting, so its fields are opened for it here.
    f.HabilitaOrdemProducao(d.FieldByName("TIPO_ESTOQUE").AsString() == "P");
    f.AjustaFormaEntrada(d.FieldByName("FORMA_ENTRADA").AsString());
  }
  // Starting from the stored code means that leaving the field unchanged does not repeat the
  // lookup.
  vCodigoProdutoOLD = d.FieldByName("CODIGO_PRODUTO").AsString();
  // "Ignorar peso padrão" only for a product of standard weight, shown when the company allows it.
  chkIgnorarPesoPadrao->SetEnabled(d.FieldByName("PERMITE_PESO_PADRAO").AsInteger() == 1 &&
                                   DBEdt_CodigoProduto->Enabled());
  // Visibility depends on the company parameter alone, apart from the enabling above: the box can
  // be visible yet disabled for a product without standard weight.
  chkIgnorarPesoPadrao->SetVisible(
      recebimento::ParametroDaEmpresa(*F_OrdemRecebimentoDetalhe->Lista().parametros, "PERMITE_REC_PROD_PESO_PADRAO") == 1);
  // A supplier read by the reader fixes the entry mode. Viewing keeps the entry mode as stored and the group disabled: selecting in it
  // would put the item of a released or closed order into edit.
  const bool leitor = F_OrdemRecebimentoDetalhe->VerificaFormaRecepcaoFornecedor();
  if (d.State() == data::dsBrowse) return;
  if (leitor) {
    // Index 0 is the same choice AplicaRegrasProduto makes for reception form EI.
    f.rgFormaEntrada->SetItemIndex(0);
    f.rgFormaEntrada->SetEnabled(false);
  } else {
    f.rgFormaEntrada->SetEnabled(true);
  }
}

// Applies the product's rules again on activation, since they also depend on the order's
// "Paletizar". A new item without a code passes through untouched.
void TF_OrdemRecebimentoDetalheItemProgramado::FormActivate(ui::Component* sender) {
  TF_DetailGrid5::FormActivate(sender);
  AplicaRegrasProduto(Item().FieldByName("CODIGO_PRODUTO").AsString());
}

// --- Entry mode and label ----------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalheItemProgramado::rgFormaEntradaClick(ui::Component*) {
  // Adapts the dependent fields to the chosen mode, then stores it. Edit() comes before the write
  // because a row in browse state does not accept field values.
  const std::string forma = Campos->rgFormaEntrada->Value();
  Campos->AjustaFormaEntrada(forma);
  data::DataSet& d = Item();
  if (!d.Editing()) d.Edit();
  d.FieldByName("FORMA_ENTRADA").SetAsString(forma);
}

// Stores the tick as 1 or 0; at posting, a product marked for label printing is refused unless
// this value is 1. While viewing, the row stays unchanged.
void TF_OrdemRecebimentoDetalheItemProgramado::DBCkBImprimeEtiquetaClick(ui::Component*) {
  data::DataSet& d = Item();
  if (d.Editing())
    d.FieldByName("IMPRIMIR_ETIQUETA").SetAsInteger(Campos->DBCkBImprimeEtiqueta->Checked() ? 1 : 0);
}

// --- Product ------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalheItemProgramado::Btn_ProdutoClick(ui::Component*) {
  // Opens the finder with a list that follows the order type, then hands the chosen code to the
  // same checks as a typed one.
  FocaSePossivel(DBEdt_CodigoProduto);
  const std::string tipo = TipoCabecalho();
  std::string sql;
  if (tipo == "I") {
    sql = "SELECT p.DESCRICAO_FATURAMENTO \"Produto\", p.CODIGO_PRODUTO \"Código\" FROM KAVRO_VEN.PRODUTO p\n"
          " WHERE p.MOVIMENTACAO_PRODUCAO = 'A'\n   AND " +
          CondicaoOrdemCompra();
  } else if (tipo == "N") {
    // Type N offers products dispatched on the order's outgoing note. The joins repeat those of
    // kSqlProdutoNotaSaida and must stay in step with them, or the finder would list products that
    // the exit handler then refuses.
    sql = "SELECT P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Produto\" FROM KAVRO_VEN.PRODUTO P\n"
          " WHERE P.MOVIMENTACAO_PRODUCAO = 'A'\n"
          "   AND EXISTS (SELECT 1 FROM KAVRO_MAT.NOTA_SAIDA NS\n"
          "                INNER JOIN KAVRO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
          "                INNER JOIN KAVRO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n"
          "                INNER JOIN KAVRO_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
          "                WHERE NS.SEQUENCIAL_NOTA_SAIDA = " +
          Inteiro(Cabecalho().FieldByName("SEQUENCIAL_NOTA_SAIDA").Value()) +
          "\n                  AND IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)";
  } else {
    sql = "SELECT DESCRICAO_FATURAMENTO \"Produto\", CODIGO_PRODUTO \"Código\" FROM KAVRO_VEN.PRODUTO\n"
          " WHERE MOVIMENTACAO_PRODUCAO = 'A'";
  }
  const core::Variant valor = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, "");
  // Nothing was chosen: the row and its product stay as they were.
  if (valor.IsClear()) return;
  Item().FieldByName("CODIGO_PRODUTO").SetValue(valor);
  // Setting the field from code does not leave the control, so the exit handler is called by hand
  // to check the code and fill the product's data.
  DBEdt_CodigoProdutoExit(DBEdt_CodigoProduto);
}

// Empties what was copied from the product but leaves CODIGO_PRODUTO to the caller. With
// SEQUENCIAL_PRODUTO null, the item cannot be posted, even where a refused code is still on
// screen.
void TF_OrdemRecebimentoDetalheItemProgramado::LimpaDadosProduto() {
  data::DataSet& d = Item();
  for (const char* c : {"SEQUENCIAL_PRODUTO", "DESCRICAO_PRODUTO", "PERMITE_PESO_PADRAO", "MOVIMENTACAO_PRODUCAO",
                        "FORMA_MOVIMENTACAO", "FORMA_RECEBIMENTO"})
    d.FieldByName(c).Clear();
  d.FieldByName("IGNORAR_PESO_PADRAO").SetAsInteger(0);
}

// Copies the product into the row from whichever source valor reads, a BuscaRegistro result or an
// open query. DESCRICAO is handled apart because the item calls it DESCRICAO_PRODUTO; the other
// columns have the same name on both sides.
void TF_OrdemRecebimentoDetalheItemProgramado::PreencheProduto(
    const std::function<core::Variant(const char*)>& valor) {
  data::DataSet& d = Item();
  d.FieldByName("DESCRICAO_PRODUTO").SetValue(valor("DESCRICAO"));
  for (const char* c : {"SEQUENCIAL_PRODUTO", "PERMITE_PESO_PADRAO", "MOVIMENTACAO_PRODUCAO", "FORMA_MOVIMENTACAO",
                        "FORMA_RECEBIMENTO"}) {
    const core::Variant v = valor(c);
    // An empty text is stored as null, so that later IsNull tests see the column as missing.
    if (v.IsClear() || v.AsString().empty())
      d.FieldByName(c).Clear();
    else
      d.FieldByName(c).SetValue(v);
  }
  const bool ignora = d.FieldByName("PERMITE_PESO_PADRAO").AsInteger() == 1 && DBEdt_CodigoProduto->Enabled();
  chkIgnorarPesoPadrao->SetEnabled(ignora);
  // Drops an exemption ticked for the previous product when the new one does not permit it.
  if (!ignora) d.FieldByName("IGNORAR_PESO_PADRAO").SetAsInteger(0);
}

// Checks the code in stages: the product's rules, the standard-weight rules, then the lookup for
// the order type. A refusal in the last two empties vCodigoProdutoOLD, so leaving the field again
// with the same code repeats the check instead of returning early.
void TF_OrdemRecebimentoDetalheItemProgramado::DBEdt_CodigoProdutoExit(ui::Component*) {
  data::DataSet& d = Item();
  if (!d.Editing()) return;
  // An emptied code clears the product's data.
  if (core::Trim(DBEdt_CodigoProduto->Text()).empty() && d.FieldByName("CODIGO_PRODUTO").IsNull()) {
    d.FieldByName("CODIGO_PRODUTO").Clear();
    LimpaDadosProduto();
  }
  // The product's rules; the rest only when the code changed.
  const std::string codigo = d.FieldByName("CODIGO_PRODUTO").AsString();
  // Comes before the entry mode is read below, because it may change FORMA_ENTRADA: a product with
  // form BA turns a manual item into a scale one, and the checks must see the new mode. It may
  // also raise EAbort, which skips the rest.
  AplicaRegrasProduto(codigo);
  if (codigo == vCodigoProdutoOLD) return;
  vCodigoProdutoOLD = codigo;
  // Off until PreencheProduto finds that the new product permits standard weight.
  chkIgnorarPesoPadrao->SetEnabled(false);
  if (d.FieldByName("CODIGO_PRODUTO").IsNull()) return;
  // A purchase by reader or scale refuses a product of automatic standard weight.
  const std::string forma = d.FieldByName("FORMA_ENTRADA").AsString();
  const std::string tipo = TipoCabecalho();
  // In practice this concerns modes such as L and B. The code stays in the field after the
  // refusal, but the product's data is cleared, so the item cannot be posted.
  if (forma != "P" && forma != "M" && tipo == "C" &&
      F_OrdemRecebimentoDetalhe->ValidaProdutoPesoPadraoAutomatico(codigo)) {
    Aviso(kProdutoPesoPadraoAutomatico);
    FocaSePossivel(DBEdt_CodigoProduto);
    vCodigoProdutoOLD.clear();
    LimpaDadosProduto();
    return;
  }
  if (tipo != "N") {
    // Standard weight needs a product of standard weight; then the product is read.
    if (forma == "P" && F_OrdemRecebimentoDetalhe->VerificaFormaEntradaPesoPadrao(codigo)) {
      Aviso(kProdutoNaoPesoPadrao);
      vCodigoProdutoOLD.clear();
      LimpaDadosProduto();
      FocaSePossivel(DBEdt_CodigoProduto);
      return;
    }
    const std::string condicao =
        tipo == "I" ? "MOVIMENTACAO_PRODUCAO = 'A' AND " + [this] {
          std::string c = CondicaoOrdemCompra();
          // BuscaRegistro reads KAVRO_VEN.PRODUTO without an alias.
          return core::StringReplace(c, "p.CODIGO_MATERIAL", "KAVRO_VEN.PRODUTO.CODIGO_MATERIAL");
        }()
                    : std::string("MOVIMENTACAO_PRODUCAO = 'A'");
    // A null result covers an unknown code, an inactive product and, for type I, a product outside
    // the purchase order; the same message answers them.
    std::unique_ptr<data::Params> p = BuscaRegistro(
        "KAVRO_VEN.PRODUTO",
        "DESCRICAO, SEQUENCIAL_PRODUTO, PERMITE_PESO_PADRAO, MOVIMENTACAO_PRODUCAO, FORMA_MOVIMENTACAO, FORMA_RECEBIMENTO",
        "CODIGO_PRODUTO", condicao, d.FieldByName("CODIGO_PRODUTO").Value());
    if (p != nullptr) {
      PreencheProduto([&p](const char* c) { return p->ParamByName(c).Value(); });
    } else {
      Aviso("Produto Não Localizado ou não Cadastrado. Por favor, verifique!");
      vCodigoProdutoOLD.clear();
      // Here the code itself is cleared too, unlike the other refusals in this method, which leave
      // it to be corrected.
      d.FieldByName("CODIGO_PRODUTO").Clear();
      LimpaDadosProduto();
      FocaSePossivel(DBEdt_CodigoProduto);
    }
    return;
  }
  // Type N: the product must have been dispatched on the order's outgoing document.
  const data::Query& c = Cabecalho();
  // Without a note number there is nothing to look the product up in, so this is refused before
  // the query runs.
  if (c.FieldByName("NOTA_SAIDA").IsNull() || c.FieldByName("NOTA_SAIDA").AsString().empty()) {
    Aviso("ATENÇÃO! É necessário informar o Número do Documento. Por favor, verifique!");
    vCodigoProdutoOLD.clear();
    LimpaDadosProduto();
    return;
  }
  data::Query q("Data_Base");
  // The EXISTS gives one row per matching product however many items or lots the note has. An
  // order item without a lot does not count as dispatched.
  q.SQL().SetText(kSqlProdutoNotaSaida);
  q.ParamByName("codigo_produto").SetValue(d.FieldByName("CODIGO_PRODUTO").Value());
  q.ParamByName("sequencial_nota_saida").SetValue(c.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value());
  q.Open();
  if (q.IsEmpty()) {
    Aviso("O Produto informado não foi expedido no documento " + c.FieldByName("NOTA_SAIDA").AsString() +
          ". Por favor, verifique!");
    vCodigoProdutoOLD.clear();
    LimpaDadosProduto();
    return;
  }
  PreencheProduto([&q](const char* c) { return q.FieldByName(c).Value(); });
}

// Reads the product's settings afresh and imposes them on the item and, for entry mode and
// palletizing, on the order. Raises EAbort when mandatory palletizing is not met; an empty code
// does nothing.
void TF_OrdemRecebimentoDetalheItemProgramado::AplicaRegrasProduto(const std::string& codigoProduto) {
  if (core::Trim(codigoProduto).empty()) return;
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT IMPRIMIR_ETIQUETA_PRODUTO, PALETIZACAO_OBRIGATORIA, FORMA_RECEBIMENTO FROM KAVRO_VEN.PRODUTO\n"
      " WHERE CODIGO_PRODUTO = :codigo_produto");
  q.ParamByName("codigo_produto").SetAsString(codigoProduto);
  q.Open();
  const std::string imprime = core::Trim(q.FieldByName("IMPRIMIR_ETIQUETA_PRODUTO").AsString());
  const std::string paletizacao = core::Trim(q.FieldByName("PALETIZACAO_OBRIGATORIA").AsString());
  const std::string forma = core::Trim(q.FieldByName("FORMA_RECEBIMENTO").AsString());
  TF_OrdemRecebimentoDetalhe& detalhe = *F_OrdemRecebimentoDetalhe;
  data::DataSet& d = Item();
  // Mandatory palletizing needs the order's "Paletizar".
  if (paletizacao == "1" && !detalhe.DBCkBPaletizar->Checked()) {
    Erro("Atenção! O produto selecionado está marcado como \"Paletização Obrigatória\" no cadastro. Por Favor "
         "Verifique!");
    if (d.Editing()) d.FieldByName(DBEdt_CodigoProduto->DataField()).Clear();
    FocaSePossivel(DBEdt_CodigoProduto);
    // EAbort stops the caller without a second message: when the field is left, the product is not
    // looked up.
    throw core::EAbort();
  }
  // Viewing (activation of a read-only dialog): the rules change neither the item nor
  // the order.
  if (!d.Editing()) return;
  Campos->DBCkBImprimeEtiqueta->SetChecked(imprime == "1");
  // The product's reception form picks the entry mode of the item and of the order.
  data::Query& c = Cabecalho();
  // Selects the mode on both forms and writes the two fields itself, each only if its dataset is
  // being edited. Item and order therefore move together.
  auto seleciona = [&](int indice) {
    Campos->rgFormaEntrada->SetItemIndex(indice);
    detalhe.rgFormaEntrada->SetItemIndex(indice);
    const std::string valor = Campos->rgFormaEntrada->Value();
    if (d.Editing()) d.FieldByName("FORMA_ENTRADA").SetAsString(valor);
    if (c.Editing()) c.FieldByName("FORMA_ENTRADA").SetAsString(valor);
  };
  // EI picks index 0, BA index 1, and SE, EL and EP index 2, in line with the modes L, B and M
  // that kRegrasFormaRecebimento demands at posting. Another value leaves the mode alone.
  if (forma == "EI") {
    seleciona(0);
  } else if (forma == "BA") {
    seleciona(1);
  } else if (forma == "SE") {
    seleciona(2);
    // SE means no label, and posting refuses it while the order is palletized, so both are
    // switched off here.
    Campos->DBCkBImprimeEtiqueta->SetChecked(false);
    Campos->DBCkBImprimeEtiqueta->SetEnabled(false);
    detalhe.DBCkBPaletizar->SetChecked(false);
    if (c.Editing()) c.FieldByName("PALETIZAR").SetAsInteger(0);
  } else if (forma == "EL") {
    seleciona(2);
  } else if (forma == "EP") {
    // A missing "Paletizar" is only reported here; the refusal comes at posting, while the item's
    // PALETIZAR is 0.
    seleciona(2);
    if (!detalhe.DBCkBPaletizar->Checked())
      Erro("O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório selecionar \"Paletizar\" "
           "na Ordem de Recebimento!");
  }
  // Comes last so that the description matches the mode finally selected.
  if (d.Editing()) d.FieldByName("DESCRICAO_FORMA_ENTRADA").SetAsString(Campos->LegendaFormaSelecionada());
}
