#include "chart/scale/DateTimeTicks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "chart/scale/DTLabel.h"
#include "platform/DateTime.h"

namespace plotix {
namespace {

struct TTimeStep {
  double Step;  // seconds
  int Subdivisions;
};
constexpr std::array<TTimeStep, 28> kTimeSteps{{
    {0.001, 5}, {0.002, 4}, {0.005, 5}, {0.01, 5},  {0.02, 4},  {0.05, 5},  {0.1, 5},
    {0.2, 4},   {0.5, 5},   {1, 5},     {2, 4},     {5, 5},     {10, 5},    {20, 4},
    {30, 4},    {60, 6},    {120, 6},   {180, 6},   {300, 5},   {600, 5},   {1200, 6},
    {1800, 6},  {3600, 6},  {7200, 4},  {14400, 4}, {21600, 6}, {43200, 6}, {86400, 6},
}};
// Labels of steps below this index, below one second, show milliseconds...
constexpr int kFirstWholeSecondStep = 10;
// ...and the last step, a day, is left to the numeric routine.
constexpr int kDayStep = 28;

// Relative tolerance of the seconds routine at the range ends.
constexpr double kC = 0.999999999;
// How far, in days, a date/time tick may lie beyond the high end.
constexpr double kDayTolerance = 1e-8;
// Highest usable high end of a date/time range.
constexpr double kLastUsableDay = 3000000;

enum TClockUnit { cuHours, cuMinutes, cuSeconds, cuCentiseconds };

struct TClockRow {
  double UnitsPerDay;
  std::array<int, 6> Steps;
  std::array<int, 6> ShortSteps;
};
constexpr std::array<TClockRow, 4> kClockRows{{
    {24, {1, 2, 3, 6, 8, 12}, {1, 1, 1, 2, 2, 3}},
    {1440, {1, 2, 5, 10, 20, 30}, {1, 1, 1, 2, 5, 10}},
    {86400, {1, 2, 5, 10, 20, 30}, {1, 1, 1, 2, 5, 10}},
    {8640000, {1, 2, 5, 10, 20, 50}, {1, 1, 1, 5, 10, 10}},
}};
constexpr std::array<int, 6> kDaySteps{28, 14, 7, 3, 2, 1};
constexpr std::array<int, 5> kMonthSteps{6, 4, 3, 2, 1};

// The scale never holds more than 10; 0 ("no minimum") counts as one
// interval, so that no routine divides by it.
int Intervals(int minTicks) { return std::clamp(minTicks, 1, 10); }

// A separator as literal pattern text, whichever character it is. Settings
// keep it in one byte, which stands for the Latin-1 character of that code;
// the text drawn is UTF-8.
std::string Quoted(char c) {
  const char quote = c == '"' ? '\'' : '"';
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x80) return std::string{quote, c, quote};
  return std::string{quote, static_cast<char>(0xC0 | (code >> 6)),
                     static_cast<char>(0x80 | (code & 0x3F)), quote};
}

std::string MonthToken(const TDateFormatSettings& f) { return f.MonthName ? "mmm" : "mm"; }

std::string YearToken(const TDateFormatSettings& f) {
  switch (f.YearLength) {
    case ylNone:
      return "";
    case ylYY:
      return "yy";
    case ylYYYY:
      return "yyyy";
  }
  return "";
}

std::string ClockPattern(TClockUnit unit, const TDateFormatSettings& f) {
  const std::string S = Quoted(f.TimeSeparator);
  const bool centiseconds = unit == cuCentiseconds;
  switch (f.TimeFormat) {
    case tfHHMMSS:
      if (unit <= cuMinutes) return "hh" + S + "nn";
      return "hh" + S + "nn" + S + "ss" + (centiseconds ? ".zz" : "");
    case tfHHhMM:
      if (unit == cuHours) return "h\"h\"";
      if (unit == cuMinutes) return "h\"h\"nn";
      return "h\"h\"nn" + S + "ss" + (centiseconds ? ".zz" : "");
    case tfAMPM:
      if (unit == cuHours) return "ham/pm";
      if (unit == cuMinutes) return "h" + S + "nnam/pm";
      return "h" + S + "nn\".\"ss" + (centiseconds ? ".zz" : "") + "am/pm";
  }
  return "";
}

std::string MonthPattern(const TDateFormatSettings& f) {
  const std::string M = MonthToken(f), Y = YearToken(f), S = Quoted(f.DateSeparator);
  if (Y.empty()) return M;
  return f.DateOrder == doYYMMDD ? Y + S + M : M + S + Y;
}

// Values within a hair of 0 count as 0.
std::optional<TDateTimeParts> DecodeDay(double v) {
  return DecodeDateTime(std::fabs(v) < 1e-8 ? 0.0 : v);
}

// Remainder of a whole number of days, taken >= 0.
std::int64_t DayPhase(double day, int period) {
  const auto r = static_cast<std::int64_t>(std::round(day)) % period;
  return r < 0 ? r + period : r;
}

void ShowMessage(TTickPainter& painter, double centre, std::string_view oneLine,
                 std::span<const std::string_view> lines) {
  if (painter.Horizontal())
    painter.DrawMessage(centre, std::span<const std::string_view>(&oneLine, 1));
  else
    painter.DrawMessage(centre, lines);
}

// Everything a date/time routine reads during its pass.
struct TPass {
  const TTickSettings& S;
  const TDateFormatSettings& F;
  TTickPainter& P;
  double L, H, Per;
};

struct TClockStep {
  double Step, Short, First;  // days
};

// The largest step of the row that fits into `per` days, and the first instant
// at or after L on a whole multiple of it counted from the midnight before L.
TClockStep ChooseClockStep(const TClockRow& row, double per, double L) {
  const double u = row.UnitsPerDay;
  std::size_t i = 0;
  for (std::size_t k = row.Steps.size(); k-- > 0;)
    if (row.Steps[k] <= per * u) {
      i = k;
      break;
    }
  const double T = row.Steps[i];
  const double d = std::floor(L);
  const double m = std::ceil(u * (L - d) / T) * T;
  return {T / u, row.ShortSteps[i] / u, d + m / u};
}

// Whether a main clock tick on day of month `day` gets a date line.
bool DateLineDue(TDateForTime mode, std::optional<int>& lastDay, int day) {
  bool due = false;
  switch (mode) {
    case dtNone:
      return false;
    case dtOnePerChart:
      due = !lastDay;
      break;
    case dtOnePerDay:
      due = lastDay != day;
      break;
    case dtAllTicks:
      due = true;
      break;
  }
  if (due) lastDay = day;
  return due;
}

void ClockTicks(const TPass& p, TClockUnit unit) {
  const TClockStep c = ChooseClockStep(kClockRows[unit], p.Per, p.L);
  double cur = c.First;
  if (p.S.ShortTicks)
    while (cur > p.L) cur -= c.Short;
  const double advance = p.S.ShortTicks ? c.Short : c.Step;
  const std::string clockPattern = ClockPattern(unit, p.F);
  const std::string datePattern = DateFormatString(p.F);
  std::optional<int> lastDay;
  for (; cur - p.H < kDayTolerance; cur += advance) {
    if (cur < p.L) continue;
    // One decode serves the label and the date line, so both name the same day.
    const std::optional<TDateTimeParts> t = DecodeDay(cur);
    if (!t) break;
    const double q = cur / c.Step;
    const bool main = !p.S.ShortTicks || std::fabs(q - std::round(q)) <= 0.1;
    p.P.DrawTickMark(cur, main);
    if (main) {
      std::string text = FormatDateTime(clockPattern, *t);
      p.P.DrawDateLabel(cur, text);
      if (DateLineDue(p.F.DateForTime, lastDay, t->Day)) {
        std::string line = FormatDateTime(datePattern, *t);
        p.P.DrawDateLine(cur, line);
      }
    }
    p.P.TickDrawn(cur);
  }
}

void DayTicks(const TPass& p) {
  int D = 1;
  for (int d : kDaySteps)
    if (d <= p.Per) {
      D = d;
      break;
    }
  const std::optional<TDateTimeParts> l = DecodeDay(p.L);
  if (!l) return;
  const double J = EncodeDate(l->Year, 1, 1);
  const double first =
      J + static_cast<double>(static_cast<std::int64_t>(std::trunc(p.L - J)) / D * D);
  const std::int64_t phase = DayPhase(first, D);
  const double advance = !p.S.ShortTicks ? D : D == 14 || D == 28 ? 7 : 1;
  const std::string pattern = DateFormatString(p.F);
  for (double cur = first; cur - p.H < kDayTolerance; cur += advance) {
    if (cur < p.L) continue;
    const std::optional<TDateTimeParts> t = DecodeDay(cur);
    if (!t) break;
    const bool main = !p.S.ShortTicks || DayPhase(cur, D) == phase;
    p.P.DrawTickMark(cur, main);
    if (main) {
      std::string text = FormatDateTime(pattern, *t);
      p.P.DrawDateLabel(cur, text);
    }
    p.P.TickDrawn(cur);
  }
}

void MonthTicks(const TPass& p) {
  const double perMonths = (p.H - p.L) / 30.4375 / Intervals(p.S.MinTicks);
  int N = 1;
  for (int n : kMonthSteps)
    if (n <= perMonths) {
      N = n;
      break;
    }
  const std::optional<TDateTimeParts> l = DecodeDay(p.L);
  if (!l) return;
  int year = l->Year, month = l->Month;
  const auto moveOn = [&](int months) {
    month += months;
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
  };
  if (N > 1 && !p.S.ShortTicks) {
    do moveOn(1);
    while (month % N != 1);
  }
  const int advance = p.S.ShortTicks ? 1 : N;
  const std::string pattern = MonthPattern(p.F);
  for (; year <= 9999; moveOn(advance)) {
    const double cur = EncodeDate(year, month, 1);
    if (cur - p.H >= kDayTolerance) break;
    if (cur < p.L) continue;
    const bool main = !(p.S.ShortTicks && N != 1 && month % N != 1);
    p.P.DrawTickMark(cur, main);
    if (main) {
      std::string text = FormatDayValue(pattern, cur);
      p.P.DrawDateLabel(cur, text);
    }
    p.P.TickDrawn(cur);
  }
}

void YearTicks(const TPass& p) {
  const double perYears = std::max(1.0, (p.H - p.L) / 365.25 / Intervals(p.S.MinTicks));
  double g = std::log10(perYears);
  if (std::fabs(g - std::round(g)) < 1e-10) g = std::round(g);
  const double k = std::floor(g);
  // 10^(g - k) misses 5 and 2 by a few units in the last place.
  const double fraction = std::pow(10.0, g - k);
  const int mantissa = fraction >= 5 - 1e-9 ? 5 : fraction >= 2 - 1e-9 ? 2 : 1;
  // The usable range spans about 10000 years, so k is at most 4.
  const int Ny = mantissa * static_cast<int>(std::lround(std::pow(10.0, k)));
  const int s = !p.S.ShortTicks || Ny <= 1 ? Ny : mantissa == 5 ? Ny / 5 : Ny / 2;

  const std::optional<TDateTimeParts> l = DecodeDay(p.L);
  if (!l) return;
  int year = (l->Year + s - 1) / s * s;
  if (year == l->Year && p.L > EncodeDate(year, 1, 1)) year += s;
  // The calendar ends with 9999: a range reaching beyond it has no ticks there.
  for (; year <= 9999; year += s) {
    const double cur = EncodeDate(year, 1, 1);
    if (cur - p.H >= kDayTolerance) break;
    const bool main = !p.S.ShortTicks || year % Ny == 0;
    p.P.DrawTickMark(cur, main);
    if (main) {
      std::string text;
      if (p.F.YearLength == ylYY)
        text = FormatDateTime("yy", TDateTimeParts{.Year = year});
      else if (p.F.YearLength == ylYYYY)
        text = std::to_string(year);
      p.P.DrawDateLabel(cur, text);
    }
    p.P.TickDrawn(cur);
  }
}

}  // namespace

