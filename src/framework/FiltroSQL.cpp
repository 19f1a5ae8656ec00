/*
 * Turns typed filter text into pieces of SQL: numbers and dates are rebuilt from what was parsed,
 * and lists are cut into items. Each function reports unusable text by returning false. NumeroSQL
 * and DataSQL write out only on success, while SeparaLista fills items as it goes, so a false
 * result can leave a partial list behind.
 */
#include "framework/FiltroSQL.h"

#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace filtro {

bool NumeroSQL(std::string_view text, std::string& out) {
  std::string t = core::Trim(text);
  size_t i = 0;
  std::string r;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    if (t[i] == '-') r += '-';
    ++i;
  }
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      r += c;
      (point ? decimals : digits)++;
    } else if ((c == ',' || c == '.') && !point) {
      point = true;
      // Gives the number a leading zero: ",5" becomes "0.5".
      if (digits == 0) r += '0';
      r += '.';
    } else {
      // A second separator also ends up here, so "1.234,5" is refused.
      return false;
    }
  }
  // Refuses an empty text, a lone sign and a lone separator.
  if (digits == 0 && decimals == 0) return false;
  if (point && decimals == 0) r.pop_back();  // "5," is 5
  out = r;
  return true;
}

bool DataSQL(std::string_view text, std::string& out) {
  core::TDateTime d = 0;
  if (!core::TryStrToDate(core::Trim(text), d)) return false;
  out = "TO_DATE('" + core::FormatDateTime("dd/mm/yyyy", d) + "', 'DD-MM-YYYY')";
  return true;
}

bool SeparaLista(std::string_view text, std::vector<std::string>& items) {
  items.clear();
  size_t i = 0, n = text.size();
  auto skipBlanks = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  while (true) {
    skipBlanks();
    std::string item;
    // Commas inside quotes do not split: 'a,b', c gives the items a,b and c.
    if (i < n && text[i] == '\'') {
      // A literal the person quoted: '' stands for one quote.
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == '\'') {
          if (i + 1 < n && text[i + 1] == '\'') {
            item += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        item += text[i++];
      }
      if (!closed) return false;
      skipBlanks();
      if (i < n && text[i] != ',') return false;
    } else {
      size_t end = text.find(',', i);
      if (end == std::string_view::npos) end = n;
      item = core::Trim(text.substr(i, end - i));
      // An unquoted item may not be empty, but a quoted '' is kept as an empty item.
      if (item.empty()) return false;
      i = end;
    }
    items.push_back(item);
    if (i >= n) return true;
    ++i;  // the comma
    if (i >= n) return false;  // a list may not end with a comma
  }
}

}  // namespace filtro
