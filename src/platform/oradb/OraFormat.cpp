/*
 * Converts between text, numbers and dates the way Oracle's TO_CHAR, TO_DATE, TO_NUMBER, ROUND,
 * TRUNC and month functions do. A date is a double: whole days since 30/12/1899, with the time of
 * day as the fraction. Date functions split it into year, month and day with CivilFromDays, work
 * on those, and join them again with DaysFromCivil. Decimal rounding passes through fifteen
 * significant digits, to hide binary noise before a digit is decided. Bad input raises a database
 * error with its ORA code.
 */
#include "platform/oradb/OraFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

#include "platform/core/Exceptions.h"

namespace oradb {

namespace {

[[noreturn]] void Fail(const std::string& msg, int code) { throw core::EDatabaseError(msg, code); }

// Days since 1/1/1970 in the Gregorian calendar, extended backwards. Years are counted from March,
// so the leap day falls at the end and month lengths follow one formula. For 1/1/1970 the year
// becomes 1969, era 4, year of era 369, day of year 306; this makes 584388 + 135080 - 719468 = 0.
long long DaysFromCivilInt(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, which keeps the year
  // of era within 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // For months after February, adding -3 to an unsigned wraps around to the right value, March
  // being 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

const char* kMonthsPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO",
                           "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* kMonAbbrPt[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Used for reading only: ToDate accepts these beside the Portuguese names, while ToCharDate writes
// the Portuguese ones.
const char* kMonAbbrEn[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* kDaysPt[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};
const char* kDayAbbrPt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// Changes bytes one for one, so an offset in the upper-case copy of a mask is also valid in the
// mask as written.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Applies the case of a mask word to a name written in upper case.
std::string CaseLike(const std::string& upperName, std::string_view maskWord) {
  // The first two letters decide: MONTH gives MARÇO, Month gives Março, month gives março. The
  // mask word must not be empty, since its first byte is read unconditionally.
  bool allUpper = std::isupper(static_cast<unsigned char>(maskWord[0])) &&
                  (maskWord.size() < 2 || std::isupper(static_cast<unsigned char>(maskWord[1])));
  bool firstUpper = std::isupper(static_cast<unsigned char>(maskWord[0]));
  if (allUpper) return upperName;
  std::string r;
  bool first = true;
  for (unsigned char c : upperName) {
    if (c < 0x80) r += static_cast<char>(first && firstUpper ? c : std::tolower(c));
    else r += static_cast<char>(c);
    first = false;
  }
  // accented capitals in these names: Ç, Á (UTF-8 C3 87 / C3 81) to lower case when not first
  std::string out;
  for (size_t i = 0; i < r.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (c == 0xC3 && i + 1 < r.size() && i > 0) {
      unsigned char n = static_cast<unsigned char>(r[i + 1]);
      // The lower-case letter lies 0x20 further on in the second UTF-8 byte: Ç is C3 87 and ç is
      // C3 A7.
      if (n >= 0x80 && n <= 0x9E) { out += r[i]; out += static_cast<char>(n + 0x20); ++i; continue; }
    }
    out += r[i];
  }
  return out;
}

// Day numbers of 1 January 4712 BC (year -4712 here, counting a year 0 as
// the proleptic calendar does) and of 1 January 10000.
const double kFirstDay = static_cast<double>(DaysFromCivilInt(-4712, 1, 1) + 25569);
// Exclusive bound: every moment of 31/12/9999 is still below it.
const double kEndDay = static_cast<double>(DaysFromCivilInt(10000, 1, 1) + 25569);

[[noreturn]] void YearOutOfRange() { Fail("ORA-01841: (full) year must be between -4712 and +9999, and not be 0", 1841); }

}  // namespace

// Hands the day back unchanged, so it can wrap a result. Callers run it before they cast the day
// to an integer, since casting a double that does not fit is undefined.
double CheckedDay(double day) {
  if (!(day >= kFirstDay && day < kEndDay)) YearOutOfRange();  // NaN fails both
  return day;
}

// Moves a day to the nearest whole second, which removes the noise that date arithmetic leaves in
// the fraction.
double WholeSecondDay(double day) {
  CheckedDay(day);
  // A day's seconds are exact in a double's 53 bits; the product's error
  // (well under 1e-5 s) must not move a half second down.
  const long long secs = static_cast<long long>(std::floor(day * 86400.0 + 0.5 + 1e-5));
  long long days = secs / 86400, second = secs % 86400;
  // Division truncates toward zero, so a negative day needs a borrow: -0.25 is -21600 seconds,
  // which becomes day -1 and second 64800.
  if (second < 0) {
    second += 86400;
    --days;
  }
  // Checked again because rounding up in the last half second of 9999 reaches the end bound.
  return CheckedDay(static_cast<double>(days) + static_cast<double>(second) / 86400.0);
}

// Drops the fraction toward zero; NaN fails the comparison and is refused as an overflow.
long long Int64Arg(double v) {
  // 2^63 is exactly representable; anything at or past it does not fit.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) Fail("ORA-01426: numeric overflow", 1426);
  return static_cast<long long>(v);
}

int IntegerArg(double v) {
  // The bounds lie one past the int range because the fraction is dropped: 2147483647.9 still
  // fits, as 2147483647.
  if (!(v > -2147483649.0 && v < 2147483648.0)) Fail("ORA-01426: numeric overflow", 1426);
  return static_cast<int>(v);
}

// 25569 is the day number of 1/1/1970. The parts are not checked here, so ToDate validates them
// before calling.
double DaysFromCivil(int y, int m, int d) {
  return static_cast<double>(DaysFromCivilInt(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + 25569);
}

// The inverse of DaysFromCivil, ignoring the time. For day 25569, z is 719468, era 4, day of era
// 135080, year of era 369, day of year 306 and month index 10, which gives 1/1/1970.
void CivilFromDays(double day, int& y, int& m, int& d) {
  CheckedDay(day);
  // The small addition keeps a day that arithmetic left a hair short of a whole number from
  // falling to the day before.
  long long z = static_cast<long long>(std::floor(day + 1e-9)) - 25569 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day of era before dividing by 365, so that the last day of a
  // leap year stays in its year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so one year is added back.
  y = static_cast<int>(yy + (m <= 2));
}

void TimeOfDay(double day, int& h, int& mi, int& s) {
  CheckedDay(day);
  // Subtracting the floor keeps the fraction positive for days before 1899 too: -0.25 is 18:00 of
  // day -1.
  double frac = day - std::floor(day);
  long long secs = std::llround(frac * 86400.0);
  // Rounding may reach 24:00:00; it is held at 23:59:59, as the date is not carried over here.
  if (secs >= 86400) secs = 86399;
  h = static_cast<int>(secs / 3600);
  mi = static_cast<int>((secs / 60) % 60);
  s = static_cast<int>(secs % 60);
}

// m must be 1 to 12, because it indexes the table directly.
int DaysInMonthOf(int y, int m) {
  static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return dm[m - 1];
}

double Pow10(int n) {
  // Powers up to 1e22 are exact doubles, which is what pow gives for them.
  static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= 0 && n <= 22) return exact[n];
  // Negative counts come here as well, for rounding to tens or hundreds. Far negative ones
  // underflow to 0, which the callers test for.
  return std::pow(10.0, n);
}

namespace {

//! v to 15 significant digits, as printf's "%.15g" writes it and strtod reads
//! it back (this is what makes 2.675 * 100 the decimal 267.5), without the
//! cost of printf: columns of NUMBER(p,s) fit every value they store through it.
//! Fifteen digits are what a double always carries exactly, so amounts up to
//! 10^13 keep their cents.
double FifteenDigits(double v) {
  char buf[64];
  // Neither to_chars nor from_chars looks at the process locale, so a decimal comma there cannot
  // disturb the round trip.
  auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  double s = 0;
  std::from_chars(buf, written.ptr, s);
  return s;
}

}  // namespace

// Scales, rounds and scales back. 2.675 to 2 places becomes 267.5, then 268, then 2.68. Negative
// places round left of the point: 1250 to -2 places becomes 12.5, then 13, then 1300.
double RoundDecimal(double v, int places) {
  if (std::isnan(v) || std::isinf(v)) return v;
  double p = Pow10(places);
  if (p == 0) return 0;                       // rounded to far more than the value's digits
  if (!std::isfinite(v * p)) return v;        // more places than a double holds: nothing to round
  // Already whole at these places (within the fifteen exact digits): the rounding below would give it back.
  if (const double x = v * p; std::fabs(x) < 1e15 && x == std::trunc(x)) return x / p;
  double r = std::round(FifteenDigits(v * p));  // half away from zero
  return r / p;
}

double TruncDecimal(double v, int places) {
  if (std::isnan(v) || std::isinf(v)) return v;
  double p = Pow10(places);
  if (p == 0) return 0;
  if (!std::isfinite(v * p)) return v;
  // Without the fifteen digits 4.35 to 2 places would give 4.34, since 4.35 * 100 is slightly
  // under 435 in binary.
  return std::trunc(FifteenDigits(v * p)) / p;
}

std::string NumberText(double v, const Nls& nls) {
  // Also catches negative zero, which would otherwise risk a sign.
  if (v == 0) return "0";
  // A whole number of up to 15 digits is its digits ("%.15g" writes no more).
  if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  if (s.find('e') != std::string::npos) {
    // Oracle writes large numbers in full up to 40 digits.
    if (std::fabs(v) < 1e38 && std::fabs(v) >= 1) {
      // Reached by whole magnitudes too long for fifteen digits, which %.15g writes with an
      // exponent.
      std::snprintf(buf, sizeof buf, "%.0f", v);
      s = buf;
    } else {
      for (char& c : s) if (c == 'e') c = 'E';
      return s;
    }
  }
  auto dot = s.find('.');
  if (dot != std::string::npos) {
    s[dot] = nls.decimal;
    // The zero before the decimal character is dropped, as Oracle does: with a decimal comma 0.5
    // is ",5" and -0.5 is "-,5".
    if (s.rfind("0", 0) == 0 && dot == 1) s.erase(0, 1);
    else if (s.rfind("-0", 0) == 0 && dot == 2) s.erase(1, 1);
  }
  return s;
}

namespace {

//! The decimal text of a >= 0 with exactly `places` decimals ("12.50"; no
//! point for 0 places). Up to 15 places the value is rounded as ROUND does;
//! past that a double has no more digits to round, so its shortest exact
//! text is rounded half up at the last place or filled with zeros.
std::string FixedText(double a, int places) {
  char buf[400];  // the longest fixed text of a double is about 330 characters
  if (places <= 15) {
    auto written = std::to_chars(buf, buf + sizeof buf, RoundDecimal(a, places), std::chars_format::fixed, places);
    return std::string(buf, written.ptr);
  }
  auto written = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
  std::string s(buf, written.ptr);
  size_t dot = s.find('.');
  if (dot == std::string::npos) { dot = s.size(); s += '.'; }
  size_t have = s.size() - dot - 1, want = static_cast<size_t>(places);
  // Enough places for the whole shortest text: the rest is filled with zeros and nothing is
  // rounded.
  if (have <= want) return s.append(want - have, '0');
  // Reads the first digit to be cut, before the resize removes it.
  bool up = s[dot + 1 + want] >= '5';
  s.resize(dot + 1 + want);
  // Carries from the last digit leftwards: a 9 turns to 0 and passes the carry on, any other digit
  // takes it and ends the loop.
  for (size_t i = s.size(); up && i-- > 0;) {
    if (s[i] == '.') continue;
    if (s[i] == '9') { s[i] = '0'; continue; }
    ++s[i];
    up = false;
  }
  // The carry ran out of the first digit, as when 9.99 and so on becomes 10.00.
  if (up) s.insert(0, 1, '1');
  return s;
}

}  // namespace

// Writes one column per mask position plus one for the sign. With the mask 9,990.00, 1234.5 gives
// " 1,234.50", and 0.5 gives "0.50" behind five blanks, the zero coming from the 0 in the mask.
std::string ToCharNumber(double v, std::string_view maskIn, const Nls& nls) {
  std::string mask = Upper(maskIn);
  bool fm = false;
  if (mask.rfind("FM", 0) == 0) { fm = true; mask = mask.substr(2); }
  // A mask needs at least one digit position, and any character outside this set is refused.
  if (mask.find_first_not_of("09,.GD") != std::string::npos || mask.find_first_of("09") == std::string::npos)
    Fail("ORA-01481: invalid number format model", 1481);
  // Integer and decimal digit positions.
  size_t dec = mask.find_first_of(".D");
  // One decimal character at most, and no group separator after it.
  if (dec != std::string::npos && mask.find_first_of(".D,G", dec + 1) != std::string::npos)
    Fail("ORA-01481: invalid number format model", 1481);
  // Neither infinity nor NaN has digits to place, so the full width, sign column included, is
  // filled with #.
  if (!std::isfinite(v)) return std::string(mask.size() + 1, '#');
  std::string intMask = dec == std::string::npos ? mask : mask.substr(0, dec);
  std::string fracMask = dec == std::string::npos ? "" : mask.substr(dec + 1);
  int fracDigits = 0;
  for (char c : fracMask) if (c == '0' || c == '9') ++fracDigits;
  int intDigits = 0;
  for (char c : intMask) if (c == '0' || c == '9') ++intDigits;
  bool neg = v < 0;
  // Rounded before the width is judged: 9.99 under 9.9 becomes 10.0, whose two integer digits no
  // longer fit, so the result is ####.
  std::string digits = FixedText(std::fabs(v), fracDigits);
  // Judged on the rounded digits, so -0.001 under 0.00 prints without a minus sign.
  bool zero = digits.find_first_of("123456789") == std::string::npos;
  std::string ip = digits.substr(0, digits.find('.'));
  std::string fp = fracDigits ? digits.substr(digits.find('.') + 1) : "";
  // An integer part of zero counts as no digits, which leaves it to the mask whether a 0 is shown.
  if (ip == "0") ip = "";
  if (static_cast<int>(ip.size()) > intDigits) {
    return std::string(mask.size() + 1, '#');
  }
  // First position that forces zeros.
  size_t firstZero = intMask.find('0');
  int forcedFrom = -1;  // digit index (0-based among digit positions) from which zeros are printed
  if (firstZero != std::string::npos) {
    int idx = 0;
    for (size_t i = 0; i < firstZero; ++i) if (intMask[i] == '0' || intMask[i] == '9') ++idx;
    forcedFrom = idx;
  }
  std::string out;
  int digitPos = 0;
  // Digits are right-aligned: positions before this index lie left of the number and get a zero or
  // a blank.
  int startDigit = intDigits - static_cast<int>(ip.size());
  bool started = false;
  for (char c : intMask) {
    if (c == '0' || c == '9') {
      bool printZero = forcedFrom >= 0 && digitPos >= forcedFrom;
      if (digitPos >= startDigit) {
        out += ip[static_cast<size_t>(digitPos - startDigit)];
        started = true;
      } else if (printZero) {
        out += '0';
        started = true;
      } else {
        out += ' ';
      }
      ++digitPos;
    } else if (c == ',' || c == 'G') {
      // A separator before the first printed digit becomes a blank, which keeps the columns
      // aligned.
      out += started ? (c == 'G' ? nls.group : ',') : ' ';
    } else if (c == '$' || c == 'L') {
      // currency symbols are not used by the system
    } else {
      out += c;
    }
  }
  // A zero integer part with '9' masks and no decimals prints "0".
  if (!started && dec == std::string::npos && intDigits > 0) out.back() = '0';
  if (dec != std::string::npos) {
    out += mask[dec] == 'D' ? nls.decimal : '.';
    size_t k = 0;
    for (char c : fracMask) {
      // fp holds exactly fracDigits digits, one for each digit position counted in the mask, so k
      // stays in range.
      if (c == '0' || c == '9') out += fp[k++];
      else out += c;
    }
  }
  // Sign: blank for positive, '-' just before the first printed character.
  size_t firstNonBlank = out.find_first_not_of(' ');
  if (firstNonBlank == std::string::npos) firstNonBlank = out.size();
  std::string sign = neg && !zero ? "-" : " ";
  out.insert(firstNonBlank, sign);
  // FM drops the padding and the blank that stands for a plus sign: 5 under FM990 is "5".
  if (fm) {
    size_t b = out.find_first_not_of(' ');
    out = b == std::string::npos ? "" : out.substr(b);
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  return out;
}

namespace {

// ISO 8601 week of the year (weeks start on Monday; week 1 holds the year's
// first Thursday).
int IsoWeek(double day) {
  long long dn = static_cast<long long>(std::floor(day));
  int monday0 = static_cast<int>((dn % 7 + 7 + 5) % 7);  // 0 = Monday (30/12/1899 was a Saturday)
  // The Thursday of the same week decides the year. 1/1/2021 was a Friday, its Thursday is
  // 31/12/2020, 365 days after 1/1/2020, and 365 / 7 + 1 is week 53.
  long long thursday = dn - monday0 + 3;
  int ty, tm, td;
  CivilFromDays(static_cast<double>(thursday), ty, tm, td);
  return static_cast<int>((thursday - static_cast<long long>(DaysFromCivil(ty, 1, 1))) / 7 + 1);
}

}  // namespace

// Walks the mask from left to right and writes the first element that matches. Longer elements
// must be tested before their own beginnings, as YYYY before YY, HH24 before HH, and DDD before DD
// and D; otherwise the rest of the long one would be read as another element.
std::string ToCharDate(double day, std::string_view maskIn, const Nls& nls) {
  (void)nls;
  int y, m, d, h, mi, s;
  // Also refuses a day out of range, before the month and weekday are used as table indexes.
  CivilFromDays(day, y, m, d);
  TimeOfDay(day, h, mi, s);
  std::string mask(maskIn);
  std::string U = Upper(mask);
  std::string out;
  bool fm = false;
  char buf[32];
  // Pads with zeros to the width unless FM is on: 5 is "05", or "5" under FM.
  auto num = [&](int v, int width) {
    if (fm) std::snprintf(buf, sizeof buf, "%d", v);
    else std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
  };
  size_t i = 0;
  while (i < U.size()) {
    // compare clips at the end of the mask, so an element cut short there simply does not match.
    auto at = [&](const char* tok) { return U.compare(i, std::strlen(tok), tok) == 0; };
    if (U[i] == '"') {
      size_t e = U.find('"', i + 1);
      if (e == std::string::npos) e = U.size();
      // Copied from the mask as given, not from its upper-case copy, to keep the case of the
      // quoted text.
      out += mask.substr(i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    // Each FM switches the mode over, so a second one brings the padding back.
    if (at("FM")) { fm = !fm; i += 2; continue; }
    if (at("YYYY") || at("RRRR") || at("SYYYY")) { num(y, 4); i += at("SYYYY") ? 5 : 4; continue; }
    if (at("YEAR")) { num(y, 4); i += 4; continue; }
    if (at("YYY")) { num(y % 1000, 3); i += 3; continue; }
    if (at("YY") || at("RR")) { num(y % 100, 2); i += 2; continue; }
    if (at("HH24")) { num(h, 2); i += 4; continue; }
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    if (at("HH12")) { num(h % 12 == 0 ? 12 : h % 12, 2); i += 4; continue; }
    if (at("HH")) { num(h % 12 == 0 ? 12 : h % 12, 2); i += 2; continue; }
    if (at("MI")) { num(mi, 2); i += 2; continue; }
    if (at("SSSSS")) { num(h * 3600 + mi * 60 + s, 5); i += 5; continue; }
    if (at("SS")) { num(s, 2); i += 2; continue; }
    if (at("MONTH")) {
      std::string name = CaseLike(kMonthsPt[m - 1], std::string_view(mask).substr(i, 5));
      if (!fm) { while (name.size() < 9) name += ' '; }
      out += name;
      i += 5;
      continue;
    }
    if (at("MON")) { out += CaseLike(kMonAbbrPt[m - 1], std::string_view(mask).substr(i, 3)); i += 3; continue; }
    if (at("MM")) { num(m, 2); i += 2; continue; }
    if (at("DDD")) { num(static_cast<int>(std::floor(day) - DaysFromCivil(y, 1, 1)) + 1, 3); i += 3; continue; }
    if (at("DAY")) {
      // Adding 7 keeps the remainder positive for days before 1899. Day 25569 leaves 5, and (5 + 7
      // + 6) % 7 is 4, a Thursday.
      int w = static_cast<int>((static_cast<long long>(std::floor(day)) % 7 + 7 + 6) % 7);  // 0 = Sunday (30/12/1899 was a Saturday)
      out += CaseLike(kDaysPt[w], std::string_view(mask).substr(i, 3));
      i += 3;
      continue;
    }
    if (at("DY")) {
      int w = static_cast<int>((static_cast<long long>(std::floor(day)) % 7 + 7 + 6) % 7);
      out += CaseLike(kDayAbbrPt[w], std::string_view(mask).substr(i, 2));
      i += 2;
      continue;
    }
    if (at("DD")) { num(d, 2); i += 2; continue; }
    if (at("D")) {
      int w = static_cast<int>((static_cast<long long>(std::floor(day)) % 7 + 7 + 6) % 7);
      num(w + 1, 1);
      i += 1;
      continue;
    }
    // Either spelling in the mask writes the half of the day the time really falls in.
    if (at("AM") || at("PM")) { out += h < 12 ? "AM" : "PM"; i += 2; continue; }
    if (at("Q")) { num((m - 1) / 3 + 1, 1); i += 1; continue; }
    // The Julian day number: 1/1/1970 is 25569 + 2415019 = 2440588.
    if (at("J")) { num(static_cast<int>(std::floor(day)) + 2415019, 7); i += 1; continue; }
    if (at("IW")) { num(IsoWeek(day), 2); i += 2; continue; }
    // These weeks start on whatever weekday 1 January is, unlike IW: 8 January opens week 2.
    if (at("WW")) { num(static_cast<int>(std::floor(day) - DaysFromCivil(y, 1, 1)) / 7 + 1, 2); i += 2; continue; }
    if (at("W")) { num((d - 1) / 7 + 1, 1); i += 1; continue; }
    // Letters outside a format element are refused, as Oracle does, rather
    // than copied into the text.
    if ((U[i] >= 'A' && U[i] <= 'Z')) Fail("ORA-01821: date format not recognized", 1821);
    out += mask[i];
    ++i;
  }
  return out;
}

namespace {

// -1 marks a date part the mask did not name; ToDate fills it in at the end. A time left out stays
// at midnight.
struct DateParts {
  int y = -1, m = -1, d = -1, h = 0, mi = 0, s = 0;
  bool pm = false, hasAmPm = false;
};

// Skips blanks, then reads at most maxDigits digits and moves i past them. ok is false when no
// digit was found; the value is then 0 and the caller must refuse it.
int ReadInt(std::string_view t, size_t& i, int maxDigits, bool& ok) {
  while (i < t.size() && t[i] == ' ') ++i;
  size_t b = i;
  int v = 0;
  while (i < t.size() && i - b < static_cast<size_t>(maxDigits) && std::isdigit(static_cast<unsigned char>(t[i]))) v = v * 10 + (t[i++] - '0');
  ok = i > b;
  return v;
}

}  // namespace

// Walks mask and text together, each with its own position, collects the parts, and checks their
// ranges only after the whole text is read. That order lets AM or PM adjust the hour and lets the
// day be checked against its month wherever they stand in the mask.
double ToDate(std::string_view text, std::string_view maskIn, const Nls& /*nls*/, double now) {
  std::string U = Upper(maskIn);
  DateParts p;
  size_t ti = 0, mi = 0;
  int nowY, nowM, nowD;
  CivilFromDays(now, nowY, nowM, nowD);
  auto bad = [&]() -> double { Fail("ORA-01858: a non-numeric character was found where a numeric was expected", 1858); };
  while (mi < U.size()) {
    auto at = [&](const char* tok) { return U.compare(mi, std::strlen(tok), tok) == 0; };
    bool ok = true;
    if (at("FM") || at("FX")) { mi += 2; continue; }
    if (at("YYYY") || at("SYYYY")) { p.y = ReadInt(text, ti, 4, ok); mi += at("SYYYY") ? 5 : 4; if (!ok) bad(); continue; }
    if (at("RRRR")) {
      size_t b = ti;
      p.y = ReadInt(text, ti, 4, ok);
      if (!ok) bad();
      // With two digits the century comes from now: in 2024, "24" is 2024 and "75" is 1975.
      if (ti - b <= 2) p.y = p.y < 50 ? (nowY / 100) * 100 + p.y : (nowY / 100 - 1) * 100 + p.y;
      // In the second half of a century low years belong to the next one: in 2060, "24" is 2124.
      if (nowY % 100 >= 50 && p.y % 100 < 50 && ti - b <= 2) p.y += 100;
      mi += 4;
      continue;
    }
    if (at("RR")) {
      p.y = ReadInt(text, ti, 2, ok);
      if (!ok) bad();
      // The pivot is fixed here and does not look at now, unlike RRRR.
      p.y = p.y < 50 ? 2000 + p.y : 1900 + p.y;
      mi += 2;
      continue;
    }
    if (at("YY")) { p.y = (nowY / 100) * 100 + ReadInt(text, ti, 2, ok); mi += 2; if (!ok) bad(); continue; }
    if (at("HH24")) { p.h = ReadInt(text, ti, 2, ok); mi += 4; if (!ok) bad(); continue; }
    if (at("HH12")) { p.h = ReadInt(text, ti, 2, ok); mi += 4; if (!ok) bad(); continue; }
    if (at("HH")) { p.h = ReadInt(text, ti, 2, ok); mi += 2; if (!ok) bad(); continue; }
    if (at("MI")) { p.mi = ReadInt(text, ti, 2, ok); mi += 2; if (!ok) bad(); continue; }
    if (at("SS")) { p.s = ReadInt(text, ti, 2, ok); mi += 2; if (!ok) bad(); continue; }
    if (at("MONTH") || at("MON")) {
      std::string rest = Upper(text.substr(ti));
      bool found = false;
      for (int k = 0; k < 12 && !found; ++k) {
        // The full name is tried before the abbreviations, otherwise MAIO would match MAI and
        // leave an O in the text.
        for (const char* name : {kMonthsPt[k], kMonAbbrPt[k], kMonAbbrEn[k]}) {
          if (rest.rfind(name, 0) == 0) { p.m = k + 1; ti += std::strlen(name); found = true; break; }
        }
      }
      if (!found) Fail("ORA-01843: not a valid month", 1843);
      mi += at("MONTH") ? 5 : 3;
      continue;
    }
    if (at("MM")) { p.m = ReadInt(text, ti, 2, ok); mi += 2; if (!ok) bad(); continue; }
    if (at("DDD")) { int doy = ReadInt(text, ti, 3, ok); p.m = 1; p.d = doy; mi += 3; if (!ok) bad(); continue; }
    if (at("DD")) { p.d = ReadInt(text, ti, 2, ok); mi += 2; if (!ok) bad(); continue; }
    if (at("AM") || at("PM")) {
      std::string rest = Upper(text.substr(std::min(ti, text.size()), 2));
      if (rest != "AM" && rest != "PM") Fail("ORA-01855: AM/A.M. or PM/P.M. required", 1855);
      p.hasAmPm = true;
      p.pm = rest == "PM";
      ti += 2;
      mi += 2;
      continue;
    }
    if (U[mi] == '"') {
      // A quoted literal must stand in the text as written.
      size_t e = U.find('"', mi + 1);
      size_t len = (e == std::string::npos ? U.size() : e) - mi - 1;
      // The length is checked first; the comparison then ignores the case of plain letters, both
      // sides being in upper case.
      if (text.size() - ti < len || Upper(text.substr(ti, len)) != U.substr(mi + 1, len))
        Fail("ORA-01861: literal does not match format string", 1861);
      ti += len;
      mi = e == std::string::npos ? U.size() : e + 1;
      continue;
    }
    // Separators match any punctuation or blank in the text.
    if (ti < text.size() && !std::isalnum(static_cast<unsigned char>(text[ti]))) ++ti;
    // The mask moves on even when the text has no separator there, so 13052024 can be read with
    // DD/MM/YYYY.
    ++mi;
  }
  while (ti < text.size() && text[ti] == ' ') ++ti;
  if (ti < text.size()) Fail("ORA-01830: date format picture ends before converting entire input string", 1830);
  // Parts left out come from the current year and month, with day 1: MM/YYYY gives the first of
  // that month.
  if (p.y < 0) p.y = nowY;
  if (p.m < 0) p.m = nowM;
  if (p.d < 0) p.d = 1;
  // 12 AM is midnight and 12 PM stays noon; the other PM hours gain 12.
  if (p.hasAmPm) { if (p.pm && p.h < 12) p.h += 12; if (!p.pm && p.h == 12) p.h = 0; }
  if (p.y == 0) YearOutOfRange();
  // Must come before the day check, because DaysInMonthOf indexes its table by month.
  if (p.m < 1 || p.m > 12) Fail("ORA-01843: not a valid month", 1843);
  if (p.d < 1 || p.d > DaysInMonthOf(p.y, p.m)) Fail("ORA-01847: day of month must be between 1 and last day of month", 1847);
  if (p.h > 23) Fail("ORA-01850: hour must be between 0 and 23", 1850);
  if (p.mi > 59) Fail("ORA-01851: minutes must be between 0 and 59", 1851);
  if (p.s > 59) Fail("ORA-01852: seconds must be between 0 and 59", 1852);
  return DaysFromCivil(p.y, p.m, p.d) + (p.h * 3600 + p.mi * 60 + p.s) / 86400.0;
}

double ToDateLenient(std::string_view text, const Nls& nls, double now) {
  std::string t(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // A time part after the date ("dd/mm/yyyy hh:mi[:ss]").
  auto colon = t.find(':');
  if (colon != std::string::npos) {
    // The last blank before the first colon separates the date from the time.
    auto sp = t.rfind(' ', colon);
    if (sp != std::string::npos) {
      double d = ToDate(t.substr(0, sp), nls.dateFormat, nls, now);
      std::string tm = t.substr(sp + 1);
      int colons = 0;
      for (char c : tm) colons += c == ':';
      // 30/12/1899 is day 0, so the result is the bare time fraction, ready to add: 06:00 gives
      // 0.25.
      double f = ToDate("30/12/1899 " + tm, colons == 2 ? "DD/MM/YYYY HH24:MI:SS" : "DD/MM/YYYY HH24:MI", nls, now);
      return d + f;
    }
  }
  // ISO text as SQLite writes it.
  if (t.size() >= 10 && t[4] == '-' && t[7] == '-') return ToDate(t, t.size() > 10 ? "YYYY-MM-DD HH24:MI:SS" : "YYYY-MM-DD", nls, now);
  return ToDate(t, nls.dateFormat, nls, now);
}

// Rewrites the text into the form strtod reads. The mask only selects the separators; its digit
// positions are not compared with the text. With decimal comma and mask 9G999D99, "1.234,56" loses
// the point, the comma becomes a point, and the result is 1234.56.
double ToNumber(std::string_view text, std::string_view mask, const Nls& nls) {
  std::string t;
  std::string M = Upper(mask);
  char decimal = nls.decimal;
  if (!M.empty()) {
    if (M.find('D') != std::string::npos) decimal = nls.decimal;
    else if (M.find('.') != std::string::npos) decimal = '.';
  }
  // Without a mask only the session's decimal character separates the
  // decimals: "20.01" under "," decimals is not a number, as in Oracle.
  char group = M.empty() ? '\0' : decimal == ',' ? '.' : ',';
  for (char c : text) {
    if (c == ' ' && t.empty()) continue;
    if (group && c == group) continue;
    if (c == decimal) { t += '.'; continue; }
    // A point or comma that is neither the decimal nor the group character here makes the text no
    // number.
    if (c == '.' || c == ',') Fail("ORA-01722: invalid number", 1722);
    t += c;
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty()) Fail("ORA-01722: invalid number", 1722);
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // strtod also accepts hexadecimal, infinity and NaN; the search for x and n refuses these. A
  // second decimal character or a blank inside stops strtod early and fails the end test.
  if (end == t.c_str() || *end != '\0' || t == "." || t.find_first_of("xXnN") != std::string::npos) Fail("ORA-01722: invalid number", 1722);
  return v;
}

double TruncDate(double day, std::string_view fmtIn) {
  std::string f = Upper(fmtIn);
  double base = std::floor(day + 1e-9);
  int y, m, d;
  CivilFromDays(base, y, m, d);
  if (f.empty() || f == "DD" || f == "DDD" || f == "J") return base;
  if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return DaysFromCivil(y, m, 1);
  if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "RRRR" || f == "RR" || f == "Y" || f == "SYYYY") return DaysFromCivil(y, 1, 1);
  // Maps the month to the first of its quarter: May is (4 / 3) * 3 + 1 = 4, April.
  if (f == "Q") return DaysFromCivil(y, ((m - 1) / 3) * 3 + 1, 1);
  // The small addition keeps an exact hour from dropping to the one before through the error of
  // the product.
  if (f == "HH" || f == "HH24" || f == "HH12") return std::floor(day * 24 + 1e-7) / 24;
  if (f == "MI") return std::floor(day * 1440 + 1e-6) / 1440;
  if (f == "D" || f == "DY" || f == "DAY") {
    int w = static_cast<int>((static_cast<long long>(base) % 7 + 7 + 6) % 7);
    // w is 0 on Sunday, so this goes back to the Sunday that starts the week.
    return base - w;
  }
  Fail("ORA-01898: too many precision specifiers", 1898);
}

double RoundDate(double day, std::string_view fmtIn) {
  std::string f = Upper(fmtIn);
  // Noon and later go to the next day.
  if (f.empty() || f == "DD" || f == "DDD" || f == "J") return std::floor(day + 0.5);
  int y, m, d;
  CivilFromDays(day, y, m, d);
  // From the 16th on the next month is taken; AddMonths carries December into the next year.
  if (f == "MM" || f == "MON" || f == "MONTH") return d >= 16 ? AddMonths(DaysFromCivil(y, m, 1), 1) : DaysFromCivil(y, m, 1);
  if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "RRRR") return m >= 7 ? DaysFromCivil(y + 1, 1, 1) : DaysFromCivil(y, 1, 1);
  return TruncDate(day, f);
}

// Moves the date by whole months and keeps the time of day. The last day of a month goes to the
// last day of the target month: 28/02/2023 plus 1 is 31/03/2023.
double AddMonths(double day, long long months) {
  int y, m, d;
  double base = std::floor(day + 1e-9);
  double time = day - base;
  CivilFromDays(base, y, m, d);
  bool lastDay = d == DaysInMonthOf(y, m);
  // Months counted from year 0 fit easily in 64 bits for any 32-bit count;
  // the year is range-checked before the calendar is read.
  if (months > 200000 || months < -200000) YearOutOfRange();
  // Counts months from January of year 0. December of year -1 is -1, which floors to year -1, and
  // -1 + 12 + 1 gives month 12.
  long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
  long long fy = total >= 0 ? total / 12 : -((-total + 11) / 12);  // floor division
  if (fy < -4712 || fy > 9999) YearOutOfRange();
  int ny = static_cast<int>(fy), nm = static_cast<int>(total - fy * 12) + 1;
  // A day the target month lacks is cut to its last one: 30 January plus 1 month is 28 or 29
  // February.
  int nd = lastDay ? DaysInMonthOf(ny, nm) : std::min(d, DaysInMonthOf(ny, nm));
  // Adding the time to another day number can shift its last bits, so the sum is brought back to a
  // whole second.
  return WholeSecondDay(DaysFromCivil(ny, nm, nd) + time);
}

double LastDay(double day) {
  int y, m, d;
  double base = std::floor(day + 1e-9);
  CivilFromDays(base, y, m, d);
  return WholeSecondDay(DaysFromCivil(y, m, DaysInMonthOf(y, m)) + (day - base));
}

// Positive when a is the later date. 15/03 against 01/02 is 1 + 14 / 31, about 1.45, a month
// counting as 31 days whatever its length.
double MonthsBetween(double a, double b) {
  int y1, m1, d1, y2, m2, d2;
  CivilFromDays(a, y1, m1, d1);
  CivilFromDays(b, y2, m2, d2);
  double months = (y1 - y2) * 12 + (m1 - m2);
  bool bothLast = d1 == DaysInMonthOf(y1, m1) && d2 == DaysInMonthOf(y2, m2);
  // Equal day numbers or two month ends give whole months, and the times are ignored: 31/03/2023
  // against 28/02/2023 is exactly 1.
  if (d1 == d2 || bothLast) return months;
  double fa = a - std::floor(a), fb = b - std::floor(b);
  return months + ((d1 - d2) + (fa - fb)) / 31.0;
}

}  // namespace oradb
