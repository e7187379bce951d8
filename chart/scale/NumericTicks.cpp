#include "chart/scale/NumericTicks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "chart/scale/LabelCrowding.h"
#include "platform/Font.h"

namespace plotix {

namespace {

// No real scale comes near these counts (MinTicks 10 makes about a hundred
// short intervals). A range that would need more intervals than
// kMaxTickIntervals is not labelled at all, and every loop over tick positions
// stops at kMaxTicksPerPass, so no range end can make a pass run for long.
constexpr double kMaxTickIntervals = 5000;
constexpr int kMaxTicksPerPass = 10000;

// More decimals than a label can show (14 characters) would only cost time.
constexpr int kMaxDecimals = 12;
constexpr std::size_t kMaxLabelLength = 14;
constexpr std::string_view kUnrepresentable = "********";

// Shared tolerance of the tick passes: a position counts as inside the range
// when it lies at most 0.001 of an interval beyond an end.
constexpr double kEndTolerance = 0.001;

// |v| written exactly as the double holds it: its significant digits, and the
// power of ten of the first one. Rounding these digits gives a correctly
// rounded label for any value, which scaling by powers of ten does not.
struct TExactDecimal {
  std::string Digits;
  int Exponent = 0;
};

TExactDecimal ExactDecimal(double v) {
  // 767 significant digits write every double exactly.
  std::array<char, 800> buf;
  const auto written = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                                     std::chars_format::scientific, 766);
  const std::string_view text(buf.data(), static_cast<std::size_t>(written.ptr - buf.data()));
  const std::size_t e = text.find('e');
  TExactDecimal d;
  d.Digits.reserve(e);
  d.Digits += text[0];
  d.Digits.append(text.substr(2, e - 2));
  const char* exponent = text.data() + e + 1;
  if (*exponent == '+') ++exponent;
  std::from_chars(exponent, text.data() + text.size(), d.Exponent);
  return d;
}

// The digits of |v| down to the place 10^place, rounded there with halves
// away from zero. Leading zeros are kept; a carry may add a digit in front.
std::string RoundedDigits(const TExactDecimal& d, int place) {
  const int keep = d.Exponent - place + 1;
  if (keep < 0) return {};
  const auto kept = static_cast<std::size_t>(keep);
  std::string digits = d.Digits.substr(0, kept);
  digits.resize(kept, '0');
  // The digits are exact, so a dropped 5 means at least half a unit.
  if (kept < d.Digits.size() && d.Digits[kept] >= '5') {
    std::size_t i = kept;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0)
      ++digits[i - 1];
    else
      digits.insert(digits.begin(), '1');
  }
  return digits;
}

std::string FixedText(double v, int decimals) {
  std::string digits = RoundedDigits(ExactDecimal(v), -decimals);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  const auto width = static_cast<std::size_t>(decimals) + 1;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  return v < 0 ? "-" + digits : digits;
}

std::string ExponentText(double v) {
  const TExactDecimal d = ExactDecimal(v);
  std::string digits = RoundedDigits(d, d.Exponent - 1);
  int exponent = d.Exponent;
  if (digits.size() > 2) {  // 9.96 became 10
    ++exponent;
    digits.resize(2);
  }
  if (std::abs(exponent) >= 100) return std::string(kUnrepresentable);
  const int magnitude = std::abs(exponent);
  return std::string{v < 0 ? '-' : ' ',
                     digits[0],
                     '.',
                     digits[1],
                     'E',
                     exponent < 0 ? '-' : '+',
                     static_cast<char>('0' + magnitude / 10),
                     static_cast<char>('0' + magnitude % 10)};
}

// Dropping decimals keeps a label's value roughly right; dropping whole-number
// digits would show a number many times too small, so such a label shows as
// unrepresentable instead.
void FitLabel(std::string& text) {
  if (text.size() <= kMaxLabelLength) return;
  if (text.find('.') > kMaxLabelLength)
    text = kUnrepresentable;
  else
    text.resize(kMaxLabelLength);
}

// Only the start of a label that a scale can show is built: a megabyte of
// user text or inscript costs no more per tick than a short one. An inscript
// cut to that length still gives the label's shown start.
std::string Decorate(const TTickSettings& s, TUserTextItems& items, std::string text, int index) {
  if (s.LabelType == ftUserText) return std::string(Utf8Prefix(items.Item(index), MaxLabelBytes));
  text = ApplyInscript(text, Utf8Prefix(s.ScaleInscript, MaxLabelBytes));
  text.resize(Utf8Prefix(text, MaxLabelBytes).size());
  return text;
}

