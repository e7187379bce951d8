// The grid of the reference layer: at its scales' ticks or at fixed steps,
// linear or logarithmic, at most 1000 lines per direction or 1000 points.
// Every loop also ends at a step that does not advance (a step below the
// spacing of doubles, or not a number), so no setting can make it run long.

#include <algorithm>
#include <cmath>

#include "chart/plot/Plotix.h"

namespace plotix {

namespace {

constexpr double Ln10 = 2.302585092994046;
constexpr int GridLimit = 1000;

double Log10(double v) { return std::log(v) / Ln10; }
double Pow10(double v) { return std::exp(v * Ln10); }

// Tick `index` (from 1) of the scale counted from its lowest tick. A scale
// lists its ticks in the direction its range runs; the grid walks upwards, so
// a reversed range gets the positions of the ascending one.
double AscendingTick(const TScale& scale, int index) {
  const int n = scale.NumTicks();
  const bool descending = n > 1 && scale.TickValue(1) > scale.TickValue(n);
  return scale.TickValue(descending ? n + 1 - index : index);
}

}  // namespace

double TCustomPlotix::FirstGridValue(bool xAxis) const {
  const TLayer& layer = FLayers[FReferenceLayer - 1];
  const TScaleProps& props = xAxis ? static_cast<const TScaleProps&>(*layer.XProps) : *layer.YProps;
  const TScale& scale = xAxis ? *layer.XScale : *layer.YScale;
  const double g = xAxis ? FGridDx : FGridDy;
  const double low = std::min(props.RangeLow(), props.RangeHigh());
  if (g == 0) return scale.NumTicks() > 0 ? AscendingTick(scale, 1) : low;
  if (g < 0 && props.Logarithmic()) {
    const double d = Log10(low);
    const double decade = std::floor(d);
    const double f = d - decade;
    if (g == -1) return Pow10(std::ceil(d));
    if (g == -2) {
      const double m = std::nearbyint(Pow10(f));
      return Pow10(decade) * (m <= 2 ? 2 : m <= 5 ? 5 : 10);
    }
    if (g == -3) return Pow10(decade) * std::nearbyint(Pow10(f));
    return low;
  }
  return std::ceil(low / g) * g;
}

double TCustomPlotix::NextGridValue(bool xAxis, int index, double current) const {
  const TLayer& layer = FLayers[FReferenceLayer - 1];
  const TScaleProps& props = xAxis ? static_cast<const TScaleProps&>(*layer.XProps) : *layer.YProps;
  const TScale& scale = xAxis ? *layer.XScale : *layer.YScale;
  const double g = xAxis ? FGridDx : FGridDy;
  if (g == 0) {
    if (index > scale.NumTicks() || index <= 0) return std::max(props.RangeLow(), props.RangeHigh());
    return AscendingTick(scale, index);
  }
  if (!props.Logarithmic() || g > 0) return current + std::fabs(g);
  if (g == -1) return current * 10;
  double d = Log10(current);
  // Exact powers of ten must fall on whole decades despite the rounding of log.
  if (std::fabs(d - std::nearbyint(d)) < 1e-14) d = std::nearbyint(d);
  const double decade = std::floor(d);
  const double m = std::nearbyint(Pow10(d - decade));
  if (g == -2) return Pow10(decade) * (m == 1 ? 2 : m == 2 ? 5 : 10);
  return Pow10(decade) * (m + 1);
}

void TCustomPlotix::DrawGrid(TCanvas& surface, int xOffset, int yOffset) {
  const int ref = FReferenceLayer;
  const TScaleProps& xProps = *FLayers[ref - 1].XProps;
  const TScaleProps& yProps = *FLayers[ref - 1].YProps;
  const double xHigh = std::max(xProps.RangeLow(), xProps.RangeHigh());
  const double yHigh = std::max(yProps.RangeLow(), yProps.RangeHigh());
  const long long dx = static_cast<long long>(xOffset) - FMarginLeft;
  const long long dy = static_cast<long long>(yOffset) - FMarginTop;
  const auto point = [&](double x, double y) {
    int px, py;
    LayerToPixel(ref, x, y, px, py);
    return TPoint{ClampToInt(px + dx), ClampToInt(py + dy)};
  };
  // Visits the positions of one axis below its upper end, at most `limit`;
  // answers how many it visited.
  const auto walk = [&](bool xAxis, double high, int limit, const auto& visit) {
    const double g = xAxis ? FGridDx : FGridDy;
    double v = FirstGridValue(xAxis);
    int count = 0;
    for (int index = 1; v < high && count < limit;) {
      visit(v);
      ++count;
      const double next = NextGridValue(xAxis, ++index, v);
      // Tick positions may repeat; a step rule that stands still never ends.
      if (g != 0 && !(next > v)) break;
      v = next;
    }
    return count;
  };
  const auto verticalLines = [&] {
    walk(true, xHigh, GridLimit, [&](double x) {
      const TPoint from = point(x, yProps.RangeLow());
      const TPoint to = point(x, yProps.RangeHigh());
      surface.MoveTo(from.X, from.Y);
      surface.LineTo(to.X, to.Y);
    });
  };
  const auto horizontalLines = [&] {
    // Lanes have values of their own, which the reference layer's rows do not show.
    if (FLanes) return;
    walk(false, yHigh, GridLimit, [&](double y) {
      const TPoint from = point(xProps.RangeLow(), y);
      const TPoint to = point(xProps.RangeHigh(), y);
      surface.MoveTo(from.X, from.Y);
      surface.LineTo(to.X, to.Y);
    });
  };

  surface.Brush().SetColor(FChartColor);
  surface.Pen().SetColor(FGridColor);
  const bool dotted = FGridStyle == gsHorizDotLines || FGridStyle == gsVertDotLines ||
                      FGridStyle == gsDotLines;
  switch (FGridStyle) {
    case gsNone: return;
    case gsPoints: {
      // Every column has the same rows; a column without any row means that
      // no point can be drawn, however many columns follow.
      int count = 0;
      walk(true, xHigh, GridLimit, [&](double x) {
        if (count == GridLimit) return;
        const int rows = walk(false, yHigh, GridLimit - count, [&](double y) {
          const TPoint p = point(x, y);
          surface.SetPixel(p.X, p.Y, FGridColor);
        });
        count = rows == 0 ? GridLimit : count + rows;
      });
      return;
    }
    case gsVertLines:
    case gsVertDotLines:
      surface.Pen().SetStyle(dotted ? psDot : psSolid);
      verticalLines();
      break;
    case gsHorizLines:
    case gsHorizDotLines:
      surface.Pen().SetStyle(dotted ? psDot : psSolid);
      horizontalLines();
      break;
    case gsLines:
    case gsDotLines:
      surface.Pen().SetStyle(dotted ? psDot : psSolid);
      verticalLines();
      horizontalLines();
      break;
  }
  surface.Pen().SetStyle(psSolid);
}

}  // namespace plotix
