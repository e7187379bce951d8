/*
 * Turns written dates and times into day numbers, whole days with the time of day as the fraction,
 * and back into text. A form is a list of fields: Compile builds it from a format, Detect and
 * DetectTimeOfDay from sample cells, and then Read walks it to parse and Format walks it to write.
 * ISO 8601 text skips the list and goes to ParseIsoDateTime, which can reuse the date and minute
 * of the row before through a memo. Both parsers count in whole microseconds, subtract any UTC
 * offset and let DayNumber carry over midnight and check the calendar's range. TLocalZone shifts
 * UTC day numbers to local time and keeps the offsets of the last day it looked up.
 */
#include "recording/TimeForm.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/DateTime.h"
#include "recording/CellReader.h"

namespace plotix {
namespace {

constexpr std::int64_t kMicrosecondsPerDay = 86400000000;
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

// What a cell of a detected form held, for Describe.
enum : unsigned { kSeenTime = 1, kSeenSeconds = 2, kSeenAmPm = 4, kSeenFullMonth = 8 };

// The cast makes characters below '0' wrap to large values, so one comparison tests both ends: '/'
// gives 255, which is above 9. IsLetter does the same after | 0x20 has folded upper case onto
// lower.
inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLetter(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }

// n digits at s[i..], or -1.
inline int Digits(std::string_view s, std::size_t i, std::size_t n) {
  // Callers pass positions that may lie past the end, so this check is what lets them try a field
  // without testing the length first.
  if (i + n > s.size()) return -1;
  int v = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    const unsigned d = static_cast<unsigned char>(s[k]) - '0';
    if (d > 9) return -1;
    v = v * 10 + static_cast<int>(d);
  }
  return v;
}

// n digits at s[i..], moving i past them; or -1.
inline int ReadDigits(std::string_view s, std::size_t& i, std::size_t n) {
  const int v = Digits(s, i, n);
  if (v >= 0) i += n;
  return v;
}

// One or two digits at s[i..] (two when minDigits is 2), moving i past them;
// or -1.
inline int ReadOneOrTwoDigits(std::string_view s, std::size_t& i, int minDigits) {
  if (i >= s.size() || !IsDigit(s[i])) return -1;
  const int first = s[i] - '0';
  if (i + 1 < s.size() && IsDigit(s[i + 1])) {
    // i moves before the second digit is used, hence s[i - 1]. Two digits are taken whenever they
    // are there: "123" gives 12 and leaves the 3 to the next field.
    i += 2;
    return first * 10 + (s[i - 1] - '0');
  }
  if (minDigits == 2) return -1;
  ++i;
  return first;
}

// The one to nine digits of a decimal fraction at s[i..], in nanoseconds.
inline bool ReadFraction(std::string_view s, std::size_t& i, std::int64_t& nanos) {
  std::size_t n = 0;
  nanos = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++n) {
    // A tenth digit fails the whole fraction; it is neither rounded nor left for the next field.
    if (n == 9) return false;
    nanos = nanos * 10 + (s[i] - '0');
  }
  if (n == 0) return false;
  // Pads to nine places, so that the digits count as a fraction: "25" becomes 250000000 ns, a
  // quarter of a second.
  for (; n < 9; ++n) nanos *= 10;
  return true;
}

// Rounds half up, so the result can be a full second: 999999900 ns gives 1000000. Callers add it
// to the time of day and DayNumber carries it over midnight if need be.
inline std::int64_t NanosToMicros(std::int64_t nanos) { return (nanos + 500) / 1000; }

// Z or ±hh[[:]mm] at s[i], as minutes east of UTC; i moves past it.
bool ReadOffset(std::string_view s, std::size_t& i, int& minutes) {
  if (i >= s.size()) return false;
  if (s[i] == 'Z' || s[i] == 'z') {
    ++i;
    minutes = 0;
    return true;
  }
  if (s[i] != '+' && s[i] != '-') return false;
  // The hours must have two digits. i stays where it was until the offset is complete, so a caller
  // can go on from there when none is found.
  const int hours = Digits(s, i + 1, 2);
  if (hours < 0 || hours > 23) return false;
  std::size_t j = i + 3;
  const std::size_t colon = j < s.size() && s[j] == ':' ? 1 : 0;
  int m = Digits(s, j + colon, 2);
  // Digits answers -1 when no minutes follow. The offset is then whole hours, and a colon after
  // them stays unread.
  if (m > 59) return false;
  if (m >= 0) j += colon + 2;
  else m = 0;
  // The sign covers hours and minutes together: "-03:30" is -(3 * 60 + 30) = -210, and "+0530" is
  // 330.
  minutes = (s[i] == '+' ? 1 : -1) * (hours * 60 + m);
  i = j;
  return true;
}