// The label of linear main tick number `index`. A tick that is zero but for
// rounding noise is shown, and reported, as exactly 0, so `v` may change.
std::string LinearLabel(const TTickSettings& s, TUserTextItems& items, int decimals, int index,
                        double& v) {
  const double span = s.RangeHigh - s.RangeLow;
  std::string text;
  if (std::fabs(v / span) < 1e-14) {
    v = 0;
    if (std::fabs(span) > 100000)
      text = decimals == 0 ? "0" : "0.0";
    else
      text = FormatTickNumber(decimals, 0);
  } else {
    text = FormatTickNumber(decimals, v);
  }
  FitLabel(text);
  if (s.DecPlaces == 0 && std::fabs(v - std::nearbyint(v)) > 1e-6) text.clear();
  return Decorate(s, items, std::move(text), index);
}

// The label of logarithmic main tick number `index` at multiplier x of the
// decade value `decade`.
std::string LogLabel(const TTickSettings& s, TUserTextItems& items, int decimals, int x,
                     double decade, double v, int index) {
  std::string text;
  if (decimals == -3) {
    if (x == 1) text = std::to_string(static_cast<int>(std::nearbyint(std::log10(decade))));
  } else {
    text = FormatTickNumber(decimals, v);
  }
  FitLabel(text);
  if (s.DecPlaces == -2 && text.find('.') != std::string::npos &&
      text.find_first_of("eE") == std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return Decorate(s, items, std::move(text), index);
}

// 10^k exactly where a double holds it (k up to 22), and nearly elsewhere.
double PowerOfTen(int k) { return std::pow(10.0, k); }

// The step with its first main tick moved up to the range's low end; no step
// when the range needs too many intervals or the step cannot move the tick.
std::optional<TNiceStep> Aligned(TNiceStep r, double L, double H) {
  const double span = H - L;
  const double dir = L < H ? 1 : -1;
  if (!(std::fabs(span) / std::fabs(r.Step / r.Subdivisions) <= kMaxTickIntervals))
    return std::nullopt;
  const double tolerance = kEndTolerance * std::fabs(r.Step);
  for (int n = 0; dir * (L - r.First) > tolerance; ++n) {
    // A step below half the spacing of doubles at `first` cannot move it.
    const double next = r.First + r.Step;
    if (next == r.First || n == kMaxTicksPerPass) return std::nullopt;
    r.First = next;
  }
  return r;
}

}  // namespace

TNiceStep NiceStep(int minTicks, double L, double H) {
  const TNiceStep none{L, 0, 1};
  const double span = H - L;
  if (span == 0 || !std::isfinite(span)) return none;
  const double dir = L < H ? 1 : -1;

  TNiceStep r;
  if (minTicks == 0) {
    // Unit steps follow the range's direction, so a descending range counts
    // down from its low end like an ascending one counts up.
    r.Step = dir;
    r.First = std::trunc(L) - dir;
    r.Subdivisions = std::fabs(span) > 10 ? 1 : 5;
  } else {
    double x = std::log10(std::fabs(span) / minTicks);
    if (std::fabs(x - std::nearbyint(x)) < 1e-10) x = std::nearbyint(x);
    const double k = std::floor(x);
    const double f = x - k;
    // At a boundary the smaller mantissa wins.
    double mantissa = 5;
    r.Subdivisions = 5;
    if (f < std::log10(2.0) + 1e-10) {
      mantissa = 1;
    } else if (f < std::log10(5.0) + 1e-10) {
      mantissa = 2;
      r.Subdivisions = 4;
    }
    r.Step = dir * std::exp(std::log(10.0) * (k + std::log10(mantissa)));
    if (!(r.Step != 0 && std::isfinite(r.Step))) return none;
    r.First = (std::trunc(L / r.Step) - 1) * r.Step;
  }
  return Aligned(r, L, H).value_or(none);
}

std::optional<TNiceStep> CoarserStep(const TNiceStep& nice, double L, double H) {
  const double m = std::fabs(nice.Step);
  if (!(m > 0 && std::isfinite(m)) || !std::isfinite(H - L)) return std::nullopt;
  int k = static_cast<int>(std::floor(std::log10(m) + 1e-9));
  const double mantissa = m / PowerOfTen(k);
  TNiceStep r;
  double next = 1;
  if (mantissa < 1.5) {
    next = 2;
    r.Subdivisions = 4;
  } else if (mantissa < 3.5) {
    next = 5;
    r.Subdivisions = 5;
  } else {
    ++k;
    r.Subdivisions = 5;
  }
  // Written as digits over a power of ten, 0.2 is the double nearest to it.
  const double step = k >= 0 ? next * PowerOfTen(k) : next / PowerOfTen(-k);
  if (!(step > m && std::isfinite(step))) return std::nullopt;
  r.Step = H > L ? step : -step;
  r.First = (std::trunc(L / r.Step) - 1) * r.Step;
  return Aligned(r, L, H);
}

