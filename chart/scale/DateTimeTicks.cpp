#include "chart/scale/DateTimeTicks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "chart/scale/DTLabel.h"
#include "chart/scale/LabelCrowding.h"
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
constexpr std::array<int, 6> kDaySteps{1, 2, 3, 7, 14, 28};
constexpr std::array<int, 5> kMonthSteps{1, 2, 3, 4, 6};
// Years: 1, 2 and 5 times the powers of ten up to 10^4, which exceed the
// calendar.
constexpr int kYearSteps = 15;

// The index of the largest step up to `limit`, 0 when every step is larger.
template <std::size_t N>
int LargestStepUpTo(const std::array<int, N>& steps, double limit) {
  for (std::size_t k = N; k-- > 0;)
    if (steps[k] <= limit) return static_cast<int>(k);
  return 0;
}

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
  // Dates name their year only where it is new: at the first label and
  // where the year changes.
  bool Concise = false;
};

// The date pattern of a label, with or without the year as the pass wants it.
class TYearShown {
 public:
  TYearShown(const TPass& p, std::string full, std::string yearless)
      : FConcise(p.Concise), FFull(std::move(full)), FYearless(std::move(yearless)) {}
  const std::string& For(int year) {
    const bool show = !FConcise || year != FLastYear;
    FLastYear = year;
    return show ? FFull : FYearless;
  }

 private:
  bool FConcise;
  std::string FFull, FYearless;
  std::optional<int> FLastYear;
};

TDateFormatSettings Yearless(TDateFormatSettings f) {
  f.YearLength = ylNone;
  return f;
}

struct TClockStep {
  double Step, Short, First;  // days
};

// Step `i` of the row, and the first instant at or after L on a whole
// multiple of it counted from the midnight before L.
TClockStep ClockStep(const TClockRow& row, int i, double L) {
  const double u = row.UnitsPerDay;
  const auto k = static_cast<std::size_t>(i);
  const double T = row.Steps[k];
  const double d = std::floor(L);
  const double m = std::ceil(u * (L - d) / T) * T;
  return {T / u, row.ShortSteps[k] / u, d + m / u};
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

void ClockTicks(const TPass& p, TClockUnit unit, int index) {
  const TClockStep c = ClockStep(kClockRows[unit], index, p.L);
  double cur = c.First;
  if (p.S.ShortTicks)
    while (cur > p.L) cur -= c.Short;
  const double advance = p.S.ShortTicks ? c.Short : c.Step;
  const std::string clockPattern = ClockPattern(unit, p.F);
  TYearShown datePattern(p, DateFormatString(p.F), DateFormatString(Yearless(p.F)));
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
        std::string line = FormatDateTime(datePattern.For(t->Year), *t);
        p.P.DrawDateLine(cur, line);
      }
    }
    p.P.TickDrawn(cur);
  }
}

void DayTicks(const TPass& p, int index) {
  const int D = kDaySteps[static_cast<std::size_t>(index)];
  const std::optional<TDateTimeParts> l = DecodeDay(p.L);
  if (!l) return;
  const double J = EncodeDate(l->Year, 1, 1);
  const double first =
      J + static_cast<double>(static_cast<std::int64_t>(std::trunc(p.L - J)) / D * D);
  const std::int64_t phase = DayPhase(first, D);
  const double advance = !p.S.ShortTicks ? D : D == 14 || D == 28 ? 7 : 1;
  TYearShown pattern(p, DateFormatString(p.F), DateFormatString(Yearless(p.F)));
  for (double cur = first; cur - p.H < kDayTolerance; cur += advance) {
    if (cur < p.L) continue;
    const std::optional<TDateTimeParts> t = DecodeDay(cur);
    if (!t) break;
    const bool main = !p.S.ShortTicks || DayPhase(cur, D) == phase;
    p.P.DrawTickMark(cur, main);
    if (main) {
      std::string text = FormatDateTime(pattern.For(t->Year), *t);
      p.P.DrawDateLabel(cur, text);
    }
    p.P.TickDrawn(cur);
  }
}

