#pragma once
// Dates and date-times as people write them: ISO 8601, numeric dates in any
// field order, English month names, two-digit years, times of day with AM/PM,
// and any form described by a strptime-style format; and the conversion of
// instants to the machine's local time.
//
// Every result is a day number of the date/time axis: days since 1899-12-30
// 00:00, the time of day as the fraction, counted in whole microseconds, of
// the years 0001..9999 only.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plotix {

// Which field comes first in a numeric date that the data leave open
// (03/04/2024): month (the default), day or year. (Not the chart's
// TDateOrder, which orders the fields of axis labels.)
enum class TDateFieldOrder { MonthFirst, DayFirst, YearFirst };

// The last date and minute read, as written, and what they stand for: rows
// mostly share their date, and at a fast pace their minute, with the row
// before.
struct TDateMemo {
  // The date, and with Minute the separator, hour and minute that follow it.
  char Text[16] = {};
  std::int64_t Days = -1;
  // The hour and minute in microseconds, or -1 when Text holds a date alone.
  std::int64_t Minute = -1;
};

// The day number of an ISO 8601 date or date-time: YYYY-MM-DD, optionally
// followed by T or a space and hh:mm, hh:mm:ss, each optionally with a
// decimal fraction of its last field (up to nine digits, rounded to the
// microsecond; 12:30.5 is 12:30:30), and then optionally Z or an offset
// ±hh:mm, ±hhmm or ±hh, which is taken off to give UTC (and sets *instant).
// With `used`, s need only begin with the date-time (whose fraction then
// takes a point only, a comma being possibly the delimiter), and `used` tells
// its length. With `memo`, a date written as the one before is not worked
// out again.
std::optional<double> ParseIsoDateTime(std::string_view s, std::size_t* used = nullptr,
                                       TDateMemo* memo = nullptr, bool* instant = nullptr);

// A day number as ISO 8601, yyyy-mm-ddThh:mm:ss, with the milliseconds
// when there are any; ParseIsoDateTime reads it back to the same day number
// when it was read from such a text. Nothing outside the calendar.
std::optional<std::string> FormatIsoDateTime(double days);

// Raised by TTimeForm::Compile for a format it cannot use.
class ETimeFormError : public std::invalid_argument {
  using invalid_argument::invalid_argument;
};

// One form of date, date-time or time of day, as a recording writes it (not
// the chart's TTimeFormat, which is how axis labels write times).
class TTimeForm {
 public:
  // A strptime-style format: %Y (four-digit year), %y (two digits: 69-99 in
  // the 1900s, 00-68 in the 2000s), %m, %d (one or two digits), %b and %B
  // (an English month name or abbreviation, any case), %H, %I (1..12 with
  // %p), %M, %S (optionally with a decimal fraction after a point or comma,
  // unless the format goes on with one), %f (one to nine digits of a
  // fraction of the second), %p (AM/PM, any case), %z (Z or ±hh[[:]mm]), %%;
  // a blank matches one or more blanks or tabs, anything else itself. %m %d
  // %H %I %M %S take two digits when another number field follows directly
  // (%Y%m%d reads 19580329), else one or two. A format gives a whole date
  // (year, month, day), optionally with a time, or a time of day (an hour,
  // no date). Throws ETimeFormError naming what it cannot use.
  static TTimeForm Compile(std::string_view format);

  // The form that reads every non-empty one of `cells` (the first cells of a
  // column), among ISO 8601, YYYY/MM/DD, DD.MM.YYYY, MM/DD/YYYY and
  // DD/MM/YYYY (told apart by a field above 12, else by `order`), dates with
  // English month names (19-Sep-03, Jan 1 2000, 1 January 2000, Sep 19,
  // 2003), two-digit years, each with an optional time of day
  // HH:MM[:SS[.fraction]] with optional AM/PM; nothing when none reads them
  // all, or when all cells are empty.
  static std::optional<TTimeForm> Detect(std::span<const std::string_view> cells, TDateFieldOrder order);
  // The same for times of day alone (HH:MM[:SS[.fraction]] [AM|PM]), the
  // column after a column of dates.
  static std::optional<TTimeForm> DetectTimeOfDay(std::span<const std::string_view> cells);

  // The day number of s as a whole (blanks around it are not trimmed); for a
  // form of times of day, the fraction of a day. Nothing when s does not
  // have the form or is no date of the calendar. With an offset or Z,
  // converted to UTC and *instant set.
  std::optional<double> Parse(std::string_view s, bool* instant = nullptr) const;

  // A day number written in the form, to the millisecond, so that Parse
  // reads it back to the same day number when it was read from such a text;
  // a form whose time part is optional writes it only when the time is not
  // midnight. Nothing for a form that cannot write it: a form of times of
  // day, one with an offset (%z), a two-digit year outside 1969..2068, or a
  // day outside the calendar.
  std::optional<std::string> Format(double days) const;

  // The form as a strptime-style format, for messages and --info: a
  // compiled format as written, ISO 8601 as "ISO 8601", a detected form as
  // the sample cells held it, with what only some of them held in brackets:
  // "%d.%m.%Y %H:%M:%S", "%m/%d/%Y[ %I:%M[:%S] %p]", "%d %B %Y".
  std::string Describe() const;
  // ISO 8601, for which ParseIsoDateTime is the fast path.
  bool IsIso() const { return FIso; }
  // A form of times of day, without a date.
  bool IsTimeOfDay() const { return FTimeOfDay; }

  // Internal: the compiled fields.
  struct TField {
    char Kind;  // the strptime letter, 'L' for a literal, ' ' for blanks,
                // 'C' for a detected time of day (HH:MM[:SS[.f]] [AM|PM])
    std::string Literal;
    bool Optional = false;  // the optional time part of a detected form
  };

 private:
  // Parse, telling in *seen which parts of a detected form s held.
  std::optional<double> Read(std::string_view s, bool* instant, unsigned* seen) const;

  std::vector<TField> FFields;
  std::string FText;
  bool FIso = false;
  bool FTimeOfDay = false;
};

// Whether s looks like a date or a time rather than a word or a number,
// valid or not: it begins with digits followed by ':' and a digit (24:00),
// or by a separator ('-', '/', '.' or a blank), digits or an English month
// name, the same separator and a digit (2024-02-30, 1.2.2003, 19-Sep-03,
// 1 January 2000); or it begins with a month name followed by a blank, '-'
// or '.' and a digit (Sep 19, 2003). 12.5, -3 and words have none.
bool HasDateShape(std::string_view s);

// Converts instants (day numbers in UTC) to the machine's local time,
// daylight saving included, through the C library's zone data (TZ); asks
// the C library once a day of data, so a column of millions costs little.
class TLocalZone {
 public:
  double FromUtc(double day);
  // The zone's name for messages and --info, such as "CET/CEST" or "UTC".
  static std::string Name();

 private:
  // The day (whole days of the date/time axis) the cache holds, its offset
  // at the start, and where within it (in seconds) the offset changes to
  // OffsetAfter, or past the day when it does not.
  std::int64_t FDay = std::numeric_limits<std::int64_t>::min();
  std::int64_t FOffsetBefore = 0, FOffsetAfter = 0, FChangeSecond = 86400;
};

}  // namespace plotix
