// Colours, fonts, cursors and alignments of the control model. Colours are the
// class library's TColor numbers (0x00BBGGRR, system colours negative), so a
// test can compare what the system set with the value it expects. Value types;
// thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

using Color = int32_t;

constexpr Color RGB(int r, int g, int b) { return static_cast<Color>((b << 16) | (g << 8) | r); }

inline constexpr Color clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                       clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                       clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                       clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                       clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF;
// System colours.
inline constexpr Color clScrollBar = static_cast<Color>(0xFF000000), clBackground = static_cast<Color>(0xFF000001),
                       clActiveCaption = static_cast<Color>(0xFF000002), clMenu = static_cast<Color>(0xFF000004),
                       clWindow = static_cast<Color>(0xFF000005), clWindowFrame = static_cast<Color>(0xFF000006),
                       clMenuText = static_cast<Color>(0xFF000007), clWindowText = static_cast<Color>(0xFF000008),
                       clHighlight = static_cast<Color>(0xFF00000D),
                       clHighlightText = static_cast<Color>(0xFF00000E), clBtnFace = static_cast<Color>(0xFF00000F),
                       clBtnShadow = static_cast<Color>(0xFF000010), clGrayText = static_cast<Color>(0xFF000011),
                       clBtnText = static_cast<Color>(0xFF000012), clInfoBk = static_cast<Color>(0xFF000018),
                       clDefault = 0x20000000, clNone = 0x1FFFFFFF;

//! Font style bits.
struct FontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const FontStyles&) const = default;
};
inline constexpr FontStyles fsNone{};
inline constexpr FontStyles fsBold{true, false, false, false};

struct Font {
  ui::Color Color = clWindowText;
  FontStyles Style;
  std::string Name = "Tahoma";
  int Size = 8;
  bool operator==(const Font&) const = default;
};

enum class Alignment { LeftJustify, RightJustify, Center };
inline constexpr Alignment taLeftJustify = Alignment::LeftJustify;
inline constexpr Alignment taRightJustify = Alignment::RightJustify;
inline constexpr Alignment taCenter = Alignment::Center;

enum class Align { None, Top, Bottom, Left, Right, Client };

//! Cursor shapes, numbered as the class library numbers them.
using Cursor = int;
inline constexpr Cursor crDefault = 0, crNone = -1, crArrow = -2, crIBeam = -4, crHourGlass = -11, crNo = -12,
                        crSQLWait = -17, crHandPoint = -21;

}  // namespace ui

namespace ui {

//! How a grid cell is drawn: what the custom-draw rules compute and tests read.
struct CellStyle {
  ui::Color Color = clWindow;  //!< background
  ui::Font Font;
  bool operator==(const CellStyle&) const = default;
};

}  // namespace ui
