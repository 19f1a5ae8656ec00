// Number and date formatting and parsing with the class library's rules.
//
// Numbers are rounded on their decimal text: the value is first written with
// 15 significant digits (what the user sees of a double), and that digit
// string is rounded half away from zero. So 0.125 and 1.005 round up at two
// decimals although their binary values lie a hair below the tie.
#include "platform/core/Format.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"

namespace core {
namespace {

constexpr int kSignificantDigits = 15;
constexpr double kMSecsPerDay = 86400000.0;

// Portuguese (Brazil) names, as the workstation's regional settings give them.
const char* const kShortMonthNames[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                          "jul", "ago", "set", "out", "nov", "dez"};
const char* const kLongMonthNames[12] = {"janeiro",  "fevereiro", "março",    "abril",
                                         "maio",     "junho",     "julho",    "agosto",
                                         "setembro", "outubro",   "novembro", "dezembro"};
const char* const kShortDayNames[7] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kLongDayNames[7] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                      "quinta-feira", "sexta-feira",   "sábado"};
constexpr const char* kLongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";

// ---------------------------------------------------------------------------
// Decimal digits of a double

// |value| as decimal digits: the integer part without leading zeros ("" for
// less than one) and exactly `decimals` fraction digits, rounded half away from
// zero on the value's 15-significant-digit text.
struct DecimalText {
  std::string integer;
  std::string fraction;
  bool IsZero() const { return integer.empty() && fraction.find_first_not_of('0') == std::string::npos; }
};

// The digits of value (finite, positive) rounded to 15 significant digits,
// without trailing zeros, and its decimal exponent: value is d.ddd * 10^exponent.
// The shortest text that reads back as value is those digits whenever it has
// at most 15 of them (a double lies closer to it than half a unit of the
// 15th digit; not so below the normal range), which is nearly always;
// printf's rounding serves the rest.
void SignificantDigits(double value, std::string& digits, int& exponent) {
  char buf[64];
  const auto shortest = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
  const bool fits = shortest.ec == std::errc() && std::isnormal(value) &&
                    std::find(buf, shortest.ptr, 'e') - buf <= kSignificantDigits + 1;
  if (fits)
    *shortest.ptr = '\0';
  else
    std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, value);
  // buf: d[.ddd]e[+-]XX
  const char* p = buf;
  digits.assign(1, *p++);
  if (*p == '.')
    for (++p; *p != 'e'; ++p) digits += *p;
  exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

DecimalText ToDecimal(double value, int decimals) {
  DecimalText r;
  value = std::fabs(value);
  if (decimals < 0) decimals = 0;
  if (value == 0) {
    r.fraction.assign(decimals, '0');
    return r;
  }
  std::string digits;
  int exponent = 0;  // value = d.ddd * 10^exponent
  SignificantDigits(value, digits, exponent);
  std::string full_int, full_frac;
  if (exponent >= 0) {
    const size_t int_len = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      full_int = digits + std::string(int_len - digits.size(), '0');
    } else {
      full_int = digits.substr(0, int_len);
      full_frac = digits.substr(int_len);
    }
  } else {
    full_frac = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  bool round_up = static_cast<int>(full_frac.size()) > decimals && full_frac[decimals] >= '5';
  if (static_cast<int>(full_frac.size()) > decimals)
    full_frac.resize(decimals);
  else
    full_frac.append(decimals - full_frac.size(), '0');
  if (round_up) {
    // Carry through the fraction, then the integer part.
    std::string all = full_int + full_frac;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[i] == '9') all[i--] = '0';
    if (i >= 0) {
      ++all[i];
    } else {
      all.insert(all.begin(), '1');
      full_int.insert(full_int.begin(), '0');  // one more integer digit
    }
    full_int = all.substr(0, full_int.size());
    full_frac = all.substr(full_int.size());
  }
  const size_t nz = full_int.find_first_not_of('0');
  r.integer = nz == std::string::npos ? std::string() : full_int.substr(nz);
  r.fraction = full_frac;
  return r;
}

// ---------------------------------------------------------------------------
// FormatFloat

// The sections of a format, split at ";" outside quotes. Only the first
// three are ever used (positive, negative, zero); the rest are not kept, so
// no list is made per number.
struct Sections {
  std::array<std::string_view, 3> part;
  size_t count = 0;
};

