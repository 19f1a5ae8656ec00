// U_RelatorioExportar: the export dialog of the print base. The person picks
// the format ("Excel" or "PDF") and the file, and "Salvar" writes the query
// (Excel) or the designed report (PDF) there through a TF_Print_Form5 that
// the dialog keeps while it lives. UI thread only.
#pragma once

#include <string>

#include "framework/C_Consult_Form5.h"
#include "platform/data/DataSet.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

class TF_RelatorioExportar : public TF_Consult_Form5 {
 public:
  explicit TF_RelatorioExportar(ui::Component* owner = nullptr);
  //! Clears F_RelatorioExportar when it points to this form.
  ~TF_RelatorioExportar() override;
  UI_CLASS_NAME("TF_RelatorioExportar")

  ui::Label* Label1;
  ui::ComboBox* cxComboFormaExportar;
  ui::Label* Label2;
  ui::Edit* caminho;
  ui::SpeedButton* b_arquivo;
  ui::SaveDialog* SaveDialog1;

  //! What to export (not owned); the format chosen needs its own one.
  data::DataSet* Q_Registro = nullptr;
  print::Report* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  //! Creates the print base in F_Print_Form5.
  void FormCreate(ui::Component* sender);
  //! Releases the print base.
  void FormDestroy(ui::Component* sender);
  //! Starts with the format "Excel".
  void FormShow(ui::Component* sender);
  //! The save dialog; a chosen file goes into the path.
  void b_arquivoClick(ui::Component* sender);
  //! "Salvar": without a path a message asks for one; otherwise the export of
  //! the format chosen. A PDF file's name ends in ".pdf": an ".xlsx" ending
  //! left by the save dialog is replaced, any other name gets ".pdf" appended.
  //! Errors of the export propagate.
  void B_LocalizaClick(ui::Component* sender);

  //! The name a PDF export writes to for the path typed or chosen.
  static std::string NomePdf(const std::string& caminho);
};

//! The export dialog while it is shown by TF_Print_Form5::exportar_relatorio; nullptr otherwise.
extern TF_RelatorioExportar* F_RelatorioExportar;
