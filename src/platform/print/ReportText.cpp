/*
 * Measures and breaks text with cairo's text functions on a small off-screen context.
 * SelectReportFont sets the font for the measurer and for drawing code alike, and it runs before
 * every measurement because the context keeps the last font used. Lines first splits text at its
 * line breaks, then calls Width repeatedly to fit words, and at need single characters, into the
 * box.
 */
#include "platform/print/ReportText.h"

#include <cairo.h>

#include "platform/core/Text.h"

namespace print {

void SelectReportFont(cairo_t* cr, const ReportFont& font) {
  cairo_select_font_face(cr, font.name.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // A size of zero or less falls back to 10, as cairo cannot work with a font scaled to nothing.
  cairo_set_font_size(cr, font.size > 0 ? font.size : 10);
}

TextMeasurer::TextMeasurer() {
  // Nothing is drawn on this surface; cairo just needs one to create a context.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cr_ = cairo_create(s);
  cairo_surface_destroy(s);  // the context keeps its own reference
}

TextMeasurer::~TextMeasurer() { cairo_destroy(cr_); }

double TextMeasurer::Width(const ReportFont& font, std::string_view text) {
  if (text.empty()) return 0;
  SelectReportFont(cr_, font);
  // cairo wants a string that ends in a zero byte, which a string_view does not guarantee.
  std::string s(text);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, s.c_str(), &ext);
  return ext.x_advance;
}

FontMetrics TextMeasurer::Metrics(const ReportFont& font) {
  SelectReportFont(cr_, font);
  cairo_font_extents_t ext;
  cairo_font_extents(cr_, &ext);
  return {ext.ascent, ext.descent, ext.height};
}

std::vector<std::string> TextMeasurer::Lines(const ReportFont& font, std::string_view text, double width,
                                             bool wrap) {
  std::vector<std::string> paragraphs;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // Skips the first half of "\r\n" so that the pair breaks once; a lone "\r" counts as a line
      // break.
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      c = '\n';
    }
    if (c == '\n') {
      paragraphs.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // "a\n" gives one line and "a\n\n" gives two, the second empty. Empty text still gives one empty
  // line, so the result has at least one entry.
  if (!current.empty() || paragraphs.empty()) paragraphs.push_back(std::move(current));
  if (!wrap) return paragraphs;

  std::vector<std::string> lines;
  for (const std::string& para : paragraphs) {
    if (Width(font, para) <= width) {
      lines.push_back(para);
      continue;
    }
    std::string line;
    size_t pos = 0;
    while (pos < para.size()) {
      // Next word with the blanks before it.
      size_t start = pos;
      while (pos < para.size() && para[pos] == ' ') ++pos;
      while (pos < para.size() && para[pos] != ' ') ++pos;
      std::string piece = para.substr(start, pos - start);
      std::string candidate = line + piece;
      // An empty line takes the piece whatever its width, so the loop moves on; the cutting below
      // deals with one that is too wide.
      if (line.empty() || Width(font, candidate) <= width) {
        line = std::move(candidate);
      } else {
        lines.push_back(line);
        // Blanks at the point of a break are dropped, so the new line starts with the word.
        size_t first = piece.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : piece.substr(first);
      }
      // A word wider than the box is cut between characters.
      while (Width(font, line) > width) {
        std::u32string cps = core::ToCodePoints(line);
        // At least one character is taken even when it is wider than the box, otherwise the loop
        // would not end. Counting code points keeps a multi-byte UTF-8 character whole.
        size_t n = 1;
        while (n < cps.size() && Width(font, core::FromCodePoints(std::u32string_view(cps).substr(0, n + 1))) <= width)
          ++n;
        // A single character is left and cannot be cut further, so it stays although it is too
        // wide.
        if (n >= cps.size()) break;
        lines.push_back(core::FromCodePoints(std::u32string_view(cps).substr(0, n)));
        line = core::FromCodePoints(std::u32string_view(cps).substr(n));
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace print
