/*
 * Turns a grid into a printed listing: each CriaRelatorio overload binds the report to the grid's
 * dataset and hands the grid's columns to AdicionaColuna one by one. The constructors prepare the
 * page in order: TF_Relatorio_Default5 rearranges the template's shapes and hooks the logo
 * loading, then TF_Listagem5 hides the lines and sets up the two bands that receive the columns.
 * The view overloads differ in the columns they collect and share CriaDeVisao. A null grid, or one
 * without a dataset, leaves the report unchanged.
 */
#include "framework/U_Listagem5.h"

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

using print::TextAlignment;

//! The data grid's rule: numbers to the right.
TextAlignment AlinhamentoGrid(const data::Field* f) {
  // A column bound to no field has no type to go by and stays left-justified.
  if (f == nullptr) return TextAlignment::Left;
  switch (f->DataType()) {
    case data::ftInteger:
    case data::ftFloat: return TextAlignment::Right;
    default: return TextAlignment::Left;
  }
}

//! The views' rule: texts, numbers and dates to the right.
TextAlignment AlinhamentoVisao(const data::Field* f) {
  if (f == nullptr) return TextAlignment::Left;
  switch (f->DataType()) {
    case data::ftString:
    case data::ftInteger:
    case data::ftFloat:
    case data::ftDateTime: return TextAlignment::Right;
    default: return TextAlignment::Left;
  }
}

}  // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(ui::Component* owner) : TF_Relatorio_Default(owner) {
  SetName("F_Relatorio_Default5");
  QRShape1->Name = "QRShape2";
  // Has to precede the clearing of QRShape2 below. From then on the footer's shape is reached
  // through ShapeRodape, and neither this class nor its descendants may dereference QRShape2.
  ShapeRodape = QRShape2;
  ShapeRodape->Name = "ShapeRodape";
  QRShape2 = nullptr;
  QRLabel4->Caption = " Kavro - Sistemas Corporativos";
  QuickRep->OnBeforePrint = [this](print::Report& r) { QuickRepBeforePrint(r); };
  QRBand2->OnBeforePrint = [this](print::Band& b, bool& p) { QRBand2BeforePrint(b, p); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(print::Report&) { CarregaLogotipo(*QRImage1); }

void TF_Relatorio_Default5::QRBand2BeforePrint(print::Band&, bool&) { CarregaLogotipo(*QRImage1); }

TF_Listagem5::TF_Listagem5(ui::Component* owner) : TF_Relatorio_Default5(owner) {
  SetName("F_Listagem5");
  QRBand2->Height = 66;
  QRLabel1->Top = 40;
  QRShape1->Visible = false;
  ShapeRodape->Visible = false;
  // CriaRelatorio and CriaDeVisao dereference both band pointers unchecked, so they must be set
  // here.
  ColumnHeaderBand1 = &QuickRep->GetBand(print::BandType::ColumnHeader);
  ColumnHeaderBand1->Name = "ColumnHeaderBand1";
  ColumnHeaderBand1->Height = 20;
  ColumnHeaderBand1->Transparent = false;
  ColumnHeaderBand1->Color = print::kSilver;
  DetailBand1 = &QuickRep->GetBand(print::BandType::Detail);
  DetailBand1->Name = "DetailBand1";
  DetailBand1->Height = 17;
}

TF_Listagem5::~TF_Listagem5() {
  // Destroying some other listing leaves the global pointing to the current one.
  if (F_Listagem5 == this) F_Listagem5 = nullptr;
}

void TF_Listagem5::CriaRelatorio(ui::DBGrid* Grid) {
  data::DataSet* ds = Grid != nullptr ? Grid->DataSet() : nullptr;
  if (ds == nullptr) return;
  QuickRep->SetDataSet(*ds);
  for (int i = 0; i < Grid->ColumnCount(); ++i) {
    const ui::DBGridColumn& c = *Grid->Columns(i);
    const TextAlignment a = AlinhamentoGrid(c.Field());
    AdicionaColuna(*ColumnHeaderBand1, *DetailBand1, {c.Title.Caption, c.FieldName, c.Width, a, a});
  }
}

void TF_Listagem5::CriaRelatorio(ui::GridView* cxGridTV) {
  if (cxGridTV == nullptr) return;
  std::vector<ui::GridColumn*> colunas;
  for (int i = 0; i < cxGridTV->ColumnCount(); ++i) colunas.push_back(cxGridTV->Columns(i));
  CriaDeVisao(*cxGridTV, colunas);
}

void TF_Listagem5::CriaRelatorio(ui::GridBandedView* cxGridBDTV) {
  if (cxGridBDTV == nullptr) return;
  CriaDeVisao(*cxGridBDTV, cxGridBDTV->VisibleColumns());
}

void TF_Listagem5::CriaDeVisao(ui::GridView& view, const std::vector<ui::GridColumn*>& colunas) {
  data::DataSet* ds = view.DataSet();
  if (ds == nullptr) return;
  QuickRep->SetDataSet(*ds);
  for (const ui::GridColumn* c : colunas) {
    const TextAlignment a = AlinhamentoVisao(c->Field());
    AdicionaColuna(*ColumnHeaderBand1, *DetailBand1, {c->Caption, c->FieldName, c->Width, a, a});
  }
}
