/*
 * Builds a listing from column descriptions: one function adds a caption and data text pair, the
 * other prepares the page and bands, then calls it per column. Positions come from the header
 * band's rightmost component, and adding columns may turn the page, so the footer follows them.
 */
#include "platform/print/ReportColumnar.h"

namespace print {

ReportColumnPrintables AddReportColumn(Band& header, Band& detail, const ReportColumn& column, double firstLeft,
                                       double gap) {
  // Only header is measured, and detail copies its left edge. With firstLeft 1 and gap 10, a 100
  // wide column spans 1 to 101 and the next starts at 111.
  const bool first = header.Components().empty();
  const double left = first ? firstLeft : header.RightmostEdge() + gap;
  Label& caption = header.Add<Label>();
  caption.Caption = column.caption;
  caption.SetBounds(left, 0, column.width, header.Height);
  caption.Font.bold = true;
  caption.Alignment = column.headerAlignment.value_or(column.alignment);
  DBText& text = detail.Add<DBText>();
  text.DataField = column.field;
  text.SetBounds(left, 0, column.width, detail.Height);
  text.Alignment = column.alignment;
  return {&caption, &text};
}

std::unique_ptr<Report> BuildColumnarReport(ReportData* data, const std::vector<ReportColumn>& columns,
                                            const ColumnarOptions& options) {
  auto report = std::make_unique<Report>("Listagem", ReportUnits::Pixels);
  Report& r = *report;
  r.Title = options.title;
  const double margin = 10 * 96 / 25.4;
  r.PageMargins = {margin, margin, margin, margin};
  r.SetData(data);

  Band& pageHeader = r.GetBand(BandType::PageHeader);
  pageHeader.Height = 30;
  Label& title = pageHeader.Add<Label>("Titulo");
  title.Caption = options.title;
  title.Font = options.font;
  title.Font.size = 14;
  title.SetBounds(0, 0, 400, 24);
  title.Alignment = TextAlignment::Right;
  title.AlignToBand = true;

  Band& header = r.GetBand(BandType::ColumnHeader);
  // Band heights must be set before the loop, since AddReportColumn copies them into the
  // components.
  header.Height = 18;
  Band& detail = r.GetBand(BandType::Detail);
  detail.Height = 14;
  bool turned = false;
  for (const ReportColumn& column : columns) {
    ReportColumnPrintables added = AddReportColumn(header, detail, column, 1, 10);
    added.caption->Font = options.font;
    // Copying options.font replaced the bold set by AddReportColumn.
    added.caption->Font.bold = true;
    added.text->Font = options.font;
    if (added.text->Right() > r.PrintableWidth() && !turned && options.allowLandscape &&
        r.PageOrientation == Orientation::Portrait) {
      r.PageOrientation = Orientation::Landscape;
      turned = true;
    }
    // Measured again because a turn changes the printable width. Removing both components restores
    // the header's right edge, so a later, narrower column can still take the space; the pointers
    // in added are then dangling.
    if (added.text->Right() > r.PrintableWidth()) {
      header.Remove(*added.caption);
      detail.Remove(*added.text);
    }
  }

  Band& footer = r.GetBand(BandType::PageFooter);
  footer.Height = 20;
  Shape& rule = footer.Add<Shape>("Linha");
  rule.Type = ShapeType::TopLine;
  // The width is fixed here, so the orientation must already be final.
  rule.SetBounds(0, 0, r.PrintableWidth(), 2);
  SystemData& issued = footer.Add<SystemData>("Emissao");
  issued.DataKind = SystemDataKind::DateTime;
  issued.Text = options.issueCaption + " ";
  issued.DisplayFormat = "dd/mm/yyyy hh:nn";
  issued.Font = options.font;
  issued.SetBounds(0, 4, 250, 14);
  SystemData& page = footer.Add<SystemData>("Pagina");
  page.DataKind = SystemDataKind::PageNofM;
  page.Text = options.pageCaption + " ";
  page.Font = options.font;
  page.SetBounds(0, 4, 150, 14);
  page.Alignment = TextAlignment::Right;
  page.AlignToBand = true;
  return report;
}

}  // namespace print
