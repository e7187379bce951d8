#pragma once
// Date/time values and their pattern formatting. A date/time value counts days
// from midnight at the start of 30 December 1899: the integer part (rounded
// down) is the day, the fraction the time of day. It is what the x values of
// a date/time axis are; a time axis counts seconds instead. Values are UTC, or
// whatever zone the program keeps: nothing here converts between zones.

#include <chrono>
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

// A time of day as the fraction of a day: EncodeTime(18, 0) is 0.75. Fields
// beyond their usual range carry over, as in arithmetic: minute 90 is 1:30.
double EncodeTime(int hour, int minute, int second = 0, int millisecond = 0);
// EncodeDate plus EncodeTime.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second = 0,
                      int millisecond = 0);

// The date/time value of the Unix epoch, 1 January 1970 00:00 UTC.
inline constexpr double UnixEpochDateTime = 25569;

// Unix time (seconds or milliseconds since the Unix epoch, leap seconds not
// counted) and date/time values; NaN and infinities pass through.
constexpr double DateTimeFromUnixSeconds(double seconds) {
  return UnixEpochDateTime + seconds / 86400;
}
constexpr double DateTimeToUnixSeconds(double v) { return (v - UnixEpochDateTime) * 86400; }
constexpr double DateTimeFromUnixMilliseconds(double milliseconds) {
  return UnixEpochDateTime + milliseconds / 86400000;
}
constexpr double DateTimeToUnixMilliseconds(double v) {
  return (v - UnixEpochDateTime) * 86400000;
}

// A point of the system clock (std::chrono::system_clock::now(), or a
// sys_days such as 2024y / March / 15) as a date/time value. The whole days
// are exact; the time of day is rounded once, to about a microsecond.
template <class Duration>
double DateTimeFromSysTime(std::chrono::sys_time<Duration> t) {
  const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::duration<double, std::chrono::days::period> timeOfDay = t - day;
  return UnixEpochDateTime + static_cast<double>(day.time_since_epoch().count()) +
         timeOfDay.count();
}
// The point of the system clock of a date/time value, to the nearest
// millisecond; nothing outside the calendar and for NaN, as DecodeDateTime.
std::optional<std::chrono::sys_time<std::chrono::milliseconds>> DateTimeToSysTime(double v);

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
