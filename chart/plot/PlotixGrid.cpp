// The grid of the reference layer: at its scales' ticks or at fixed steps,
// linear or logarithmic, at most 1000 lines per direction or 1000 points.

#include <algorithm>
#include <cmath>

#include "chart/plot/Plotix.h"

namespace plotix {

namespace {

constexpr double Ln10 = 2.302585092994046;
constexpr int GridLimit = 1000;

double Log10(double v) { return std::log(v) / Ln10; }
double Pow10(double v) { return std::exp(v * Ln10); }

}  // namespace

double TCustomPlotix::FirstGridValue(bool xAxis) const {
  const TLayer& layer = FLayers[FReferenceLayer - 1];
  const TScaleProps& props = xAxis ? static_cast<const TScaleProps&>(*layer.XProps) : *layer.YProps;
  const TScale& scale = xAxis ? *layer.XScale : *layer.YScale;
  const double g = xAxis ? FGridDx : FGridDy;
  const double low = std::min(props.RangeLow(), props.RangeHigh());
  if (g == 0) return scale.NumTicks() > 0 ? scale.TickValue(1) : low;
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
    return scale.TickValue(index);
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
  const auto verticalLines = [&] {
    double x = FirstGridValue(true);
    for (int index = 1, count = 0; x < xHigh && count < GridLimit; ++count) {
      const TPoint from = point(x, yProps.RangeLow());
      const TPoint to = point(x, yProps.RangeHigh());
      surface.MoveTo(from.X, from.Y);
      surface.LineTo(to.X, to.Y);
      x = NextGridValue(true, ++index, x);
    }
  };
  const auto horizontalLines = [&] {
    double y = FirstGridValue(false);
    for (int index = 1, count = 0; y < yHigh && count < GridLimit; ++count) {
      const TPoint from = point(xProps.RangeLow(), y);
      const TPoint to = point(xProps.RangeHigh(), y);
      surface.MoveTo(from.X, from.Y);
      surface.LineTo(to.X, to.Y);
      y = NextGridValue(false, ++index, y);
    }
  };

  surface.Brush().SetColor(FChartColor);
  surface.Pen().SetColor(FGridColor);
  const bool dotted = FGridStyle == gsHorizDotLines || FGridStyle == gsVertDotLines ||
                      FGridStyle == gsDotLines;
  switch (FGridStyle) {
    case gsNone: return;
    case gsPoints: {
      const double y0 = FirstGridValue(false);
      int count = 0;
      double x = FirstGridValue(true);
      for (int xIndex = 1; x < xHigh && count < GridLimit;) {
        double y = y0;
        for (int yIndex = 1; y < yHigh && count < GridLimit; ++count) {
          const TPoint p = point(x, y);
          surface.SetPixel(p.X, p.Y, FGridColor);
          y = NextGridValue(false, ++yIndex, y);
        }
        x = NextGridValue(true, ++xIndex, x);
      }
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