void MonthTicks(const TPass& p, int index) {
  const int N = kMonthSteps[static_cast<std::size_t>(index)];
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
  TYearShown pattern(p, MonthPattern(p.F), MonthPattern(Yearless(p.F)));
  for (; year <= 9999; moveOn(advance)) {
    const double cur = EncodeDate(year, month, 1);
    if (cur - p.H >= kDayTolerance) break;
    if (cur < p.L) continue;
    const bool main = !(p.S.ShortTicks && N != 1 && month % N != 1);
    p.P.DrawTickMark(cur, main);
    if (main) {
      std::string text = FormatDayValue(pattern.For(year), cur);
      p.P.DrawDateLabel(cur, text);
    }
    p.P.TickDrawn(cur);
  }
}

int YearStepIndex(const TPass& p) {
  const double perYears = std::max(1.0, (p.H - p.L) / 365.25 / Intervals(p.S.MinTicks));
  double g = std::log10(perYears);
  if (std::fabs(g - std::round(g)) < 1e-10) g = std::round(g);
  const double k = std::floor(g);
  // 10^(g - k) misses 5 and 2 by a few units in the last place.
  const double fraction = std::pow(10.0, g - k);
  const int mantissa = fraction >= 5 - 1e-9 ? 2 : fraction >= 2 - 1e-9 ? 1 : 0;
  // The usable range spans about 10000 years, so k is at most 4.
  return std::min(3 * static_cast<int>(k) + mantissa, kYearSteps - 1);
}

void YearTicks(const TPass& p, int index) {
  const int mantissa = std::array{1, 2, 5}[static_cast<std::size_t>(index % 3)];
  int Ny = mantissa;
  for (int k = 0; k < index / 3; ++k) Ny *= 10;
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

// The rungs of date/time steps, finest first; each unit has its own steps.
enum TDateUnit { duCentiseconds, duSeconds, duMinutes, duHours, duDays, duMonths, duYears };

struct TDateStep {
  TDateUnit Unit;
  int Index;  // into the unit's steps
  bool Concise = false;
};

constexpr TClockUnit ClockUnit(TDateUnit unit) {
  switch (unit) {
    case duCentiseconds: return cuCentiseconds;
    case duSeconds: return cuSeconds;
    case duMinutes: return cuMinutes;
    default: return cuHours;
  }
}

int StepCount(TDateUnit unit) {
  switch (unit) {
    case duDays: return static_cast<int>(kDaySteps.size());
    case duMonths: return static_cast<int>(kMonthSteps.size());
    case duYears: return kYearSteps;
    default: return static_cast<int>(kClockRows[ClockUnit(unit)].Steps.size());
  }
}

// The step the range's length asks for, or none when it is below what the
// scale can label.
std::optional<TDateStep> NaturalStep(const TPass& p) {
  const double per = p.Per;
  const bool horizontal = p.P.Horizontal();
  const auto clock = [&](TDateUnit unit) {
    const TClockRow& row = kClockRows[ClockUnit(unit)];
    return TDateStep{unit, LargestStepUpTo(row.Steps, per * row.UnitsPerDay)};
  };
  if (horizontal ? per <= 1.1574e-5 : per <= 1.0 / 8640000) return std::nullopt;
  if (!horizontal && per <= 1.0 / 86400) return clock(duCentiseconds);
  if (horizontal ? per <= 0.00069444 : per <= 1.0 / 1440) return clock(duSeconds);
  if (per <= 0.041667) return clock(duMinutes);
  if (per <= 1) return clock(duHours);
  if (per <= 30) return TDateStep{duDays, LargestStepUpTo(kDaySteps, per)};
  if (per <= 366) {
    const double perMonths = (p.H - p.L) / 30.4375 / Intervals(p.S.MinTicks);
    return TDateStep{duMonths, LargestStepUpTo(kMonthSteps, perMonths)};
  }
  return TDateStep{duYears, YearStepIndex(p)};
}

void DrawDateStep(const TPass& p, const TDateStep& step) {
  switch (step.Unit) {
    case duDays: DayTicks(p, step.Index); break;
    case duMonths: MonthTicks(p, step.Index); break;
    case duYears: YearTicks(p, step.Index); break;
    default: ClockTicks(p, ClockUnit(step.Unit), step.Index); break;
  }
}

// At each step the labels without a year where it repeats come before the
// next coarser step: that keeps more ticks.
std::optional<TDateStep> CoarserDateStep(const TPass& p, const TDateStep& step) {
  const bool datesCarryYear =
      p.F.YearLength != ylNone &&
      (step.Unit == duDays || step.Unit == duMonths ||
       (step.Unit <= duHours && p.F.DateForTime != dtNone));
  if (!step.Concise && datesCarryYear) return TDateStep{step.Unit, step.Index, true};
  if (step.Index + 1 < StepCount(step.Unit)) return TDateStep{step.Unit, step.Index + 1};
  if (step.Unit == duYears) return std::nullopt;
  return TDateStep{static_cast<TDateUnit>(step.Unit + 1), 0};
}

}  // namespace

