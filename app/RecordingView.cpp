#include "app/RecordingView.h"

#include <array>
#include <filesystem>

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

}  // namespace

void ShowRecording(TCustomPlotix& chart, const TRecording& recording) {
  chart.BeginUpdate();
  chart.ClearSeries();
  for (std::size_t i = 0; i < recording.Values.size(); ++i) {
    TDataSeries& series = chart.AddSeries(1);
    series.SetName(recording.Names[i]);
    series.SetColor(SeriesColors[i % SeriesColors.size()]);
    series.SetData(recording.Time, recording.Values[i]);
  }
  chart.SetShowLegend(true);
  chart.Scale1X()->SetLabelType(recording.DateTime ? ftDateTime : ftNum);
  chart.FitToData(1);
  chart.EndUpdate();
}

std::string RecordingTitle(const std::string& path, const std::string& caption) {
  return std::filesystem::path(path).filename().string() + " \u2014 " + caption;
}

}  // namespace plotix