constexpr std::string_view kMonthNames[12] = {"january", "february", "march",     "april",
                                              "may",     "june",     "july",      "august",
                                              "september", "october", "november", "december"};

// An English month name or its three-letter abbreviation (or "Sept"), any
// case, at s[i..]: 1..12, or 0. *full tells whether the name was written out.
int ReadMonthName(std::string_view s, std::size_t& i, bool* full) {
  std::size_t n = 0;
  while (i + n < s.size() && IsLetter(s[i + n])) ++n;
  // Fewer than three letters cannot tell the months apart; more than nine, the length of
  // "september", would overrun lower.
  if (n < 3 || n > 9) return 0;
  char lower[9];
  for (std::size_t k = 0; k < n; ++k) lower[k] = static_cast<char>(s[i + k] | 0x20);
  for (int m = 0; m < 12; ++m) {
    const std::string_view name = kMonthNames[m];
    if (std::memcmp(lower, name.data(), 3) != 0) continue;
    // No two months share their first three letters.
    if (n != 3 && !(n == name.size() && std::memcmp(lower, name.data(), n) == 0) &&
        !(m == 8 && n == 4 && lower[3] == 't'))
      return 0;
    // "May" is both the name and its abbreviation, so three letters never count as written out.
    if (full) *full = n == name.size() && n > 3;
    i += n;
    return m + 1;
  }
  return 0;
}

// AM or PM, any case, at s[i]: 0 for AM, 1 for PM, -1 for neither.
inline int ReadAmPm(std::string_view s, std::size_t& i) {
  if (i + 2 > s.size() || (s[i + 1] | 0x20) != 'm') return -1;
  const char c = static_cast<char>(s[i] | 0x20);
  if (c != 'a' && c != 'p') return -1;
  i += 2;
  return c == 'p';
}

// The 12-hour clock's hour 1..12 with AM/PM as an hour 0..23: 12 AM is midnight.
inline int HourOfDay(int hour12, int pm) { return hour12 % 12 + 12 * pm; }