Sections SplitSections(std::string_view format) {
  Sections sections;
  auto add = [&](std::string_view part) {
    if (sections.count < sections.part.size()) sections.part[sections.count] = part;
    ++sections.count;
  };
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      add(format.substr(start, i - start));
      start = i + 1;
    }
  }
  add(format.substr(start));
  return sections;
}

// What a section asks of the number.
struct SectionLayout {
  int digit_count = 0;     // "0" and "#" placeholders
  int decimal_index = -1;  // placeholders before the decimal point
  int first_zero = 32767;  // index of the first "0" placeholder
  int last_zero = 0;       // index after the last "0" placeholder
  bool grouping = false;   // a "," anywhere in the section
};

SectionLayout ScanSection(std::string_view section) {
  SectionLayout l;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '#':
        ++l.digit_count;
        break;
      case '0':
        if (l.digit_count < l.first_zero) l.first_zero = l.digit_count;
        ++l.digit_count;
        l.last_zero = l.digit_count;
        break;
      case '.':
        if (l.decimal_index < 0) l.decimal_index = l.digit_count;
        break;
      case ',':
        l.grouping = true;
        break;
      case '\'':
      case '"':
        quote = c;
        break;
      default:
        break;
    }
  }
  if (l.decimal_index < 0) l.decimal_index = l.digit_count;
  return l;
}

std::string FormatSection(std::string_view section, const SectionLayout& l, const DecimalText& num,
                          bool minus, const FormatSettings& fs) {
  // Integer digits: every digit of the number, and leading zeros from the
  // first "0" placeholder up to the decimal point.
  const int mandatory_int = l.first_zero < l.decimal_index ? l.decimal_index - l.first_zero : 0;
  std::string int_digits = num.integer;
  if (static_cast<int>(int_digits.size()) < mandatory_int)
    int_digits.insert(0, mandatory_int - int_digits.size(), '0');
  // Fraction digits: up to the last "0" placeholder, and further while the
  // rounded number has significant digits ("#" after the point drops zeros).
  const int mandatory_frac = l.last_zero > l.decimal_index ? l.last_zero - l.decimal_index : 0;
  int frac_len = static_cast<int>(num.fraction.size());
  while (frac_len > mandatory_frac && num.fraction[frac_len - 1] == '0') --frac_len;
  const std::string frac_digits = num.fraction.substr(0, frac_len);

  std::string out;
  if (minus) out += '-';
  const int int_count = static_cast<int>(int_digits.size());
  // Digit `place` counts down from the number's integer length: the
  // placeholder that stands `decimal_index - k` before the point prints
  // the digit of the same place; the first placeholder also prints every
  // digit the format has no room for.
  auto put_int_digit = [&](int idx) {
    const char d = int_digits[idx];
    out += d;
    const int place = int_count - idx;  // 1 = units
    if (l.grouping && place > 1 && (place - 1) % 3 == 0) out += fs.ThousandSeparator;
  };
  // The decimal separator comes with the first fraction digit written, so a
  // fraction of "#" only, or nothing left after rounding, shows none.
  bool point_written = false;
  auto put_frac_digit = [&](char d) {
    if (!point_written) out += fs.DecimalSeparator;
    point_written = true;
    out += d;
  };
  int placeholder = 0;  // index of the current placeholder
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    switch (c) {
      case '\'':
      case '"':
        quote = c;
        break;
      case ',':
      case '.':
        break;
      case '0':
      case '#': {
        if (placeholder == 0 && l.decimal_index == 0) {
          // No placeholder before the point: the integer digits come out
          // ahead of the first one (".00" with 12.5 gives "12,50").
          for (int idx = 0; idx < int_count; ++idx) put_int_digit(idx);
        }
        if (placeholder < l.decimal_index) {
          const int from_point = l.decimal_index - placeholder;  // 1 = last integer placeholder
          if (placeholder == 0) {
            // Every digit beyond the format's placeholders comes out here.
            for (int idx = 0; idx < int_count - from_point + 1; ++idx) put_int_digit(idx);
          } else if (from_point <= int_count) {
            put_int_digit(int_count - from_point);
          }
        } else {
          const int k = placeholder - l.decimal_index;
          if (k < static_cast<int>(frac_digits.size())) put_frac_digit(frac_digits[k]);
        }
        ++placeholder;
        break;
      }
      default:
        out += c;
        break;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Dates

// Days from 1 Jan 1 (proleptic Gregorian) to the date, 1 Jan 1 being day 1.
constexpr int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 719163;  // 719163: days from 0001-01-01 to 1970-01-01
}

// 30/12/1899, day zero of TDateTime.
constexpr int64_t kDaysTo18991230 = DaysFromCivil(1899, 12, 30);

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  int64_t z = days - 719163 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Whole days and milliseconds of a TDateTime (the time is the fraction's
// absolute value, as the class library reads negative dates).
// A value outside the years 1 to 9999 (or NaN) is no date: it is refused
// rather than read past what the calendar arithmetic holds.
void SplitDateTime(TDateTime value, int64_t& days, int& msecs) {
  if (!(value > -693595.0 && value < 2958466.0)) throw EConvertError("Invalid date/time value");
  days = static_cast<int64_t>(std::trunc(value));
  int64_t ms = std::llround(std::fabs(value - std::trunc(value)) * kMSecsPerDay);
  if (ms >= 86400000) {
    ms -= 86400000;
    days += value < 0 ? -1 : 1;
  }
  msecs = static_cast<int>(ms);
}

std::string Pad2(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view what) {
  if (s.size() - at < what.size()) return false;
  for (size_t i = 0; i < what.size(); ++i)
    if (Upper(s[at + i]) != Upper(what[i])) return false;
  return true;
}

bool HasAmPm(std::string_view format) {
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
        StartsWithNoCase(format, i, "ampm"))
      return true;
  }
  return false;
}

