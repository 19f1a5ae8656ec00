// C_Print_Form5: the base of report dialogs. It guards its "view" and "print"
// buttons against a second click while the first one runs, and offers the
// preview of a designed report, the export of a query to an XLSX file, the
// export of a designed report to PDF and the export dialog (TF_RelatorioExportar).
// Descendants bind their own B_Visualiza and B_Imprime handlers in their
// constructor and call FormCreate from their creation handler, which puts the
// guard in front of them. UI thread only.
#pragma once

#include <string>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

class TF_Print_Form5 : public ui::Form {
 public:
  explicit TF_Print_Form5(ui::Component* owner = nullptr);
  //! Clears F_Print_Form5 when it points to this form.
  ~TF_Print_Form5() override;
  UI_CLASS_NAME("TF_Print_Form5")

  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_Visualiza;
  ui::SpeedButton* B_Imprime;
  ui::SpeedButton* B_Exportar;
  ui::SpeedButton* B_Envia;
  ui::SpeedButton* B_Sair;
  ui::ToolButton* ToolButton1;
  ui::PrintDialog* PrintDialog1;
  ui::Translator* siLang_F_Print_Form5;

  // Not used by the base; descendants keep their report's state here.
  data::Query* MainTable = nullptr;
  print::Report* ppRelatorio = nullptr;
  int QuantidadeColunas = 0;
  int forma_exportar = 0;
  std::string caminho;

  //! Installs the click guard in front of the B_Visualiza and B_Imprime
  //! handlers bound so far; descendants call it from their creation handler.
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  //! Enter moves to the next control (consumed); a data grid moves to its next
  //! column, wrapping to the first (not consumed); a memo keeps it.
  void FormKeyPress(ui::Component* sender, char32_t& key);
  void B_VisualizaClick(ui::Component* sender);
  void B_ImprimeClick(ui::Component* sender);
  void B_SairClick(ui::Component* sender);
  void ToolButton6Click(ui::Component* sender);
  void B_ConfiguraClick(ui::Component* sender);

  //! Shows report in a TF_Preview owned by this form (in F_Preview),
  //! released afterwards, also when the report fails.
  void Preview(ui::Component* Sender, print::Report& Report);
  //! Writes the dataset to an XLSX file: the display labels in the first
  //! row, then one row per record (numbers, dates and texts typed by field
  //! type; null values stay empty); then offers to open the file. Any failure
  //! is reported by a message, and the export stops there.
  void exportar_excel2(data::DataSet& Q_Registro, const std::string& caminho);
  //! Writes the first NumeroTotalColunas fields (0: all) to an XLSX file with
  //! the labels in the first row and columns as wide as their texts, each
  //! value as a number or a date when its text reads as one; asks before
  //! overwriting a file. Errors of writing propagate.
  void exportar_excel(data::DataSet& Q_Registro, const std::string& caminho, int NumeroTotalColunas);
  //! Prints the report to a PDF file at caminho (asks before overwriting).
  //! The report's device, output file and print dialog stay set to the PDF.
  //! Errors of the report propagate.
  void exportar_pdf(print::Report& ppRelatorio, const std::string& caminho);
  //! Opens the export dialog for the query and the report (either may be null);
  //! defined with the dialog (U_RelatorioExportar.cpp), which owns it.
  void exportar_relatorio(data::DataSet* Q_Registro, print::Report* ppRelatorio, int NumeroTotalColunas);
  //! Opens a spreadsheet file with the desktop's program; when that cannot
  //! be done a warning says so.
  void AbrePlanilha(const std::string& caminho);

 private:
  void GuardaClique(const ui::NotifyEvent& evento, ui::Component* sender);

  bool BotaoClicado = false;
  ui::NotifyEvent EventoVisualizaFilho;
  ui::NotifyEvent EventoImprimeFilho;
};

//! The print base that the export dialog keeps while it lives; nullptr otherwise.
extern TF_Print_Form5* F_Print_Form5;
