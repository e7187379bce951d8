// Lanes: every shown series in a band of the chart area of its own, on the
// shared time axis, named in the left margin.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/plot/FittedText.h"
#include "chart/plot/Plotix.h"

namespace plotix {

namespace {

// Between bands, a thin separator in the middle of a gap that grows with the
// bands up to this many rows on each side of it.
constexpr long long MaxLanePad = 3;
constexpr TColor SeparatorColor = clSilver;
// The names start this far from the control's left edge; the values end
// this far from the chart area.
constexpr int NameInset = 3;
constexpr int ValueInset = 4;

// The rows lane i of count shares out of the chart area inside its frame:
// the slot from Top up to (not including) End, of which the band leaves Pad
// rows at either end.
struct TLaneSlot {
  long long Top, End, Pad;
};
TLaneSlot LaneSlot(long long innerTop, long long rows, int lane, int count) {
  const long long pitch = rows / count;
  return {innerTop + rows * lane / count, innerTop + rows * (lane + 1) / count,
          std::clamp((pitch - 1) / 8, 0LL, MaxLanePad)};
}

// The text, cut at a character and ended with an ellipsis where it is wider
// than `width`; empty where not even the ellipsis fits.
std::string Shortened(TCanvas& canvas, const std::string& text, int width) {
  if (canvas.TextWidth(text) <= width) return text;
  const std::size_t kept = FittingStart(canvas, text, width);
  if (kept > 0) return text.substr(0, kept) + std::string(Ellipsis);
  return canvas.TextWidth(Ellipsis) <= width ? std::string(Ellipsis) : std::string();
}

// A band's edge value, with the decimals that tell its ends apart.
std::string LaneValue(double v, double span) {
  char text[40];
  const double magnitude = std::max(std::fabs(v), span);
  if (!(span > 0) || magnitude >= 1e9 || span < 1e-9 * magnitude) {
    std::snprintf(text, sizeof text, "%.4g", v);
  } else {
    const int decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(span))), 0, 10);
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
  }
  return text;
}

}  // namespace

void TCustomPlotix::SetLanes(bool value) {
  if (FLanes == value) return;
  FLanes = value;
  AutoRepaint();
}

std::vector<const TDataSeries*> TCustomPlotix::LaneSeriesList() const {
  std::vector<const TDataSeries*> lanes;
  for (const auto& series : FSeries)
    if (series->Visible() && LayerVisible(series->Layer())) lanes.push_back(series.get());
  return lanes;
}

int TCustomPlotix::LaneCount() const { return static_cast<int>(LaneSeriesList().size()); }

int TCustomPlotix::LaneSeries(int lane) const {
  int shown = 0;
  for (int i = 0; i < SeriesCount(); ++i)
    if (FSeries[i]->Visible() && LayerVisible(FSeries[i]->Layer()) && shown++ == lane) return i;
  return -1;
}

TRect TCustomPlotix::LaneBandOf(int lane, int count) const {
  const long long innerTop = static_cast<long long>(ChartTop()) + 1;
  const long long rows = static_cast<long long>(ChartBottom()) - innerTop;
  if (lane < 0 || lane >= count || rows <= 0 || ChartRight() - ChartLeft() < 2) return {};
  const TLaneSlot slot = LaneSlot(innerTop, rows, lane, count);
  if (slot.End - slot.Top - 2 * slot.Pad <= 0) return {};
  return {ChartLeft() + 1, ClampToInt(slot.Top + slot.Pad), ChartRight(),
          ClampToInt(slot.End - slot.Pad)};
}

TRect TCustomPlotix::LaneBand(int lane) const { return LaneBandOf(lane, LaneCount()); }

int TCustomPlotix::LaneAt(int y) const {
  if (!FLanes) return -1;
  const int count = LaneCount();
  const long long innerTop = static_cast<long long>(ChartTop()) + 1;
  const long long rows = static_cast<long long>(ChartBottom()) - innerTop;
  if (count == 0 || rows <= 0 || y < innerTop || y >= innerTop + rows) return -1;
  // The last slot starting at or above y: rows * lane / count <= y - innerTop.
  const long long lane = ((y - innerTop + 1) * count + rows - 1) / rows - 1;
  const TRect band = LaneBandOf(static_cast<int>(lane), count);
  return y >= band.Top && y < band.Bottom ? static_cast<int>(lane) : -1;
}

