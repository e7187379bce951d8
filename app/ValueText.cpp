/*
 * Turns axis coordinates into short text whose precision follows the zoom. PixelStep measures what
 * one pixel spans, and that step sets the decimals in NumberText and decides on milliseconds in
 * TimeText. ReadoutText joins both for one point of the reference layer. An empty string marks a
 * value that cannot be written, and one empty part empties the whole read-out.
 */
#include "app/ValueText.h"

#include <algorithm>
#include <cmath>

#include "chart/plot/Plotix.h"
#include "chart/scale/DateTimeTicks.h"
#include "chart/scale/NumericTicks.h"
#include "platform/DateTime.h"

namespace plotix {
namespace {

std::string ClockText(double seconds, bool milliseconds) {
  std::string text = FormatSeconds(seconds, milliseconds);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// A date/time value with the date as the axis writes it and the clock to
// the millisecond once a pixel spans less than a second.
std::string DateTimeText(const TScaleProps& props, double days, double step) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(days >= FirstDateTimeDay && days < LastDateTimeDay + 1)) return {};
  constexpr double MsPerDay = 86400000;
  // Rounded first, so that a carry reaches the date.
  const double ms = std::round(days * MsPerDay);
  const double day = std::floor(ms / MsPerDay);
  const std::string date =
      FormatDayValue(DateFormatString(DateFormatSettings(props.DateFormat())), day);
  if (date.empty()) return {};
  return date + " " + ClockText((ms - day * MsPerDay) / 1000, step * 86400 < 1);
}

}  // namespace

double PixelStep(const TScaleProps& props, double v, int pixels) {
  const double lo = props.RangeLow(), hi = props.RangeHigh();
  const double n = std::max(pixels, 1);
  // On a logarithmic axis neighbouring pixels differ by a constant factor, so the step grows with
  // v: for 1 to 1000 over 300 pixels, ln(1000)/300 is 0.023, and at v = 100 a pixel spans about
  // 2.33. Bounds that are not positive give 0, which NumberText answers with six decimals.
  if (props.Logarithmic())
    return lo > 0 && hi > 0 ? std::abs(v) * std::expm1(std::abs(std::log(hi / lo)) / n) : 0;
  return std::abs(hi - lo) / n;
}

std::string NumberText(double v, double step) {
  if (!std::isfinite(v)) return {};
  // A step of 0.02 gives ceil(1.7) = 2 decimals; a step of 5 gives a negative power, held at 0.
  const int decimals =
      step > 0 && std::isfinite(step) ? std::max(0, static_cast<int>(std::ceil(-std::log10(step))))
                                      : 6;
  std::string text;
  if (std::abs(v) >= 1e15 || decimals > 12) {
    text = FormatTickNumber(-1, v);
  } else {
    // What rounds to zero shows no sign.
    if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
    text = FormatTickNumber(decimals, v);
  }
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string TimeText(const TScaleProps& props, double x, double step) {
  switch (props.LabelType()) {
    case ftDateTime:
      return DateTimeText(props, x, step);
    case ftTime:
      return std::isfinite(x) ? ClockText(x, step < 1) : "";
    default:
      return NumberText(x, step);
  }
}

std::string ReadoutText(const TCustomPlotix& chart, double x, double y, const std::string& zone) {
  const int layer = chart.ReferenceLayer();
  const TScaleProps& xp = *chart.XScaleProps(layer);
  const TScaleProps& yp = *chart.YScaleProps(layer);
  const double xStep = PixelStep(xp, x, chart.ChartRight() - chart.ChartLeft());
  const double yStep = PixelStep(yp, y, chart.ChartBottom() - chart.ChartTop());
  std::string time = TimeText(xp, x, xStep);
  const std::string value = NumberText(y, yStep);
  if (time.empty() || value.empty()) return {};
  if (!zone.empty() && xp.LabelType() == ftDateTime) time += " (" + zone + ")";
  return time + "   " + value;
}

}  // namespace plotix