TDateFormatSettings DateFormatSettings(const TDTLabel& label) {
  return {label.TimeFormat(), label.DateSeparator(), label.TimeSeparator(), label.YearLength(),
          label.MonthName(),  label.DateOrder(),     label.DateForTime()};
}

bool TimeTicks(const TTickSettings& s, TTickPainter& painter) {
  const double L = s.RangeLow, H = s.RangeHigh;
  const double per = std::fabs(H - L) / Intervals(s.MinTicks);
  int i = 0;  // index into the table from 1; 0: every step is too large
  for (int k = kDayStep; k >= 1; --k)
    if (kTimeSteps[static_cast<std::size_t>(k - 1)].Step <= per) {
      i = k;
      break;
    }
  if (i == 0 || i == kDayStep) return false;
  const TTimeStep& row = kTimeSteps[static_cast<std::size_t>(i - 1)];
  const double dir = H > L ? 1 : -1;
  const double step = dir * row.Step;
  const double shortStep = step / row.Subdivisions;
  // The ends give way by a relative 1e-9; on values so large that this spans
  // a short step, neighbouring ticks could not be told apart.
  if (std::max(std::fabs(L), std::fabs(H)) * (1 - kC) >= std::fabs(shortStep)) return false;

  const int count = static_cast<int>(std::trunc((H - L) / shortStep)) + 5;
  const double first = std::floor(L / step / kC) * step;
  // Each limit moves away from the other end, whichever way the range runs.
  const bool up = dir > 0;
  const double Llim = (L >= 0) == up ? L * kC : L / kC;
  const double Hlim = (H > 0) == up ? H / kC : H * kC;
  const auto inside = [&](double v) { return dir * v >= dir * Llim && dir * v <= dir * Hlim; };

  if (s.ShortTicks) {
    for (int j = 0; j <= count; ++j) {
      const double v = first + j * shortStep;
      if (!inside(v)) continue;
      painter.DrawTickMark(v, false);
      painter.TickDrawn(v);
    }
  }
  const bool withMilliseconds = i < kFirstWholeSecondStep;
  for (int j = 0; j <= count; ++j) {
    const double v = first + j * shortStep;
    const double q = v / step;
    if (std::fabs(q - std::round(q)) >= 0.01 || !inside(v)) continue;
    painter.DrawTickMark(v, true, !s.ShortTicks);
    std::string text = FormatSeconds(v, withMilliseconds);
    painter.DrawTickLabel(v, text);
    painter.TickDrawn(v);
  }
  return true;
}

