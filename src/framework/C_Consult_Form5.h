// C_Consult_Form5: the base of query windows. A single window (TF_Single_Form5)
// whose toolbar adds a search button and room for the detail, print and chart
// buttons of its descendants, with the title-click ordering of their grids.
// Descendants call the inherited handlers first and then add their own.
// UI thread only.
#pragma once

#include "framework/C_Form5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
 public:
  explicit TF_Consult_Form5(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_Consult_Form5")

  ui::ToolButton* ToolButton1;
  ui::SpeedButton* B_Localiza;
  ui::SpeedButton* b_detalhe;
  ui::SpeedButton* b_imprime;
  ui::SpeedButton* b_grafico;
  ui::PrintDialog* PrintDialog1;

  //! The inherited step of a descendant's search: makes no control active,
  //! so the focused edit finishes its input first.
  void B_LocalizaClick(ui::Component* sender);
  //! Orders the grid's query by the column clicked, as the edit form does
  //! (see ordenacao::OrdenaQueryPorCampo): the text from the last "/* Clausula ORDER BY */"
  //! line on is replaced (a text without that line gets the WHERE marker
  //! first) and the query reopened. A grid whose dataset is not a query raises
  //! core::Exception; errors of the reopen propagate.
  void CliqueTitulo(ui::DBGridColumn* Column);
};
