/*
 * Keeps styles and sheets in two append-only lists and looks them up by a linear, case-insensitive
 * name search. A sheet only points at styles in the first list, so a style must be added before a
 * sheet can use it. Names are not checked for duplicates when added, and a lookup returns the
 * earliest match.
 */
#include "platform/ui/StyleRepository.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace ui {

const GridStyle* StyleRepository::AddStyle(const std::string& name, const CellStyle& style) {
  // Each style is its own heap object, so growth of the vector moves only the owning pointers and
  // the addresses held by sheets stay good.
  styles_.push_back(std::make_unique<GridStyle>(GridStyle{name, style}));
  return styles_.back().get();
}

const GridStyle& StyleRepository::Styles(int i) const {
  // Tested while still signed, since -1 cast to size_t would become a huge index.
  if (i < 0 || i >= StyleCount()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return *styles_[static_cast<size_t>(i)];
}

const GridStyle* StyleRepository::FindStyle(const std::string& name) const {
  for (const auto& s : styles_)
    if (core::SameText(s->Name, name)) return s.get();
  return nullptr;
}

GridStyleSheet* StyleRepository::AddStyleSheet(const std::string& name, const std::string& caption, bool banded) {
  sheets_.push_back(std::make_unique<GridStyleSheet>(name, caption, banded));
  return sheets_.back().get();
}

const GridStyleSheet* StyleRepository::FindStyleSheet(const std::string& name) const {
  for (const auto& s : sheets_)
    if (core::SameText(s->Name(), name)) return s.get();
  return nullptr;
}

void StyleRepository::AddWindowsStandardSheets(const std::string& fontName, int fontSize) {
  // Numbering continues from the styles already present: with 5 in the list, the first new one is
  // Style6.
  int number = StyleCount();
  auto style = [&](Color background, Color text) {
    return AddStyle("Style" + std::to_string(++number), CellStyle{background, Font{text, {}, fontName, fontSize}});
  };
  // The system colours of the standard Windows look: window content, button
  // face for headers and frames, highlight for the selection.
  auto fill = [&](GridStyleSheet& sheet) {
    sheet.Background = style(clWindow, clWindowText);
    sheet.Content = style(clWindow, clWindowText);
    sheet.ContentEven = style(clWindow, clWindowText);
    sheet.ContentOdd = style(clWindow, clWindowText);
    sheet.Footer = style(clBtnFace, clWindowText);
    sheet.Group = style(clBtnFace, clWindowText);
    sheet.GroupByBox = style(clBtnShadow, clBtnFace);
    sheet.Header = style(clBtnFace, clBtnText);
    sheet.Inactive = style(clHighlight, clHighlightText);
    sheet.Indicator = style(clBtnFace, clBtnText);
    sheet.Selection = style(clHighlight, clHighlightText);
  };
  GridStyleSheet* table = AddStyleSheet("Default", "Windows Standard", false);
  fill(*table);
  GridStyleSheet* banded = AddStyleSheet("Default2", "Windows Standard", true);
  fill(*banded);
  // Comes after the eleven styles of fill, so in an empty repository this is Style23.
  banded->BandHeader = style(clBtnFace, clBtnText);
}

}  // namespace ui
