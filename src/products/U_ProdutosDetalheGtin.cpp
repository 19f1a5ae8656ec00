// The main barcode and the GTIN codes of the product detail form: the
// barcode of a new product built from the company's EAN contract, the GTIN
// rows' checks by standard and the buttons of the GTIN grid.
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheGuiaEan13.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

//! The GTIN standards with a fixed length; any other one ("UI") takes anything.
struct TPadraoGtin {
  // Compared as text with the row's PADRAO field, so it must match the CODIGO values of the
  // dialog's Q_padrao list.
  const char* padrao;
  int tamanho;
  const char* nome;  //!< as the messages name it
};

// "UI" has no entry here on purpose: a standard that matches no entry passes Q_EAN13BeforePost
// without a length or digit check.
const TPadraoGtin kPadroes[] = {
    {"8", 8, "GTIN-08"}, {"12", 12, "GTIN-12"}, {"13", 13, "GTIN-13"}, {"14", 14, "GTIN-14"}};

}  // namespace

// Relies on btnAddGtin, pnlBotoesGtin, pnlCodigoBarraPrincipal, tabGtin and tabMovimentacao
// existing already; the other controls of the page are created here, and btnAddGtin only gets its
// caption.
void TF_ProdutosDetalhe::CriaAbaGtin() {
  auto* rotulo = ui::New<ui::Label>(this, "lblCodigoBarraPrincipal");
  rotulo->SetParent(pnlCodigoBarraPrincipal);
  rotulo->SetCaption("Código Barras Principal");
  btnAddGtin->SetCaption("Adicionar");
  btnAlteraGtin = ui::New<ui::SpeedButton>(this, "btnAlteraGtin");
  btnAlteraGtin->SetParent(pnlBotoesGtin);
  btnAlteraGtin->SetCaption("Modificar");
  btnAlteraGtin->OnClick = [this](ui::Component* s) { btnAlteraGtinClick(s); };
  btnExcluiGtin = ui::New<ui::SpeedButton>(this, "btnExcluiGtin");
  btnExcluiGtin->SetParent(pnlBotoesGtin);
  btnExcluiGtin->SetCaption("Excluir");
  btnExcluiGtin->OnClick = [this](ui::Component* s) { btnExcluiGtinClick(s); };
  grdGTIN = ui::New<ui::DBGrid>(this, "grdGTIN");
  grdGTIN->SetParent(tabGtin);
  grdGTIN->SetAlign(ui::Align::Client);
  grdGTIN->SetDataSource(EAN13.Source);
  // The grid only displays rows; the buttons open F_GuiaEan13 to change them.
  grdGTIN->Options.Editing = false;
  for (auto [campo, titulo] :
       {std::pair{"CODIGO_EMPRESA", "Código Empresa"}, std::pair{"CODIGO_EAN", "Código Barras"},
        std::pair{"EMPRESA", "Empresa"}, std::pair{"DESCRICAO_PADRAO", "Padrão"}})
    grdGTIN->AddColumn(campo, titulo);
  MenuDaGrade(grdGTIN, {{"Adicionar", btnAddGtin}, {"Modificar", btnAlteraGtin}, {"Excluir", btnExcluiGtin}});
  // Hooked to the query rather than to a button, so the checks run on a post whichever control
  // started it.
  EAN13.Query->BeforePost = [this](data::DataSet& ds) { Q_EAN13BeforePost(ds); };

  comboCodigoBarras = ui::New<ui::DBLookupComboBox>(this, "comboCodigoBarras");
  comboCodigoBarras->SetParent(tabMovimentacao);
  comboCodigoBarras->SetDataField("ID_PRODUTO_EAN");
  comboCodigoBarras->SetDataSource(registro_.FonteProduto);
  comboCodigoBarras->ListSource = PadraoCodBar.Source;
  comboCodigoBarras->KeyField = "ID_PRODUTO_EAN";
  comboCodigoBarras->ListField = "DESCRICAO_PADRAO;ID_PRODUTO_EAN;CODIGO_EAN;EMPRESA";
  comboCodigoBarras->OnDropDown = [this](ui::Component* s) { comboCodigoBarrasDropDown(s); };
}

// The list is refreshed at drop-down only under exit rule "CB"; with another rule it keeps the
// rows it already had.
void TF_ProdutosDetalhe::comboCodigoBarrasDropDown(ui::Component*) {
  if (Produto().FieldByName("REGRA_SAIDA").AsString() == "CB") ReabreFilho(*Q_PadraoCodBar());
}

namespace {

//! The GTIN buttons save a product being edited without the child-table
//! check (its first GTIN row is what that check asks for), then run the dialog.
void AcaoGtin(TF_ProdutosDetalhe& d, ui::SpeedButton* botao, char acao) {
  // Tested before the save, so a call made while the button is disabled does not post the product
  // as a side effect.
  if (!botao->Enabled()) return;
  d.GravaProdutoSemValidarFilhos();
  d.AcaoFilho(botao, d.F_GuiaEan13, *d.Q_EAN13(), acao, false);
}

}  // namespace

