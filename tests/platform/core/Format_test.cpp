/*
 * Holds number, date and text conversions to fixed expected strings, mostly under the default
 * Brazilian settings: decimal comma, point for thousands, day before month. Number patterns run
 * from a table, and FloatToStr is also compared with a separate conversion built on snprintf over
 * a large set of values. The date tests go from formatting and encoding to parsing; the one that
 * depends on the current year first installs a fixed clock through ScopedEnv.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"

namespace core {
namespace {

struct FloatCase {
  const char* format;
  double value;
  const char* expected;
};

// Every pattern the system uses, under the Brazilian settings. Ties round
// away from zero on the decimal value; one section prefixes "-" unless the
// value rounds to zero; "#" prints nothing where the number has no digit.
const FloatCase kFloatCases[] = {
    {"###,###,##0.00", 1234.5, "1.234,50"},
    {"###,###,##0.00", 0, "0,00"},
    {"###,###,##0.00", -1234.567, "-1.234,57"},
    {"###,###,##0.00", 0.125, "0,13"},
    {"###,###,##0.00", 1.005, "1,01"},
    {"###,###,##0.00", -0.004, "0,00"},
    {"###,###,##0.00", 1234567890.126, "1.234.567.890,13"},
    {"###,###,##0.00", 123456789012345, "123.456.789.012.345,00"},
    {"##,###,##0.00", 9876543.215, "9.876.543,22"},
    {"##,###,##0.00", 0.5, "0,50"},
    {",0.000", 1234.5678, "1.234,568"},
    {",0.000", 0, "0,000"},
    {",0.000", -2.0005, "-2,001"},
    {",0.000", 1000000, "1.000.000,000"},
    {",0.00", 999.995, "1.000,00"},
    {",0.00", -1234.5, "-1.234,50"},
    {",0.00", 0.001, "0,00"},
    {",0.0000", 1.23456, "1,2346"},
    {",0.0000", 12345.00005, "12.345,0001"},
    {"#0.000", 0.0005, "0,001"},
    {"#0.000", 12.3456, "12,346"},
    {"#0.000", -0.0004, "0,000"},
    {"##0.00", 2.675, "2,68"},
    {"##0.00", 1000, "1000,00"},
    {"##0.00", 0.994, "0,99"},
    {"#0.00 %", 12.345, "12,35 %"},
    {"#0.00 %", 0, "0,00 %"},
    {"#0.00 %", -5, "-5,00 %"},
    {"0.00 %", 0.5, "0,50 %"},
    {"0.00 %", 100, "100,00 %"},
    {"#,0.00;-#,0.00", -1234.5, "-1.234,50"},
    {"#,0.00;-#,0.00", 1234.5, "1.234,50"},
    {"#,0.00;-#,0.00", 0, "0,00"},
    {"000000", 123, "000123"},
    {"000000", 1234567, "1234567"},
    {"000000", 0, "000000"},
    {"000000", 12.5, "000013"},
    {"000000", -42, "-000042"},
    {"000", 7, "007"},
    {"000", 999.5, "1000"},
    {"0000", 12, "0012"},
    {"0000", -3, "-0003"},
    {"00#.###", 1.5, "001,5"},
    {"00#.###", 0, "000"},
    {"00#.###", 12.3456, "012,346"},
    {"00#.###", 1234.5, "1234,5"},
    {"##0.000#", 1.5, "1,500"},
    {"##0.000#", 1.23456, "1,2346"},
    {"##0.000#", 1.00004, "1,000"},
    {"##0.000#", 1.00005, "1,0001"},
    {"##0.000#", 0, "0,000"},
    {"######", 0, ""},
    {"######", 123456, "123456"},
    {"######", 1234567, "1234567"},
    {"######", 0.4, ""},
    {"######", 0.5, "1"},
    {"######", -12, "-12"},
    {"#0", 0, "0"},
    {"#0", 2.5, "3"},
    {"#0", -2.5, "-3"},
    {"#0", 0.49, "0"},
    {"#0.0", 0.05, "0,1"},
    {"#0.0", -0.04, "0,0"},
    {"#0.0", 123.45, "123,5"},
    {"0%", 45, "45%"},
    {"0%", 0, "0%"},
    {"0%", 0.5, "1%"},
    {"###%", 0, "%"},
    {"###%", 12.5, "13%"},
    {"00", 5, "05"},
    {"00", 123, "123"},
    {"#,##0.000", 1234.5, "1.234,500"},
    {"#,##0.000", 0.0005, "0,001"},
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    {"#,##0.00", -0.005, "-0,01"},
    {"###,##0.00", 100000, "100.000,00"},
    {"###,##0.00", 999999.999, "1.000.000,00"},
    {",##0.0000", 0.12345, "0,1235"},
    {",##0.0000", 1234, "1.234,0000"},
    // No placeholder before the point: the integer digits still come out,
    // and the separator comes with the first fraction digit, once.
    {".00", 12.5, "12,50"},
    {".00", -12.5, "-12,50"},
    {".00", 0.5, ",50"},
    {",.00", 1234.5, "1.234,50"},
    {"0..00", 1.5, "1,50"},
    {"#.##", 1, "1"},
    {"0.##", 1.5, "1,5"},
    // Sections, literals and an empty section.
    {"0.00;(0.00);'zero'", -1.5, "(1,50)"},
    {"0.00;(0.00);'zero'", 0, "zero"},
    {"0.00;;\"nada\"", -1.5, "-1,50"},
    {"0.00;(0.00);'z;ero';9", 0, "z;ero"},  // a quoted ";" splits nothing; a fourth section is never used
    {"0.00;(0.00);'z;ero';9", -2, "(2,00)"},
    {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
    {"\"nº\" 000", 7, "nº 007"},
};

// A "#" after the point is an optional digit. With "##0.000#", 1.00005 rounds at the fourth
// decimal to 1,0001, while 1.00004 rounds to 1.0000 and drops the optional zero, giving 1,000.
TEST(FormatFloat, PatternsInUse) {
  for (const FloatCase& c : kFloatCases)
    EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " with " << c.value;
}

TEST(FormatFloat, OtherSettings) {
  FormatSettings us;
  // In a pattern "." and "," keep their roles whatever the settings are; the settings only choose
  // the characters written for them.
  us.DecimalSeparator = '.';
  us.ThousandSeparator = ',';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, us), "1,234.50");
}

// 0.1 + 0.2 is slightly above 0.3 as a double, and rounding to 15 digits hides that.
// 999999999999999 still fits in 15 digits; 1e15 needs 16 and switches to exponent form. On the
// small side 0.0001 stays plain and 1.5e-6 does not.
TEST(FloatToStr, ShortestUpToFifteenDigits) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {1.5, "1,5"},
      {-1.5, "-1,5"},
      {100, "100"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333333333"},
      {999999999999999, "999999999999999"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {0.0001, "0,0001"},
      {1.5e-6, "1,5E-6"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(FloatToStr(value), expected) << value;
}

// The text of a double read through printf's 15 significant digits, the
// way FloatToStr is specified, to hold the fast paths against.
std::string FifteenDigitText(double value) {
  char buf[64];
  // One digit before the point and 14 after make 15 significant digits, already rounded by printf.
  // The sign is left out here and put back when the text is assembled.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  std::string digits(1, buf[0]);
  // Skips the first digit and the decimal point; the loop then stops on the "e", leaving the
  // exponent right behind p.
  const char* p = buf + 2;
  while (*p != 'e') digits += *p++;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  // Plain notation covers exponents -4 to 14. 1e15 has exponent 15 and becomes 1E15, and 5e-5 has
  // exponent -5 and becomes 5E-5.
  if (exponent >= 15 || exponent < -4)
    return out + digits.substr(0, 1) + (digits.size() > 1 ? "," + digits.substr(1) : "") + "E" +
           std::to_string(exponent);
  // 0.0001 has exponent -4, so three zeros go between the comma and the digit: 0,0001.
  if (exponent < 0) return out + "0," + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  const size_t whole = static_cast<size_t>(exponent) + 1;
  // Zeros stripped from a whole number are put back: 100 is held as "1" with whole = 3, so two
  // zeros follow.
  if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
  return out + digits.substr(0, whole) + "," + digits.substr(whole);
}

TEST(FloatToStr, FifteenSignificantDigitsOfAnyValue) {
  // Values of 16 and 17 digits, ties at the 15th, whole numbers, subnormals
  // and a spread of magnitudes.
  std::vector<double> values = {0.1 + 0.2,   1.0 / 3,      2.0 / 3,     1.005,      0.125,
                                123456.7891234567, 9.999999999999999e14, 999999999999999.4,
                                1e15 - 1,    1e15 + 2,     4.9e-324,    2.2250738585072014e-308,
                                1.7976931348623157e308, 5e-5, 0.00012345678901234567, 7.0e22};
  // A fixed start value makes a failing run repeatable. It must not be zero, because the shifts
  // and xors below would then yield zero for ever.
  uint64_t bits = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 20000; ++i) {
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Reading random bits as a double reaches extreme magnitudes, but also infinities and NaN,
    // which have no digits to compare.
    if (std::isfinite(d)) values.push_back(d);
    // Everyday amounts: up to 99999.999 with three decimals, negative on odd rounds.
    values.push_back(static_cast<double>(bits % 100000000) / 1000 * (i % 2 ? -1 : 1));
    // The top 53 bits convert to a double exactly; the scale then sweeps the upper bound of the
    // values from 2^-39 to 2^40 over 80 rounds.
    values.push_back(std::ldexp(static_cast<double>(bits >> 11), -52 + (i % 80) - 40));
  }
  // Stops at the first mismatch, since one fault could fail thousands of values; hexfloat prints
  // the exact double.
  for (double v : values) ASSERT_EQ(FloatToStr(v), FifteenDigitText(v)) << std::hexfloat << v;
  // FormatFloat rounds on the same digits.
  EXPECT_EQ(FormatFloat("0.00", 1.005), "1,01");
  EXPECT_EQ(FormatFloat("0.00", 0.1 + 0.2), "0,30");
  // Rounding at 15 digits already drops the .4, so the integer pattern must not carry it up to
  // 1000000000000000.
  EXPECT_EQ(FormatFloat("0", 999999999999999.4), "999999999999999");
  EXPECT_EQ(FormatFloat("0000", 3), "0003");
}

TEST(StrToFloat, UnderSettings) {
  EXPECT_DOUBLE_EQ(StrToFloat(" 1,5 "), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-12"), -12);
  EXPECT_DOUBLE_EQ(StrToFloat("1E5"), 1e5);
  EXPECT_DOUBLE_EQ(StrToFloat(",5"), 0.5);
  // The point is not the decimal separator here, and thousands separators are not accepted in
  // input, so "1.5" is refused instead of being read as 15. An exponent or a comma without a digit
  // is no number either.
  for (const char* bad : {"1.5", "1.234,5", "", "abc", "1,5x", "E5", ","})
    EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7), 7);
}

TEST(StrToInt, DecimalAndHex) {
  EXPECT_EQ(StrToInt(" 42"), 42);
  EXPECT_EQ(StrToInt("-7"), -7);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToIntDef("12a", -1), -1);
  // 3000000000 is above the 32-bit maximum of 2147483647, so the default comes back instead of a
  // wrapped value; the 64-bit variant below takes the same text.
  EXPECT_EQ(StrToIntDef("3000000000", -1), -1);
  EXPECT_EQ(StrToInt64Def("3000000000", -1), 3000000000LL);
  EXPECT_THROW(StrToInt("1,5"), EConvertError);
}

struct DateCase {
  const char* format;
  const char* expected;
};

// Pattern letters work in either case, and "mm" means minutes when it follows the hours:
// "DD/MM/YYYY HH:MM" gives month 03 and then minute 07. With am/pm the hour 14 becomes 02. Single
// letters drop the leading zero, and quoted text is copied as it is.
TEST(FormatDateTime, PatternsInUse) {
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);  // a Tuesday
  const DateCase cases[] = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"DD", "05"},
      {"YY", "24"},
      {"YYYY", "2024"},
      {"hh:nn", "14:07"},
      {"DD/MM/YYYY HH:MM", "05/03/2024 14:07"},
      {"dd/mm/yyyy hh:nn:ss", "05/03/2024 14:07:09"},
      {"d/m/yy h:n:s", "5/3/24 14:7:9"},
      {"ddd dddd mmm mmmm", "ter terça-feira mar março"},
      {"hh:nn am/pm", "02:07 pm"},
      {"'dia' dd \"de\" mmmm", "dia 05 de março"},
      {"ss.zzz", "09.045"},
      {"c", "05/03/2024 14:07:09"},
  };
  for (const DateCase& c : cases) EXPECT_EQ(FormatDateTime(c.format, t), c.expected) << c.format;

  // An explicit time pattern prints midnight as 00:00:00, whereas DateTimeToStr below leaves
  // midnight out.
  EXPECT_EQ(FormatDateTime("dddd dd/mm/yyyy hh:nn:ss", EncodeDate(2000, 1, 1)), "sábado 01/01/2000 00:00:00");
  FormatSettings dashes;
  dashes.DateSeparator = '-';
  // "/" in a pattern stands for the date separator of the settings, so it comes out as "-".
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", t, dashes), "05-03-2024");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
  // Milliseconds alone are no time of day for "c".
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(0, 0, 0, 500)), "05/03/2024");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(0, 0, 1, 0)), "05/03/2024 00:00:01");
}

// Dates are day counts from 30 December 1899, with earlier days negative and the time of day as
// the fraction. A day that does not exist raises instead of rolling into the next month.
TEST(Calendar, EncodeDecode) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // Tuesday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // Sunday
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  // Century years are leap years only when divisible by 400.
  EXPECT_FALSE(IsLeapYear(1900));
  int y, m, d, h, n, s, ms;
  // 23:59:59.9996 rounds into the next day, not to a 24th hour.
  const TDateTime t = EncodeDate(2024, 12, 31) + (86400000 - 0.4) / 86400000.0;
  // Date and time must round the same way. 86399999.6 ms rounds to 86400000, a full day, so the
  // date moves to 1 January 2025 and the time becomes zero; rounding only one of them would be a
  // day off.
  DecodeDate(t, y, m, d);
  DecodeTime(t, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20250101);
  EXPECT_EQ(h + n + s + ms, 0);
}

// A value outside the years 1 to 9999, or NaN, is no date: refused, never
// read through the calendar arithmetic.
TEST(Calendar, ValuesOutsideTheCalendarAreRefused) {
  int y, m, d;
  // Any time on the last day is still valid; the limit is the following midnight, which is refused
  // below.
  DecodeDate(EncodeDate(9999, 12, 31) + 0.5, y, m, d);
  EXPECT_EQ(y, 9999);
  DecodeDate(EncodeDate(1, 1, 1), y, m, d);
  EXPECT_EQ(y, 1);
  // NaN compares false with both limits, so testing only for "too small" or "too large" would let
  // it through.
  for (double bad : {1.82253e+64, -1e300, EncodeDate(9999, 12, 31) + 1.0, std::nan("")}) {
    EXPECT_THROW(FormatDateTime("dd/mm/yyyy hh:nn", bad), EConvertError) << bad;
    EXPECT_THROW(DayOfWeek(bad), EConvertError) << bad;
  }
}

// Fixes the workstation clock for the two-digit year window.
class FixedClock : public EnvWrapper {
 public:
  explicit FixedClock(TDateTime now) : EnvWrapper(Env::Default()), now_(now) {}
  TDateTime Now() override { return now_; }

 private:
  TDateTime now_;
};

TEST(StrToDate, ShortDateOrderAndYearWindow) {
  // Declared before the guard, so it is destroyed after it and outlives its use as the current
  // environment.
  FixedClock clock(EncodeDate(2025, 6, 1));
  ScopedEnv scoped(clock);
  EXPECT_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate(" 5/3/24 "), EncodeDate(2024, 3, 5));
  // With the clock in 2025, two-digit years fall between 1975 and 2074: 74 becomes 2074 and 75
  // becomes 1975. Four digits are taken literally, so 0099 is the year 99, and a date without a
  // year takes the clock's year.
  EXPECT_EQ(StrToDate("1/1/74"), EncodeDate(2074, 1, 1));
  EXPECT_EQ(StrToDate("1/1/75"), EncodeDate(1975, 1, 1));
  EXPECT_EQ(StrToDate("1/1/0099"), EncodeDate(99, 1, 1));
  EXPECT_EQ(StrToDate("7/9"), EncodeDate(2025, 9, 7));
  TDateTime d;
  // "12/13/2024" fails because the default order reads 13 as the month; the month-first settings
  // below accept the same text.
  for (const char* bad : {"31/02/2024", "2024-03-05", "", "5/3/2024x", "12/13/2024"})
    EXPECT_FALSE(TryStrToDate(bad, d)) << bad;
  EXPECT_THROW(StrToDate("x"), EConvertError);

  FormatSettings us;
  us.ShortDateFormat = "mm/dd/yyyy";
  EXPECT_EQ(StrToDate("12/13/2024", us), EncodeDate(2024, 12, 13));

  EXPECT_EQ(StrToDateTime("05/03/2024 14:07:09"), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
  EXPECT_EQ(StrToDateTime("05/03/2024"), EncodeDate(2024, 3, 5));
  EXPECT_THROW(StrToDateTime("05/03/2024 25:00"), EConvertError);
  EXPECT_EQ(StrToTime("2:30 pm"), EncodeTime(14, 30, 0, 0));
  // A time without a date falls on day zero, so the result equals the bare time fraction.
  EXPECT_EQ(StrToDateTime("08:15:30.250"), EncodeTime(8, 15, 30, 250));
  // An hour alone is not a time; minutes are required.
  EXPECT_THROW(StrToTime("14"), EConvertError);
}

TEST(Trim, BlanksAndControls) {
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \t"), "  a");
  // TrimBlanks strips spaces only. The outermost characters are tabs, so nothing is removed, not
  // even the spaces inside them.
  EXPECT_EQ(TrimBlanks("\t a \t"), "\t a \t");
  EXPECT_EQ(TrimBlanks("  a  "), "a");
  // The accented letters are bytes above 0x7F in UTF-8 and must not be taken for control
  // characters.
  EXPECT_EQ(Trim(" ção "), "ção");
  EXPECT_EQ(Sprintf("%s-%03d", "x", 7), "x-007");
}

}  // namespace
}  // namespace core
