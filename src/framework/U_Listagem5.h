// U_Listagem5: the plain listing that the print button of a browse form of
// the newer generation prints from its data grid, grid table view or banded
// table view, on the page template TF_Relatorio_Default5 (the older template
// with a taller header, a leading blank in the footer's name and the logo
// also loaded before the header band prints). Columns are added at run time;
// a grid wider than the page turns the listing to landscape, and columns that
// still do not fit are left out.
//
// The listing's rows are the grid's dataset, not owned. Used from the UI
// thread, like the report it holds.
#pragma once

#include "framework/U_Listagem.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/GridView.h"

//! The page template of the newer listings. QRShape1 holds the header's line
//! (named "QRShape2" in this template) and ShapeRodape the footer's.
class TF_Relatorio_Default5 : public TF_Relatorio_Default {
 public:
  explicit TF_Relatorio_Default5(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_Relatorio_Default5")

  print::Shape* ShapeRodape;

  //! Both load the company logo into QRImage1 once per report.
  void QuickRepBeforePrint(print::Report& sender);
  void QRBand2BeforePrint(print::Band& sender, bool& printBand);
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  explicit TF_Listagem5(ui::Component* owner = nullptr);
  ~TF_Listagem5() override;
  UI_CLASS_NAME("TF_Listagem5")

  print::Band* ColumnHeaderBand1;
  print::Band* DetailBand1;

  //! From every column of a data grid, hidden ones included; numeric fields
  //! are right-justified, the others left-justified.
  void CriaRelatorio(ui::DBGrid* Grid);
  //! From every column of a table view, hidden ones included; text, numeric
  //! and date fields are right-justified, the others left-justified.
  void CriaRelatorio(ui::GridView* cxGridTV);
  //! From the visible columns of a banded view, band by band; aligned as a table view.
  void CriaRelatorio(ui::GridBandedView* cxGridBDTV);

 private:
  void CriaDeVisao(ui::GridView& view, const std::vector<ui::GridColumn*>& colunas);
};

//! The listing of the running print button, nullptr otherwise.
extern TF_Listagem5* F_Listagem5;