TDateFormatSettings DateFormatSettings(const TDTLabel& label) {
  return {label.TimeFormat(), label.DateSeparator(), label.TimeSeparator(), label.YearLength(),
          label.MonthName(),  label.DateOrder(),     label.DateForTime()};
}

namespace {

// Draws the ticks of step `i` (from 1) of the seconds table, or nothing when
// the values are so large that the ends' relative tolerance of 1e-9 spans a
// short step: neighbouring ticks could not be told apart.
bool DrawTimeStep(const TTickSettings& s, int i, TTickPainter& painter) {
  const double L = s.RangeLow, H = s.RangeHigh;
  const TTimeStep& row = kTimeSteps[static_cast<std::size_t>(i - 1)];
  const double dir = H > L ? 1 : -1;
  const double step = dir * row.Step;
  const double shortStep = step / row.Subdivisions;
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

}  // namespace

bool TimeTicks(const TTickSettings& s, TTickPainter& painter) {
  const double per = std::fabs(s.RangeHigh - s.RangeLow) / Intervals(s.MinTicks);
  int i = 0;  // index into the table from 1; 0: every step is too large
  for (int k = kDayStep; k >= 1; --k)
    if (kTimeSteps[static_cast<std::size_t>(k - 1)].Step <= per) {
      i = k;
      break;
    }
  if (i == 0 || i == kDayStep) return false;
  if (s.AvoidLabelOverlap) {
    // A step that the large values refuse draws nothing and so crowds nothing.
    // Crowded labels may go on to a day apart, which the range would not ask
    // for by itself.
    i = UncrowdedStep(
        painter, i, [&s](int step, TTickPainter& probe) { DrawTimeStep(s, step, probe); },
        [](int step) {
          return step + 1 <= kDayStep ? std::optional<int>(step + 1) : std::nullopt;
        });
  }
  return DrawTimeStep(s, i, painter);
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
  std::optional<TDateStep> step = NaturalStep(p);
  if (!step) {
    static constexpr std::array<std::string_view, 4> lines{"DateTime", "range is", "below 1",
                                                           "second"};
    ShowMessage(painter, centre, "DateTime range is below 1 second", lines);
    return;
  }
  if (s.AvoidLabelOverlap) {
    step = UncrowdedStep(
        painter, *step,
        [&p](const TDateStep& t, TTickPainter& probe) {
          DrawDateStep(TPass{p.S, p.F, probe, p.L, p.H, p.Per, t.Concise}, t);
        },
        [&p](const TDateStep& t) { return CoarserDateStep(p, t); });
  }
  DrawDateStep(TPass{s, format, painter, L, H, p.Per, step->Concise}, *step);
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
