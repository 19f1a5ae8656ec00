/*
 * Asks for a format and a path, then writes a dataset to Excel or a designed report to PDF.
 * TF_Print_Form5::exportar_relatorio creates the dialog, hands it the dataset and the report,
 * shows it modally and frees it. FormCreate gives the dialog a TF_Print_Form5 in the global
 * F_Print_Form5, which does the actual writing and is released in FormDestroy. "Salvar" checks the
 * path first and then chooses the export by the format's text.
 */
#include "framework/U_RelatorioExportar.h"

#include "framework/C_Print_Form5.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(ui::Component* owner) : TF_Consult_Form5(owner) {
  SetName("F_RelatorioExportar");
  SetCaption("Exportar");
  B_Localiza->SetCaption("&Salvar");
  B_Localiza->SetHint("Salvar");
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  b_detalhe->SetVisible(false);
  b_imprime->SetVisible(false);

  Label1 = ui::New<ui::Label>(this, "Label1");
  Label1->SetParent(this);
  Label1->SetCaption("Formato");
  cxComboFormaExportar = ui::New<ui::ComboBox>(this, "cxComboFormaExportar");
  cxComboFormaExportar->SetParent(this);
  cxComboFormaExportar->Style = ui::ComboBoxStyle::csDropDownList;
  // FormShow looks up "Excel" and B_LocalizaClick compares both texts literally, so a renamed item
  // must be changed there as well.
  cxComboFormaExportar->Items().Add("Excel");
  cxComboFormaExportar->Items().Add("PDF");
  Label1->SetFocusControl(cxComboFormaExportar);

  Label2 = ui::New<ui::Label>(this, "Label2");
  Label2->SetParent(this);
  Label2->SetCaption("Caminho");
  caminho = ui::New<ui::Edit>(this, "caminho");
  caminho->SetParent(this);
  Label2->SetFocusControl(caminho);
  b_arquivo = ui::New<ui::SpeedButton>(this, "b_arquivo");
  b_arquivo->SetParent(this);
  b_arquivo->OnClick = [this](ui::Component* s) { b_arquivoClick(s); };

  SaveDialog1 = ui::New<ui::SaveDialog>(this, "SaveDialog1");
  SaveDialog1->DefaultExt = "xlsx";

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
  if (F_RelatorioExportar == this) F_RelatorioExportar = nullptr;
}

void TF_RelatorioExportar::FormCreate(ui::Component* sender) {
  TF_Single_Form5::FormCreate(sender);
  // B_LocalizaClick uses F_Print_Form5 unchecked, so it has to exist before "Salvar" can be
  // pressed.
  F_Print_Form5 = ui::CreateForm<TF_Print_Form5>(this);
}

void TF_RelatorioExportar::FormDestroy(ui::Component* sender) {
  TF_Single_Form5::FormDestroy(sender);
  // Owned by this form; its destructor clears the global, so a print base
  // already freed is skipped.
  if (F_Print_Form5 != nullptr) {
    F_Print_Form5->Free();
    F_Print_Form5 = nullptr;
  }
}

void TF_RelatorioExportar::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  cxComboFormaExportar->SetItemIndex(cxComboFormaExportar->Items().IndexOf("Excel"));
}

void TF_RelatorioExportar::b_arquivoClick(ui::Component*) {
  // Cancelling the dialog keeps the path already typed.
  if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

std::string TF_RelatorioExportar::NomePdf(const std::string& caminho) {
  auto terminaEm = [&](const std::string& fim) {
    // The size test comes first because the subtraction is unsigned and would wrap for a path
    // shorter than the ending. The path's end is lowered before comparing, so fim must be given in
    // lower case.
    return caminho.size() >= fim.size() && core::LowerCase(caminho.substr(caminho.size() - fim.size())) == fim;
  };
  if (terminaEm(".pdf")) return caminho;
  // "vendas.xlsx" has 11 characters; the first 6 are kept, giving "vendas.pdf". "vendas.xls"
  // matches neither ending and becomes "vendas.xls.pdf".
  if (terminaEm(".xlsx")) return caminho.substr(0, caminho.size() - 5) + ".pdf";
  return caminho + ".pdf";
}

void TF_RelatorioExportar::B_LocalizaClick(ui::Component* sender) {
  TF_Consult_Form5::B_LocalizaClick(sender);
  const std::string arquivo = caminho->Text();
  if (arquivo.empty()) {
    ui::MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                   ui::MsgType::Information, ui::mbOK);
    caminho->SetFocus();
    return;
  }
  const std::string formato = cxComboFormaExportar->Text();
  if (formato == "Excel") {
    // Only the source of the chosen format is required, so a caller may leave the other null; a
    // missing one raises an error before the export is called.
    if (Q_Registro == nullptr) throw core::Exception("Não há consulta para exportar");
    F_Print_Form5->exportar_excel2(*Q_Registro, arquivo);
  } else if (formato == "PDF") {
    if (ppRelatorio == nullptr) throw core::Exception("Não há relatório para exportar");
    F_Print_Form5->exportar_pdf(*ppRelatorio, NomePdf(arquivo));
  }
}

// The print base opens its export dialog here, with the dialog, so that the
// dialog's unit includes the print base and not the other way round.
void TF_Print_Form5::exportar_relatorio(data::DataSet* Q_Registro, print::Report* ppRelatorio,
                                        int NumeroTotalColunas) {
  F_RelatorioExportar = ui::CreateForm<TF_RelatorioExportar>(this);
  // The dialog is created before the try, since a failed creation leaves nothing to free. After
  // that, both exits free it and clear the global, and an error is passed on.
  try {
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->ShowModal();
  } catch (...) {
    F_RelatorioExportar->Free();
    F_RelatorioExportar = nullptr;
    throw;
  }
  F_RelatorioExportar->Free();
  F_RelatorioExportar = nullptr;
}
