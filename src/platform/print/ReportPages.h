// The pages a designed report generates: every page holds the items drawn on
// it (lines of text with position and font, lines, rectangles, pictures,
// check boxes), in points from the page's top-left corner. The preview shows
// them, the PDF and printer devices draw them, tests read them. A generated
// document is not changed afterwards and may be read from several threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/print/ReportPicture.h"
#include "platform/print/ReportTypes.h"
#include "platform/ui/Interaction.h"

namespace print {

struct PageItem {
  enum class Kind { Text, Line, Rectangle, Picture, CheckBox };
  Kind kind = Kind::Text;
  //! Text: the line's box (baseline at y + ascent). Line: from (x, y) to (x + width, y + height).
  //! Rectangle, check box: the box. Picture: where the whole picture is drawn.
  double x = 0, y = 0, width = 0, height = 0;
  std::string component;  //!< name of the component that drew the item

  // Text
  std::string text;  //!< one line
  ReportFont font;
  double baseline = 0;  //!< points from the page top

  // Line, rectangle, check box
  double penWidth = 1;
  ReportColor penColor = kBlack;
  bool stroked = true;
  bool filled = false;
  ReportColor fillColor = kWhite;
  bool checked = false;

  // Picture: drawn scaled into (x, y, width, height), clipped to the clip box.
  std::shared_ptr<const ReportPicture> picture;
  double clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
};

class ReportPage {
 public:
  ReportPage(double width, double height) : width_(width), height_(height) {}
  double Width() const { return width_; }    //!< points
  double Height() const { return height_; }  //!< points
  const std::vector<PageItem>& Items() const { return items_; }
  void Add(PageItem item) { items_.push_back(std::move(item)); }

  //! What the page reads: its text lines top to bottom, texts that share a
  //! baseline joined left to right by one blank, check boxes as "[X]" or "[ ]".
  std::string Text() const;
  //! The text items a component drew, in drawing order.
  std::vector<const PageItem*> ItemsOf(const std::string& component) const;

 private:
  double width_, height_;
  std::vector<PageItem> items_;
};

class ReportDocument : public ui::PreviewDocument {
 public:
  explicit ReportDocument(std::string title) : title_(std::move(title)) {}
  std::string Title() const override { return title_; }
  int PageCount() const override { return static_cast<int>(pages_.size()); }
  //! ReportPage::Text of page (0-based); "" out of range.
  std::string PageText(int page) const override;

  //! Page (0-based); throws EReportError out of range.
  const ReportPage& Page(int page) const;
  ReportPage& AddPage(double width, double height);

  //! Draws every page into a PDF file. Throws EReportError when it cannot be written.
  void SaveToPdf(const std::string& path) const;
  //! The PDF bytes of every page.
  std::string ToPdf() const;

 private:
  std::string title_;
  std::vector<ReportPage> pages_;
};

}  // namespace print
