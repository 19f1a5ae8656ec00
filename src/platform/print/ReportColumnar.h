// Reports built at run time from a list of columns, as a grid's print button
// lists what the grid shows: a bold caption per column in the column-header
// band and the column's field in the detail band, side by side. Used by one
// thread, like the report it builds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/Report.h"

namespace print {

struct ReportColumn {
  std::string caption;
  std::string field;
  double width = 0;  //!< in the report's unit
  TextAlignment alignment = TextAlignment::Left;
  std::optional<TextAlignment> headerAlignment;  //!< the caption's; the field's alignment when not set
};

struct ReportColumnPrintables {
  Label* caption = nullptr;
  DBText* text = nullptr;
};

//! Adds one column: a bold, transparent caption in header placed gap to the
//! right of header's rightmost component (at firstLeft when header is empty),
//! and a data text of column.field in detail with the caption's left and width.
//! Both are column.width wide and as tall as their band.
ReportColumnPrintables AddReportColumn(Band& header, Band& detail, const ReportColumn& column, double firstLeft,
                                       double gap);

struct ColumnarOptions {
  std::string title;                    //!< printed at the right of the page header
  std::string issueCaption = "Emissão:";
  std::string pageCaption = "Página:";
  bool allowLandscape = true;           //!< turn the page when a column does not fit a portrait page
  ReportFont font;                      //!< of the captions (bold) and the rows
};

//! A listing of data's rows on A4 with 10 mm margins, in pixels: page header
//! with the title, column captions, one detail line per row, and a page
//! footer with the issue date and time and "page N de M". Columns are added in
//! order; one that ends beyond the page's printable width first turns the page
//! to landscape (once, when allowed), and is left out when it still does not
//! fit. data is not owned and may be nullptr (the listing is then empty).
std::unique_ptr<Report> BuildColumnarReport(ReportData* data, const std::vector<ReportColumn>& columns,
                                            const ColumnarOptions& options = {});

}  // namespace print
