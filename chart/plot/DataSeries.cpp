/*
 * Holds one series' samples and drawing settings and reports changes to the chart it was built
 * with. Mutators store the new state first and call Changed last, so the chart is notified only
 * when the state is in place. Replacing or clearing the samples also resets FLaneFitted, while
 * Append leaves it as it stands.
 */
#include "chart/plot/DataSeries.h"

#include <algorithm>
#include <utility>

#include "chart/plot/Plotix.h"

namespace plotix {

// Clamps the layer as SetLayer does, but does not notify the chart.
TDataSeries::TDataSeries(TCustomPlotix& chart, int layer)
    : FChart(chart), FLayer(std::clamp(layer, 1, TCustomPlotix::LayerCount)) {}

void TDataSeries::Changed() { FChart.SeriesChanged(); }

void TDataSeries::Append(std::span<const double> x, std::span<const double> y) {
  FSamples.Append(x, y);
  Changed();
}

void TDataSeries::SetData(std::span<const double> x, std::span<const double> y) {
  FSamples.Assign(x, y);
  FLaneFitted = false;
  Changed();
}

void TDataSeries::SetData(const TSharedColumn& x, std::span<const double> y) {
  FSamples.Assign(x, y);
  FLaneFitted = false;
  Changed();
}

void TDataSeries::SetSamples(TSampleColumns&& samples) {
  // The columns' new generation tells the memo that what it learnt is gone.
  FSamples = std::move(samples);
  FLaneFitted = false;
  Changed();
}

void TDataSeries::Clear() {
  FSamples.Clear();
  FLaneFitted = false;
  Changed();
}

void TDataSeries::SetName(std::string value) {
  FName = std::move(value);
  Changed();
}

void TDataSeries::SetLayer(int value) {
  FLayer = std::clamp(value, 1, TCustomPlotix::LayerCount);
  Changed();
}

void TDataSeries::SetColor(TColor value) {
  FColor = value;
  Changed();
}

void TDataSeries::SetLineWidth(int value) {
  FLineWidth = std::clamp(value, 1, 255);
  Changed();
}

// Unlike a line width, 0 is kept here: -3 is stored as 0 and 300 as 255, whereas SetLineWidth
// turns 0 into 1.
void TDataSeries::SetDotWidth(int value) {
  FDotWidth = std::clamp(value, 0, 255);
  Changed();
}

void TDataSeries::SetDrawOrder(int value) {
  // An unchanged order returns before Changed, so setting it again causes no notification; the
  // other setters notify even for an equal value.
  if (value == FDrawOrder) return;
  FDrawOrder = value;
  Changed();
}

void TDataSeries::SetLineStyle(TPenStyle value) {
  FLineStyle = value;
  Changed();
}

void TDataSeries::SetMarkStyle(std::uint8_t value) {
  FMarkStyle = value;
  Changed();
}

void TDataSeries::SetKind(TSeriesKind value) {
  FKind = value;
  Changed();
}

void TDataSeries::SetVisible(bool value) {
  FVisible = value;
  Changed();
}

}  // namespace plotix
