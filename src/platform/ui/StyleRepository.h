// StyleRepository: the named grid styles of a data module and the style
// sheets built from them, which grid views apply by name (a sheet for table
// views, another for banded views). UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"

namespace ui {

class StyleRepository;

//! A named style: background colour and font.
struct GridStyle {
  std::string Name;
  CellStyle Style;
};

//! Which styles a grid view takes from a sheet; nullptr keeps the view's own.
class GridStyleSheet {
 public:
  GridStyleSheet(std::string name, std::string caption, bool banded)
      : name_(std::move(name)), caption_(std::move(caption)), banded_(banded) {}
  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  //! For banded table views (band headers too) or for plain table views.
  bool ForBandedViews() const { return banded_; }

  const GridStyle* Background = nullptr;
  const GridStyle* Content = nullptr;
  const GridStyle* ContentEven = nullptr;
  const GridStyle* ContentOdd = nullptr;
  const GridStyle* Footer = nullptr;
  const GridStyle* Group = nullptr;
  const GridStyle* GroupByBox = nullptr;
  const GridStyle* Header = nullptr;
  const GridStyle* Inactive = nullptr;
  const GridStyle* Indicator = nullptr;
  const GridStyle* Selection = nullptr;
  const GridStyle* BandHeader = nullptr;  //!< banded sheets only

 private:
  std::string name_;
  std::string caption_;
  bool banded_;
};

class StyleRepository : public Component {
 public:
  explicit StyleRepository(Component* owner = nullptr) : Component(owner) {}
  UI_CLASS_NAME("TStyleRepository")

  //! Adds a style; its address stays valid while the repository lives.
  const GridStyle* AddStyle(const std::string& name, const CellStyle& style);
  int StyleCount() const { return static_cast<int>(styles_.size()); }
  //! Style i (0-based); out of range raises core::Exception.
  const GridStyle& Styles(int i) const;
  //! The style named name (any case), nullptr when there is none.
  const GridStyle* FindStyle(const std::string& name) const;

  GridStyleSheet* AddStyleSheet(const std::string& name, const std::string& caption, bool banded);
  int StyleSheetCount() const { return static_cast<int>(sheets_.size()); }
  //! The sheet named name (any case), nullptr when there is none.
  const GridStyleSheet* FindStyleSheet(const std::string& name) const;

  //! The repository of the class library's "Windows Standard" sheets: 23
  //! styles in font (Verdana 8), sheet `Default` (table views: styles 1-11)
  //! and sheet `Default2` (banded views: styles 12-23), both captioned
  //! "Windows Standard".
  void AddWindowsStandardSheets(const std::string& fontName = "Verdana", int fontSize = 8);

 private:
  std::vector<std::unique_ptr<GridStyle>> styles_;
  std::vector<std::unique_ptr<GridStyleSheet>> sheets_;
};

}  // namespace ui
