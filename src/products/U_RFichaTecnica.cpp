/*
 * Drives the technical sheet from choosing a product to previewing, printing or writing a PDF. The
 * constructor builds the controls, queries and both reports; afterwards everything turns on
 * vSequencialProduto, set by a caller or resolved from the typed code. Interactive runs validate
 * first and then handle each ticked box in turn, while gerarPDF handles one layout without
 * dialogs. Both go through PreparaRelatorio, which reopens the data for the current product and
 * picks the main or the fiscal report.
 */
#include "products/U_RFichaTecnica.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

TF_RFichaTecnica* F_RFichaTecnica = nullptr;

namespace {

// Height with the search panel showing; hiding the panel of 49 leaves 217.
constexpr int kAlturaForm = 266;

//! A box of the layout panel and the letter it prints, in the controls' order.
struct CaixaLayout {
  // A pointer to member lets one constant table serve whichever form instance is running.
  ui::CheckBox* TF_RFichaTecnica::*caixa;
  const char* letra;
};
// The order here is the order in which ticked layouts are printed. The letters must agree with
// LetraDoLayout, and "I" is the one PreparaRelatorio sends to the fiscal report.
constexpr CaixaLayout kCaixas[] = {
    {.caixa = &TF_RFichaTecnica::ckbLayoutComercial, .letra = "C"},
    {.caixa = &TF_RFichaTecnica::ckbLayoutExportacao, .letra = "E"},
    {.caixa = &TF_RFichaTecnica::ckbLayoutFabrica, .letra = "F"},
    {.caixa = &TF_RFichaTecnica::ckbLayoutPD, .letra = "P"},
    {.caixa = &TF_RFichaTecnica::ckbLayoutFiscal, .letra = "I"},
};

bool SemProduto(const core::Variant& v) { return v.IsClear() || v.AsFloat() == 0; }

//! The product key as the file name writes it ("184" of 184).
std::string ChaveComoTexto(const core::Variant& v) {
  const double d = v.AsFloat();
  // A whole key is formatted without decimals, so 184.0 gives "184"; a fractional one falls back
  // to the variant's own text.
  if (d == std::floor(d)) return core::FormatFloat("0", d);
  return v.AsString();
}

void RemoveSeExiste(const std::string& caminho) {
  // The error_code overload does not throw for a failed removal, so cleanup inside a catch block
  // cannot replace the error being propagated. A file that does not exist is not an error either.
  std::error_code ignorado;
  std::filesystem::remove(caminho, ignorado);
}

}  // namespace

char LetraDoLayout(TLayoutType layout) {
  switch (layout) {
    case ltComercial: return 'C';
    case ltExportacao: return 'E';
    case ltFabrica: return 'F';
    case ltPD: return 'P';
    case ltFiscal: return 'I';
  }
  // Reached only by a value outside the enumeration, which is treated as the commercial layout.
  return 'C';
}

TF_RFichaTecnica::TF_RFichaTecnica(ui::Component* owner) : TF_Print_Form5(owner) {
  SetName("F_RFichaTecnica");
  SetCaption("Ficha Técnica");
  CriaControles();
  CriaConsultas();
  CriaRelatorio();
  CriaRelatorioFiscal();
  // The base gets a plain pointer; Relatorio keeps the ownership.
  ppRelatorio = Relatorio.get();
  B_Visualiza->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
  // Both buttons share one handler, and ExecutaRelatorio tells them apart by the sender.
  B_Imprime->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
}

TF_RFichaTecnica::~TF_RFichaTecnica() {
  if (F_RFichaTecnica == this) F_RFichaTecnica = nullptr;
  // The derived members, Relatorio among them, are destroyed before the base destructor runs, so
  // the base must not be left holding a pointer to a freed report.
  ppRelatorio = nullptr;
}

