#pragma once
// Date/time values and their pattern formatting. A date/time value counts days
// from midnight at the start of 30 December 1899: the integer part (rounded
// down) is the day, the fraction the time of day.

#include <optional>
#include <string>
#include <string_view>

namespace plotix {

// Day values of 1 January 0001 and 31 December 9999, the calendar's ends.
inline constexpr double FirstDateTimeDay = -693593;
inline constexpr double LastDateTimeDay = 2958465;

struct TDateTimeParts {
  int Year = 1899;  // 1..9999
  int Month = 12;   // 1..12
  int Day = 30;     // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

// The calendar date and the time of day of v, the time rounded to the nearest
// millisecond (a value a hair before midnight is midnight of the next day).
// Nothing for values outside 1 January 0001 .. 31 December 9999 and NaN.
std::optional<TDateTimeParts> DecodeDateTime(double v);

// The day value of a date of 1 January 0001 .. 31 December 9999.
double EncodeDate(int year, int month, int day);

// "Jan" .. "Dec".
std::string_view ShortMonthName(int month);

// Renders t by a pattern. Tokens (lower case, except am/pm which may be
// written in either case):
//   d dd     day of the month; dd with two digits
//   m mm     month; mm with two digits; mmm the short month name
//   yy yyyy  year modulo 100 with two digits; the year with four digits
//   h hh     hour; 12-hour clock (0 becomes 12) when the pattern has am/pm
//   n nn     minutes        s ss   seconds
//   zz       hundredths of the second, two digits
//   am/pm    "am" before noon, "pm" from noon on, in the case written
//   "…" '…'  copied without the quotes
// Every other character is copied as it is.
std::string FormatDateTime(std::string_view pattern, const TDateTimeParts& t);

}  // namespace plotix