// HH:MM[:SS[.fraction]][ AM|PM] at s[i..], as microseconds since midnight.
bool ReadClock(std::string_view s, std::size_t& i, std::int64_t& micros, unsigned& seen) {
  // Works on a copy of i, which is stored back only when the whole clock has been read.
  std::size_t j = i;
  int hour = ReadOneOrTwoDigits(s, j, 1);
  if (hour < 0 || j >= s.size() || s[j] != ':') return false;
  ++j;
  const int minute = ReadDigits(s, j, 2);
  if (minute < 0 || minute > 59) return false;
  int second = 0;
  std::int64_t nanos = 0;
  if (j < s.size() && s[j] == ':') {
    ++j;
    second = ReadDigits(s, j, 2);
    if (second < 0 || second > 59) return false;
    seen |= kSeenSeconds;
    if (j < s.size() && (s[j] == '.' || s[j] == ',') && !ReadFraction(s, ++j, nanos)) return false;
  }
  // The blanks are looked past with k and count as read only when AM or PM follows; otherwise j
  // stays before them and they are left to the caller.
  std::size_t k = j;
  while (k < s.size() && IsBlank(s[k])) ++k;
  if (const int pm = ReadAmPm(s, k); pm >= 0) {
    // With AM or PM the hour must be 1..12, so "0:30 AM" and "13:00 PM" are refused; without it
    // the hour may be 0..23.
    if (hour < 1 || hour > 12) return false;
    hour = HourOfDay(hour, pm);
    j = k;
    seen |= kSeenAmPm;
  } else if (hour > 23) {
    return false;
  }
  micros = ((hour * 60 + minute) * 60 + second) * kMicrosecondsPerSecond + NanosToMicros(nanos);
  seen |= kSeenTime;
  i = j;
  return true;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // February 29 is the one case the table cannot hold: 2000 and 2024 are leap years, 1900 is not.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The day number of a day and a time within it that an offset may have moved
// into the day before or after; nothing outside the calendar.
std::optional<double> DayNumber(std::int64_t days, std::int64_t micros) {
  // One carry each way is enough, since an offset is shorter than a day. 00:30 at +02:00 comes in
  // as minus 90 minutes and becomes 22:30 of the day before.
  if (micros < 0) --days, micros += kMicrosecondsPerDay;
  if (micros >= kMicrosecondsPerDay) ++days, micros -= kMicrosecondsPerDay;
  // Checked after the carry, because the carry can take the first or last day out of the calendar.
  if (days < FirstDateTimeDay || days > LastDateTimeDay) return std::nullopt;
  return static_cast<double>(days) + static_cast<double>(micros) / kMicrosecondsPerDay;
}

// The fields of digits by their letter; of those of one or two digits,
// where Read keeps them and their range.
struct TNumberField {
  // Number also marks digit fields that Read handles on its own (%Y, %y, %f); for those, Part, Low
  // and High mean nothing. Part is an index into the numbers array in Read, so the two must change
  // together.
  bool Number = false;
  std::int8_t Part = 0, Low = 0, High = 0;
};
constexpr auto kNumberFields = [] {
  std::array<TNumberField, 128> fields{};
  fields['Y'] = fields['y'] = fields['f'] = {true};
  fields['m'] = {true, 0, 1, 12};
  fields['d'] = {true, 1, 1, 31};
  fields['H'] = {true, 2, 0, 23};
  fields['I'] = {true, 2, 1, 12};
  fields['M'] = {true, 3, 0, 59};
  fields['S'] = {true, 4, 0, 59};
  return fields;
}();

// The mask keeps the index inside the 128 entries whatever the character; kinds without an entry
// answer Number = false.
inline const TNumberField& NumberField(char kind) { return kNumberFields[static_cast<unsigned char>(kind) & 127]; }

// Whether the field after a %S writes the fraction of the second itself (%f,
// or a literal point or comma); else %S reads one of its own.
inline bool WritesFraction(const TTimeForm::TField* next) {
  return next && (next->Kind == 'f' ||
                  (next->Kind == 'L' && (next->Literal[0] == '.' || next->Literal[0] == ',')));
}

// The fields a format may name once each, by what they give.
struct TFieldGroup {
  const char* Kinds;
  const char* Name;
};
constexpr TFieldGroup kFieldGroups[] = {
    {"Yy", "the year"},  {"mbB", "the month"}, {"d", "the day"},
    {"HI", "the hour"},  {"M", "the minute"},  {"S", "the second"},
    {"f", "the fraction of the second"}, {"p", "AM/PM"}, {"z", "the offset"}};

int FieldGroup(char kind) {
  // strchr also finds the terminating zero of Kinds, so a zero character in a format has to be
  // ruled out first. The index answered serves Compile as a bit number.
  for (int g = 0; g < static_cast<int>(std::size(kFieldGroups)); ++g)
    if (kind != '\0' && std::strchr(kFieldGroups[g].Kinds, kind)) return g;
  return -1;
}

[[noreturn]] void FailFormat(std::string_view format, const std::string& what) {
  throw ETimeFormError("time format " + Quoted(format) + ": " + what);
}

// The dates Detect tries after ISO 8601, in the order it tries them; each
// with an optional time of day.
std::vector<std::string> DetectedDateFormats(TDateFieldOrder order) {
  std::vector<std::string> formats;
  for (const char sep : {'/', '-', '.'}) {
    const auto date = [&](const char* a, const char* b, const char* c) {
      formats.push_back(std::string(a) + sep + b + sep + c);
    };
    // With '/' and the month first this gives %Y/%m/%d, %m/%d/%Y, %m/%d/%y, %d/%m/%Y, %d/%m/%y.
    // Detect takes the first that reads every cell, so the order here decides ambiguous data such
    // as 03/04/2024.
    date("%Y", "%m", "%d");
    // Dotted dates are written day first, unless the data show otherwise.
    const TDateFieldOrder o =
        sep == '.' && order == TDateFieldOrder::MonthFirst ? TDateFieldOrder::DayFirst : order;
    if (o == TDateFieldOrder::YearFirst) date("%y", "%m", "%d");
    // The order given first; a field above 12 rules it out for the other.
    for (const bool dayFirst : {o == TDateFieldOrder::DayFirst, o != TDateFieldOrder::DayFirst})
      for (const char* year : {"%Y", "%y"}) {
        if (dayFirst) date("%d", "%m", year);
        else date("%m", "%d", year);
      }
  }
  for (const char* format :
       {"%d-%b-%Y", "%d-%b-%y", "%d %b %Y", "%d %b %y", "%b %d %Y", "%b %d, %Y", "%Y-%b-%d"})
    formats.push_back(format);
  return formats;
}

// The time of day of a detected form as its cells held it.
std::string DescribeClock(unsigned anySeen, bool allSeconds) {
  const bool amPm = anySeen & kSeenAmPm;
  std::string text = amPm ? "%I:%M" : "%H:%M";
  // The brackets say that only some of the cells with a time had seconds.
  if (anySeen & kSeenSeconds) text += allSeconds ? ":%S" : "[:%S]";
  if (amPm) text += " %p";
  return text;
}

// The std::time_t of second `second` of day number `day`.
std::time_t UnixTime(std::int64_t day, std::int64_t second) {
  return static_cast<std::time_t>((day - static_cast<std::int64_t>(UnixEpochDateTime)) * 86400 + second);
}

// The local zone's offset from UTC, in seconds, at t.
std::int64_t LocalOffset(std::time_t t) {
  // localtime_r need not read TZ by itself, which is why FromUtc calls tzset before its first
  // lookup. A time it cannot convert counts as UTC.
  std::tm local;
  return localtime_r(&t, &local) ? local.tm_gmtoff : 0;
}

}  // namespace

