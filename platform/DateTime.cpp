/*
 * Converts between day-number date-times, whose whole part is the day and whose fraction is the
 * time of day, and calendar fields, system time and text. Decoding splits the value with floor,
 * rounds the fraction to whole milliseconds and turns the day into a date by integer arithmetic;
 * encoding goes the other way. Formatting works on decoded fields, so a caller decodes first and
 * then passes the parts with a pattern.
 */
#include "platform/DateTime.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace plotix {
namespace {

// Also the divisor and factor in double arithmetic below, where it converts exactly.
constexpr std::int64_t kMsPerDay = 86400000;
// Day value of 1 January 1970, where the civil-date arithmetic counts from.
constexpr auto kUnixEpochDay = static_cast<std::int64_t>(UnixEpochDateTime);

// Days since 1 January 1970 of a proleptic Gregorian date, and back; the
// arithmetic works in 400-year eras, so it holds for any year of the calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: year -1
  // falls in era -1 as year 399, which keeps yoe within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days. For 1 January 1970 the era is 4 and doe is 135080, so 584388 + 135080
  // - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil and fills only the year, month and day of t.
void CivilFromDays(std::int64_t z, TDateTimeParts& t) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
  // doe 146096 gives 145999 / 365 = 399, where 146000 would give a year 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  t.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that DaysFromCivil moved them out of.
  t.Year = static_cast<int>(yoe + era * 400 + (t.Month <= 2));
}

// Pads with zeros on the left and never shortens a longer number.
void AppendNumber(std::string& out, int value, int minDigits) {
  const std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

// Counts equal characters from i on; i must lie inside s.
std::size_t RunLength(std::string_view s, std::size_t i) {
  std::size_t n = 1;
  while (i + n < s.size() && s[i + n] == s[i]) ++n;
  return n;
}

bool StartsWithAmPm(std::string_view s) {
  if (s.size() < 5) return false;
  constexpr std::string_view token = "am/pm";
  // Setting bit 0x20 lowers ASCII letters and leaves '/' unchanged, so either case matches.
  for (std::size_t i = 0; i < token.size(); ++i)
    if ((s[i] | 0x20) != token[i]) return false;
  return true;
}

// Scans ahead, since the hour usually stands before the marker that makes it a 12-hour one.
bool HasAmPm(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (StartsWithAmPm(pattern.substr(i))) return true;
  return false;
}

}  // namespace

std::optional<TDateTimeParts> DecodeDateTime(double v) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(v >= FirstDateTimeDay && v < LastDateTimeDay + 1)) return std::nullopt;
  // Floor keeps the time of day counting forwards below zero as well: -1.25 is day -2 plus 0.75,
  // which is 18:00.
  const double day = std::floor(v);
  // v - floor(v) is exact, and a fraction of a day in milliseconds fits easily.
  auto ms = static_cast<std::int64_t>(std::round((v - day) * kMsPerDay));
  auto dayNumber = static_cast<std::int64_t>(day);
  // A time within half a millisecond of midnight rounds up to a full day; without the carry it
  // would decode as hour 24.
  if (ms == kMsPerDay) {
    ++dayNumber;
    ms = 0;
  }
  // That carry can step past the last day, so the range is checked again.
  if (dayNumber > static_cast<std::int64_t>(LastDateTimeDay)) return std::nullopt;
  TDateTimeParts t;
  CivilFromDays(dayNumber - kUnixEpochDay, t);
  t.Hour = static_cast<int>(ms / 3600000);
  t.Minute = static_cast<int>(ms / 60000 % 60);
  t.Second = static_cast<int>(ms / 1000 % 60);
  t.Millisecond = static_cast<int>(ms % 1000);
  return t;
}

// Midnight at the start of the date. The fields are not checked, and a day past the month's end
// runs on into the next month.
double EncodeDate(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
  // Summed in 64 bits, so large fields do not overflow an int. 18:00 gives 64800000 ms, or 0.75 of
  // a day.
  const std::int64_t ms =
      ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + std::int64_t{millisecond};
  return static_cast<double>(ms) / kMsPerDay;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, millisecond);
}

std::optional<std::chrono::sys_time<std::chrono::milliseconds>> DateTimeToSysTime(double v) {
  if (!(v >= FirstDateTimeDay && v < LastDateTimeDay + 1)) return std::nullopt;
  // Day and time of day apart, as DecodeDateTime: the fraction keeps its
  // precision, and the result is a whole number of milliseconds.
  const double day = std::floor(v);
  // A rounded full day needs no carry here, as the sum below simply lands on the next midnight.
  const auto ms = static_cast<std::int64_t>(std::round((v - day) * kMsPerDay));
  return std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(
      (static_cast<std::int64_t>(day) - kUnixEpochDay) * kMsPerDay + ms));
}

std::string_view ShortMonthName(int month) {
  static constexpr std::array<std::string_view, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 1..12 gives an empty name.
  return month >= 1 && month <= 12 ? names[static_cast<std::size_t>(month - 1)] : "";
}

// Field letters count in lower case only; other characters are copied as they stand.
std::string FormatDateTime(std::string_view pattern, const TDateTimeParts& t) {
  const bool twelveHours = HasAmPm(pattern);
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {
      const std::size_t close = pattern.find(c, i + 1);
      // An unclosed quote runs to the end of the pattern. The quotes themselves are not copied.
      const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // Tested before the field letters, or the 'm' of "am" would be taken for the month.
    if (StartsWithAmPm(pattern.substr(i))) {
      // The written case: "am/pm" gives "am", "AM/PM" gives "PM".
      out.append(pattern.substr(t.Hour < 12 ? i : i + 3, 2));
      i += 5;
      continue;
    }
    const std::size_t run = RunLength(pattern, i);
    const int digits = run >= 2 ? 2 : 1;
    // The letters this pass consumes. A longer run is taken in pieces: "nnn" at minute 5 gives
    // "05" and then "5".
    std::size_t used = static_cast<std::size_t>(digits);
    switch (c) {
      case 'd':
        AppendNumber(out, t.Day, digits);
        break;
      case 'm':
        if (run >= 3) {
          out.append(ShortMonthName(t.Month));
          used = 3;
        } else {
          AppendNumber(out, t.Month, digits);
        }
        break;
      case 'y':
        if (run >= 4) {
          AppendNumber(out, t.Year, 4);
          used = 4;
        } else if (run >= 2) {
          AppendNumber(out, t.Year % 100, 2);
        } else {
          out += c;
        }
        break;
      case 'h': {
        // Maps 0 to 12, 12 to 12 and 13 to 1.
        const int hour = twelveHours ? (t.Hour + 11) % 12 + 1 : t.Hour;
        AppendNumber(out, hour, digits);
        break;
      }
      case 'n':
        AppendNumber(out, t.Minute, digits);
        break;
      case 's':
        AppendNumber(out, t.Second, digits);
        break;
      case 'z':
        if (run >= 2)
          AppendNumber(out, t.Millisecond / 10, 2);
        else
          out += c;
        break;
      default:
        out += c;
        // One character was copied, so only one is skipped; digits would be 2 for a run such as
        // "//" and lose the second.
        used = 1;
        break;
    }
    i += used;
  }
  return out;
}

}  // namespace plotix
