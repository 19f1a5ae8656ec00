// U_FichaTecnica: the list of technical sheets (TF_FichaTecnica, global
// F_FichaTecnica, a TF_EntryGrid5 over KAVRO_PCP.FICHA_TECNICA). It opens the
// sheet detail form (U_FichaTecnicaDetalhe, created with the list and freed
// with it) to create, change and delete sheets, keeps ticks ("Imprimir") in
// the cached rows only, prints the ticked sheets' structure as a preview of
// report pages (each item with its tree picture, the detail form's image of
// its type), and opens the copy and bulk-maintenance dialogs.
//
// The print fills keys 1 (the ticked sheets) and 2 (one sheet's tree order)
// of the session's KAVRO.CLAUSULA_IN and empties both when it ends, also on
// failure, so a later report of the session never reads them. The product
// detail form creates the list hidden to borrow its detail form and item
// dialog. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "framework/C_EntryGrid5.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_FichaTecnicaDetalhe;

class TF_FichaTecnica : public TF_EntryGrid5 {
 public:
  explicit TF_FichaTecnica(ui::Component* owner = nullptr);
  ~TF_FichaTecnica() override;
  UI_CLASS_NAME("TF_FichaTecnica")

  ui::SpeedButton* btnManutencao;  //!< "&Manutenção"
  ui::Panel* cxGrid1;
  ui::GridView* DBTVFichaTecnica;
  ui::GridColumn* DBTVFichaTecnicaIMPRIMIR;
  ui::GridColumn* DBTVFichaTecnicaID_FICHA_TECNICA;
  ui::Panel* pnlSelecao;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  ui::ProgressBar* ProgressBarSelecao;

  //! The report's datasets: the ticked sheets (key 1), the products of the
  //! sheet printed (parameter ID_FICHA_TECNICA) and its items in tree order (key 2).
  std::unique_ptr<data::Query> Q_Relatorio;
  std::unique_ptr<data::Query> Q_RelatorioProdutos;
  std::unique_ptr<data::Query> Q_RelatorioItens;
  std::unique_ptr<print::Report> ppReport1;

  //! The detail form, created with the list and released with it.
  TF_FichaTecnicaDetalhe* Detalhe = nullptr;

  void FormCreate(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
  void B_NovoClick(ui::Component* sender);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  //! The copy dialog for the current sheet; on OK the success message and the
  //! list reopened. The dialog is released in every case.
  void B_Pesquisa_PrincipalClick(ui::Component* sender);
  //! The bulk maintenance; the list is reopened afterwards, also after an error.
  void btnManutencaoClick(ui::Component* sender);
  //! Prints the ticked sheets as a preview; keys 1 and 2 are emptied afterwards.
  void B_PrintClick(ui::Component* sender);
  void b_SelecionarTodosClick(ui::Component* sender);
  void b_DesmarcarTodosClick(ui::Component* sender);
  void b_InverterSelecaoClick(ui::Component* sender);
  //! A person's click on the "Imprimir" cell toggles the tick in the cache.
  void DBTVFichaTecnicaIMPRIMIRClick(int linha);
  void MainTableAfterInsert(data::DataSet& dataSet);
  void MainTableBeforePost(data::DataSet& dataSet);
  void MainTableAfterOpen(data::DataSet& dataSet);

  //! Restricts MainTable to one sheet (parameter ID_FICHA_TECNICA) and opens
  //! it; what the product detail form does before it borrows the forms.
  void AbreSomenteFicha(double ficha);
  //! Reopens Q_RelatorioProdutos and builds the item order of sheet ficha
  //! (key 2), then reopens Q_RelatorioItens.
  void FiltraItensTreeView(double vIdFichaTecnica);

 private:
  void CriaGrade();
  void CriaRelatorio();
  void ReabreLista();
  void ImprimeRelatorio();

  //! The detail form's tree pictures as the report prints them, by image index.
  std::vector<std::shared_ptr<const print::ReportPicture>> figuras_;
};

extern TF_FichaTecnica* F_FichaTecnica;