std::string FormatSeconds(double v, bool withMilliseconds) {
  // Infinite or NaN: the text of any other unrepresentable label.
  if (!std::isfinite(v)) return FormatTickNumber(0, v);
  // Rounded first, so that a carry reaches the seconds, minutes and hours.
  const double ms = std::round(std::fabs(v) * 1000);
  constexpr double kMsPerHour = 3600000;
  const double withinHour = std::fmod(ms, kMsPerHour);
  const double hours = (ms - withinHour) / kMsPerHour;
  const auto rest = static_cast<int>(withinHour);

  std::string out(1, v < 0 && ms > 0 ? '-' : ' ');
  std::array<char, 400> buf;
  const auto end =
      std::to_chars(buf.data(), buf.data() + buf.size(), hours, std::chars_format::fixed, 0).ptr;
  if (end - buf.data() < 2) out += '0';
  out.append(buf.data(), end);
  const auto two = [&out](int n) {
    out += static_cast<char>('0' + n / 10);
    out += static_cast<char>('0' + n % 10);
  };
  out += ':';
  two(rest / 60000);
  out += ':';
  two(rest / 1000 % 60);
  if (withMilliseconds) {
    const int millis = rest % 1000;
    out += '.';
    out += static_cast<char>('0' + millis / 100);
    two(millis % 100);
  }
  return out;
}