// Without `used` the whole of s must be a date. With it, s may go on after the date, and *used
// tells where reading stopped.
std::optional<double> ParseIsoDateTime(std::string_view s, std::size_t* used, TDateMemo* memo, bool* instant) {
  if (s.size() < 10) return std::nullopt;
  std::int64_t days;
  // The time of day in microseconds, and where the text goes on after what
  // was read of it.
  std::int64_t micros = 0;
  std::size_t i = 10;
  bool time = false;
  if (memo && memo->Minute >= 0 && s.size() >= sizeof memo->Text &&
      std::memcmp(s.data(), memo->Text, sizeof memo->Text) == 0) {
    // The date, the hour and the minute of the row before.
    days = memo->Days;
    // Despite its name, Minute holds microseconds since midnight up to the minute: for 12:30 it is
    // 45000000000. Seconds, fraction and offset are still read from the row itself.
    micros = memo->Minute;
    i = sizeof memo->Text;
    time = true;
  } else {
    // The minute differs or was never stored, but the same ten characters still spare checking and
    // encoding the date.
    if (memo && memo->Days >= 0 && std::memcmp(s.data(), memo->Text, 10) == 0) {
      days = memo->Days;
    } else {
      const int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
      if (year < 1 || s[4] != '-' || s[7] != '-' || month < 1 || month > 12 || day < 1 ||
          day > DaysInMonth(year, month))
        return std::nullopt;
      // EncodeDate is exact: a whole number of days well inside 2^53.
      days = static_cast<std::int64_t>(EncodeDate(year, month, day));
      if (memo) {
        std::memcpy(memo->Text, s.data(), 10);
        memo->Days = days;
        // The rest of Text still holds the time of an earlier row. Without this reset, that time
        // could be matched together with the new date.
        memo->Minute = -1;
      }
    }
    if (i < s.size() && (!used || s[i] == 'T' || s[i] == 't' || s[i] == ' ')) {
      // Reached only without `used`; with it, any other character after the date simply ends the
      // reading.
      if (s[i] != 'T' && s[i] != 't' && s[i] != ' ') return std::nullopt;
      const int hour = Digits(s, i + 1, 2), minute = Digits(s, i + 4, 2);
      // The order matters: a minute that is not negative proves that the text reaches past s[i +
      // 3], so the colon can be looked at.
      if (hour < 0 || minute < 0 || hour > 23 || minute > 59 || s[i + 3] != ':') return std::nullopt;
      micros = (hour * 60 + minute) * 60 * kMicrosecondsPerSecond;
      if (memo) {
        std::memcpy(memo->Text + 10, s.data() + 10, sizeof memo->Text - 10);
        memo->Minute = micros;
      }
      i += 6;
      time = true;
    }
  }
  bool offset = false;
  if (time) {
    int second = 0;
    const bool seconds = i < s.size() && s[i] == ':';
    if (seconds) {
      second = Digits(s, i + 1, 2);
      if (second < 0 || second > 59) return std::nullopt;
      i += 3;
    }
    std::int64_t nanos = 0;
    // A comma is a decimal sign only when the whole text must be a date; with `used` it ends the
    // reading and is left to the caller.
    if (i < s.size() && (s[i] == '.' || (s[i] == ',' && !used)) && !ReadFraction(s, ++i, nanos))
      return std::nullopt;
    // The fraction is one of the last field written: 12:30.5 is 12:30:30.
    micros += second * kMicrosecondsPerSecond + NanosToMicros(seconds ? nanos : nanos * 60);
    int minutes;
    if (ReadOffset(s, i, minutes)) {
      // Local time minus its offset is UTC: 12:00+02:00 becomes 10:00.
      micros -= minutes * 60 * kMicrosecondsPerSecond;
      offset = true;
    }
  }
  if (used) *used = i;
  else if (i != s.size()) return std::nullopt;
  const auto result = DayNumber(days, micros);
  // Set to true but never to false, so a caller can gather it over many cells and has to
  // initialise it.
  if (result && offset && instant) *instant = true;
  return result;
}

