/*
 * Runs the common part of report dialogs: the toolbar, a guard against overlapping clicks, and
 * exports to XLSX and PDF. The constructor binds default handlers, and the creation step then
 * saves whatever is bound and puts the guard in front, so handlers must be in place before it.
 * Both spreadsheet exports walk the dataset from first to last record and write through one
 * workbook wrapper, which turns library errors into exceptions and produces the file only when
 * saved. They differ in how a cell gets its type: one goes by the field's type, the other by what
 * the value's text reads as.
 */
#include "framework/C_Print_Form5.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/BarraDeFerramentas.h"
#include "framework/TeclaEnter.h"
#include "framework/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrids.h"

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

constexpr const char* kSobrescrever = "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
constexpr const char* kExportado = "Relatório exportado com sucesso";

//! An XLSX workbook being written; the file is written by Salva. A workbook
//! dropped without Salva writes nothing.
class Planilha {
 public:
  explicit Planilha(const std::string& caminho) : workbook_(workbook_new(caminho.c_str())) {
    if (workbook_ == nullptr) throw core::Exception("Não foi possível criar a planilha " + caminho);
    sheet_ = workbook_add_worksheet(workbook_, "Relatório");
    data_ = workbook_add_format(workbook_);
    format_set_num_format(data_, "dd/mm/yyyy");
    dataHora_ = workbook_add_format(workbook_);
    format_set_num_format(dataHora_, "dd/mm/yyyy hh:mm:ss");
    if (sheet_ == nullptr || data_ == nullptr || dataHora_ == nullptr) {
      // The destructor does not run when a constructor throws, so the workbook has to be freed
      // here.
      lxw_workbook_free(workbook_);
      throw core::Exception("Não foi possível criar a planilha " + caminho);
    }
  }
  ~Planilha() {
    if (workbook_ != nullptr) lxw_workbook_free(workbook_);
  }
  Planilha(const Planilha&) = delete;
  Planilha& operator=(const Planilha&) = delete;

  // Rows and columns count from 0 in all the writing methods; row 0 holds the labels.
  void Texto(int linha, int coluna, const std::string& texto) {
    Confere(worksheet_write_string(sheet_, linha, Coluna(coluna), texto.c_str(), nullptr));
  }
  void Numero(int linha, int coluna, double valor) {
    Confere(worksheet_write_number(sheet_, linha, Coluna(coluna), valor, nullptr));
  }
  //! A date (with its time when it has one), as the spreadsheet counts days.
  void Data(int linha, int coluna, core::TDateTime valor) {
    // The fraction of the value is the time of day: 45000 gets the date format, while 45000.5 also
    // shows 12:00:00. A moment at exactly midnight therefore appears as a date alone.
    lxw_format* formato = valor == std::floor(valor) ? data_ : dataHora_;
    Confere(worksheet_write_number(sheet_, linha, Coluna(coluna), valor, formato));
  }
  //! Adds an empty sheet after the others, under the spreadsheet's default name.
  void NovaPlanilha() {
    // The new sheet is not kept in sheet_, so later writes still go to "Relatório".
    if (workbook_add_worksheet(workbook_, nullptr) == nullptr) throw core::Exception("Erro na planilha: nova planilha");
  }
  void Largura(int coluna, double largura) {
    Confere(worksheet_set_column(sheet_, Coluna(coluna), Coluna(coluna), largura, nullptr));
  }
  //! Writes the file. Throws core::Exception with the library's reason.
  void Salva() {
    lxw_workbook* wb = workbook_;
    // Cleared before Confere can throw; otherwise the destructor would free the workbook a second
    // time. Nothing may be written after this, since the sheet and formats go with the workbook.
    workbook_ = nullptr;  // closing frees it, also when it fails
    Confere(workbook_close(wb));
  }

