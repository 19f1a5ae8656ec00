/*
 * Keeps a report's writes in two forms: runs, holding each stored text with its place and style,
 * and a grid of cells from which lines and page text are read. The report's Put writes to the last
 * page and logs a slot that points at the run. Text and Writes build their results on demand and
 * cache them in the object, so even these const calls change it, and threads sharing one report
 * need a lock.
 */
#include "platform/print/CharPrintReport.h"

#include <algorithm>
#include <utility>

#include "platform/core/Text.h"

namespace print {

void CharPrintPage::Put(int line, int column, std::string_view utf8, std::u32string_view text, int style) {
  if (text.empty() || line < 1 || column < 1) return;
  textMade_ = false;
  // The run keeps the text as the printer gets it: a line break or tab would
  // move the printer's head and shift everything after it, so control
  // characters become blanks (one character per cell in the grid too). No
  // byte of a multi-byte character is a control character.
  const size_t offset = runText_.size();
  runText_.append(utf8);
  for (size_t i = offset; i < runText_.size(); ++i) {
    const auto byte = static_cast<unsigned char>(runText_[i]);
    if (byte < 0x20 || byte == 0x7F) runText_[i] = ' ';
  }
  // An offset and a byte length rather than a pointer, because runText_ may move when a later
  // write makes it grow.
  runs_.push_back({line, column, offset, utf8.size(), style});
  if (static_cast<int>(cells_.size()) < line) cells_.resize(line);
  Row& row = cells_[line - 1];
  const size_t start = static_cast<size_t>(column - 1);
  // A row holds one byte a cell until its first character of 0x80 or above, then stays wide, so a
  // cell index is a character index in both forms.
  if (!row.isWide && std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x80; })) {
    row.wide.assign(row.ascii.begin(), row.ascii.end());
    row.ascii = std::string();
    row.isWide = true;
  }
  // On paper a blank strikes nothing: a character already in the cell stays
  // (layouts write a label, then blanks and a text from the same column).
  auto visivel = [](char32_t c) { return c > U' ' && c != 0x7F; };
  if (row.isWide) {
    // Two characters at column 5 give start 4: the row grows to at least 6 cells, and cells 4 and
    // 5 are written.
    if (row.wide.size() < start + text.size()) row.wide.resize(start + text.size(), U' ');
    for (size_t i = 0; i < text.size(); ++i)
      if (visivel(text[i])) row.wide[start + i] = text[i];
  } else {
    if (row.ascii.size() < start + text.size()) row.ascii.resize(start + text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i)
      if (visivel(text[i])) row.ascii[start + i] = static_cast<char>(text[i]);
  }
}

size_t CharPrintPage::Row::Used() const {
  const size_t end = isWide ? wide.find_last_not_of(U' ') : ascii.find_last_not_of(' ');
  return end == std::string::npos ? size_t{0} : end + 1;
}

std::u32string CharPrintPage::Line(int line) const {
  if (line < 1 || line > LineCount()) return {};
  const Row& row = cells_[line - 1];
  const size_t used = row.Used();
  if (row.isWide) return row.wide.substr(0, used);
  return std::u32string(row.ascii.begin(), row.ascii.begin() + static_cast<std::ptrdiff_t>(used));
}

// Blank lines at the end are left out; those in between stay as bare line ends. The reference is
// to the cache, rebuilt by the first call after a Put that stored a run.
const std::string& CharPrintPage::Text() const {
  if (textMade_) return text_;
  size_t last = cells_.size();
  while (last > 0 && cells_[last - 1].Used() == 0) --last;
  text_.clear();
  for (size_t l = 0; l < last; ++l) {
    const Row& row = cells_[l];
    if (row.isWide)
      core::AppendUtf8Text(text_, std::u32string_view(row.wide).substr(0, row.Used()));
    else
      text_.append(row.ascii, 0, row.Used());
    text_ += '\n';
  }
  textMade_ = true;
  return text_;
}

bool CharPrintPage::Empty() const {
  return cells_.empty();
}

CharPrintReport::CharPrintReport(std::string title) : title_(std::move(title)) {
  pages_.emplace_back();
}

std::string CharPrintReport::PageText(int page) const {
  if (page < 0 || page >= PageCount()) return {};
  return pages_[page].Text();
}

std::vector<std::string> CharPrintReport::TextPages() const {
  std::vector<std::string> out;
  out.reserve(pages_.size());
  for (const CharPrintPage& p : pages_) out.push_back(p.Text());
  return out;
}

void CharPrintReport::Put(const std::string& component, int line, int column, const std::string& text,
                          int style) {
  decoded_.clear();
  core::AppendCodePoints(decoded_, text);
  CharPrintPage& page = pages_.back();
  // The run count before and after tells whether the page kept the write; a refused one is logged
  // with run -1 and reads back as empty text.
  const int runs = page.RunCount();
  page.Put(line, column, text, decoded_, style);
  int index = static_cast<int>(components_.size()) - 1;
  while (index >= 0 && components_[index] != component) --index;
  if (index < 0) {
    index = static_cast<int>(components_.size());
    components_.push_back(component);
  }
  WriteSlot slot{index, CurrentPage(), line, column, style, page.RunCount() > runs ? runs : -1, -1};
  const bool mudado = std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  // The run has blanks in place of control characters, so just these texts are kept a second time,
  // as written.
  if (slot.run >= 0 && mudado) {
    slot.original = static_cast<int>(originals_.size());
    originals_.push_back(text);
  }
  writeSlots_.push_back(slot);
}

const std::vector<CharPrintWrite>& CharPrintReport::Writes() const {
  writes_.reserve(writeSlots_.size());
  // Continues where the last call stopped: with 3 writes built and 5 slots logged, slots 3 and 4
  // are added.
  for (size_t i = writes_.size(); i < writeSlots_.size(); ++i) {
    const WriteSlot& w = writeSlots_[i];
    std::string text = w.original >= 0 ? originals_[w.original]
                       : w.run >= 0    ? std::string(pages_[w.page - 1].Run(w.run).text)
                                       : std::string();
    writes_.push_back({components_[w.component], w.page, w.line, w.column, std::move(text), w.style});
  }
  return writes_;
}

void CharPrintReport::NewPage() {
  pages_.emplace_back();
}

// A page holding just blanks stays, since storing a run adds rows. A dropped page has no runs, so
// its slots have run -1 and Writes does not look it up.
void CharPrintReport::DropTrailingBlankPages() {
  while (!pages_.empty() && pages_.back().Empty()) pages_.pop_back();
}

}  // namespace print