std::optional<std::string> FormatIsoDateTime(double days) {
  const std::optional<TDateTimeParts> t = DecodeDateTime(days);
  if (!t) return std::nullopt;
  char text[40];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t->Year, t->Month,
                        t->Day, t->Hour, t->Minute, t->Second);
  // Milliseconds are the finest part written, and only when they are not zero.
  if (t->Millisecond != 0) n += std::snprintf(text + n, sizeof text - n, ".%03d", t->Millisecond);
  return std::string(text, static_cast<std::size_t>(n));
}

std::optional<std::string> TTimeForm::Format(double days) const {
  if (FTimeOfDay) return std::nullopt;
  if (FIso) return FormatIsoDateTime(days);
  const std::optional<TDateTimeParts> t = DecodeDateTime(days);
  if (!t) return std::nullopt;
  const bool midnight = t->Hour == 0 && t->Minute == 0 && t->Second == 0 && t->Millisecond == 0;
  std::string out;
  char text[32];
  const auto add = [&](const char* format, int value) {
    std::snprintf(text, sizeof text, format, value);
    out += text;
  };
  for (std::size_t k = 0; k < FFields.size(); ++k) {
    const TField& f = FFields[k];
    // The optional fields are the blank and the clock that Detect appends, so a value at midnight
    // is written as a date alone.
    if (f.Optional && midnight) break;
    const TField* next = k + 1 < FFields.size() ? &FFields[k + 1] : nullptr;
    switch (f.Kind) {
      case 'Y':
        add("%04d", t->Year);
        break;
      case 'y':
        // Read takes 69..99 as 1969..1999 and 00..68 as 2000..2068; two digits could not bring
        // back any other year.
        if (t->Year < 1969 || t->Year > 2068) return std::nullopt;
        add("%02d", t->Year % 100);
        break;
      case 'b':
        out += ShortMonthName(t->Month);
        break;
      case 'B': {
        std::string name(kMonthNames[t->Month - 1]);
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        out += name;
        break;
      }
      case 'm':
        add("%02d", t->Month);
        break;
      case 'd':
        add("%02d", t->Day);
        break;
      case 'H':
        add("%02d", t->Hour);
        break;
      case 'I':
        // Hours 0 and 12 are both written as 12 and told apart by %p; 13 becomes 01.
        add("%02d", t->Hour % 12 == 0 ? 12 : t->Hour % 12);
        break;
      case 'M':
        add("%02d", t->Minute);
        break;
      case 'S':
        add("%02d", t->Second);
        // When the format writes the fraction itself, as in "%S.%f", adding one here would write
        // it twice.
        if (t->Millisecond != 0 && !WritesFraction(next)) add(".%03d", t->Millisecond);
        break;
      case 'f':
        // Three digits with leading zeros, because they are read back as a fraction: 50 ms must be
        // "050", as "50" would mean half a second.
        add("%03d", t->Millisecond);
        break;
      case 'p':
        out += t->Hour < 12 ? "AM" : "PM";
        break;
      case 'C':
        add("%02d", t->Hour);
        add(":%02d", t->Minute);
        add(":%02d", t->Second);
        if (t->Millisecond != 0) add(".%03d", t->Millisecond);
        break;
      case ' ':
        out += ' ';
        break;
      case 'L':
        out += f.Literal;
        break;
      default:  // 'z': the offset is not kept
        return std::nullopt;
    }
  }
  // What the form cannot read back, it does not write.
  if (!Parse(out)) return std::nullopt;
  return out;
}

