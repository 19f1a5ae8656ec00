#include "platform/print/CharPrintPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <string_view>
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
  c.width = kPointsPerInch / PrintedCharsPerInch(std::max(1, g.charsPerInch));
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

//! How much wider than a default cell a glyph of style is (its pitch against
//! the default, both as printed).
double Largura(int style, int defaultCpi) {
  if (style == 0) return 1.0;
  return PrintedCharsPerInch(defaultCpi) / StyleCharsPerInch(style, defaultCpi);
}

void SelectStyle(cairo_t* cr, const Cells& cells, int style, double largura) {
  cairo_select_font_face(cr, kFontFamily,
                         (style & Italico) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                         (style & Negrito) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, cells.fontX * largura, cells.fontY);
  cairo_set_font_matrix(cr, &m);
}

//! Draws text (blank-free, one style) with its first glyph at x and each
//! next one advance points further, every glyph placed on its own so that
//! columns line up whatever the font's hinting.
void ShowGlyphs(cairo_t* cr, double x, double baseline, std::u32string_view text, double advance) {
  const std::string utf8 = core::FromCodePoints(text);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(font, x, baseline, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                       &count, &clusters, &clusterCount, &flags) != CAIRO_STATUS_SUCCESS)
    return;
  if (count == static_cast<int>(text.size())) {
    for (int i = 0; i < count; ++i) {
      glyphs[i].x = x + i * advance;
      glyphs[i].y = baseline;
    }
  }
  // The clusters keep the text behind the glyphs, so the PDF's text reads back.
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, count, clusters, clusterCount,
                         flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

//! Draws a run where the printer prints it: from its cell of the default
//! pitch, each character at the width of the run's own pitch. Blanks draw
//! nothing (on paper they strike nothing, so a run over an earlier one
//! leaves the earlier one's characters where its own blanks fall); a run
//! that reaches into another overlaps it, as on paper.
void DrawRun(cairo_t* cr, const Cells& cells, double baseline, int column, std::u32string_view text, int style,
             int defaultCpi) {
  const double largura = Largura(style, defaultCpi);
  const double advance = cells.width * largura;
  const double x = kMargin + (column - 1) * cells.width;
  bool selected = false;
  size_t start = text.find_first_not_of(U' ');
  while (start != std::u32string_view::npos) {
    size_t end = text.find(U' ', start);
    if (end == std::u32string_view::npos) end = text.size();
    if (!selected) {
      SelectStyle(cr, cells, style, largura);
      selected = true;
    }
    ShowGlyphs(cr, x + start * advance, baseline, text.substr(start, end - start), advance);
    start = text.find_first_not_of(U' ', end);
  }
  if (style & Sublinhado) {
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, x, baseline + cells.height * 0.12);
    cairo_line_to(cr, x + text.size() * advance, baseline + cells.height * 0.12);
    cairo_stroke(cr);
  }
}

void DrawPage(cairo_t* cr, const Cells& cells, const CharPrintPage& page, int defaultCpi) {
  std::u32string text;  // the run's text as code points, read as the page's grid reads it
  for (int r = 0; r < page.RunCount(); ++r) {
    const CharPrintRun run = page.Run(r);
    text.clear();
    core::AppendCodePoints(text, run.text);
    DrawRun(cr, cells, kMargin + (run.line - 1) * cells.height + cells.ascent, run.column, text, run.style,
            defaultCpi);
  }
}

//! How far right of the left margin the page's runs reach, in inches.
double Alcance(const CharPrintPage& page, int defaultCpi) {
  double alcance = 0;
  for (int r = 0; r < page.RunCount(); ++r) {
    const CharPrintRun run = page.Run(r);
    const double fim = (run.column - 1) / PrintedCharsPerInch(defaultCpi) +
                       core::Length(run.text) / StyleCharsPerInch(run.style, defaultCpi);
    alcance = std::max(alcance, fim);
  }
  return alcance;
}

}  // namespace

void SaveCharPrintPdf(const CharPrintReport& report, const std::string& path) {
  const CharPrintGeometry& g = report.Geometry();
  const int defaultCpi = std::max(1, g.charsPerInch);
  double inches = std::max(1, g.columns) / PrintedCharsPerInch(defaultCpi);
  int lines = std::max(1, g.lines);
  for (int p = 0; p < report.PageCount(); ++p) {
    const CharPrintPage& page = report.Page(p);
    lines = std::max(lines, page.LineCount());
    inches = std::max(inches, Alcance(page, defaultCpi));
  }
  const double cellHeight = kPointsPerInch / std::max(1, g.linesPerInch);
  const double width = std::max(kA4Width, 2 * kMargin + inches * kPointsPerInch);
  const double height = std::max(kA4Height, 2 * kMargin + lines * cellHeight);

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create(path.c_str(), width, height));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  const Cells cells = MeasureCells(cr.get(), g);
  for (int p = 0; p < report.PageCount(); ++p) {
    DrawPage(cr.get(), cells, report.Page(p), defaultCpi);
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
