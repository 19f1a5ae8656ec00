/*
 * Reads a generated report back as plain text or by component, and gives access to its pages by
 * index. Text groups a page's items into lines by vertical position, sorts each line from left to
 * right and joins it. An index out of range gives an empty string from PageText but an exception
 * from Page.
 */
#include "platform/print/ReportPages.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace print {

std::string ReportPage::Text() const {
  // Lines are keyed by baseline, rounded to a tenth of a point: texts drawn by
  // components of one row share it.
  std::map<long, std::vector<const PageItem*>> lines;
  for (const PageItem& item : items_) {
    // Empty texts are left out so that they add no blank or line of their own. A baseline of
    // 100.04 gets key 1000, and 100.06 gets key 1001.
    if (item.kind == PageItem::Kind::Text && !item.text.empty())
      lines[std::lround(item.baseline * 10)].push_back(&item);
    else if (item.kind == PageItem::Kind::CheckBox)
      lines[std::lround((item.y + item.height) * 10)].push_back(&item);
  }
  std::string out;
  for (auto& [baseline, items] : lines) {
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) { return a->x < b->x; });
    std::string line;
    for (const PageItem* item : items) {
      if (!line.empty()) line += ' ';
      line += item->kind == PageItem::Kind::CheckBox ? (item->checked ? "[X]" : "[ ]") : item->text;
    }
    out += line;
    out += '\n';
  }
  return out;
}

// The pointers lead into items_, so a later Add can leave them dangling.
std::vector<const PageItem*> ReportPage::ItemsOf(const std::string& component) const {
  std::vector<const PageItem*> found;
  for (const PageItem& item : items_)
    if (item.component == component) found.push_back(&item);
  return found;
}

std::string ReportDocument::PageText(int page) const {
  if (page < 0 || page >= PageCount()) return {};
  return pages_[page].Text();
}

const ReportPage& ReportDocument::Page(int page) const {
  if (page < 0 || page >= PageCount())
    throw EReportError("Página " + std::to_string(page + 1) + " inexistente");
  return pages_[page];
}

ReportPage& ReportDocument::AddPage(double width, double height) {
  // Growing the vector may move the pages, so a reference from an earlier AddPage or Page call
  // must not be used after this.
  pages_.emplace_back(width, height);
  return pages_.back();
}

}  // namespace print
