/*
 * Builds a printable listing from a data grid at run time. The base class lays out the page header
 * and footer in its constructor, and the derived class adds the column-header and detail bands.
 * CriaRelatorio then walks the grid and hands its visible columns to AdicionaColuna, which places
 * each one, measures it and, if needed, turns the page or drops the column. Preview comes after
 * that, and the logo is loaded just before printing, through the report's event.
 */
#include "framework/U_Listagem.h"

#include "platform/print/ReportColumnar.h"
#include "services/U_KAVRO.h"

TF_Listagem* F_Listagem = nullptr;

namespace {

//! A4 with 10 mm margins, in pixels of 1/96 inch: 718 pixels between the margins.
constexpr double kMargem = 10 * 96 / 25.4;
//! How far the footer's date and page fields move when the page turns.
constexpr double kDeslocamentoPaisagem = 328;

// Maps the grid's alignment to the report's; whatever is neither right nor center prints at the
// left.
print::TextAlignment Alinhamento(ui::Alignment a) {
  switch (a) {
    case ui::Alignment::RightJustify: return print::TextAlignment::Right;
    case ui::Alignment::Center: return print::TextAlignment::Center;
    default: return print::TextAlignment::Left;
  }
}

}  // namespace

void CarregaLogotipo(print::Image& imagem) {
  // A hidden image returns with its Tag still 0, so it can be loaded by a later print if it has
  // been made visible by then.
  if (!imagem.Visible || imagem.Tag != 0) return;
  // Marked before the attempt, so a logo that fails to load is not tried again for the same image.
  imagem.Tag = 1;
  // A logo that cannot be read leaves the image empty: the listing prints without it.
  try {
    imagem.Picture = GetLogotipoEmpresa();
  } catch (...) {
    imagem.Clear();
  }
}

TF_Relatorio_Default::TF_Relatorio_Default(ui::Component* owner) : ui::Component(owner) {
  SetName("F_Relatorio_Default");
  QuickRep = std::make_unique<print::Report>("QuickRep", print::ReportUnits::Pixels);
  print::Report& r = *QuickRep;
  r.SetPaper(print::PaperSize::A4);
  r.PageOrientation = print::Orientation::Portrait;
  r.PageMargins = {kMargem, kMargem, kMargem, kMargem};
  r.OnBeforePrint = [this](print::Report& s) { F_Relatorio_DefaultBeforePrint(s); };
  // Read after paper, orientation and margins are set, since the width depends on all three; the
  // title, the lines and the page number are placed from it.
  const double largura = r.PrintableWidth();

  QRBand2 = &r.GetBand(print::BandType::PageHeader);
  QRBand2->Name = "QRBand2";
  QRBand2->Height = 60;
  QRImage1 = &QRBand2->Add<print::Image>("QRImage1");
  QRImage1->SetBounds(0, 0, 145, 47);
  QRImage1->Mode = print::PictureMode::Stretch;
  QRLabel1 = &QRBand2->Add<print::Label>("QRLabel1");
  QRLabel1->Caption = "Título do Relatório";
  QRLabel1->Font.size = 14;
  QRLabel1->SetBounds(largura - 400, 0, 400, 24);
  QRLabel1->Alignment = print::TextAlignment::Right;
  QRLabel1->AlignToBand = true;
  QRShape1 = &QRBand2->Add<print::Shape>("QRShape1");
  QRShape1->Type = print::ShapeType::HorizontalLine;
  QRShape1->SetBounds(0, 50, largura, 8);

  QRBand4 = &r.GetBand(print::BandType::PageFooter);
  QRBand4->Name = "QRBand4";
  QRBand4->Height = 22;
  QRShape2 = &QRBand4->Add<print::Shape>("QRShape2");
  QRShape2->Type = print::ShapeType::TopLine;
  QRShape2->SetBounds(0, 0, largura, 2);
  QRLabel4 = &QRBand4->Add<print::Label>("QRLabel4");
  QRLabel4->Caption = "Kavro - Sistemas Corporativos";
  QRLabel4->Font.size = 8;
  QRLabel4->SetBounds(0, 4, 250, 14);
  QRLabel5 = &QRBand4->Add<print::Label>("QRLabel5");
  QRLabel5->Caption = "Emissão:";
  QRLabel5->Font.size = 8;
  QRLabel5->SetBounds(430, 4, 50, 14);
  QRSysData1 = &QRBand4->Add<print::SystemData>("QRSysData1");
  QRSysData1->DataKind = print::SystemDataKind::DateTime;
  QRSysData1->Font.size = 8;
  QRSysData1->SetBounds(482, 4, 120, 14);
  QRLabel6 = &QRBand4->Add<print::Label>("QRLabel6");
  QRLabel6->Caption = "Página:";
  QRLabel6->Font.size = 8;
  QRLabel6->SetBounds(622, 4, 45, 14);
  QRSysData2 = &QRBand4->Add<print::SystemData>("QRSysData2");
  QRSysData2->DataKind = print::SystemDataKind::PageNumber;
  QRSysData2->Font.size = 8;
  QRSysData2->Alignment = print::TextAlignment::Right;
  QRSysData2->SetBounds(largura - 50, 4, 50, 14);
}