int AutoDecimals(int decPlaces, double H, double L) {
  if (decPlaces != -2 && decPlaces != -3) return decPlaces;
  const double s = std::fabs(H - L);
  if (!(s < 1000000) || s <= 0.0001) return -1;
  if (s >= 100) return 0;
  return 2 - static_cast<int>(std::nearbyint(std::log(s) / 2.5));
}

int LogDecimals(int decPlaces, double H, double L) {
  if (decPlaces != -2) return decPlaces;
  const double lo = std::min(H, L);
  const double hi = std::max(H, L);
  if (!(hi - lo < 1000000) || hi - lo <= 0.0001) return -1;
  if (lo >= 1) return 0;
  const double decimals = 1 - std::nearbyint(std::log10(std::fabs(lo)));
  return std::isfinite(decimals) ? static_cast<int>(decimals) : -1;
}

int StepDecimals(double step) {
  const double m = std::fabs(step);
  if (!(m > 0 && std::isfinite(m))) return 0;
  for (int d = 0; d < kMaxDecimals; ++d) {
    const double x = m * PowerOfTen(d);
    if (std::fabs(x - std::nearbyint(x)) <= 1e-9 * x) return d;
  }
  return kMaxDecimals;
}

std::string FormatTickNumber(int decimals, double v) {
  if (!std::isfinite(v)) return std::string(kUnrepresentable);
  if (decimals < 0) return ExponentText(v);
  return FixedText(v, std::min(decimals, kMaxDecimals));
}

std::string UserTextItem(std::string_view text, int n) {
  return std::string(TUserTextItems(text).Item(n));
}

std::string_view TUserTextItems::Item(int n) {
  for (; FIndex < n && FEnd != std::string_view::npos; ++FIndex) {
    FBegin = FEnd + 1;
    FEnd = FText.find('|', FBegin);
  }
  return FText.substr(FBegin, FEnd == std::string_view::npos ? FEnd : FEnd - FBegin);
}

std::string ApplyInscript(std::string_view label, std::string_view inscript) {
  if (label.empty()) return {};
  const std::size_t amp = inscript.find('&');
  if (amp == std::string_view::npos) return std::string(inscript).append(label);
  return std::string(inscript.substr(0, amp)).append(label).append(inscript.substr(amp + 1));
}