TTimeForm TTimeForm::Compile(std::string_view format) {
  const auto fail = [format](const std::string& what) { FailFormat(format, what); };
  if (format.empty()) throw ETimeFormError("the time format is empty");
  TTimeForm form;
  form.FText = format;
  std::vector<TField>& fields = form.FFields;
  const auto literal = [&fields](char c) {
    // Neighbouring characters gather in one 'L' field, which therefore holds at least one
    // character; WritesFraction looks at the first.
    if (fields.empty() || fields.back().Kind != 'L') fields.push_back({'L', {}});
    fields.back().Literal += c;
  };
  unsigned groups = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (IsBlank(c)) {
      // A run of blanks becomes one field, and Read lets it match any run of one or more blanks.
      if (fields.empty() || fields.back().Kind != ' ') fields.push_back({' ', {}});
    } else if (c != '%') {
      literal(c);
    } else if (i + 1 == format.size()) {
      fail("it ends in a lone % (%% stands for a percent sign)");
    } else if (const char kind = format[++i]; kind == '%') {
      literal('%');
    } else {
      const int group = FieldGroup(kind);
      if (group < 0)
        FailFormat(format, Unquoted(Quoted(std::string("%") + kind)) +
             " is not a field; the fields are %Y %y %m %d %b %B %H %I %M %S %f %p %z and %%");
      // Kinds of one group share a bit, so "%m" with "%b", or "%H" with "%I", is refused just like
      // the same field twice.
      if (groups & (1u << group)) fail(std::string(kFieldGroups[group].Name) + " is given twice");
      groups |= 1u << group;
      fields.push_back({kind, {}});
    }
  }
  const auto has = [&fields](char kind) {
    for (const TField& f : fields)
      if (f.Kind == kind) return true;
    return false;
  };
  // Only for kinds listed in kFieldGroups: for others FieldGroup answers -1, which is no valid
  // shift.
  const auto hasGroup = [groups](char kind) { return (groups & (1u << FieldGroup(kind))) != 0; };
  const bool date = hasGroup('Y') || hasGroup('m') || hasGroup('d');
  // A form has a whole date or none. Read relies on this, since it passes year and month to
  // DaysInMonth, where a month of 0 would index before the table.
  if (date && !hasGroup('Y')) fail("no year (%Y or %y)");
  if (date && !hasGroup('m')) fail("no month (%m, %b or %B)");
  if (date && !hasGroup('d')) fail("no day (%d)");
  if (!date && !hasGroup('H')) fail("neither a date (%Y %m %d) nor a time of day (%H)");
  if (hasGroup('M') && !hasGroup('H')) fail("%M without an hour (%H or %I)");
  if (hasGroup('S') && !hasGroup('M')) fail("%S without %M");
  if (hasGroup('f') && !hasGroup('S')) fail("%f without %S");
  if (has('I') && !has('p')) fail("%I without %p");
  if (has('p') && !has('I')) fail("%p without %I (%H counts the hours 0..23)");
  if (has('z') && !date) fail("%z without a date");
  form.FTimeOfDay = !date;
  return form;
}

std::optional<TTimeForm> TTimeForm::Detect(std::span<const std::string_view> cells, TDateFieldOrder order) {
  bool empty = true, iso = true;
  for (const std::string_view cell : cells) {
    if (cell.empty()) continue;
    empty = false;
    // Once one cell is not ISO the others are no longer parsed, but the loop still runs on
    // cheaply.
    iso = iso && ParseIsoDateTime(cell);
  }
  if (empty) return std::nullopt;
  TTimeForm form;
  if (iso) {
    form.FIso = true;
    form.FText = "ISO 8601";
    return form;
  }
  for (const std::string& date : DetectedDateFormats(order)) {
    form = Compile(date);
    // Optional fields may be missing when the text ends before them, so cells with and without a
    // time fit the same form.
    form.FFields.push_back({' ', {}, true});
    form.FFields.push_back({'C', {}, true});
    unsigned anySeen = 0;
    int timed = 0, withSeconds = 0, count = 0;
    bool readsAll = true;
    for (const std::string_view cell : cells) {
      if (cell.empty()) continue;
      unsigned seen = 0;
      if (!form.Read(cell, nullptr, &seen)) {
        // One unreadable cell rules the format out. With the month first, 03/04/2024 fits
        // %m/%d/%Y, but 13/04/2024 beside it moves the choice on to %d/%m/%Y.
        readsAll = false;
        break;
      }
      anySeen |= seen;
      ++count;
      timed += (seen & kSeenTime) != 0;
      withSeconds += (seen & kSeenSeconds) != 0;
    }
    if (!readsAll) continue;
    // Only the description is rebuilt, now that the cells have shown their clock and month names;
    // the fields that do the reading stay as they are.
    form.FText.clear();
    for (const TField& f : form.FFields) {
      if (f.Optional) break;
      if (f.Kind == 'L') form.FText += f.Literal;
      else if (f.Kind == ' ') form.FText += ' ';
      else if (f.Kind == 'b') form.FText += anySeen & kSeenFullMonth ? "%B" : "%b";
      else form.FText += std::string("%") + f.Kind;
    }
    if (timed > 0) {
      const std::string clock = DescribeClock(anySeen, withSeconds == timed);
      // If just some cells had a time, the clock is bracketed with its blank, as in "%d/%m/%Y[
      // %H:%M]".
      form.FText += timed == count ? " " + clock : "[ " + clock + "]";
    }
    return form;
  }
  return std::nullopt;
}