TF_Listagem::~TF_Listagem() {
  // Another listing may have taken the global pointer in the meantime, so it is cleared only when
  // it still points to this object.
  if (F_Listagem == this) F_Listagem = nullptr;
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(print::Report&) { CarregaLogotipo(*QRImage1); }

void TF_Relatorio_Default::Preview() {
  QuickRep->Device = print::DeviceType::Screen;
  // The title is copied from the label at this moment, so the label's caption has to be set before
  // the call.
  QuickRep->Title = QRLabel1->Caption;
  QuickRep->Print();
}

// On A4 the printable width grows by 297 - 210 = 87 mm, about 328.8 pixels at 96 per inch, which
// is why the shift of 328 keeps the fields near the right edge. A second call would shift them
// again; AdicionaColuna avoids that by calling it only while the page is portrait.
void TF_Relatorio_Default::ViraPaisagem() {
  QuickRep->PageOrientation = print::Orientation::Landscape;
  for (print::Component* c : std::initializer_list<print::Component*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
    c->Left += kDeslocamentoPaisagem;
}

void TF_Relatorio_Default::AdicionaColuna(print::Band& cabecalho, print::Band& detalhe,
                                          const TColunaListagem& coluna) {
  print::ReportColumn rc;
  rc.caption = coluna.titulo;
  rc.field = coluna.campo;
  rc.width = coluna.largura;
  rc.alignment = coluna.alinhamento;
  rc.headerAlignment = coluna.alinhamentoTitulo;
  // The column is put on both bands first, because its right edge is known only once it has been
  // placed.
  print::ReportColumnPrintables p = print::AddReportColumn(cabecalho, detalhe, rc, 1, 10);
  p.caption->Font.size = 8;
  p.caption->Font.bold = true;
  p.caption->Transparent = true;
  p.text->Font.size = 8;
  const double limite = QuickRep->PrintableWidth();
  if (p.text->Right() > limite && QuickRep->PageOrientation == print::Orientation::Portrait) ViraPaisagem();
  // The width is read again because the page may just have turned. A column ending at pixel 900
  // exceeds 718, turns the page and stays within about 1046; one ending at 1100 is taken off both
  // bands, and the page remains landscape.
  if (p.text->Right() > QuickRep->PrintableWidth()) {
    cabecalho.Remove(*p.caption);
    detalhe.Remove(*p.text);
  }
}

TF_Listagem::TF_Listagem(ui::Component* owner) : TF_Relatorio_Default(owner) {
  SetName("F_Listagem");
  // The logo, 47 pixels high, still fits; the header line, placed at 50, would fall below the band
  // and is hidden.
  QRBand2->Height = 49;
  QRShape1->Visible = false;
  QRShape2->Visible = false;
  ColumnHeaderBand1 = &QuickRep->GetBand(print::BandType::ColumnHeader);
  ColumnHeaderBand1->Name = "ColumnHeaderBand1";
  ColumnHeaderBand1->Height = 18;
  DetailBand1 = &QuickRep->GetBand(print::BandType::Detail);
  DetailBand1->Name = "DetailBand1";
  DetailBand1->Height = 14;
}

// Columns are added in grid order, so when space runs out it is the position in the grid that
// decides which ones are at risk of being dropped.
void TF_Listagem::CriaRelatorio(ui::DBGrid* Grid) {
  data::DataSet* ds = Grid != nullptr ? Grid->DataSet() : nullptr;
  if (ds == nullptr) return;
  QuickRep->SetDataSet(*ds);
  for (int i = 0; i < Grid->ColumnCount(); ++i) {
    const ui::DBGridColumn& c = *Grid->Columns(i);
    if (!c.Visible) continue;
    // The values follow the field order of TColunaListagem, where the title's alignment precedes
    // the column's; both have the same type, so swapping them would still compile.
    AdicionaColuna(*ColumnHeaderBand1, *DetailBand1,
                   {c.Title.Caption, c.FieldName, c.Width, Alinhamento(c.Title.Alignment), Alinhamento(c.EffectiveAlignment())});
  }
}