namespace {

// Labels that stay the user's own texts keep their ticks: a coarser step
// would hand them to other values.
bool ChoosesStepByLabels(const TTickSettings& s) {
  return s.AvoidLabelOverlap && s.LabelType != ftNoFigs && s.LabelType != ftUserText;
}

void DrawLinear(const TTickSettings& s, const TNiceStep& nice, TTickPainter& painter) {
  const double L = s.RangeLow;
  const double H = s.RangeHigh;
  const double shortStep = nice.Step / nice.Subdivisions;
  const double dir = H > L ? 1 : -1;
  const double mainTolerance = kEndTolerance * std::fabs(nice.Step);
  const double shortTolerance = kEndTolerance * std::fabs(shortStep);

  if (s.ShortTicks) {
    // This pass stores the tick list, main positions included, so a main
    // position keeps the main pass's tolerance: otherwise a main tick drawn a
    // hair outside the range would be missing from the list.
    const double start = nice.First - nice.Step;
    for (int i = 0; i < kMaxTicksPerPass; ++i) {
      const double v = start + i * shortStep;
      if (dir * (v - H) > mainTolerance) break;
      const double tolerance = i % nice.Subdivisions == 0 ? mainTolerance : shortTolerance;
      if (dir * (v - L) < -tolerance || dir * (v - H) > tolerance) continue;
      painter.DrawTickMark(v, false);
      painter.TickDrawn(v);
    }
  }

  int decimals = AutoDecimals(s.DecPlaces, H, L);
  // The span's decimals suit the step NiceStep takes; a coarser one needs fewer.
  if (s.AvoidLabelOverlap && decimals >= 0 && s.DecPlaces < -1) decimals = StepDecimals(nice.Step);
  const bool horizontal = painter.Horizontal();
  TUserTextItems items(s.UserTickText);
  for (int j = 0; j < kMaxTicksPerPass; ++j) {
    const double v = nice.First + j * nice.Step;
    if (dir * (v - H) > mainTolerance) break;
    painter.DrawTickMark(v, true, !s.ShortTicks);
    if (s.LabelType == ftNoFigs) {
      painter.TickDrawn(v);
      continue;
    }
    double shown = v;
    std::string text = LinearLabel(s, items, decimals, j + 1, shown);
    if (horizontal) {
      painter.DrawTickLabel(shown, text);
      painter.TickDrawn(shown);
    } else {
      painter.TickDrawn(v);
      painter.DrawTickLabel(shown, text);
    }
  }
}

// Which main ticks a logarithmic pass draws: with `Fine`, 1, 2 and 5 of each
// labelled decade; labelled decades every `Decades` powers of ten, counted
// from 10^0, the decades between them with a short tick.
struct TLogStep {
  bool Fine = false;
  int Decades = 1;
};

void DrawLog(const TTickSettings& s, const TLogStep& step, TTickPainter& painter) {
  const double L = s.RangeLow;
  const double H = s.RangeHigh;
  const double lo = std::min(L, H);
  const double hi = std::max(L, H);
  const int decimals = LogDecimals(s.DecPlaces, H, L);
  // A relative tolerance at both ends and in the decade test.
  const double c = 0.999999999;
  const double firstPower = std::floor(std::log10(lo * c));
  const double base = std::pow(10.0, firstPower);

  int index = 0;
  TUserTextItems items(s.UserTickText);
  auto examine = [&](int x, double m, bool main) {
    const double v = x * base * m;
    if (!(lo * c < v && v < hi / c)) return;
    painter.DrawTickMark(v, main);
    painter.TickDrawn(v);
    if (!main || s.LabelType == ftNoFigs) return;
    std::string text = LogLabel(s, items, decimals, x, base * m, v, ++index);
    painter.DrawTickLabel(v, text);
  };
  double m = 1;
  for (int decade = 0; decade < kMaxTicksPerPass; ++decade) {
    const bool labelled =
        step.Decades == 1 || std::fmod(firstPower + decade, step.Decades) == 0;
    if (labelled || s.ShortTicks) examine(1, m, labelled);
    if (step.Fine && labelled) {
      for (int x = 2; x <= 9; ++x) {
        const bool main = x == 2 || x == 5;
        if (main || s.ShortTicks) examine(x, m, main);
      }
    }
    m *= 10;
    if (!(hi >= c * base * m)) break;
  }
}

}  // namespace

void LinearTicks(const TTickSettings& s, TTickPainter& painter) {
  TNiceStep nice = NiceStep(s.MinTicks, s.RangeLow, s.RangeHigh);
  if (nice.Step == 0) return;
  if (ChoosesStepByLabels(s)) {
    nice = UncrowdedStep(
        painter, nice,
        [&s](const TNiceStep& step, TTickPainter& probe) { DrawLinear(s, step, probe); },
        [&s](const TNiceStep& step) { return CoarserStep(step, s.RangeLow, s.RangeHigh); });
  }
  DrawLinear(s, nice, painter);
}

void LogTicks(const TTickSettings& s, TTickPainter& painter) {
  const double L = s.RangeLow;
  const double H = s.RangeHigh;
  if (!(L >= LogFloor && H >= LogFloor && std::isfinite(L) && std::isfinite(H))) return;
  const double decades = std::log10(H / L);
  if (std::fabs(decades) < 1) {
    LinearTicks(s, painter);
    return;
  }
  TLogStep step{s.MinTicks > std::fabs(decades) + 0.5, 1};
  if (ChoosesStepByLabels(s)) {
    step = UncrowdedStep(
        painter, step, [&s](const TLogStep& t, TTickPainter& probe) { DrawLog(s, t, probe); },
        [](const TLogStep& t) -> std::optional<TLogStep> {
          if (t.Fine) return TLogStep{false, 1};
          // 1, 2, 5, 10, ... decades; a few hundred span every double.
          if (t.Decades >= 1000) return std::nullopt;
          int power = 1;
          while (power * 10 <= t.Decades) power *= 10;
          const int digit = t.Decades / power;
          return TLogStep{false, digit == 1 ? 2 * power : digit == 2 ? 5 * power : 10 * power};
        });
  }
  DrawLog(s, step, painter);
}

}  // namespace plotix