std::optional<TTimeForm> TTimeForm::DetectTimeOfDay(std::span<const std::string_view> cells) {
  TTimeForm form;
  form.FTimeOfDay = true;
  form.FFields.push_back({'C', {}});
  unsigned anySeen = 0;
  int count = 0, withSeconds = 0;
  for (const std::string_view cell : cells) {
    if (cell.empty()) continue;
    unsigned seen = 0;
    // The clock is not optional here, so a single cell that is no time of day ends the detection.
    if (!form.Read(cell, nullptr, &seen)) return std::nullopt;
    anySeen |= seen;
    ++count;
    withSeconds += (seen & kSeenSeconds) != 0;
  }
  if (count == 0) return std::nullopt;
  form.FText = DescribeClock(anySeen, withSeconds == count);
  return form;
}

std::optional<double> TTimeForm::Parse(std::string_view s, bool* instant) const {
  if (FIso) return ParseIsoDateTime(s, nullptr, nullptr, instant);
  unsigned seen = 0;
  return Read(s, instant, &seen);
}

std::optional<double> TTimeForm::Read(std::string_view s, bool* instant, unsigned* seen) const {
  // Fields the form lacks stay 0, which is right for a missing minute or second. For pm and clock
  // 0 is a real value, so those start at -1.
  int numbers[5] = {};  // by TNumberField::Part
  int &month = numbers[0], &day = numbers[1], &hour = numbers[2], &minute = numbers[3], &second = numbers[4];
  int year = 0, pm = -1, offset = 0;
  bool hasOffset = false, fullMonth = false;
  std::int64_t nanos = 0, clock = -1;
  std::size_t i = 0;
  const std::size_t n = FFields.size();
  for (std::size_t k = 0; k < n; ++k) {
    const TField& f = FFields[k];
    if (f.Optional && i == s.size()) break;
    const TField* next = k + 1 < n ? &FFields[k + 1] : nullptr;
    // A number field followed directly by another has its full width.
    const int minDigits = next && NumberField(next->Kind).Number ? 2 : 1;
    switch (f.Kind) {
      case 'Y':
        year = ReadDigits(s, i, 4);
        if (year < 1) return std::nullopt;
        break;
      case 'y':
        year = ReadDigits(s, i, 2);
        if (year < 0) return std::nullopt;
        // 68 becomes 2068 and 69 becomes 1969; Format refuses years outside this window.
        year += year < 69 ? 2000 : 1900;
        break;
      case 'b':
      case 'B':
        month = ReadMonthName(s, i, &fullMonth);
        if (month == 0) return std::nullopt;
        if (fullMonth) *seen |= kSeenFullMonth;
        break;
      case 'm':
      case 'd':
      case 'H':
      case 'I':
      case 'M':
      case 'S': {
        const TNumberField& field = NumberField(f.Kind);
        int& value = numbers[field.Part];
        value = ReadOneOrTwoDigits(s, i, minDigits);
        // A failed read gives -1, which is below every Low, so this one test covers both missing
        // digits and values out of range.
        if (value < field.Low || value > field.High) return std::nullopt;
        // The fraction is left alone when the next field writes it; taking it here would leave
        // nothing for a following point or %f to match.
        if (f.Kind == 'S' && i < s.size() && (s[i] == '.' || s[i] == ',') && !WritesFraction(next) &&
            !ReadFraction(s, ++i, nanos))
          return std::nullopt;
        break;
      }
      case 'f':
        if (!ReadFraction(s, i, nanos)) return std::nullopt;
        break;
      case 'p':
        pm = ReadAmPm(s, i);
        if (pm < 0) return std::nullopt;
        break;
      case 'z':
        if (!ReadOffset(s, i, offset)) return std::nullopt;
        hasOffset = true;
        break;
      case 'C':
        if (!ReadClock(s, i, clock, *seen)) return std::nullopt;
        break;
      case ' ':
        if (i == s.size() || !IsBlank(s[i])) return std::nullopt;
        while (i < s.size() && IsBlank(s[i])) ++i;
        break;
      default:  // 'L'
        // i never passes the end of s, so the subtraction cannot wrap around.
        if (s.size() - i < f.Literal.size() || std::memcmp(s.data() + i, f.Literal.data(), f.Literal.size()) != 0)
          return std::nullopt;
        i += f.Literal.size();
        break;
    }
  }
  if (i != s.size()) return std::nullopt;
  std::int64_t days = 0;
  if (!FTimeOfDay) {
    // Checked only after all fields are read, since the day may come before the month and year: in
    // "30/02/2024" the 30 passes its own range and fails here.
    if (day > DaysInMonth(year, month)) return std::nullopt;
    days = static_cast<std::int64_t>(EncodeDate(year, month, day));
  }
  // Only for %p. A clock read by 'C' has already applied its AM or PM.
  if (pm >= 0) hour = HourOfDay(hour, pm);
  std::int64_t micros = clock >= 0 ? clock
                                   : ((hour * 60 + minute) * 60 + second) * kMicrosecondsPerSecond +
                                         NanosToMicros(nanos);
  micros -= offset * 60 * kMicrosecondsPerSecond;
  const auto result = DayNumber(days, micros);
  if (result && hasOffset && instant) *instant = true;
  return result;
}

