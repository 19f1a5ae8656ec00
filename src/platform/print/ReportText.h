// Text measuring for report layout: widths, line metrics and word wrapping
// with the same fonts the PDF device draws with, so that what is measured is
// what prints. A TextMeasurer is used by one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/ReportTypes.h"

struct _cairo;

namespace print {

struct FontMetrics {
  double ascent = 0;      //!< points above the baseline
  double descent = 0;     //!< points below it
  double lineHeight = 0;  //!< points from one line's top to the next
};

class TextMeasurer {
 public:
  TextMeasurer();
  ~TextMeasurer();
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;

  //! Advance width of text in points.
  double Width(const ReportFont& font, std::string_view text);
  FontMetrics Metrics(const ReportFont& font);
  //! The lines text prints as in a box width points wide. Line breaks in the
  //! text always break ("\r\n" counts as one); with wrap, words move to the
  //! next line when they pass width, and a word wider than the box is cut
  //! between characters. One trailing line break adds no empty line.
  std::vector<std::string> Lines(const ReportFont& font, std::string_view text, double width, bool wrap);

 private:
  _cairo* cr_;
};

//! Makes font the current font of a cairo context (PDF device and measurer share it).
void SelectReportFont(_cairo* cr, const ReportFont& font);

}  // namespace print