void TF_ProdutosDetalhe::btnAddGtinClick(ui::Component*) {
  AcaoGtin(*this, btnAddGtin, 'N');
}

void TF_ProdutosDetalhe::btnAlteraGtinClick(ui::Component*) {
  AcaoGtin(*this, btnAlteraGtin, 'A');
}

void TF_ProdutosDetalhe::btnExcluiGtinClick(ui::Component*) {
  AcaoGtin(*this, btnExcluiGtin, 'E');
}

// The database function works out the digit. It comes back as text, ready to be appended to the
// barcode passed in.
std::string TF_ProdutosDetalhe::RetornaDigitoBarcode(int tipo, const std::string& barcode) {
  data::Query q("Data_Base");
  q.SQL().SetText("SELECT KAVRO.GERA_DIGITO_BARCODE(:P_TIPO, :P_BARCODE) DIGITO FROM DUAL");
  q.ParamByName("P_TIPO").SetAsInteger(tipo);
  q.ParamByName("P_BARCODE").SetAsString(barcode);
  q.Open();
  return q.FieldByName("DIGITO").AsString();
}

// Backspace, Enter and Escape pass along with the digits. Empty text gives true as well, so a
// caller that needs a code has to check the length separately, as Q_EAN13BeforePost does.
bool TF_ProdutosDetalhe::SomenteDigitos(const std::string& texto) {
  for (char c : texto)
    if (!((c >= '0' && c <= '9') || c == '\b' || c == '\r' || c == '\x1b')) return false;
  return true;
}

// Does nothing unless VALIDAR_EAN_PRODUTO is 1. The code is the contract whose range covers the
// product code, then three digits of the product code, then the check digit.
void TF_ProdutosDetalhe::GeraCodigoBarras() {
  const core::Variant validar = GetConfiguracao("VALIDAR_EAN_PRODUTO");
  if (validar.IsClear() || validar.AsInteger() != 1) return;
  data::Query& p = Produto();
  // A stored product keeps the bar code it has; one still being inserted gets it built again, even
  // when the field is already filled.
  if (!p.FieldByName("CODIGO_BARRA").IsNull() && p.State() != data::dsInsert) return;
  const double codigo = p.FieldByName("CODIGO_PRODUTO").AsFloat();
  const core::Variant contrato = ValorDaConsulta(
      "SELECT CONTRATO FROM KAVRO_MAT.EAN_HOMOLOGADO WHERE FAIXA_PRODUTO_INICIAL <= :CODIGO "
      "AND FAIXA_PRODUTO_FINAL >= :CODIGO ORDER BY CONTRATO",
      {{"CODIGO", core::Variant(codigo)}});
  if (contrato.IsClear()) {
    ui::MessageDlg("Contrato EAN não encontrado para o código do produto!", ui::MsgType::Information,
                   ui::mbOK);
    // The focus moves before the throw, since nothing after the throw runs. The user has already
    // read the message, and the exception keeps the caller from going on without a bar code.
    FocaSePossivel(DBEdit1->Enabled() ? static_cast<ui::Control*>(DBEdit1) : DBEdit8);
    throw core::EAbort();
  }
  // The "000" mask pads to at least three digits, so the substr below always has three to take: 7
  // gives "007", 12345 gives "345". With a nine-digit contract the base has 12 digits and the
  // check digit is the 13th.
  const std::string item = core::FormatFloat("000", codigo);
  const std::string base = contrato.AsString() + item.substr(item.size() - 3);
  // Fields can be written only in edit or insert state; a product being inserted or edited is left
  // in its state.
  if (p.State() == data::dsBrowse) p.Edit();
  p.FieldByName("CODIGO_BARRA").SetAsString(base + RetornaDigitoBarcode(13, base));
}

// Checks the row against its standard, then fills in the standard's description. The length comes
// first: under "8", "12A" is refused for its length and "1234567A" for its letter.
void TF_ProdutosDetalhe::Q_EAN13BeforePost(data::DataSet& ds) {
  const std::string padrao = ds.FieldByName("PADRAO").AsString();
  const std::string codigo = core::Trim(ds.FieldByName("CODIGO_EAN").AsString());
  for (const TPadraoGtin& g : kPadroes) {
    if (padrao != g.padrao) continue;
    if (core::Length(codigo) != g.tamanho)
      cadastro::Recusa("É necessario que o código de Barras tenha " + std::to_string(g.tamanho) +
                           " caracteres para o padrão " + g.nome + "!",
                       ui::MsgType::Error);
    if (!SomenteDigitos(codigo))
      cadastro::Recusa(std::string("Para padrão ") + g.nome + " é permitido somente números!",
                       ui::MsgType::Error);
  }
  // The grid shows the standard as the dialog's list names it.
  if (F_GuiaEan13 != nullptr && F_GuiaEan13->Q_padrao->Active() &&
      F_GuiaEan13->Q_padrao->Locate("CODIGO", core::Variant(padrao)))
    ds.FieldByName("DESCRICAO_PADRAO").SetValue(F_GuiaEan13->Q_padrao->FieldByName("DESCRICAO").Value());
}
