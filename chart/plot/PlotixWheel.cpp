// Zooming with the wheel, and the zoom and pan steps it shares with hosts
// that move the view by keys.

#include <cmath>
#include <optional>

#include "chart/plot/Plotix.h"
#include "chart/plot/ToDouble.h"

namespace plotix {

namespace {

struct TAxisRange {
  long double Low, High;
};

// A range that an axis can take: finite ends as doubles, apart once stored,
// and on a logarithmic axis not below LogFloor. Anything else leaves the
// axis where it is.
std::optional<TAxisRange> Usable(long double low, long double high, bool logarithmic) {
  const double lo = ToDouble(low);
  const double hi = ToDouble(high);
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return std::nullopt;
  if (logarithmic && !(lo >= LogFloor && hi >= LogFloor)) return std::nullopt;
  return TAxisRange{low, high};
}

// The range shrunk by `factor` towards `anchor`, which keeps its place on the
// screen; a logarithmic axis shrinks its ratios.
TAxisRange Zoomed(const TScaleProps& props, double anchor, double factor) {
  const TAxisRange old{props.RangeLow(), props.RangeHigh()};
  if (factor == 1 || !(factor > 0) || !std::isfinite(factor) || !std::isfinite(anchor))
    return old;
  std::optional<TAxisRange> r;
  if (props.Logarithmic()) {
    if (!(anchor > 0) || !(old.Low > 0) || !(old.High > 0)) return old;
    const long double a = std::log(static_cast<long double>(anchor));
    r = Usable(std::exp(a + (std::log(old.Low) - a) / factor),
               std::exp(a + (std::log(old.High) - a) / factor), true);
  } else {
    r = Usable(anchor + (old.Low - anchor) / factor, anchor + (old.High - anchor) / factor,
               false);
  }
  return r.value_or(old);
}

TAxisRange Panned(const TScaleProps& props, double fraction) {
  const TAxisRange old{props.RangeLow(), props.RangeHigh()};
  if (fraction == 0 || !std::isfinite(fraction)) return old;
  std::optional<TAxisRange> r;
  if (props.Logarithmic()) {
    if (!(old.Low > 0) || !(old.High > 0)) return old;
    const long double f = std::pow(old.High / old.Low, static_cast<long double>(fraction));
    r = Usable(old.Low * f, old.High * f, true);
  } else {
    const long double d = (old.High - old.Low) * fraction;
    r = Usable(old.Low + d, old.High + d, false);
  }
  return r.value_or(old);
}

}  // namespace

bool TCustomPlotix::ZoomView(int x, int y, double xFactor, double yFactor) {
  if (FIsometric) yFactor = xFactor;
  std::array<TLayerRanges, LayerCount> proposed{};
  for (int n = 1; n <= LayerCount; ++n) {
    if (!FMouseAffectsLayer[n - 1]) continue;
    double ax, ay;
    PixelToLayer(n, x, y, ax, ay);
    const TAxisRange rx = Zoomed(*FLayers[n - 1].XProps, ax, xFactor);
    const TAxisRange ry = Zoomed(*FLayers[n - 1].YProps, ay, yFactor);
    proposed[n - 1] = {rx.Low, rx.High, ry.Low, ry.High};
  }
  return SetAffectedRanges(proposed);
}

bool TCustomPlotix::PanView(double xFraction, double yFraction) {
  std::array<TLayerRanges, LayerCount> proposed{};
  for (int n = 1; n <= LayerCount; ++n) {
    if (!FMouseAffectsLayer[n - 1]) continue;
    const TAxisRange rx = Panned(*FLayers[n - 1].XProps, xFraction);
    const TAxisRange ry = Panned(*FLayers[n - 1].YProps, yFraction);
    proposed[n - 1] = {rx.Low, rx.High, ry.Low, ry.High};
  }
  return SetAffectedRanges(proposed);
}

// All proposals are made from the ranges shown before the step, so that a
// layer coupled to an earlier one is not zoomed twice.
bool TCustomPlotix::SetAffectedRanges(const std::array<TLayerRanges, LayerCount>& proposed) {
  std::array<TLayerRanges, LayerCount> before;
  for (int n = 1; n <= LayerCount; ++n) {
    const TLayer& l = FLayers[n - 1];
    before[n - 1] = {l.XProps->RangeLow(), l.XProps->RangeHigh(), l.YProps->RangeLow(),
                     l.YProps->RangeHigh()};
  }
  TPaintBatch batch(*this);
  for (int n = 1; n <= LayerCount; ++n) {
    if (!FMouseAffectsLayer[n - 1]) continue;
    const TLayerRanges& r = proposed[n - 1];
    const TLayerRanges& b = before[n - 1];
    if (r.XLow == b.XLow && r.XHigh == b.XHigh && r.YLow == b.YLow && r.YHigh == b.YHigh)
      continue;
    SetLayerRanges(n, r.XLow, r.YLow, r.XHigh, r.YHigh);
  }
  bool changed = false;
  for (int n = 1; n <= LayerCount && !changed; ++n) {
    const TLayer& l = FLayers[n - 1];
    const TLayerRanges& b = before[n - 1];
    changed = l.XProps->RangeLow() != b.XLow || l.XProps->RangeHigh() != b.XHigh ||
              l.YProps->RangeLow() != b.YLow || l.YProps->RangeHigh() != b.YHigh;
  }
  // Nothing changed, nothing to paint: leaving the batch only restores the flag.
  if (changed) batch.Finish();
  return changed;
}

// ---- The wheel ----

bool TCustomPlotix::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
  return WheelNotch(shift, mousePos, true);
}

bool TCustomPlotix::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
  return WheelNotch(shift, mousePos, false);
}

// A notch over the chart area is used up even when no range can change any
// more, so that a chart zoomed to its limit does not pass the wheel on to a
// scrolling parent. While the left button is held nothing zooms: a drag
// derives its ranges from where it started, and a band lives on the screen
// only.
bool TCustomPlotix::WheelNotch(TShiftState shift, TPoint mousePos, bool in) {
  if (!FWheelZoom || MouseCapture() || !InChartArea(mousePos.X, mousePos.Y)) return false;
  const double f = in ? WheelZoomFactor : 1 / WheelZoomFactor;
  // Both keys together ask for neither restriction; an isometric chart keeps
  // its proportion whatever is held.
  const bool xOnly = !FIsometric && shift.Contains(ssShift) && !shift.Contains(ssCtrl);
  const bool yOnly = !FIsometric && shift.Contains(ssCtrl) && !shift.Contains(ssShift);
  if (ZoomView(mousePos.X, mousePos.Y, yOnly ? 1 : f, xOnly ? 1 : f) && FOnZoomPan)
    FOnZoomPan(this);
  return true;
}

}  // namespace plotix
