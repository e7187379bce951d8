// Data series: owning them, fitting a layer's ranges to them, and drawing
// them.
//
// A series asks chart/series for the polylines that decide the pixels of the
// chart area's columns, so a paint costs O(columns x log n) for sorted x:
//  - Solid lines and steps are exact: the pixels are those of every sample
//    drawn through the display list. This holds for wider pens as well,
//    since the reduced path covers the same run of every column as the
//    samples do, and a wide stroke is the union of the strokes of those runs.
//  - Styled (dashed, dotted) 1-pixel pens lay their pattern along the reduced
//    path. Where a column holds at most one sample that is the full path;
//    denser data show the pattern along its envelope. Their gaps show what
//    lies beneath.
//  - Marks are drawn once per distinct pixel position, for the samples that
//    can reach the chart area only (found by bisection when x is sorted);
//    the picture is that of a mark at every sample.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "chart/base/Primitives.h"
#include "chart/plot/Plotix.h"
#include "chart/plot/SeriesMark.h"
#include "chart/plot/ToDouble.h"
#include "platform/DateTime.h"

namespace plotix {

namespace {

// The pixel a value maps to, as LayerToPixel rounds it; false for a value the
// axis cannot show (NaN, <= LogFloor on a logarithmic axis) or one outside
// low..high.
bool MapValue(const TAxisTransform& t, double v, int low, int high, int& pixel) {
  const double f = MapToPixel(t, v);
  if (!(f >= low && f <= high)) return false;
  pixel = static_cast<int>(f);
  return true;
}

// The value at a pixel, or NaN where the axis maps everything to one pixel.
double PixelValue(const TAxisTransform& t, long double pixel) {
  if (t.K == 0) return std::nan("");
  const long double v = (pixel - t.D) / t.K;
  return ToDouble(t.Logarithmic ? std::exp(v) : v);
}

// The first sample whose x is not below v (or, with `orEqual`, above v),
// among the samples that can be drawn; x must be sorted.
std::size_t FirstBeyond(const TSampleColumns& samples, double v, bool orEqual) {
  std::size_t lo = 0;
  std::size_t hi = samples.Count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::size_t j = std::min(samples.NextFinite(mid), hi);
    if (j == hi) {
      hi = mid;
      continue;
    }
    const double x = samples.X(j);
    if (x < v || (orEqual && x == v))
      lo = j + 1;
    else
      hi = mid;
  }
  return lo;
}

// The values an axis can show: a logarithmic one those from 1e-100 on, a
// date/time one the days of the calendar up to the end of its last day, any
// other every double.
struct TShowable {
  long double Low, High;
};
TShowable Showable(bool logarithmic, TFigType labelType) {
  if (logarithmic) return {LogFloor, DBL_MAX};
  if (labelType == ftDateTime) return {FirstDateTimeDay, LastDateTimeDay + 1};
  return {-DBL_MAX, DBL_MAX};
}

// How far a single value is widened on each side on a linear axis: a time
// axis by an hour, which its labels show as quarter hours around the sample,
// whatever the date; a number axis by half the value, or 1 around 0.
long double ZeroSpanWidening(long double value, TFigType labelType) {
  if (labelType == ftDateTime) return 1.0L / 24;
  if (labelType == ftTime) return 3600;
  return value == 0 ? 1 : std::fabs(value) / 2;
}

// One axis's new ends, low before high, from the extent of its samples. The
// margin stops where the axis stops showing values; samples beyond stay in view.
std::pair<long double, long double> Widened(double low, double high, bool logarithmic,
                                            TFigType labelType, long double margin) {
  long double lo = low;
  long double hi = high;
  if (logarithmic) {
    const long double a = std::log(lo), b = std::log(hi);
    const long double widen = a == b ? std::log(2.0L) : margin * (b - a);
    lo = std::exp(a - widen);
    hi = std::exp(b + widen);
  } else {
    const long double widen = lo == hi ? ZeroSpanWidening(lo, labelType) : margin * (hi - lo);
    lo -= widen;
    hi += widen;
  }
  const TShowable showable = Showable(logarithmic, labelType);
  return {std::max(lo, std::min<long double>(low, showable.Low)),
          std::min(hi, std::max<long double>(high, showable.High))};
}
std::pair<long double, long double> Widened(double low, double high, const TScaleProps& props,
                                            long double margin) {
  return Widened(low, high, props.Logarithmic(), props.LabelType(), margin);
}

}  // namespace

