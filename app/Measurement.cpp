/*
 * Computes the cursors' read-out from the chart and formats it as text. Measure first lists the
 * times of the placed cursors, with difference and rate once both are there, then adds a table row
 * for each visible series on a visible layer. MeasuredRange picks the span of the statistics, and
 * MeasurementText flattens the result with tabs. Nothing here changes the chart.
 */
#include "app/Measurement.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>

#include "app/ValueText.h"
#include "chart/plot/Plotix.h"

namespace plotix {
namespace {

constexpr double SecondsPerDay = 86400;

// How long a time difference is in seconds, when the axis holds times.
std::optional<double> Seconds(const TScaleProps& time, double difference) {
  // A date/time axis counts in days, so a difference of 0.5 is 43200 s; a time axis counts in
  // seconds already. Other axes have no seconds, and their differences stay plain numbers.
  switch (time.LabelType()) {
    case ftDateTime:
      return difference * SecondsPerDay;
    case ftTime:
      return difference;
    default:
      return std::nullopt;
  }
}

// A rate to four significant digits, as precise as the cursors' places are.
std::string RateText(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", rate);
  return text;
}

// Seconds, and from a minute on also as hours, minutes and seconds.
std::string DurationText(double seconds, double step) {
  std::string text = NumberText(seconds, step) + " s";
  const double whole = std::abs(seconds);
  // Written as a negation so that NaN also returns here. The upper limit keeps llround well within
  // a long long.
  if (!(whole >= 60) || whole > 1e12) return text;
  // The sign is put in front separately, as the parts come from the absolute value: -3725.4 rounds
  // to 3725 and reads 1:02:05 after a minus sign.
  const long long total = std::llround(whole);
  char hms[64];
  std::snprintf(hms, sizeof hms, " (%s%lld:%02lld:%02lld)", seconds < 0 ? "\u2212" : "",
                total / 3600, total / 60 % 60, total % 60);
  return text + hms;
}

}  // namespace

std::pair<double, double> MeasuredRange(const TCustomPlotix& chart, std::optional<double> a,
                                        std::optional<double> b) {
  // minmax answers references; the return type holds doubles, so they are copied before any
  // temporaries end.
  if (a && b) return std::minmax(*a, *b);
  const TScaleProps& time = *chart.XScaleProps(chart.ReferenceLayer());
  return std::minmax(time.RangeLow(), time.RangeHigh());
}

TMeasurement Measure(const TCustomPlotix& chart, std::optional<double> a, std::optional<double> b,
                     const std::string& zone) {
  TMeasurement m;
  const int reference = chart.ReferenceLayer();
  const TScaleProps& time = *chart.XScaleProps(reference);
  const int width = chart.ChartRight() - chart.ChartLeft();
  const double timeStep = PixelStep(time, time.RangeLow(), width);
  const auto timeText = [&](double x) {
    std::string text = TimeText(time, x, timeStep);
    if (!text.empty() && !zone.empty() && time.LabelType() == ftDateTime) text += " (" + zone + ")";
    return text;
  };
  if (a) m.Times.push_back({"A", timeText(*a)});
  if (b) m.Times.push_back({"B", timeText(*b)});
  const bool range = a && b;
  if (range) {
    // Signed, unlike the measured range: A at 10 s and B at 4 s give -6 s and a rate of -0.1667
    // Hz, while the statistics run over 4 to 10.
    const double difference = *b - *a;
    if (const std::optional<double> seconds = Seconds(time, difference)) {
      // The step goes through the same conversion as the difference, so that both are in seconds
      // when the digits are chosen.
      const double step = Seconds(time, timeStep).value_or(0);
      m.Times.push_back({"B \u2212 A", DurationText(*seconds, step)});
      // Cursors at the same time have no rate; the line is left out rather than dividing by zero.
      if (*seconds != 0)
        m.Times.push_back({"1/(B \u2212 A)", RateText(1 / *seconds) + " Hz"});
    } else {
      m.Times.push_back({"B \u2212 A", NumberText(difference, timeStep)});
      if (difference != 0)
        m.Times.push_back({"1/(B \u2212 A)", RateText(1 / difference)});
    }
  }
  const auto [from, to] = MeasuredRange(chart, a, b);
  const std::string over = range ? "A..B" : "shown";
  m.Table.push_back({"series", "at A", "at B", "B \u2212 A", "min " + over, "max " + over,
                     "mean " + over, "RMS " + over, "count " + over});
  // Each row's cells must match the heading above in number and order, because the panel fills its
  // columns by position.
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TDataSeries& series = chart.Series(i);
    if (!series.Visible() || !chart.LayerVisible(series.Layer())) continue;
    const TScaleProps& values = *chart.YScaleProps(series.Layer());
    const double step = PixelStep(values, values.RangeLow(), chart.ChartBottom() - chart.ChartTop());
    // NaN stands for a cursor that is not placed and carries through atB - atA, so the difference
    // needs no case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double atA = a ? series.ValueAt(*a) : nan;
    const double atB = b ? series.ValueAt(*b) : nan;
    const TRangeStats stats = series.RangeStats(from, to);
    // Without samples in the range the four statistics stay blank, and only the count, 0, is
    // written.
    const bool any = stats.Count > 0;
    m.Table.push_back({series.Name(), NumberText(atA, step), NumberText(atB, step),
                       NumberText(atB - atA, step), any ? NumberText(stats.Min, step) : "",
                       any ? NumberText(stats.Max, step) : "", any ? NumberText(stats.Mean, step) : "",
                       any ? NumberText(stats.Rms, step) : "", std::to_string(stats.Count)});
  }
  return m;
}

std::string MeasurementText(const TMeasurement& measurement) {
  std::string text;
  for (const auto& [name, value] : measurement.Times) text += name + "\t" + value + "\n";
  for (const std::vector<std::string>& row : measurement.Table) {
    for (std::size_t c = 0; c < row.size(); ++c) text += (c ? "\t" : "") + row[c];
    text += "\n";
  }
  return text;
}

}  // namespace plotix
