#include "platform/print/CharPrintPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace print {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMargin = 18.0;  // a quarter of an inch on every side
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
constexpr const char* kFontFamily = "DejaVu Sans Mono";

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

//! Cell metrics of the report, in points.
struct Cells {
  double width;   // one column
  double height;  // one line
  double fontX;   // horizontal font scale: one glyph advance = one column
  double fontY;   // vertical font scale: the glyph fits its line
  double ascent;  // baseline offset from the top of a line
};

Cells MeasureCells(cairo_t* cr, const CharPrintGeometry& g) {
  Cells c{};
  c.width = kPointsPerInch / std::max(1, g.charsPerInch);
  c.height = kPointsPerInch / std::max(1, g.linesPerInch);
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 1.0);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "M", &ext);
  const double advance = ext.x_advance > 0 ? ext.x_advance : 0.6;
  c.fontX = c.width / advance;
  c.fontY = std::min(c.fontX, c.height * 0.85);
  c.ascent = c.height * 0.78;
  return c;
}

//! How much wider than a default cell a glyph of style is (its pitch against the default).
double Largura(int style, int defaultCpi) {
  if (style == 0) return 1.0;
  return defaultCpi / StyleCharsPerInch(style, defaultCpi);
}

void SelectStyle(cairo_t* cr, const Cells& cells, int style, double largura) {
  cairo_select_font_face(cr, kFontFamily,
                         (style & Italico) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                         (style & Negrito) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, cells.fontX * largura, cells.fontY);
  cairo_set_font_matrix(cr, &m);
}

//! Draws text (one run of one style) with its first cell at x, every glyph
//! placed on its own cell so that columns line up whatever the font's hinting.
void ShowRun(cairo_t* cr, const Cells& cells, double x, double baseline, const std::u32string& run,
             int style, double largura) {
  SelectStyle(cr, cells, style, largura);
  const std::string utf8 = core::FromCodePoints(run);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(font, x, baseline, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                       &count, &clusters, &clusterCount, &flags) == CAIRO_STATUS_SUCCESS) {
    if (count == static_cast<int>(run.size())) {
      for (int i = 0; i < count; ++i) {
        glyphs[i].x = x + i * cells.width * largura;
        glyphs[i].y = baseline;
      }
    }
    // The clusters keep the text behind the glyphs, so the PDF's text reads back.
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, count, clusters,
                           clusterCount, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }
  if (style & Sublinhado) {
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, x, baseline + cells.height * 0.12);
    cairo_line_to(cr, x + run.size() * cells.width * largura, baseline + cells.height * 0.12);
    cairo_stroke(cr);
  }
}

//! The styles the PDF draws (weight, slant, underline, and the glyph width of
//! the pitch and the expanded bit) split a line into runs; a cell never
//! written (style 0) draws like the default style.
int DrawnStyle(int style, int defaultCpi) {
  if (style == 0) return 0;
  const int drawn = style & (Negrito | Italico | Sublinhado);
  return Largura(style, defaultCpi) == 1.0 ? drawn : drawn | (style & (kPitchBits | Expandido));
}

void DrawPage(cairo_t* cr, const Cells& cells, const CharPrintPage& page, int defaultCpi) {
  for (int l = 1; l <= page.LineCount(); ++l) {
    const std::u32string text = page.Line(l);
    if (text.empty()) continue;
    const std::vector<int>& styles = page.LineStyles(l);
    const double baseline = kMargin + (l - 1) * cells.height + cells.ascent;
    size_t start = 0;
    while (start < text.size()) {
      const int style = DrawnStyle(styles[start], defaultCpi);
      size_t end = start + 1;
      while (end < text.size() && DrawnStyle(styles[end], defaultCpi) == style) ++end;
      // A run at another pitch starts at its cell and draws its glyphs at that
      // pitch's width, as the printer does.
      ShowRun(cr, cells, kMargin + start * cells.width, baseline, text.substr(start, end - start), style,
              Largura(style, defaultCpi));
      start = end;
    }
  }
}

}  // namespace

void SaveCharPrintPdf(const CharPrintReport& report, const std::string& path) {
  const CharPrintGeometry& g = report.Geometry();
  int columns = std::max(1, g.columns);
  int lines = std::max(1, g.lines);
  for (int p = 0; p < report.PageCount(); ++p) {
    const CharPrintPage& page = report.Page(p);
    lines = std::max(lines, page.LineCount());
    for (int l = 1; l <= page.LineCount(); ++l)
      columns = std::max(columns, static_cast<int>(page.Line(l).size()));
  }
  const double cellWidth = kPointsPerInch / std::max(1, g.charsPerInch);
  const double cellHeight = kPointsPerInch / std::max(1, g.linesPerInch);
  const double width = std::max(kA4Width, 2 * kMargin + columns * cellWidth);
  const double height = std::max(kA4Height, 2 * kMargin + lines * cellHeight);

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create(path.c_str(), width, height));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  const Cells cells = MeasureCells(cr.get(), g);
  for (int p = 0; p < report.PageCount(); ++p) {
    DrawPage(cr.get(), cells, report.Page(p), std::max(1, g.charsPerInch));
    cairo_show_page(cr.get());
  }
  if (report.PageCount() == 0) cairo_show_page(cr.get());
  cr.reset();
  cairo_surface_finish(surface.get());
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS)
    throw core::Exception("Não foi possível gravar o PDF " + path + ": " + cairo_status_to_string(status));
}

}  // namespace print
