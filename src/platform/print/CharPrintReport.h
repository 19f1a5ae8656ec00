// A character-cell report: the pages written through the character printer
// components of one owner between Abrir and Fechar, each page a grid of
// characters (code points, not bytes) with the runs written on it, plus the
// record of every accepted write.
// It is also what a preview shows (ui::PreviewDocument). Not thread-safe: one
// report belongs to the UI thread that prints it.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/CharPrintTypes.h"
#include "platform/ui/Interaction.h"

namespace print {

//! One accepted write, as the component received it. style is the effective
//! style: the pitch bit of the component's default pitch is added when the
//! caller's set held none.
struct CharPrintWrite {
  std::string component;  //!< name of the component written through
  int page = 0;           //!< 1-based
  int line = 0;           //!< 1-based
  int column = 0;         //!< 1-based
  std::string text;       //!< UTF-8, as passed
  int style = 0;

  bool operator==(const CharPrintWrite&) const = default;
};

//! Page geometry used to render a report (text pages ignore it; PDF and the
//! print job use it).
struct CharPrintGeometry {
  int lines = 66;         //!< page length in lines
  int columns = 80;       //!< page width in columns
  int linesPerInch = 6;   //!< 6 or 8
  int charsPerInch = 10;  //!< 5, 10, 12, 15, 17 or 20
};

//! One text placed on a page, as the printer and the PDF lay it out: it
//! starts at its cell in the report's default pitch and runs at the pitch of
//! its own style from there.
struct CharPrintRun {
  int line = 0;                //!< 1-based
  int column = 0;              //!< 1-based, a cell of the default pitch
  std::string_view text;       //!< UTF-8, as placed: control characters made blanks
  int style = 0;               //!< the write's effective style
};

//! One page: a grid that grows as text is placed, and the runs placed on it
//! in the order written. In the grid, cells never written hold a blank; a
//! later character replaces an earlier one cell by cell, but a blank written
//! over a character leaves the character, as on paper. The grid is the text
//! view of the page (every cell one column wide, whatever its pitch); the
//! runs are what reaches paper.
class CharPrintPage {
 public:
  //! Places text (utf8, and the same as code points) with its first
  //! character at (line, column), both 1-based and at least 1. The text is
  //! never clipped; control characters become blanks (and, like every blank,
  //! leave a character already in their cell).
  void Put(int line, int column, std::string_view utf8, std::u32string_view text, int style);
  //! Number of lines up to the last one that holds a cell.
  int LineCount() const { return static_cast<int>(cells_.size()); }
  //! Line (1-based) as code points, without trailing blanks; "" past the end.
  std::u32string Line(int line) const;
  //! The page as text: every line up to the last non-blank one, trailing
  //! blanks removed, each ended by "\n". A blank page gives "". Made once
  //! and kept until the next Put (a preview, its log and the report's text
  //! pages all read it).
  const std::string& Text() const;
  bool Empty() const;
  //! Number of runs placed on the page.
  int RunCount() const { return static_cast<int>(runs_.size()); }
  //! Run (0-based, in the order written). Precondition: 0 <= index < RunCount().
  //! Its text stays valid until the page's next Put.
  CharPrintRun Run(int index) const {
    const RunSlot& r = runs_[index];
    return {r.line, r.column, std::string_view(runText_).substr(r.offset, r.length), r.style};
  }

 private:
  struct RunSlot {
    int line, column;
    size_t offset, length;  // in runText_
    int style;
  };
  //! A line of cells: one byte a cell while every character on it is
  //! ASCII (most lines), one code point a cell from its first other one on.
  struct Row {
    std::string ascii;
    std::u32string wide;
    bool isWide = false;
    size_t Size() const { return isWide ? wide.size() : ascii.size(); }
    //! Cells up to the last non-blank one.
    size_t Used() const;
  };
  std::vector<Row> cells_;
  mutable std::string text_;        // Text() as last made
  mutable bool textMade_ = false;   // text_ holds the cells as they are
  std::vector<RunSlot> runs_;
  std::string runText_;             // the runs' texts (UTF-8), one after another
};

class CharPrintReport : public ui::PreviewDocument {
 public:
  explicit CharPrintReport(std::string title = "");

  // ui::PreviewDocument
  std::string Title() const override { return title_; }
  int PageCount() const override { return static_cast<int>(pages_.size()); }
  //! Text of page (0-based); "" for a page that does not exist.
  std::string PageText(int page) const override;

  //! The 1-based number of the page being written.
  int CurrentPage() const { return PageCount(); }
  //! Page (0-based). Precondition: 0 <= index < PageCount().
  const CharPrintPage& Page(int index) const { return pages_[index]; }
  //! Every page's text, in order.
  std::vector<std::string> TextPages() const;
  //! Every accepted write, in the order made. Made from the report's compact
  //! record when asked (a print only appends to that record, which refers
  //! to the runs on the pages); valid until the next Put.
  const std::vector<CharPrintWrite>& Writes() const;

  const CharPrintGeometry& Geometry() const { return geometry_; }
  void SetGeometry(const CharPrintGeometry& geometry) { geometry_ = geometry; }

  //! Places text on the current page and records the write.
  void Put(const std::string& component, int line, int column, const std::string& text, int style);
  //! Ends the current page; the next write goes to a new one.
  void NewPage();
  //! Drops blank pages at the end (the page a final NovaPagina leaves open).
  void DropTrailingBlankPages();

 private:
  std::string title_;
  CharPrintGeometry geometry_;
  std::vector<CharPrintPage> pages_;
  // The record of the writes: one slot a write, in blocks that never move.
  // Its text is the run it placed on its page; a text the run changed
  // (control characters made blanks) is kept as passed in originals_.
  struct WriteSlot {
    int component, page, line, column, style;
    int run;       // on its page; -1 for an empty text, which places none
    int original;  // in originals_; -1 when the run holds the text as passed
  };
  std::vector<std::string> components_;  // the names written through (one or two a report)
  std::deque<WriteSlot> writeSlots_;
  std::vector<std::string> originals_;
  mutable std::vector<CharPrintWrite> writes_;  // Writes(), made from the slots so far
  std::u32string decoded_;  // the write being placed, as code points (its buffer kept between writes)
};

}  // namespace print