// ---- Owning series ----

TCustomPlotix::TPaintGuard::TPaintGuard(TCustomPlotix& plotix) : FPlotix(plotix) {
  ++plotix.FPaintDepth;
}

TCustomPlotix::TPaintGuard::~TPaintGuard() {
  if (--FPlotix.FPaintDepth == 0) FPlotix.FRetiredSeries.clear();
}

TDataSeries& TCustomPlotix::AddSeries(int layer) {
  FSeries.push_back(std::unique_ptr<TDataSeries>(new TDataSeries(*this, layer)));
  TDataSeries& series = *FSeries.back();
  series.FColor = FDataColor;
  // Empty and without a name, the series shows nothing yet: no repaint.
  return series;
}

TDataSeries& TCustomPlotix::Series(int index) {
  return const_cast<TDataSeries&>(std::as_const(*this).Series(index));
}

const TDataSeries& TCustomPlotix::Series(int index) const {
  if (index < 0 || index >= SeriesCount())
    throw std::out_of_range("Series index " + std::to_string(index) + " is out of range");
  return *FSeries[index];
}

void TCustomPlotix::DeleteSeries(int index) {
  if (index < 0 || index >= SeriesCount())
    throw std::out_of_range("Series index " + std::to_string(index) + " is out of range");
  const auto it = FSeries.begin() + index;
  if (FPaintDepth > 0) FRetiredSeries.push_back(std::move(*it));
  FSeries.erase(it);
  SeriesChanged();
}

void TCustomPlotix::ClearSeries() {
  if (FPaintDepth > 0)
    for (auto& series : FSeries) FRetiredSeries.push_back(std::move(series));
  FSeries.clear();
  SeriesChanged();
}

void TCustomPlotix::FitToData(int layer, double margin) {
  if (!IsLayer(layer)) return;
  const TScaleProps& xProps = *FLayers[layer - 1].XProps;
  const TScaleProps& yProps = *FLayers[layer - 1].YProps;
  const bool xLog = xProps.Logarithmic();
  const bool yLog = yProps.Logarithmic();
  bool any = false;
  double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
  for (const auto& series : FSeries) {
    if (series->Layer() != layer || !series->Visible()) continue;
    double xl, xh, yl, yh;
    if (!series->Samples().Extent(xLog, yLog, xl, xh, yl, yh)) continue;
    xLow = any ? std::min(xLow, xl) : xl;
    xHigh = any ? std::max(xHigh, xh) : xh;
    yLow = any ? std::min(yLow, yl) : yl;
    yHigh = any ? std::max(yHigh, yh) : yh;
    any = true;
  }
  if (!any) return;
  const long double m = std::isfinite(margin) && margin > 0 ? margin : 0;
  auto [x1, x2] = Widened(xLow, xHigh, xProps, m);
  auto [y1, y2] = Widened(yLow, yHigh, yProps, m);
  if (xProps.RangeLow() > xProps.RangeHigh()) std::swap(x1, x2);
  if (yProps.RangeLow() > yProps.RangeHigh()) std::swap(y1, y2);
  FFitting = true;
  try {
    SetLayerRanges(layer, x1, y1, x2, y2);
  } catch (...) {
    FFitting = false;
    throw;
  }
  FFitting = false;
}

// ---- Fitting lanes ----

bool TCustomPlotix::LaneFit(const TDataSeries& series, long double& low, long double& high) const {
  if (!series.FLaneFitted) {
    double xl, xh, yl, yh;
    if (!series.Samples().Extent(false, false, xl, xh, yl, yh)) return false;
    const auto [lo, hi] = Widened(yl, yh, false, ftNum, FLaneMargin);
    series.FLaneLow = ToDouble(lo);
    series.FLaneHigh = ToDouble(hi);
    series.FLaneFitted = true;
  }
  low = series.FLaneLow;
  high = series.FLaneHigh;
  return true;
}

void TCustomPlotix::FitLanes(double margin) {
  FLaneMargin = std::isfinite(margin) && margin > 0 ? margin : 0;
  for (const auto& series : FSeries) series->FLaneFitted = false;
  if (FLanes) AutoRepaint();
}

// ---- Drawing ----

