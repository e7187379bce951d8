// Layer ranges, the transforms between layer coordinates and pixels, and the
// hand-over of the scale settings to the inner scales.

#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/base/Rounding.h"
#include "chart/plot/Plotix.h"
#include "chart/plot/ToDouble.h"

namespace plotix {

namespace {

constexpr long double MaxPixel = 2147483647.0L;

struct TTransform {
  long double K;
  long double D;
};

// lo maps to `near`, hi to `far` (left and right, or bottom and top). An axis
// whose range gives no usable coefficients (zero span, ends the extended
// range cannot hold) maps everything to the middle of the pixel interval.
// A linear X axis multiplies by the reciprocal of the span, as it always has,
// so that pixel ties keep falling the same way.
TTransform AxisTransform(const TScaleProps& props, long double near, long double far,
                         bool horizontal) {
  long double lo = props.RangeLow();
  long double hi = props.RangeHigh();
  if (props.Logarithmic()) {
    if (hi <= 0 || lo <= 0) throw EVemoPlotixError("Logarithmic axis must not be negative.");
    lo = std::log(lo);
    hi = std::log(hi);
  }
  const long double span = hi - lo;
  const long double extent = far - near;
  const long double k =
      horizontal && !props.Logarithmic() ? extent * (1 / span) : extent / span;
  const TTransform t{k, (near * hi - far * lo) / span};
  if (span == 0 || !std::isfinite(t.K) || !std::isfinite(t.D)) return {0, (near + far) / 2};
  return t;
}

// Where the transform maps everything to one pixel, the answer is the middle
// of the range. Far outside a logarithmic range the value leaves the double
// range (or even the extended one); it stops at the largest finite value.
double Inverse(int pix, long double k, long double d, const TScaleProps& props) {
  const bool log = props.Logarithmic();
  if (k != 0) {
    const long double v = (pix - d) / k;
    return ToFiniteDouble(log ? std::exp(v) : v);
  }
  const long double lo = props.RangeLow();
  const long double hi = props.RangeHigh();
  if (log && lo > 0 && hi > 0) return ToDouble(std::exp((std::log(lo) + std::log(hi)) / 2));
  return ToDouble((lo + hi) / 2);
}

}  // namespace

void TCustomPlotix::UpdateTransforms() {
  if (IsLoading()) return;
  const long double left = ChartLeft();
  const long double right = ChartRight();
  const long double top = ChartTop();
  const long double bottom = ChartBottom();
  for (int n = 1; n <= LayerCount; ++n) {
    const TLayer& layer = FLayers[n - 1];
    // Layers already done keep their new coefficients when a later one raises.
    if (right - left > 0) {
      const TTransform t = AxisTransform(*layer.XProps, left, right, true);
      FKX[n - 1] = t.K;
      FDX[n - 1] = t.D;
    } else {
      FKX[n - 1] = 0;
      FDX[n - 1] = Width() / 2.0L;
    }
    if (bottom - top > 0) {
      const TTransform t = AxisTransform(*layer.YProps, bottom, top, false);
      FKY[n - 1] = t.K;
      FDY[n - 1] = t.D;
    } else {
      FKY[n - 1] = 0;
      FDY[n - 1] = Height() / 2.0L;
    }
  }
}

int TCustomPlotix::ToPixel(double f) {
  if (!(f <= MaxPixel)) return INT_MAX;  // also NaN
  if (f < -MaxPixel) return -INT_MAX;
  return static_cast<int>(RoundToInteger(f));
}

void TCustomPlotix::LayerToPixel(int layer, double x, double y, int& xpix, int& ypix) const {
  const int i = std::clamp(layer, 1, LayerCount) - 1;
  const TScaleProps& xp = *FLayers[i].XProps;
  const TScaleProps& yp = *FLayers[i].YProps;
  double fx;
  if (!xp.Logarithmic())
    fx = ToDouble(FKX[i] * x + FDX[i]);
  else if (x <= LogFloor)
    fx = xp.RangeHigh() >= xp.RangeLow() ? 0 : Width();
  else
    fx = ToDouble(FKX[i] * std::log(static_cast<long double>(x)) + FDX[i]);
  double fy;
  if (!yp.Logarithmic())
    fy = ToDouble(FKY[i] * y + FDY[i]);
  else if (y <= LogFloor)
    fy = yp.RangeHigh() >= yp.RangeLow() ? Height() : 0;
  else
    fy = ToDouble(FKY[i] * std::log(static_cast<long double>(y)) + FDY[i]);
  xpix = ToPixel(fx);
  ypix = ToPixel(fy);
}

void TCustomPlotix::PixelToLayer(int layer, int xpix, int ypix, double& x, double& y) const {
  const int i = std::clamp(layer, 1, LayerCount) - 1;
  x = Inverse(xpix, FKX[i], FDX[i], *FLayers[i].XProps);
  y = Inverse(ypix, FKY[i], FDY[i], *FLayers[i].YProps);
}

void TCustomPlotix::ApplyAxisRange(TScaleProps& props, long double low, long double high,
                                   bool fitting) {
  const double lo = ToDouble(low);
  const double hi = ToDouble(high);
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return;
  // The requested span must reach MinRange, and so must the span of the
  // values that will be stored, so that rounding to doubles cannot collapse
  // an accepted range. A fit shows data of any magnitude, however small its span.
  const double minRange = fitting ? 0 : props.MinRange();
  if (std::abs(low - high) < minRange) return;
  if (std::abs(static_cast<long double>(lo) - hi) < minRange) return;
  if (props.Logarithmic()) {
    if (lo >= LogFloor) props.FRangeLow = lo;
    if (hi >= LogFloor) props.FRangeHigh = hi;
  } else {
    props.FRangeHigh = hi;
    props.FRangeLow = lo;
  }
}

void TCustomPlotix::ApplyLayerRanges(int layer, long double xLow, long double yLow,
                                     long double xHigh, long double yHigh) {
  if (!IsLayer(layer)) return;
  TLayer& l = FLayers[layer - 1];
  ApplyAxisRange(*l.XProps, xLow, xHigh, FFitting);
  ApplyAxisRange(*l.YProps, yLow, yHigh, FFitting);
  ApplyScaleProps(*l.XScale, *l.XProps);
  ApplyScaleProps(*l.YScale, *l.YProps);
  UpdateTransforms();
}

void TCustomPlotix::SetLayerRanges(int layer, long double xLow, long double yLow,
                                   long double xHigh, long double yHigh) {
  if (!IsLayer(layer)) return;
  TPaintBatch batch(*this);
  const TJointLayers& joint = *FJointLayers;
  const TLayer& own = FLayers[layer - 1];
  if (joint.XControlledBy(layer) != layer) {
    xLow = own.XProps->RangeLow();
    xHigh = own.XProps->RangeHigh();
  }
  if (joint.YControlledBy(layer) != layer) {
    yLow = own.YProps->RangeLow();
    yHigh = own.YProps->RangeHigh();
  }
  ApplyLayerRanges(layer, xLow, yLow, xHigh, yHigh);
  // A leader cannot itself follow another layer, so one level reaches every follower.
  for (int j = 1; j <= LayerCount; ++j) {
    if (j == layer) continue;
    const int xLeader = joint.XControlledBy(j);
    const int yLeader = joint.YControlledBy(j);
    if (xLeader != layer && yLeader != layer) continue;
    const TScaleProps& x = *FLayers[xLeader - 1].XProps;
    const TScaleProps& y = *FLayers[yLeader - 1].YProps;
    ApplyLayerRanges(j, x.RangeLow(), y.RangeLow(), x.RangeHigh(), y.RangeHigh());
  }
  batch.Finish();
}

long double TCustomPlotix::IsometricHalfSpan(int layer) const {
  const TLayer& l = FLayers[std::clamp(layer, 1, LayerCount) - 1];
  // Without a chart area there is no proportion to keep.
  if (ChartRight() < ChartLeft() || ChartBottom() < ChartTop())
    return (static_cast<long double>(l.YProps->RangeHigh()) - l.YProps->RangeLow()) / 2;
  return IsometricHalfSpanOf(static_cast<long double>(l.XProps->RangeHigh()) -
                             l.XProps->RangeLow());
}

long double TCustomPlotix::IsometricHalfSpanOf(long double xSpan) const {
  const long double width = static_cast<long double>(ChartRight()) - ChartLeft() + 1;
  const long double height = static_cast<long double>(ChartBottom()) - ChartTop() + 1;
  return xSpan * height / width * FDeviceAspectY / FDeviceAspectX / 2;
}

void TCustomPlotix::RecentreY(int layer) {
  TScalePropsVert& y = *FLayers[layer - 1].YProps;
  const double centre = ToDouble((static_cast<long double>(y.RangeHigh()) + y.RangeLow()) / 2);
  const long double half = IsometricHalfSpan(layer);
  y.SetRangeHigh(ToDouble(centre + half));
  y.SetRangeLow(ToDouble(centre - half));
}

void TCustomPlotix::SetIsometric(bool value) {
  FIsometric = value;
  if (!value) return;
  for (int n = 1; n <= LayerCount; ++n) RecentreY(n);
  AutoRepaint();
}

void TCustomPlotix::ApplyScaleProps(TScale& scale, const TScaleProps& props) {
  const long long pos = props.ScalePos();
  scale.SetScaleType(props.ScaleType());
  switch (props.ScaleType()) {
    case sctXB:
      scale.SetMarginBottom(ClampToInt(pos + Height() - FMarginTop - 1));
      break;
    case sctXT:
      scale.SetMarginTop(ClampToInt(pos + Height() - FMarginBottom - FShadowWidth));
      break;
    case sctYL:
      scale.SetMarginLeft(ClampToInt(pos + Width() - AreaMarginRight() - FShadowWidth));
      break;
    case sctYR:
      scale.SetMarginRight(ClampToInt(pos + Width() - FMarginLeft - 1));
      break;
  }
  scale.SetRangeLow(props.RangeLow());
  scale.SetRangeHigh(props.RangeHigh());
  scale.SetVisible(props.Visible());
  scale.SetCaption(props.Caption());
  scale.SetCaptionPosX(props.CaptionPosX());
  scale.SetCaptionPosY(props.CaptionPosY());
  scale.SetCaptionAlignment(props.CaptionAlignment());
  scale.SetCaptionAnchor(props.CaptionAnchor());
  scale.SetColorScale(props.ColorScale());
  scale.SetDecPlaces(props.DecPlaces());
  scale.SetLogarithmic(props.Logarithmic());
  scale.SetLabelType(props.LabelType());
  scale.SetShortTicks(props.ShortTicks());
  scale.SetMinTicks(props.MinTicks());
  scale.SetAvoidLabelOverlap(props.AvoidLabelOverlap());
  scale.SetScaleInscript(props.ScaleInscript());
  scale.SetUserTickText(props.UserTickText());
  scale.SetFont(props.Font());
  scale.Font().SetColor(props.Font().Color());
  const TDTLabel& from = props.DateFormat();
  TDTLabel& to = scale.DateFormat();
  to.SetTimeFormat(from.TimeFormat());
  to.SetDateSeparator(from.DateSeparator());
  to.SetTimeSeparator(from.TimeSeparator());
  to.SetYearLength(from.YearLength());
  to.SetMonthName(from.MonthName());
  to.SetDateForTime(from.DateForTime());
  to.SetDateOrder(from.DateOrder());
}

void TCustomPlotix::ScalePropsChanged(TObject*) {
  {
    TPaintBatch batch(*this);
    for (TLayer& layer : FLayers) {
      ApplyScaleProps(*layer.XScale, *layer.XProps);
      ApplyScaleProps(*layer.YScale, *layer.YProps);
    }
    for (int n = 1; n <= LayerCount; ++n) {
      const TLayer& layer = FLayers[n - 1];
      SetLayerRanges(n, layer.XProps->RangeLow(), layer.YProps->RangeLow(),
                     layer.XProps->RangeHigh(), layer.YProps->RangeHigh());
    }
  }
  Paint();
}

}  // namespace plotix