void AppendDateTime(std::string& out, std::string_view format, TDateTime value, const FormatSettings& fs,
                    int depth) {
  int64_t days;
  int msecs;
  SplitDateTime(value, days, msecs);
  int year, month, day;
  CivilFromDays(days + kDaysTo18991230, year, month, day);
  const int hour = msecs / 3600000, minute = msecs / 60000 % 60, second = msecs / 1000 % 60,
            milli = msecs % 1000;
  const bool twelve_hour = HasAmPm(format);
  char last_token = 0;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    char token = Upper(c);
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && last_token == 'H') token = 'N';
      last_token = token;
    }
    // Length of the run of the same letter.
    auto run = [&]() {
      size_t n = 1;
      while (i + n < format.size() && Upper(format[i + n]) == Upper(c)) ++n;
      return n;
    };
    switch (token) {
      case 'Y': {
        const size_t n = run();
        out += n <= 2 ? Pad2(year % 100) : Sprintf("%04d", year);
        i += n;
        break;
      }
      case 'M': {
        const size_t n = run();
        if (n == 1)
          out += std::to_string(month);
        else if (n == 2)
          out += Pad2(month);
        else if (n == 3)
          out += kShortMonthNames[month - 1];
        else
          out += kLongMonthNames[month - 1];
        i += n;
        break;
      }
      case 'D': {
        const size_t n = run();
        const int dow = DayOfWeek(value) - 1;
        if (n == 1)
          out += std::to_string(day);
        else if (n == 2)
          out += Pad2(day);
        else if (n == 3)
          out += kShortDayNames[dow];
        else if (n == 4)
          out += kLongDayNames[dow];
        else if (depth < 2)
          AppendDateTime(out, n == 5 ? fs.ShortDateFormat : kLongDateFormat, value, fs, depth + 1);
        i += n;
        break;
      }
      case 'H': {
        const size_t n = run();
        int h = hour;
        if (twelve_hour) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += n == 1 ? std::to_string(h) : Pad2(h);
        i += n;
        break;
      }
      case 'N': {
        const size_t n = run();
        out += n == 1 ? std::to_string(minute) : Pad2(minute);
        i += n;
        break;
      }
      case 'S': {
        const size_t n = run();
        out += n == 1 ? std::to_string(second) : Pad2(second);
        i += n;
        break;
      }
      case 'Z': {
        const size_t n = run();
        out += n <= 2 ? std::to_string(milli) : Sprintf("%03d", milli);
        i += n;
        break;
      }
      case 'T': {
        const size_t n = run();
        if (depth < 2)
          AppendDateTime(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs, depth + 1);
        i += n;
        break;
      }
      case 'C': {
        if (depth < 2) {
          AppendDateTime(out, fs.ShortDateFormat, value, fs, depth + 1);
          // Milliseconds alone do not make a time worth showing.
          if (msecs / 1000 != 0) {
            out += ' ';
            AppendDateTime(out, fs.LongTimeFormat, value, fs, depth + 1);
          }
        }
        ++i;
        break;
      }
      case 'A': {
        const bool pm = hour >= 12;
        if (StartsWithNoCase(format, i, "am/pm")) {
          // The case of the format's letters is kept.
          const std::string_view part = pm ? format.substr(i + 3, 2) : format.substr(i, 2);
          out += part;
          i += 5;
        } else if (StartsWithNoCase(format, i, "a/p")) {
          out += pm ? format[i + 2] : format[i];
          i += 3;
        } else if (StartsWithNoCase(format, i, "ampm")) {
          out += pm ? "PM" : "AM";
          i += 4;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case '/':
        out += fs.DateSeparator;
        ++i;
        break;
      case ':':
        out += fs.TimeSeparator;
        ++i;
        break;
      case '\'':
      case '"': {
        const size_t end = format.find(c, i + 1);
        if (end == std::string_view::npos) {
          out += format.substr(i + 1);
          i = format.size();
        } else {
          out += format.substr(i + 1, end - i - 1);
          i = end + 1;
        }
        break;
      }
      default:
        out += c;
        ++i;
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Parsing

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ' && c != 0;
}

// A run of decimal digits at s[i]; false when there is none.
bool ScanNumber(std::string_view s, size_t& i, int& value, int& length) {
  while (i < s.size() && s[i] == ' ') ++i;
  size_t start = i;
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    if (v > 99999) return false;
    ++i;
  }
  length = static_cast<int>(i - start);
  value = static_cast<int>(v);
  return length > 0;
}

bool ScanChar(std::string_view s, size_t& i, char c) {
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size() && s[i] == c) {
    ++i;
    return true;
  }
  return false;
}

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOf(std::string_view short_date) {
  for (char c : short_date) {
    const char u = Upper(c);
    if (u == 'D') return DateOrder::DMY;
    if (u == 'M') return DateOrder::MDY;
    if (u == 'Y') return DateOrder::YMD;
  }
  return DateOrder::DMY;
}