void TCustomPlotix::DrawSeries(TCanvas& surface, int xOffset, int yOffset, bool monochrome) {
  if (FSeries.empty() || ChartRight() < ChartLeft() || ChartBottom() < ChartTop()) return;
  const long long dx = static_cast<long long>(xOffset) - FMarginLeft;
  const long long dy = static_cast<long long>(yOffset) - FMarginTop;
  TPen& pen = surface.Pen();
  const int savedWidth = pen.Width();
  pen.SetMode(pmCopy);
  if (FLanes) {
    DrawLanes(surface, dx, dy, monochrome);
  } else if (std::all_of(FSeries.begin(), FSeries.end(), [](const auto& s) { return s->DrawOrder() == 0; })) {
    // Indexed, since a series deleted meanwhile leaves the list shorter.
    for (std::size_t i = 0; i < FSeries.size(); ++i) {
      const TDataSeries& series = *FSeries[i];
      if (series.Visible() && LayerVisible(series.Layer()) && series.Count() > 0)
        DrawOneSeries(surface, series, dx, dy, monochrome);
    }
  } else {
    // By draw order, then in the chart's order. A series deleted meanwhile
    // lives on among the retired ones until the paint ends, and is not drawn.
    FDrawnSeries.clear();
    for (const auto& series : FSeries) FDrawnSeries.push_back(series.get());
    std::stable_sort(FDrawnSeries.begin(), FDrawnSeries.end(),
                     [](const TDataSeries* a, const TDataSeries* b) { return a->DrawOrder() < b->DrawOrder(); });
    for (const TDataSeries* drawn : FDrawnSeries) {
      const auto retired = [drawn](const auto& s) { return s.get() == drawn; };
      if (std::any_of(FRetiredSeries.begin(), FRetiredSeries.end(), retired)) continue;
      if (drawn->Visible() && LayerVisible(drawn->Layer()) && drawn->Count() > 0)
        DrawOneSeries(surface, *drawn, dx, dy, monochrome);
    }
  }
  pen.SetWidth(savedWidth);
  pen.SetStyle(psSolid);
}

void TCustomPlotix::DrawOneSeries(TCanvas& surface, const TDataSeries& series, long long dx,
                                  long long dy, bool monochrome, const TRect* band) {
  const int n = series.Layer() - 1;
  const TAxisTransform x{FKX[n], FDX[n], FLayers[n].XProps->Logarithmic()};
  TAxisTransform y{FKY[n], FDY[n], FLayers[n].YProps->Logarithmic()};
  TRowSpan rows;
  if (band) {
    // The fitted range from the band's bottom row to its top row, linear.
    long double low, high;
    if (!LaneFit(series, low, high)) return;
    const long double top = band->Top, bottom = band->Bottom - 1;
    y.Logarithmic = false;
    y.K = high > low ? (top - bottom) / (high - low) : 0;
    y.D = high > low ? bottom - y.K * low : (top + bottom) / 2;
    rows = {band->Top, band->Bottom - 1};
  }
  TPen& pen = surface.Pen();
  pen.SetColor(monochrome ? clBlack : series.Color());

  if (series.HasLine()) {
    // A wide pen reaches into the chart area from columns beside it.
    const long long reach = series.LineWidth() / 2 + 1;
    ReduceSeries(series.Samples(), x, y, series.Kind() == skSteps ? rsSteps : rsLine,
                 ClampToInt(ChartLeft() - reach), ClampToInt(ChartRight() + reach), FSeriesLines,
                 &series.FMemo, rows);
    DrawSeriesLines(surface, series, dx, dy);
  }
  if (series.HasMarks()) {
    pen.SetWidth(1);
    pen.SetStyle(psSolid);
    DrawSeriesMarks(surface, series, x, y, dx, dy, band);
  }
}