std::string TTimeForm::Describe() const { return FText; }

// Looks at the shape alone and checks no ranges, so "99/99/99" passes. A number such as "1.5" does
// not, as two separators are needed unless the first is a colon or the text starts with a month
// name.
bool HasDateShape(std::string_view s) {
  std::size_t i = 0;
  bool full = false;
  if (!s.empty() && IsLetter(s[0])) {
    if (!ReadMonthName(s, i, &full)) return false;
    return i + 1 < s.size() && (IsBlank(s[i]) || s[i] == '-' || s[i] == '.') && IsDigit(s[i + 1]);
  }
  const auto skipDigits = [&] {
    const std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > start;
  };
  if (!skipDigits() || i + 1 >= s.size()) return false;
  const char sep = s[i++];
  if (sep == ':') return IsDigit(s[i]);
  if (sep != '-' && sep != '/' && sep != '.' && !IsBlank(sep)) return false;
  // When no digits are there i has not moved, so a month name is tried at the same place, as in
  // "12-Mar-24".
  if (!skipDigits() && !ReadMonthName(s, i, &full)) return false;
  // The second separator must be the same character as the first: "1/2-24" is refused.
  return i + 1 < s.size() && s[i] == sep && IsDigit(s[i + 1]);
}

double TLocalZone::FromUtc(double day) {
  // Written as a negation so that NaN, for which every comparison is false, is returned unchanged
  // too.
  if (!(day >= FirstDateTimeDay && day < LastDateTimeDay + 1)) return day;
  const double whole = std::floor(day);
  const auto days = static_cast<std::int64_t>(whole);
  // Rounding can give a full 86400000000. That is second 86400, which takes the later offset
  // below, and DayNumber carries it into the next day.
  const std::int64_t micros = std::llround((day - whole) * kMicrosecondsPerDay);
  // The offsets are kept for one UTC day, so a run of values within a day looks the zone up once.
  if (days != FDay) {
    // The first look at the zone reads TZ; later ones keep what it said.
    if (FDay == std::numeric_limits<std::int64_t>::min()) tzset();
    FDay = days;
    FOffsetBefore = LocalOffset(UnixTime(days, 0));
    FOffsetAfter = LocalOffset(UnixTime(days, 86399));
    // Past the last second, so FOffsetBefore holds for the whole day unless a change is found
    // below.
    FChangeSecond = 86400;
    if (FOffsetAfter != FOffsetBefore) {
      // The first second of the new offset: zone data change on whole seconds.
      std::int64_t before = 0, after = 86399;
      // `before` always has the old offset and `after` another one; halving the gap brings them
      // next to each other in about 17 lookups. For a change at 01:00 UTC `after` ends as 3600.
      while (after - before > 1) {
        const std::int64_t middle = (before + after) / 2;
        (LocalOffset(UnixTime(days, middle)) == FOffsetBefore ? before : after) = middle;
      }
      FChangeSecond = after;
    }
  }
  const std::int64_t offset = micros / kMicrosecondsPerSecond < FChangeSecond ? FOffsetBefore : FOffsetAfter;
  const auto local = DayNumber(days, micros + offset * kMicrosecondsPerSecond);
  // If the shift leaves the calendar, the offset is added as a plain fraction of a day instead.
  return local ? *local : day + static_cast<double>(offset) / 86400;
}

std::string TLocalZone::Name() {
  tzset();
  const std::string standard = tzname[0], summer = tzname[1];
  // Gives both names, as in "CET/CEST", for a zone with summer time, else the standard one alone.
  // tzset must come first, as it fills tzname and daylight.
  return daylight && !summer.empty() && summer != standard ? standard + "/" + summer : standard;
}

}  // namespace plotix
