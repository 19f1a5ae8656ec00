// U_LayoutArquivoExpedicaoRecepcao: the list of file layouts
// (KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC), active or inactive, with the commands
// that lead to the field editor (U_LayoutArquivoExpedicaoRecepcaoDetalhe) and
// the copy dialog (U_LayoutArquivoExpedicaoRecepcaoCopiar), and the report of
// one layout's fields (Q_ReatorioLayoutEtiqExpedRecp, RelLayoutEtiqExpedRecp).
//
// Other forms create the list only to preview one layout's report
// (VisualizaRelatorioLayout); nothing opens MainTable then. The checks before
// a post show their message and end with the silent abort: the save does not
// happen and the row stays in edit. A delete removes the layout's fields in
// the delete's own transaction. UI thread only.
#pragma once

#include <memory>

#include "framework/C_EntryGrid5.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_LayoutArquivoExpedicaoRecepcaoDetalhe;

class TF_LayoutArquivoExpedicaoRecepcao : public TF_EntryGrid5 {
 public:
  explicit TF_LayoutArquivoExpedicaoRecepcao(ui::Component* owner = nullptr);
  ~TF_LayoutArquivoExpedicaoRecepcao() override;
  UI_CLASS_NAME("TF_LayoutArquivoExpedicaoRecepcao")

  ui::RadioGroup* RDG_Controle;
  ui::Panel* cxGrid1;
  ui::GridView* cxGrid1DBTableView1;

  //! The fields of one layout for the report; parameter ID_LAYOUT.
  std::unique_ptr<data::Query> Q_ReatorioLayoutEtiqExpedRecp;
  std::unique_ptr<print::Report> RelLayoutEtiqExpedRecp;

  //! The field editor, created with the list and released with it.
  TF_LayoutArquivoExpedicaoRecepcaoDetalhe* Detalhe = nullptr;

  //! Reopens MainTable on the active (0) or inactive (1) layouts; any other
  //! index keeps the parameter as it was.
  void AbreLayouts(int indice);

  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
  void RDG_ControleClick(ui::Component* sender);
  void B_NovoClick(ui::Component* sender);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  //! The copy dialog for the current layout; the list is reopened afterwards, also on failure.
  void B_Pesquisa_PrincipalClick(ui::Component* sender);
  //! The grid's listing, then the current layout's report: previewed when the
  //! print button sent the click, printed otherwise.
  void B_PrintClick(ui::Component* sender);
  void cxGrid1DBTableView1DblClick(ui::Component* sender);
  void MainTableAfterInsert(data::DataSet& dataSet);
  //! "Expedição" or "Recepção" must be ticked, then the description given.
  void MainTableBeforePost(data::DataSet& dataSet);
  //! The editor deletes the layout's fields before the row goes.
  void MainTableBeforeDelete(data::DataSet& dataSet);
  void RelLayoutEtiqExpedRecpBeforePrint(print::Report& report);

  //! Reopens the report query on the layout idLayout.
  void AbreRelatorio(double idLayout);

 private:
  void CriaGrade();
  void CriaRelatorio();
};

extern TF_LayoutArquivoExpedicaoRecepcao* F_LayoutArquivoExpedicaoRecepcao;

//! Previews the report of layout idLayout as other forms do: the list is
//! created through the application (never shown), its report query opened on
//! the layout, the report set to the screen with printing to a file allowed
//! and shown in a preview window owned by chamador. The query is closed, the
//! preview window released and the list freed in every case; a failure then
//! reaches the caller.
void VisualizaRelatorioLayout(ui::Component* chamador, double idLayout);
