// Small value types shared by the designed-report units: the report error,
// measurement units, text alignment and fonts. Plain values; no shared state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Exceptions.h"

namespace print {

//! A report that cannot be built, generated or sent to its device (a missing
//! field, an unreadable picture, an output file that cannot be written).
class EReportError : public core::Exception {
 public:
  using core::Exception::Exception;
};

//! The unit a report's geometry is given in. Pixels are screen pixels of 1/96 inch.
enum class ReportUnits { Millimeters, Inches, Pixels, Points };

//! Points (1/72 inch) in one unit.
double PointsPerUnit(ReportUnits units);

enum class TextAlignment { Left, Right, Center };

//! An RGB colour, 0xRRGGBB.
using ReportColor = uint32_t;
constexpr ReportColor kBlack = 0x000000;
constexpr ReportColor kWhite = 0xFFFFFF;
constexpr ReportColor kSilver = 0xC0C0C0;

struct ReportFont {
  std::string name = "Arial";  //!< family; the system's font matching picks the nearest installed face
  double size = 10;            //!< points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  ReportColor color = kBlack;
  bool operator==(const ReportFont&) const = default;
};

}  // namespace print