int CurrentYear() {
  int y, m, d;
  DecodeDate(CurrentEnv().Now(), y, m, d);
  return y;
}

// A two-digit year is placed within fifty years of the current year.
int ExpandYear(int year, int digits) {
  if (digits > 2 || year > 99) return year;
  const int window_start = CurrentYear() - 50;
  int century = window_start / 100 * 100;
  if (year < window_start % 100) century += 100;
  return century + year;
}

bool ScanDate(std::string_view s, size_t& i, TDateTime& out, const FormatSettings& fs) {
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!ScanNumber(s, i, n1, l1) || !ScanChar(s, i, fs.DateSeparator) || !ScanNumber(s, i, n2, l2))
    return false;
  const bool has_third = ScanChar(s, i, fs.DateSeparator);
  if (has_third && !ScanNumber(s, i, n3, l3)) return false;
  int y, m, d, ylen;
  switch (OrderOf(fs.ShortDateFormat)) {
    case DateOrder::MDY:
      m = n1, d = n2;
      if (has_third)
        y = n3, ylen = l3;
      else
        y = CurrentYear(), ylen = 4;
      break;
    case DateOrder::YMD:
      if (has_third)
        y = n1, ylen = l1, m = n2, d = n3;
      else
        y = CurrentYear(), ylen = 4, m = n1, d = n2;
      break;
    default:
      d = n1, m = n2;
      if (has_third)
        y = n3, ylen = l3;
      else
        y = CurrentYear(), ylen = 4;
      break;
  }
  return TryEncodeDate(ExpandYear(y, ylen), m, d, out);
}