void TF_RFichaTecnica::CriaControles() {
  pnlProduto = ui::New<ui::Panel>(this, "pnlProduto");
  pnlProduto->SetParent(this);
  pnlProduto->SetAlign(ui::Align::Top);
  pnlProduto->SetHeight(49);
  lblProduto = ui::New<ui::Label>(this, "lblProduto");
  lblProduto->SetParent(pnlProduto);
  lblProduto->SetCaption("Produto");
  edtProduto = ui::New<TNumEdit>(this, "edtProduto");
  edtProduto->SetParent(pnlProduto);
  edtProduto->SetDecimals(0);
  edtProduto->SetShowSeparator(false);
  edtProduto->OnExit = [this](ui::Component* s) { edtProdutoExit(s); };
  // btnProduto is read when a key is pressed, not when the lambda is made, so creating the button
  // just below is early enough.
  edtProduto->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) { F3ClicaBotao(key, btnProduto); };
  btnProduto = ui::New<ui::SpeedButton>(this, "btnProduto");
  btnProduto->SetParent(pnlProduto);
  btnProduto->OnClick = [this](ui::Component* s) { btnProdutoClick(s); };
  txtProduto = ui::New<ui::Label>(this, "txtProduto");
  txtProduto->SetParent(pnlProduto);

  pnlTipoRelatorio = ui::New<ui::Panel>(this, "pnlTipoRelatorio");
  pnlTipoRelatorio->SetParent(this);
  pnlTipoRelatorio->SetAlign(ui::Align::Client);
  auto caixa = [this](const char* nome, const char* legenda) {
    auto* c = ui::New<ui::CheckBox>(this, nome);
    c->SetParent(pnlTipoRelatorio);
    c->SetCaption(legenda);
    return c;
  };
  ckbLayoutComercial = caixa("ckbLayoutComercial", "Layout Comercial");
  ckbLayoutComercial->SetChecked(true);
  ckbLayoutExportacao = caixa("ckbLayoutExportacao", "Layout Exportação");
  ckbLayoutFabrica = caixa("ckbLayoutFabrica", "Layout Fábrica");
  ckbLayoutPD = caixa("ckbLayoutPD", "Layout P&&D");
  ckbLayoutFiscal = caixa("ckbLayoutFiscal", "Layout Fiscal");
}

// --- Interface -------------------------------------------------------------------------------

void TF_RFichaTecnica::setSequencialProduto(const core::Variant& pSequencialProduto) {
  vSequencialProduto = pSequencialProduto;
}

// Enabling the search discards the current product, and FormCreate does so. A caller that presets
// a product must therefore set it after creation and pass false, which leaves it untouched.
void TF_RFichaTecnica::habilitaPesquisaProduto(bool ativar) {
  pnlProduto->SetVisible(ativar);
  if (ativar) {
    edtProduto->SetValue(0);
    vSequencialProduto = core::Variant(0);
    txtProduto->SetCaption("");
    SetHeight(kAlturaForm);
  } else {
    SetHeight(kAlturaForm - pnlProduto->Height());
  }
}

print::Report& TF_RFichaTecnica::PreparaRelatorio(const std::string& letra) {
  if (letra == "I") {
    Q_ProdutoFiscal->Close();
    Q_ProdutoFiscal->ParamByName("SEQUENCIAL_PRODUTO").SetValue(vSequencialProduto);
    Q_ProdutoFiscal->Open();
    return *ppReportFiscal;
  }
  // Closing before binding makes the query run again for the new product and company instead of
  // keeping the rows of the previous run.
  Q_ProdutoPrincipal->Close();
  Q_ProdutoPrincipal->ParamByName("CODIGO_EMPRESA").SetValue(GetEmpresaAtual());
  Q_ProdutoPrincipal->ParamByName("SEQUENCIAL_PRODUTO").SetValue(vSequencialProduto);
  Q_ProdutoPrincipal->Open();
  return *Relatorio;
}

std::string TF_RFichaTecnica::gerarPDF(const core::Variant& pSequencialProduto, TLayoutType layout) {
  setSequencialProduto(pSequencialProduto);
  const std::string letra(1, LetraDoLayout(layout));
  // The folder first: without it nothing may be written anywhere else.
  const std::string pasta = core::CurrentEnv().TempFolder();
  // Key 184 gives "Produto184.pdf", written first as "Produto184.pdf.part". The names are built
  // outside the try block because the cleanup needs them. All layouts of a product share the name,
  // so a later call replaces the earlier layout's file.
  const std::string arquivo = pasta + "/Produto" + ChaveComoTexto(pSequencialProduto) + ".pdf";
  const std::string parcial = arquivo + ".part";
  try {
    print::Report& relatorio = PreparaRelatorio(letra);
    if (layout != ltFiscal) {
      tipoRelatorio = letra;
      // Must follow PreparaRelatorio, because the layout is built from the current row of
      // Q_ProdutoPrincipal. The fiscal report has no such step.
      ConfiguraLayout(letra);
    }
    relatorio.AllowPrintToFile = true;
    relatorio.ShowPrintDialog = false;
    relatorio.Device = print::DeviceType::PdfFile;
    relatorio.OutputFileName = parcial;
    relatorio.Print();
    // Renaming within one folder puts the finished file in place of an earlier one; until then the
    // final name never refers to a half-written report.
    std::filesystem::rename(parcial, arquivo);
    relatorio.OutputFileName = arquivo;
    return relatorio.OutputFileName;
  } catch (...) {
    RemoveSeExiste(parcial);
    // An earlier PDF of the same product goes too, so a failed run cannot pass off an old sheet as
    // the new one.
    RemoveSeExiste(arquivo);
    throw;
  }
}

