#include "platform/print/CharPrintReport.h"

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
  runs_.push_back({line, column, offset, utf8.size(), style});
  if (static_cast<int>(cells_.size()) < line) cells_.resize(line);
  std::u32string& row = cells_[line - 1];
  const size_t start = static_cast<size_t>(column - 1);
  if (row.size() < start + text.size()) row.resize(start + text.size(), U' ');
  for (size_t i = 0; i < text.size(); ++i) {
    // On paper a blank strikes nothing: a character already in the cell
    // stays (layouts write a label, then blanks and a text from the same
    // column).
    const char32_t ch = (text[i] < 0x20 || text[i] == 0x7F) ? U' ' : text[i];
    if (ch != U' ') row[start + i] = ch;
  }
}

std::u32string CharPrintPage::Line(int line) const {
  if (line < 1 || line > LineCount()) return {};
  const std::u32string& row = cells_[line - 1];
  const size_t end = row.find_last_not_of(U' ');
  return end == std::u32string::npos ? std::u32string() : row.substr(0, end + 1);
}

const std::string& CharPrintPage::Text() const {
  if (textMade_) return text_;
  auto used = [](const std::u32string& row) {
    const size_t end = row.find_last_not_of(U' ');
    return end == std::u32string::npos ? size_t{0} : end + 1;
  };
  size_t last = cells_.size();
  while (last > 0 && used(cells_[last - 1]) == 0) --last;
  text_.clear();
  for (size_t l = 0; l < last; ++l) {
    core::AppendUtf8Text(text_, std::u32string_view(cells_[l]).substr(0, used(cells_[l])));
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
  pages_.back().Put(line, column, text, decoded_, style);
  int index = static_cast<int>(components_.size()) - 1;
  while (index >= 0 && components_[index] != component) --index;
  if (index < 0) {
    index = static_cast<int>(components_.size());
    components_.push_back(component);
  }
  writeSlots_.push_back({index, CurrentPage(), line, column, writeText_.size(), text.size(), style});
  writeText_ += text;
}

const std::vector<CharPrintWrite>& CharPrintReport::Writes() const {
  writes_.reserve(writeSlots_.size());
  for (size_t i = writes_.size(); i < writeSlots_.size(); ++i) {
    const WriteSlot& w = writeSlots_[i];
    writes_.push_back(
        {components_[w.component], w.page, w.line, w.column, writeText_.substr(w.offset, w.length), w.style});
  }
  return writes_;
}

void CharPrintReport::NewPage() {
  pages_.emplace_back();
}

void CharPrintReport::DropTrailingBlankPages() {
  while (!pages_.empty() && pages_.back().Empty()) pages_.pop_back();
}

}  // namespace print