bool TCustomPlotix::LaneRange(int lane, double& low, double& high) const {
  const std::vector<const TDataSeries*> lanes = LaneSeriesList();
  if (lane < 0 || lane >= static_cast<int>(lanes.size())) return false;
  long double lo, hi;
  if (!LaneFit(*lanes[lane], lo, hi)) return false;
  low = static_cast<double>(lo);
  high = static_cast<double>(hi);
  return true;
}

void TCustomPlotix::DrawLanes(TCanvas& surface, long long dx, long long dy, bool monochrome) {
  const std::vector<const TDataSeries*> lanes = LaneSeriesList();
  const int count = static_cast<int>(lanes.size());
  if (count == 0) return;
  const long long innerTop = static_cast<long long>(ChartTop()) + 1;
  const long long rows = static_cast<long long>(ChartBottom()) - innerTop;
  if (rows <= 0) return;
  TPen& pen = surface.Pen();
  pen.SetWidth(1);
  pen.SetStyle(psSolid);
  pen.SetColor(monochrome ? clBlack : SeparatorColor);
  // Without a gap a separator would hide a band's row.
  for (int lane = 1; lane < count; ++lane) {
    const TLaneSlot slot = LaneSlot(innerTop, rows, lane, count);
    if (slot.Pad == 0) break;
    const int row = ClampToInt(slot.Top + dy);
    surface.MoveTo(ClampToInt(ChartLeft() + 1 + dx), row);
    surface.LineTo(ClampToInt(ChartRight() + dx), row);
  }
  for (int lane = 0; lane < count; ++lane) {
    const TRect band = LaneBandOf(lane, count);
    if (band.Bottom > band.Top && lanes[lane]->Count() > 0)
      DrawOneSeries(surface, *lanes[lane], dx, dy, monochrome, &band);
  }
}

void TCustomPlotix::DrawLaneNames(TCanvas& surface) {
  if (!FLanes) return;
  const std::vector<const TDataSeries*> lanes = LaneSeriesList();
  const int count = static_cast<int>(lanes.size());
  const int width = ChartLeft() - NameInset - ValueInset;
  if (count == 0 || width <= 0) return;
  const TFont surfaceFont = surface.Font();
  const TBrushStyle brush = surface.Brush().Style();
  const unsigned align = surface.TextAlign();
  surface.Font() = Font();
  surface.Brush().SetStyle(bsClear);
  const int textHeight = surface.TextHeight("");
  for (int lane = 0; lane < count; ++lane) {
    const TRect band = LaneBandOf(lane, count);
    const int height = band.Bottom - band.Top;
    if (height < textHeight) continue;
    const TDataSeries& series = *lanes[lane];
    long double fittedLow, fittedHigh;
    if (height >= 3 * textHeight && LaneFit(series, fittedLow, fittedHigh)) {
      const double low = static_cast<double>(fittedLow), high = static_cast<double>(fittedHigh);
      surface.Font().SetColor(Font().Color());
      surface.SetTextAlign(taRight | taTop);
      surface.TextOut(ChartLeft() - ValueInset, band.Top, Shortened(surface, LaneValue(high, high - low), width));
      surface.SetTextAlign(taRight | taBottom);
      surface.TextOut(ChartLeft() - ValueInset, band.Bottom,
                      Shortened(surface, LaneValue(low, high - low), width));
    }
    surface.ResetTextAlign();
    surface.Font().SetColor(series.Color());
    surface.TextOut(NameInset, band.Top + (height - textHeight) / 2,
                    Shortened(surface, series.Name(), width));
  }
  surface.SetTextAlign(align);
  surface.Brush().SetStyle(brush);
  surface.Font() = surfaceFont;
}

}  // namespace plotix
