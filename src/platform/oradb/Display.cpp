/*
 * Turns result values and column metadata into text for display. DisplayValue builds number and
 * date settings from the session, then tests the value's kind in a fixed order, with dates ahead
 * of numbers because a date column may hold a plain day number.
 */
#include "platform/oradb/Display.h"

#include <cmath>

#include "platform/oradb/OraFormat.h"

namespace oradb {

std::string DisplayValue(const core::Variant& v, ColumnType type, const SessionState& state) {
  Nls nls;
  nls.dateFormat = state.nlsDateFormat;
  // With fewer than two characters set, the defaults of Nls stay.
  if (state.nlsNumericCharacters.size() >= 2) {
    nls.decimal = state.nlsNumericCharacters[0];
    nls.group = state.nlsNumericCharacters[1];
  }
  if (v.IsClear()) return "";
  if (v.IsDateTime() || (type == ColumnType::Date && v.IsNumeric())) {
    double d = v.AsFloat();
    std::string fmt = nls.dateFormat;
    // The fraction of a day number is its time: 45000.5 is noon and gets the time added, 45000
    // does not.
    if (d != std::floor(d)) fmt += " HH24:MI:SS";
    return ToCharDate(d, fmt, nls);
  }
  if (v.IsInteger()) return std::to_string(v.AsInt64());
  if (v.IsFloat()) {
    std::string s = NumberText(v.AsFloat(), nls);
    // Shortest form, but with the leading zero people expect.
    if (!s.empty() && s[0] == nls.decimal) s = "0" + s;
    // With a comma as decimal character, "-,5" becomes "-0,5".
    if (s.size() > 1 && s[0] == '-' && s[1] == nls.decimal) s.insert(1, "0");
    return s;
  }
  if (v.IsBoolean()) return v.AsBoolean() ? "1" : "0";
  return v.AsBytes();
}

std::string DescribeColumn(const Column& c) {
  std::string t;
  switch (c.type) {
    case ColumnType::Unknown: t = "Unknown"; break;
    case ColumnType::Number: t = "Number"; break;
    case ColumnType::Integer: t = "Integer"; break;
    case ColumnType::String: t = "String(" + std::to_string(c.size) + ")"; break;
    case ColumnType::Date: t = "Date"; break;
    case ColumnType::Clob: t = "Clob"; break;
    case ColumnType::Blob: t = "Blob"; break;
    case ColumnType::RowId: t = "RowId"; break;
  }
  // Precision 0 means undeclared, so no parentheses are added.
  if ((c.type == ColumnType::Number || c.type == ColumnType::Integer) && c.precision > 0)
    t += "(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")";
  return c.name + ":" + t;
}

}  // namespace oradb