void TCustomPlotix::DrawSeriesLines(TCanvas& surface, const TDataSeries& series, long long dx,
                                    long long dy) {
  TPen& pen = surface.Pen();
  TBrush& brush = surface.Brush();
  pen.SetWidth(series.LineWidth());
  pen.SetStyle(series.LineStyle());
  // The gaps of a styled line show what lies beneath.
  brush.SetStyle(bsClear);
  const std::vector<TPixelPoint>& points = FSeriesLines.Points;
  const std::vector<std::size_t>& starts = FSeriesLines.RunStarts;
  for (std::size_t r = 0; r < starts.size(); ++r) {
    const std::size_t begin = starts[r];
    const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : points.size();
    if (end - begin < 2) continue;
    FSeriesPoints.clear();
    for (std::size_t k = begin; k < end; ++k)
      FSeriesPoints.push_back({ClampToInt(points[k].X + dx), ClampToInt(points[k].Y + dy)});
    surface.Polyline(FSeriesPoints);
  }
  // A sample that no line reaches is a dot of the pen (or of DotWidth): its
  // one pixel, or the disc a wide pen's end cap would cover, centred as the
  // pen centres it.
  if (!FSeriesLines.Dots.empty() && series.LineStyle() != psClear) {
    const int width = series.DotWidth() > 0 ? series.DotWidth() : series.LineWidth();
    const TColor brushColor = brush.Color();
    if (width > 1) {
      brush.SetColor(pen.Color());
      pen.SetWidth(1);
      pen.SetStyle(psSolid);
    }
    for (const TPixelPoint& dot : FSeriesLines.Dots) {
      const long long px = dot.X + dx, py = dot.Y + dy;
      if (width == 1) {
        surface.MoveTo(ClampToInt(px), ClampToInt(py));
        surface.LineTo(ClampToInt(px + 1), ClampToInt(py));
      } else {
        const long long left = px - width / 2, top = py - width / 2;
        surface.Ellipse(ClampToInt(left), ClampToInt(top), ClampToInt(left + width),
                        ClampToInt(top + width));
      }
    }
    brush.SetColor(brushColor);
  }
  brush.SetStyle(bsSolid);
}

void TCustomPlotix::DrawSeriesMarks(TCanvas& surface, const TDataSeries& series,
                                    const TAxisTransform& x, const TAxisTransform& y, long long dx,
                                    long long dy, const TRect* band) {
  const std::uint8_t style = series.MarkStyle();
  // Character marks are written in the chart's font; the surface keeps its own.
  std::optional<TFont> surfaceFont;
  if (style >= FirstCharacterMark) {
    surfaceFont = surface.Font();
    surface.Font() = Font();
  }
  // A character mark is centred in its text cell.
  const long long reach = style < FirstCharacterMark
                              ? SymbolReach(style)
                              : std::max(SymbolMarkReach, surface.TextHeight(""));
  const int left = ClampToInt(ChartLeft() - reach);
  const int right = ClampToInt(ChartRight() + reach);
  const int top = band ? band->Top : ClampToInt(ChartTop() - reach);
  const int bottom = band ? band->Bottom - 1 : ClampToInt(ChartBottom() + reach);
  const std::size_t width = static_cast<std::size_t>(static_cast<long long>(right) - left + 1);
  const std::size_t height = static_cast<std::size_t>(static_cast<long long>(bottom) - top + 1);
  const std::size_t words = (width * height + 63) / 64;
  if (FMarkSeen.size() != words)
    FMarkSeen.assign(words, 0);
  else
    for (const std::size_t w : FMarkSeenWords) FMarkSeen[w] = 0;
  FMarkSeenWords.clear();

  const TSampleColumns& samples = series.Samples();
  std::size_t first = 0;
  std::size_t last = samples.Count();
  if (samples.SortedX()) {
    const double a = PixelValue(x, left - 1.0L);
    const double b = PixelValue(x, right + 1.0L);
    if (!std::isnan(a) && !std::isnan(b)) {
      first = FirstBeyond(samples, std::min(a, b), false);
      last = std::max(first, FirstBeyond(samples, std::max(a, b), true));
    }
  }
  for (std::size_t i = first; i < last; ++i) {
    int px, py;
    if (!MapValue(x, samples.X(i), left, right, px) || !MapValue(y, samples.Y(i), top, bottom, py))
      continue;
    const std::size_t bit = static_cast<std::size_t>(py - top) * width + (px - left);
    std::uint64_t& word = FMarkSeen[bit / 64];
    const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    if (word & mask) continue;
    if (word == 0) FMarkSeenWords.push_back(bit / 64);
    word |= mask;
    DrawSeriesMark(surface, style, ClampToInt(px + dx), ClampToInt(py + dy));
  }
  if (surfaceFont) surface.Font() = *surfaceFont;
}

}  // namespace plotix