// --- Interactive print -----------------------------------------------------------------------

void TF_RFichaTecnica::ValidaProdutoInformado() {
  if (SemProduto(vSequencialProduto))
    cadastro::Recusa("Atenção! É necessário informar um produto. Por favor verifique!", ui::MsgType::Warning);
}

void TF_RFichaTecnica::ValidaLayoutSelecionado() {
  for (const CaixaLayout& c : kCaixas)
    if ((this->*c.caixa)->Checked()) return;
  // Recusa raises after its warning, so B_VisualizaClick does not go on to its loop.
  cadastro::Recusa("Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!",
                   ui::MsgType::Warning);
}

void TF_RFichaTecnica::B_VisualizaClick(ui::Component* sender) {
  ValidaProdutoInformado();
  ValidaLayoutSelecionado();
  tipoRelatorio.clear();
  // With the commercial and fiscal boxes ticked, this runs "C" on the main report and then "I" on
  // the fiscal one. An exception in one run ends the loop, and the remaining layouts are not
  // printed.
  for (const CaixaLayout& c : kCaixas) {
    if (!(this->*c.caixa)->Checked()) continue;
    tipoRelatorio = c.letra;
    ExecutaRelatorio(sender, PreparaRelatorio(tipoRelatorio));
  }
}

void TF_RFichaTecnica::ExecutaRelatorio(ui::Component* sender, print::Report& relatorio) {
  // The report objects are reused between runs, gerarPDF's included, so the device is set again
  // each time.
  if (sender == B_Imprime) {
    relatorio.Device = print::DeviceType::Printer;
    relatorio.ShowPrintDialog = true;
    relatorio.Print();
    return;
  }
  relatorio.Device = print::DeviceType::Screen;
  relatorio.AllowPrintToFile = true;
  Preview(sender, relatorio);
}

// --- Product search --------------------------------------------------------------------------

void TF_RFichaTecnica::btnProdutoClick(ui::Component* sender) {
  if (!btnProduto->Enabled()) return;
  edtProduto->SetFocus();
  const core::Variant escolhido = F_PesquisaGlobal5->Open(
      "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\"\n"
      "  FROM KAVRO_VEN.PRODUTO P\n"
      " ORDER BY P.DESCRICAO",
      1, 2, 3, pgWordSearch, "");
  if (escolhido.IsClear()) return;
  edtProduto->SetValue(escolhido.AsFloat());
  // The dialog returns the visible product code, not the key the reports need; the exit step
  // translates it into SEQUENCIAL_PRODUTO and fills in the description.
  edtProdutoExit(sender);
}

void TF_RFichaTecnica::edtProdutoExit(ui::Component*) {
  // Zero is the empty box: the product is dropped without a message, and printing is refused later
  // by ValidaProdutoInformado.
  if (edtProduto->Value() == 0) {
    txtProduto->SetCaption("");
    vSequencialProduto = core::Variant(0);
    return;
  }
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT SEQUENCIAL_PRODUTO, DESCRICAO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
  q.ParamByName("CODIGO_PRODUTO").SetAsFloat(edtProduto->Value());
  q.Open();
  if (q.IsEmpty()) {
    // The old product is cleared before the refusal raises; otherwise the form would still print
    // the previous product under a code that was not found.
    vSequencialProduto = core::Variant(0);
    txtProduto->SetCaption("");
    cadastro::Recusa("ATENÇÃO! Produto não localizado.", ui::MsgType::Warning);
  }
  vSequencialProduto = q.FieldByName("SEQUENCIAL_PRODUTO").Value();
  txtProduto->SetCaption(q.FieldByName("DESCRICAO").AsString());
}

void TF_RFichaTecnica::FormCreate(ui::Component* sender) {
  TF_Print_Form5::FormCreate(sender);
  habilitaPesquisaProduto(true);
}