bool ScanTime(std::string_view s, size_t& i, TDateTime& out, const FormatSettings& fs) {
  int h, n = 0, sec = 0, ms = 0, len;
  if (!ScanNumber(s, i, h, len)) return false;
  if (ScanChar(s, i, fs.TimeSeparator)) {
    if (!ScanNumber(s, i, n, len)) return false;
    if (ScanChar(s, i, fs.TimeSeparator)) {
      if (!ScanNumber(s, i, sec, len)) return false;
      if (ScanChar(s, i, fs.DecimalSeparator) || ScanChar(s, i, '.')) {
        if (!ScanNumber(s, i, ms, len)) return false;
      }
    }
  } else {
    return false;  // a lone number is no time
  }
  while (i < s.size() && s[i] == ' ') ++i;
  if (StartsWithNoCase(s, i, "am") || StartsWithNoCase(s, i, "pm")) {
    const bool pm = Upper(s[i]) == 'P';
    if (h == 0 || h > 12) return false;
    if (h == 12) h = 0;
    if (pm) h += 12;
    i += 2;
  }
  if (h > 23 || n > 59 || sec > 59 || ms > 999) return false;
  out = EncodeTime(h, n, sec, ms);
  return true;
}

bool AtEnd(std::string_view s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i >= s.size();
}

template <typename Int>
bool ParseInteger(std::string_view s, Int& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i >= s.size()) return false;
  unsigned long long v = 0;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  const auto r = std::from_chars(first, last, v, base);
  if (r.ec != std::errc() || r.ptr != last) return false;
  using Limits = std::numeric_limits<Int>;
  const unsigned long long max_pos = static_cast<unsigned long long>(Limits::max());
  if (negative) {
    if (v > max_pos + 1) return false;
    out = v == max_pos + 1 ? Limits::min() : -static_cast<Int>(v);
  } else {
    if (v > max_pos) return false;
    out = static_cast<Int>(v);
  }
  return true;
}

}  // namespace

FormatSettings& DefaultFormatSettings() {
  static FormatSettings settings;
  return settings;
}

std::string FormatFloat(std::string_view format, double value, const FormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (format.empty()) return FloatToStr(value, fs);
  const Sections sections = SplitSections(format);
  // The section is chosen on the value itself: the third for zero, the
  // second for a negative value; an absent or empty one gives the first.
  size_t index = value == 0 ? 2 : (value < 0 ? 1 : 0);
  if (index >= sections.count || sections.part[index].empty()) index = 0;
  const std::string_view section = sections.part[index];
  const SectionLayout layout = ScanSection(section);
  const DecimalText num = ToDecimal(value, layout.digit_count - layout.decimal_index);
  // The first section shows a minus sign of its own; one that rounds away
  // to zero shows none.
  const bool minus = value < 0 && index == 0 && !num.IsZero();
  return FormatSection(section, layout, num, minus, fs);
}

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs) {
  std::string out;
  AppendDateTime(out, format.empty() ? std::string_view("c") : format, value, fs, 0);
  return out;
}

std::string FloatToStr(double value, const FormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // A whole number below 15 digits is its digits.
  if (std::fabs(value) < 1e15 && value == std::floor(value)) return std::to_string(static_cast<int64_t>(value));
  std::string digits;
  int exponent = 0;
  SignificantDigits(std::fabs(value), digits, exponent);
  std::string out;
  out.reserve(digits.size() + 8);
  if (value < 0) out += '-';
  // Fixed notation from 0,0001 up to 15 integer digits; scientific beyond
  // ("1E15", "1,5E-6").
  if (exponent >= kSignificantDigits || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += fs.DecimalSeparator;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
  }
  if (exponent >= 0) {
    const size_t int_len = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      out += digits;
      out.append(int_len - digits.size(), '0');
    } else {
      out.append(digits, 0, int_len);
      out += fs.DecimalSeparator;
      out.append(digits, int_len);
    }
  } else {
    out += '0';
    out += fs.DecimalSeparator;
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

std::string DateToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, value, fs);
}

std::string TimeToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, value, fs);
}

std::string DateTimeToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime("c", value, fs);
}