 private:
  static lxw_col_t Coluna(int c) { return static_cast<lxw_col_t>(c); }
  static void Confere(lxw_error erro) {
    // The library reports trouble only through return codes, such as a row beyond the sheet's
    // limit or a text that is too long; throwing stops the export at the first one.
    if (erro != LXW_NO_ERROR) throw core::Exception(std::string("Erro na planilha: ") + lxw_strerror(erro));
  }

  // Owned until Salva hands it to the library, nullptr afterwards. The sheet and the formats below
  // belong to it and are not freed separately.
  lxw_workbook* workbook_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* data_ = nullptr;
  lxw_format* dataHora_ = nullptr;
};

//! Asks before a file is overwritten; true when the export may go on.
bool PodeGravar(const std::string& caminho) {
  std::error_code ec;
  // With ec a failed check does not throw: it counts as no existing file, and the question is
  // skipped.
  if (!std::filesystem::exists(caminho, ec)) return true;
  return ui::MessageDlg(kSobrescrever, ui::MsgType::Warning, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Print_Form5");
  SetCaption("Relatorio");
  SetBorderStyle(ui::BorderStyle::bsSingle);
  SetKeyPreview(true);
  SetPosition(ui::Position::poScreenCenter);

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(ui::Align::Top);
  auto botao = [this](const char* name, const char* caption, const char* hint) {
    return barra::Botao(this, name, ToolBar1, caption, hint, {.plano = true, .mostraDica = true});
  };
  B_Visualiza = botao("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
  B_Visualiza->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
  B_Imprime = botao("B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  B_Exportar = botao("B_Exportar", "E&xportar", "Exportar");
  B_Exportar->SetVisible(false);
  B_Envia = botao("B_Envia", "&Envia", "Enviar E-mail");
  B_Envia->SetVisible(false);
  B_Sair = botao("B_Sair", "&Sair", "Fechar a janela");
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
  ToolButton1 = barra::Separador(this, "ToolButton1", ToolBar1, ui::ToolButtonStyle::tbsDivider);

  PrintDialog1 = ui::New<ui::PrintDialog>(this, "PrintDialog1");

  siLang_F_Print_Form5 = ui::New<ui::Translator>(this, "siLang_F_Print_Form5");
  // Each entry gives its texts in the order Portuguese, Spanish, English; the empty name stands
  // for the form itself.
  siLang_F_Print_Form5->AddCaption("", {"Relatorio", "Reporte", "Report"});
  siLang_F_Print_Form5->AddCaption("B_Visualiza", {"&Visualiza", "&Ver", "&View"});
  siLang_F_Print_Form5->AddHint("B_Visualiza",
                                {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
  siLang_F_Print_Form5->AddCaption("B_Imprime", {"&Imprime", "&Imprime", "&Print"});
  siLang_F_Print_Form5->AddHint("B_Imprime", {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
  siLang_F_Print_Form5->AddCaption("B_Envia", {"&Envia", "&Envia", "&Send"});
  siLang_F_Print_Form5->AddHint("B_Envia", {"Enviar E-mail", "Enviar correo", "Send E-mail"});
  siLang_F_Print_Form5->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  siLang_F_Print_Form5->AddHint("B_Sair", {"Fechar a janela", "Cierre la ventana", "Close the window"});
  siLang_F_Print_Form5->Translate();

  // Creation handlers are bound last, when all the controls they use exist.
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_Print_Form5::~TF_Print_Form5() {
  if (F_Print_Form5 == this) F_Print_Form5 = nullptr;
}

// --- Click guard ---------------------------------------------------------------------

void TF_Print_Form5::FormCreate(ui::Component*) {
  ui::App().ProcessMessages();
  // Call this once per form. A second call would save the guard itself as the handler, and each
  // click would then find BotaoClicado already set by its own outer guard and abort. A handler
  // assigned to OnClick after this point replaces the guard.
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  B_Visualiza->OnClick = [this](ui::Component* s) { GuardaClique(EventoVisualizaFilho, s); };
  B_Imprime->OnClick = [this](ui::Component* s) { GuardaClique(EventoImprimeFilho, s); };
  BotaoClicado = false;
}

// A second click while the first one's handler runs (its preview or print
// dialog lets the messages through) is dropped without a word.
void TF_Print_Form5::GuardaClique(const ui::NotifyEvent& evento, ui::Component* sender) {
  // Takes the focus off the active control before the handler runs, also for a click that is then
  // dropped.
  SetActiveControl(nullptr);
  // One flag serves both buttons, so a click on print while a preview is running is dropped as
  // well.
  if (BotaoClicado) throw core::EAbort();
  BotaoClicado = true;
  try {
    if (evento) evento(sender);
  } catch (...) {
    // Without this reset, one failed report would leave both buttons dead for the rest of the
    // form's life.
    BotaoClicado = false;
    throw;
  }
  BotaoClicado = false;
}

// --- Handlers ----------------------------------------------------------------------------

void TF_Print_Form5::FormShow(ui::Component*) {}

void TF_Print_Form5::FormKeyPress(ui::Component*, char32_t& key) { tecla::EnterAvanca(*this, key); }

// Empty here, like the print handler: a descendant that binds nothing gets a guarded button that
// does nothing.
void TF_Print_Form5::B_VisualizaClick(ui::Component*) {}

void TF_Print_Form5::B_ImprimeClick(ui::Component*) {}

void TF_Print_Form5::B_SairClick(ui::Component*) { Close(); }

void TF_Print_Form5::ToolButton6Click(ui::Component*) { Close(); }

void TF_Print_Form5::B_ConfiguraClick(ui::Component*) { PrintDialog1->Execute(); }

// --- Preview and exports ------------------------------------------------------------------

void TF_Print_Form5::Preview(ui::Component*, print::Report& Report) { MostraRelatorio(this, Report); }

// Nulls stay empty cells: a zero or a date of day 0 would tell something the
// record does not hold. The workbook holds the data sheet "Relatório" and the
// empty sheet added after it.
void TF_Print_Form5::exportar_excel2(data::DataSet& Q_Registro, const std::string& caminho) {
  // The try also covers the question and the opening of the file, so an error there ends in the
  // same message.
  try {
    Planilha planilha(caminho);
    planilha.NovaPlanilha();
    const int campos = Q_Registro.FieldCount();
    for (int c = 0; c < campos; ++c) planilha.Texto(0, c, Q_Registro.Fields()[c].DisplayLabel());
    // Row 0 is taken by the labels, so the first record goes to row 1. The loop moves the caller's
    // dataset and leaves it at its end.
    int linha = 1;
    for (Q_Registro.First(); !Q_Registro.Eof(); Q_Registro.Next(), ++linha) {
      for (int c = 0; c < campos; ++c) {
        const data::Field& campo = Q_Registro.Fields()[c];
        if (campo.IsNull()) continue;
        // The field's type decides, not its content: "007" in a text field stays text here,
        // whereas exportar_excel would write the number 7.
        switch (campo.DataType()) {
          case data::ftFloat:
            planilha.Numero(linha, c, campo.AsFloat());
            break;
          case data::ftInteger:
            // Spreadsheet numbers are doubles, so integers are exact only up to 2^53
            // (9007199254740992); larger ones may be rounded.
            planilha.Numero(linha, c, static_cast<double>(campo.AsInt64()));
            break;
          case data::ftDateTime:
            planilha.Data(linha, c, campo.AsDateTime());
            break;
          default:
            planilha.Texto(linha, c, campo.DisplayText());
            break;
        }
      }
    }
    // Saved before the question, because the file does not exist until then.
    planilha.Salva();
    if (ui::App().MessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?", ".:: Processo Concluído ::.",
                             ui::MB_ICONQUESTION | ui::MB_YESNO) == ui::IDYES)
      AbrePlanilha(caminho);
  } catch (const core::EAbort&) {
    // Passed on so that a silent abort stays silent instead of turning into the message below.
    throw;
  } catch (const std::exception&) {
    ui::MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
                   ui::MsgType::Information, ui::mbOK);
  }
}

// The workbook is written by this library rather than by a spreadsheet
// program: the same layout, widths and value conversion, without one running.
void TF_Print_Form5::exportar_excel(data::DataSet& Q_Registro, const std::string& caminho, int NumeroTotalColunas) {
  // Asked before the wait cursor is set and before anything is created; a refusal leaves the
  // existing file as it was.
  if (!PodeGravar(caminho)) return;
  ui::ScopedCursor espera(ui::crSQLWait);
  // Zero or a negative number means all fields, and a number above the field count is cut to it: 5
  // with 3 fields gives 3.
  const int campos = NumeroTotalColunas <= 0 ? Q_Registro.FieldCount()
                                             : std::min(NumeroTotalColunas, Q_Registro.FieldCount());
  constexpr double kLarguraPadrao = 8.43;  // the spreadsheet's default column width
  std::vector<double> larguras(static_cast<size_t>(campos), kLarguraPadrao);
  auto alarga = [&](int c, const std::string& texto, int folga) {
    const int n = core::Length(texto);
    // A column grows only when a text is longer than its present width, padding included. A label
    // of 10 characters exceeds 8.43 and gives 13 (10 + 3); a value of 12 then changes nothing, and
    // one of 14 gives 24 (14 + 10).
    if (larguras[c] < n) larguras[c] = n + folga;
  };

  Planilha planilha(caminho);
  for (int c = 0; c < campos; ++c) {
    const std::string& rotulo = Q_Registro.Fields()[c].DisplayLabel();
    planilha.Texto(0, c, rotulo);
    alarga(c, rotulo, 3);
  }
  int linha = 1;
  for (Q_Registro.First(); !Q_Registro.Eof(); Q_Registro.Next(), ++linha) {
    for (int c = 0; c < campos; ++c) {
      const data::Field& campo = Q_Registro.Fields()[c];
      if (campo.IsNull()) continue;
      const std::string texto = campo.AsString();
      // Measured on the field's text, even when the cell is then written as a number or a date.
      alarga(c, texto, 10);
      double numero = 0;
      core::TDateTime data = 0;
      // The number is tried first, so a text that reads as both becomes a number; only what fails
      // both readings stays text.
      if (core::TryStrToFloat(texto, numero))
        planilha.Numero(linha, c, numero);
      else if (core::TryStrToDateTime(texto, data))
        planilha.Data(linha, c, data);
      else
        planilha.Texto(linha, c, texto);
    }
  }
  // Set after the loop, since the final widths are known only once every record has been measured.
  for (int c = 0; c < campos; ++c) planilha.Largura(c, larguras[c]);
  planilha.Salva();
  ui::MessageDlg(kExportado, ui::MsgType::Information, ui::mbOK);
}

void TF_Print_Form5::exportar_pdf(print::Report& ppRelatorio, const std::string& caminho) {
  if (!PodeGravar(caminho)) return;
  // The report is changed only after the question, so a refusal leaves its settings alone. Device
  // and file name must be set before Print, which uses them.
  ppRelatorio.Device = print::DeviceType::PdfFile;
  ppRelatorio.OutputFileName = caminho;
  ppRelatorio.ShowPrintDialog = false;
  ppRelatorio.Print();
  ui::MessageDlg(kExportado, ui::MsgType::Information, ui::mbOK);
}

void TF_Print_Form5::AbrePlanilha(const std::string& caminho) {
  // The workbook is already saved when exportar_excel2 gets here, so a failure to open it costs
  // only the warning.
  if (ui::CurrentInteraction().OpenDocument(caminho)) return;
  ui::App().MessageBox(
      "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão "
      "instalado!",
      ".:: Advertência ::.", ui::MB_ICONWARNING);
}