void DateTimeTicks(const TTickSettings& s, const TDateFormatSettings& format,
                   TTickPainter& painter) {
  const double L = s.RangeLow, H = s.RangeHigh;
  // Halves first: the sum of two large ends would overflow.
  const double centre = L / 2 + H / 2;
  if (!(L <= H && L >= FirstDateTimeDay && H <= kLastUsableDay)) {
    static constexpr std::array<std::string_view, 3> lines{"invalid", "DateTime", "scale"};
    ShowMessage(painter, centre, "invalid DateTime scale", lines);
    return;
  }
  const TPass p{s, format, painter, L, H, (H - L) / Intervals(s.MinTicks)};
  const double per = p.Per;
  const bool horizontal = painter.Horizontal();
  if (horizontal ? per <= 1.1574e-5 : per <= 1.0 / 8640000) {
    static constexpr std::array<std::string_view, 4> lines{"DateTime", "range is", "below 1",
                                                           "second"};
    ShowMessage(painter, centre, "DateTime range is below 1 second", lines);
  } else if (!horizontal && per <= 1.0 / 86400) {
    ClockTicks(p, cuCentiseconds);
  } else if (horizontal ? per <= 0.00069444 : per <= 1.0 / 1440) {
    ClockTicks(p, cuSeconds);
  } else if (per <= 0.041667) {
    ClockTicks(p, cuMinutes);
  } else if (per <= 1) {
    ClockTicks(p, cuHours);
  } else if (per <= 30) {
    DayTicks(p);
  } else if (per <= 366) {
    MonthTicks(p);
  } else {
    YearTicks(p);
  }
}

std::string FormatDayValue(std::string_view pattern, double v) {
  const std::optional<TDateTimeParts> t = DecodeDay(v);
  return t ? FormatDateTime(pattern, *t) : std::string();
}

std::string DateFormatString(const TDateFormatSettings& f) {
  const std::string M = MonthToken(f), Y = YearToken(f), S = Quoted(f.DateSeparator);
  if (Y.empty()) return f.DateOrder == doDDMMYY ? "dd" + S + M : M + S + "dd";
  switch (f.DateOrder) {
    case doDDMMYY:
      return "dd" + S + M + S + Y;
    case doMMDDYY:
      return M + S + "dd" + S + Y;
    case doYYMMDD:
      return Y + S + M + S + "dd";
  }
  return "";
}

}  // namespace plotix