bool TryStrToFloat(std::string_view s, double& out, const FormatSettings& fs) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  size_t end = s.size();
  while (end > i && IsBlank(s[end - 1])) --end;
  {
    // A whole number of up to 15 digits (most fields of a file) is exact in a
    // double: it is summed where it stands.
    size_t j = i;
    const bool negativo = j < end && s[j] == '-';
    if (j < end && (s[j] == '+' || s[j] == '-')) ++j;
    if (end > j && end - j <= 15) {
      int64_t inteiro = 0;
      size_t k = j;
      while (k < end && s[k] >= '0' && s[k] <= '9') inteiro = inteiro * 10 + (s[k++] - '0');
      if (k == end) {
        const double v = static_cast<double>(inteiro);
        out = negativo ? -v : v;
        return true;
      }
    }
  }
  // Rebuilt in the C form for from_chars: sign, digits, ".", digits, exponent.
  std::string text;
  if (i < end && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') text += '-';
    ++i;
  }
  int digits = 0;
  while (i < end && s[i] >= '0' && s[i] <= '9') text += s[i++], ++digits;
  if (i < end && s[i] == fs.DecimalSeparator) {
    text += '.';
    ++i;
    while (i < end && s[i] >= '0' && s[i] <= '9') text += s[i++], ++digits;
  }
  if (digits == 0) return false;
  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    text += 'e';
    ++i;
    if (i < end && (s[i] == '+' || s[i] == '-')) text += s[i++];
    int exp_digits = 0;
    while (i < end && s[i] >= '0' && s[i] <= '9') text += s[i++], ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != end) return false;
  double v;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

double StrToFloat(std::string_view s, const FormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs))
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view s, double def, const FormatSettings& fs) {
  double v;
  return TryStrToFloat(s, v, fs) ? v : def;
}

bool TryStrToInt(std::string_view s, int& out) {
  return ParseInteger(s, out);
}

int StrToInt(std::string_view s) {
  int v;
  if (!ParseInteger(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return ParseInteger(s, v) ? v : def;
}

bool TryStrToInt64(std::string_view s, int64_t& out) {
  return ParseInteger(s, out);
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return ParseInteger(s, v) ? v : def;
}

bool TryStrToDate(std::string_view s, TDateTime& out, const FormatSettings& fs) {
  size_t i = 0;
  TDateTime d;
  if (!ScanDate(s, i, d, fs) || !AtEnd(s, i)) return false;
  out = d;
  return true;
}

TDateTime StrToDate(std::string_view s, const FormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDate(s, d, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
  return d;
}

bool TryStrToDateTime(std::string_view s, TDateTime& out, const FormatSettings& fs) {
  size_t i = 0;
  TDateTime date, time = 0;
  if (ScanDate(s, i, date, fs)) {
    if (!AtEnd(s, i) && !(ScanTime(s, i, time, fs) && AtEnd(s, i))) return false;
    out = date >= 0 ? date + time : date - time;
    return true;
  }
  // A time alone is a time on day zero.
  return TryStrToTime(s, out, fs);
}

bool TryStrToTime(std::string_view s, TDateTime& out, const FormatSettings& fs) {
  size_t i = 0;
  TDateTime t;
  if (!ScanTime(s, i, t, fs) || !AtEnd(s, i)) return false;
  out = t;
  return true;
}

TDateTime StrToTime(std::string_view s, const FormatSettings& fs) {
  TDateTime t;
  if (!TryStrToTime(s, t, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid time");
  return t;
}

TDateTime StrToDateTime(std::string_view s, const FormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDateTime(s, d, fs))
    throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
  return d;
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  out = static_cast<double>(DaysFromCivil(year, month, day) - kDaysTo18991230);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to time encode");
  return (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMSecsPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  int64_t days;
  int msecs;
  SplitDateTime(value, days, msecs);
  CivilFromDays(days + kDaysTo18991230, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  int64_t days;
  int msecs;
  SplitDateTime(value, days, msecs);
  hour = msecs / 3600000;
  min = msecs / 60000 % 60;
  sec = msecs / 1000 % 60;
  msec = msecs % 1000;
}

int DayOfWeek(TDateTime value) {
  int64_t days;
  int msecs;
  SplitDateTime(value, days, msecs);
  // Day 0 (30/12/1899) was a Saturday.
  const int64_t r = ((days + 6) % 7 + 7) % 7;  // 0 = Sunday
  return static_cast<int>(r) + 1;
}

std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string Sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  va_end(args);
  return out;
}

}  // namespace core
