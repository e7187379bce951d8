#include "app/RangeExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "chart/plot/Plotix.h"
#include "platform/DateTime.h"

namespace plotix {
namespace {

// The shortest text that reads back to the same double.
std::string Number(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, v);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// Rounded to the microsecond, so that a time read to the millisecond or
// microsecond comes back as it was written.
std::string Microseconds(double v) { return Number(std::nearbyint(v * 1e6) / 1e6); }

std::string TimeText(const TTimeWriting& w, double x) {
  if (w.DateTime) {
    switch (w.Unit) {
      case TTimeUnit::UnixSeconds:
        return Microseconds(DateTimeToUnixSeconds(x));
      case TTimeUnit::UnixMilliseconds:
        return Microseconds(DateTimeToUnixMilliseconds(x));
      case TTimeUnit::Days:
        return Number(x);
      default:
        break;
    }
    if (w.Form)
      if (std::optional<std::string> text = w.Form->Format(x)) return *text;
    if (std::optional<std::string> text = FormatIsoDateTime(x)) return *text;
  }
  return Number(x);
}

// A cell as RFC 4180 quotes it when it must.
std::string Cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

using TSamples = std::vector<std::pair<double, double>>;

}  // namespace

TTimeWriting TimeWritingOf(const TRecordingShape& shape) {
  TTimeWriting w;
  w.DateTime = shape.DateTime();
  w.Unit = shape.TimeUnit;
  // A date and a time of day in two columns are written as one.
  if (!shape.TimeOfDayForm) w.Form = shape.Form;
  return w;
}

std::optional<std::string> SaveRangeCsv(const TCustomPlotix& chart, const std::string& path,
                                        double from, double to, const TTimeWriting& timeWriting) {
  if (std::isnan(from) || std::isnan(to)) return std::string("the range has no time");
  if (from > to) std::swap(from, to);
  std::vector<const TDataSeries*> series;
  std::vector<TSamples> samples;
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TDataSeries& s = chart.Series(i);
    if (!s.Visible() || !chart.LayerVisible(s.Layer())) continue;
    series.push_back(&s);
    TSamples& in = samples.emplace_back();
    for (std::size_t k = 0; k < s.Count(); ++k)
      if (s.X(k) >= from && s.X(k) <= to) in.push_back({s.X(k), s.Y(k)});
    // Time order, and samples of one time in the order the series holds them.
    if (!s.Samples().SortedX())
      std::stable_sort(in.begin(), in.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return std::string(std::strerror(errno));
  std::string line = "time";
  for (const TDataSeries* s : series) line += "," + Cell(s->Name());
  file << line << '\n';
  // Rows in time order: each takes the next sample of every series at the
  // earliest time still to come.
  std::vector<std::size_t> next(series.size(), 0);
  for (;;) {
    double time = INFINITY;
    for (std::size_t c = 0; c < samples.size(); ++c)
      if (next[c] < samples[c].size()) time = std::min(time, samples[c][next[c]].first);
    if (time == INFINITY) break;
    line = TimeText(timeWriting, time);
    for (std::size_t c = 0; c < samples.size(); ++c) {
      line += ',';
      if (next[c] < samples[c].size() && samples[c][next[c]].first == time)
        line += Number(samples[c][next[c]++].second);
    }
    file << line << '\n';
  }
  file.flush();
  if (!file) {
    const std::string reason = std::strerror(errno);
    file.close();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return reason;
  }
  return std::nullopt;
}

}  // namespace plotix
