#include "app/RecordingView.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <utility>

#include "chart/plot/Plotix.h"

namespace plotix {
namespace {

// Dark and saturated enough for a one-pixel line on white, and far apart in
// hue; after eight they repeat. (TColor is 0x00BBGGRR.)
constexpr std::array<TColor, 8> SeriesColors = {
    0x00A65A1F,  // blue
    0x000F70E0,  // orange
    0x003A8B2E,  // green
    0x003C28C8,  // red
    0x00A84674,  // purple
    0x00325A8C,  // brown
    0x008C8713,  // teal
    0x008E39C0,  // magenta
};

// Samples are taken in runs of at most this many, with a word of progress
// between them.
constexpr std::size_t ProgressSamples = std::size_t{1} << 20;

}  // namespace

TPreparedRecording PrepareRecording(TRecording&& recording,
                                    const std::function<bool(double)>& progress) {
  TPreparedRecording prepared;
  prepared.DateTime = recording.DateTime;
  prepared.LeftOut = std::move(recording.LeftOut);
  prepared.TimeZone = TimeZoneNote(recording);
  prepared.Continuation = std::move(recording.Continuation);
  const std::size_t rows = recording.Time.size();
  const std::size_t columns = recording.Values.size();
  const double total = static_cast<double>(rows) * static_cast<double>(columns) + 1;
  double done = 0;
  const auto step = [&](std::size_t samples) {
    done += static_cast<double>(samples);
    if (progress && !progress(done / total)) throw ERecordingCancelled();
  };
  const std::span<const double> time = recording.Time;
  for (std::size_t c = 0; c < columns; ++c) {
    std::vector<double>& values = recording.Values[c];
    TSampleColumns samples;
    const auto missing = std::count_if(values.begin(), values.end(), IsMissingSample);
    samples.Reserve(rows - static_cast<std::size_t>(missing));
    // Runs of samples between missing ones, a part at a time.
    for (std::size_t i = 0; i < rows;) {
      const std::size_t stop = std::min(rows, i + ProgressSamples);
      std::size_t run = i;
      while (run < stop) {
        while (run < stop && IsMissingSample(values[run])) ++run;
        std::size_t end = run;
        while (end < stop && !IsMissingSample(values[end])) ++end;
        if (end > run)
          samples.Append(time.subspan(run, end - run),
                         std::span<const double>(values).subspan(run, end - run));
        run = end;
      }
      step(stop - i);
      i = stop;
    }
    std::vector<double>().swap(values);
    prepared.Series.push_back({std::move(recording.Names[c]),
                               SeriesColors[c % SeriesColors.size()], std::move(samples)});
  }
  return prepared;
}

void ShowRecording(TCustomPlotix& chart, TPreparedRecording&& recording) {
  chart.BeginUpdate();
  chart.ClearSeries();
  for (TPreparedRecording::TSeries& prepared : recording.Series) {
    TDataSeries& series = chart.AddSeries(1);
    series.SetName(std::move(prepared.Name));
    series.SetColor(prepared.Color);
    series.SetSamples(std::move(prepared.Samples));
  }
  chart.SetShowLegend(true);
  chart.Scale1X()->SetLabelType(recording.DateTime ? ftDateTime : ftNum);
  chart.FitToData(1);
  chart.EndUpdate();
}

std::string TimeZoneNote(const TRecording& recording) {
  if (!recording.Instants) return {};
  return recording.LocalTime ? "local time, " + TLocalZone::Name() : "UTC";
}

std::string RecordingTitle(const std::string& path, const std::string& caption) {
  return std::filesystem::path(path).filename().string() + " \u2014 " + caption;
}

}  // namespace plotix
