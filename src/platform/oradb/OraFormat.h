// Oracle's conversions between numbers, dates and text (TO_CHAR, TO_DATE,
// TO_NUMBER masks, the default number text) and calendar arithmetic on
// day numbers (days since 30/12/1899, the fraction is the time of day).
// Pure functions; thread-safe. Conversion errors raise core::EDatabaseError
// with Oracle's texts (ORA-01722, ORA-01843, ORA-01858 ...).
#pragma once

#include <string>
#include <string_view>

namespace oradb {

struct Nls {
  std::string dateFormat = "DD/MM/RRRR";
  char decimal = ',';
  char group = '.';
};

//! Oracle's dates run from 1 January 4712 BC to 31 December 9999: a day
//! number outside (or NaN) raises ORA-01841. Every date computed passes here.
double CheckedDay(double day);
//! A date as Oracle holds it: to the nearest whole second (a half second
//! goes up), within Oracle's dates (ORA-01841), written as its day plus its
//! second of the day over 86400 -- the very value TO_DATE reads from the
//! date's text. Date arithmetic and the clock make their dates here.
double WholeSecondDay(double day);
//! A number used where Oracle wants an integer (a position, a count of
//! months, a width): truncated towards zero; NaN or outside the 32-bit range
//! raises ORA-01426.
int IntegerArg(double v);
//! As IntegerArg, for 64-bit counters (sequence values, error codes).
long long Int64Arg(double v);

double DaysFromCivil(int y, int m, int d);
void CivilFromDays(double day, int& y, int& m, int& d);
void TimeOfDay(double day, int& h, int& mi, int& s);
int DaysInMonthOf(int y, int m);

//! Oracle's text of a number without a mask ("1,5", ",5", "-3").
std::string NumberText(double v, const Nls& nls);
std::string ToCharNumber(double v, std::string_view mask, const Nls& nls);
std::string ToCharDate(double day, std::string_view mask, const Nls& nls);
double ToDate(std::string_view text, std::string_view mask, const Nls& nls, double now);
//! Text under the session's date format; a time part after the date is accepted.
double ToDateLenient(std::string_view text, const Nls& nls, double now);
double ToNumber(std::string_view text, std::string_view mask, const Nls& nls);

double TruncDate(double day, std::string_view fmt);
double RoundDate(double day, std::string_view fmt);
double AddMonths(double day, long long months);
double LastDay(double day);
double MonthsBetween(double a, double b);
//! Round half away from zero on the decimal value (2.675 -> 2.68).
double RoundDecimal(double v, int places);
double TruncDecimal(double v, int places);
//! 10 to the power n (exact up to 1e22), without calling pow for the common ones.
double Pow10(int n);

}  // namespace oradb
