// Number and date formatting and parsing with the masks and rules the system's
// screens and prints use, under format settings with a Brazilian default.
//
// One formatter serves the whole system. FormatFloat supports sections
// ("pos;neg;zero"), "0" and "#" placeholders, "," grouping anywhere before the
// decimal point, "." decimal point, quoted literals, "%" as a literal (no
// scaling) and other characters as literals. Ties round away from zero on the
// decimal value of the number (0.125 with two decimals gives "0,13").
// The default settings are process-wide (per loaded library): decimal ",",
// thousands ".", short date "dd/mm/yyyy", long time "hh:nn:ss".
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Variant.h"

namespace core {

struct FormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string ShortTimeFormat = "hh:nn";
};

//! The settings used when none is given; changing them affects this library only.
FormatSettings& DefaultFormatSettings();

std::string FormatFloat(std::string_view format, double value,
                        const FormatSettings& fs = DefaultFormatSettings());
//! Tokens: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "/" and ":"
//! as the settings' separators, quoted literals, am/pm; case-insensitive
//! ("DD/MM/YYYY HH:MM" reads "mm" after an hour as minutes).
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const FormatSettings& fs = DefaultFormatSettings());
//! Shortest text of value with at most 15 significant digits ("1,5", "100", "1E20").
std::string FloatToStr(double value, const FormatSettings& fs = DefaultFormatSettings());
std::string IntToStr(int64_t value);
std::string DateToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
std::string TimeToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
//! Date, then the time when it has hours, minutes or seconds.
std::string DateTimeToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());

//! Leading and trailing blanks allowed; raises EConvertError "'x' is not a valid floating point value".
double StrToFloat(std::string_view s, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(std::string_view s, double& out, const FormatSettings& fs = DefaultFormatSettings());
double StrToFloatDef(std::string_view s, double def, const FormatSettings& fs = DefaultFormatSettings());
//! Raises EConvertError "'x' is not a valid integer value".
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt(std::string_view s, int& out);
int64_t StrToInt64Def(std::string_view s, int64_t def);
bool TryStrToInt64(std::string_view s, int64_t& out);
//! Under the short date format's order of day, month and year; a two-digit
//! year is taken in the century window of the class library (within 50 years
//! of now). Raises EConvertError "'x' is not a valid date".
TDateTime StrToDate(std::string_view s, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDate(std::string_view s, TDateTime& out, const FormatSettings& fs = DefaultFormatSettings());
//! A date, optionally followed by a time ("05/03/2024 14:07[:09[.045]]", am/pm
//! allowed), or a time alone (on day zero). Raises EConvertError
//! "'x' is not a valid date and time".
TDateTime StrToDateTime(std::string_view s, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDateTime(std::string_view s, TDateTime& out,
                      const FormatSettings& fs = DefaultFormatSettings());
//! "hh:nn[:ss[.zzz]]" with the settings' time separator, am/pm allowed; a lone
//! number is no time. Raises EConvertError "'x' is not a valid time".
TDateTime StrToTime(std::string_view s, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToTime(std::string_view s, TDateTime& out, const FormatSettings& fs = DefaultFormatSettings());

//! Calendar. EncodeDate raises EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
//! 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

//! Removes leading and trailing characters up to and including the blank (control characters too).
std::string Trim(std::string_view s);
//! The part of s that Trim keeps, without a copy.
std::string_view TrimView(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
//! Removes leading and trailing blanks (' ') only.
std::string TrimBlanks(std::string_view s);

//! printf-style formatting into a std::string.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace core
