// The display list: adding items, sharing them between charts, and the pass
// that draws grid, items, labels and the chart-area frame.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "chart/base/Primitives.h"
#include "chart/base/Rounding.h"
#include "chart/plot/Plotix.h"
#include "chart/plot/ToDouble.h"
#include "platform/Application.h"

namespace plotix {

namespace {

// An item placed at one point.
TDrawItem At(TDrawItem item, double x, double y) {
  item.X1 = x;
  item.Y1 = y;
  return item;
}

// An item given by two points (or a point and a size).
TDrawItem Span(TDrawItem item, double x1, double y1, double x2, double y2) {
  item.X2 = x2;
  item.Y2 = y2;
  return At(item, x1, y1);
}

// Item positions are limited so that no drawing call receives coordinates
// far beyond any surface.
constexpr int PixelLimit = 30000;
constexpr double Pi = 3.141592653589793;
constexpr double BarbAngle = 0.3490658503988659;  // 20 degrees

// A real position on a linear axis to its pixel, limited: what
// LayerToPixel's narrowing and rounding followed by Limit give, with NaN and
// everything beyond the limit decided before any rounding.
int LimitedPixel(long double v) {
  constexpr long double Beyond = PixelLimit + 1;
  if (!(v <= Beyond)) return PixelLimit;
  if (v < -Beyond) return -PixelLimit;
  return std::clamp(static_cast<int>(RoundToInteger(static_cast<double>(v))), -PixelLimit,
                    PixelLimit);
}

// One linear layer's mapping to limited pixels, as LayerToPixel and Limit
// give them. The exact arithmetic is long double, narrowed to double and
// rounded in the current rounding mode. Most points are mapped in doubles
// instead, both coordinates at once, wherever that provably gives the same
// pixel: the double result b is off the exact narrowed one by at most
// 2^-51 (|k v| + |d| + |b|) in any rounding mode (one unit in the last place
// each for the narrowed coefficients, the product, the sum and the exact
// result's own narrowing). Where b lies farther than four times that from
// every whole and half pixel, where the rounding modes change their answers,
// both round alike. 1e-300 more keeps results near zero, where underflow
// breaks relative bounds, on the exact path, with the rest.
class TLinearMap {
 public:
  TLinearMap(long double kx, long double dx, long double ky, long double dy)
      : FKX(kx), FDX(dx), FKY(ky), FDY(dy) {
#if defined(__SSE2__) && defined(__x86_64__)
    FK = _mm_set_pd(Narrowed(ky), Narrowed(kx));
    FD = _mm_set_pd(ToDouble(dy), ToDouble(dx));
#endif
  }

  // A scale as a double, or NaN (and so the exact path for every point) where
  // narrowing it loses more than a unit in the last place: a scale below the
  // normal doubles, whose error a large value would multiply.
  static double Narrowed(long double k) {
    const long double m = k < 0 ? -k : k;
    return m >= DBL_MIN && m <= DBL_MAX ? static_cast<double>(k)
                                        : std::numeric_limits<double>::quiet_NaN();
  }

  TPoint operator()(const TItemPoint& p) const {
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d a = _mm_mul_pd(FK, _mm_loadu_pd(&p.X));
    const __m128d b = _mm_add_pd(a, FD);
    const __m128d absB = _mm_and_pd(b, magnitude);
    const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_and_pd(a, magnitude), _mm_and_pd(FD, magnitude)), absB);
    // Four times the bound, doubled as the distance below is.
    const __m128d bound = _mm_add_pd(_mm_mul_pd(sum, _mm_set1_pd(0x1p-48)), _mm_set1_pd(1e-300));
    // The distance of 2 b from the nearest whole number, exact: truncation
    // and the differences below lose no bits.
    const __m128d h = _mm_add_pd(b, b);
    const __m128d fraction =
        _mm_and_pd(_mm_sub_pd(h, _mm_cvtepi32_pd(_mm_cvttpd_epi32(h))), magnitude);
    const __m128d distance = _mm_min_pd(fraction, _mm_sub_pd(_mm_set1_pd(1), fraction));
    // Inside the limits as well, where neither coordinate is clamped (NaN fails).
    const __m128d sure = _mm_and_pd(_mm_cmplt_pd(absB, _mm_set1_pd(PixelLimit - 1)),
                                    _mm_cmpgt_pd(distance, bound));
    if (_mm_movemask_pd(sure) == 3) {
      const __m128i pixel = _mm_cvtpd_epi32(b);
      return {_mm_cvtsi128_si32(pixel), _mm_cvtsi128_si32(_mm_srli_si128(pixel, 4))};
    }
#endif
    return {LimitedPixel(FKX * p.X + FDX), LimitedPixel(FKY * p.Y + FDY)};
  }

 private:
  long double FKX, FDX, FKY, FDY;
#if defined(__SSE2__) && defined(__x86_64__)
  __m128d FK, FD;
#endif
};

int Limit(long long v) { return static_cast<int>(std::clamp<long long>(v, -PixelLimit, PixelLimit)); }

}  // namespace

// ---- One pass ----

// The state of one DrawDisplayList pass: where it draws, the attributes it
// last gave the surface (so that repeated items cost no surface calls), and
// the point where the next polyline starts.
class TDisplayListPass {
 public:
  TDisplayListPass(TCustomPlotix& chart, TCanvas& surface, int xOffset, int yOffset,
                   bool monochrome)
      : FChart(chart),
        FSurface(surface),
        FDx(static_cast<long long>(xOffset) - chart.FMarginLeft),
        FDy(static_cast<long long>(yOffset) - chart.FMarginTop),
        FMonochrome(monochrome) {}

  void Begin(int xOffset, int yOffset) {
    TPen& pen = FSurface.Pen();
    pen.SetWidth(FChart.FLineWidth);
    FCurrent = {xOffset, yOffset};
    FSurface.MoveTo(xOffset, yOffset);
    pen.SetColor(FChart.FChartColor);
    pen.SetStyle(psSolid);
    FSurface.Brush().SetColor(FChart.FChartColor);
    FSurface.ResetTextAlign();
    FPenWidth = pen.Width();
    FPenColor = FChart.FChartColor;
    FPenStyle = psSolid;
    FBrushColor = FChart.FChartColor;
  }

  // Items of one look at the given points.
  void DrawRun(TDrawItem item, std::span<const TItemPoint> points) {
    item.X1 = points[0].X;
    item.Y1 = points[0].Y;
    Draw(item);
    if (item.Kind == ikLineTo) {
      // The first item set the pen and brush for all of them.
      LineToRun(item.Layer, points.subspan(1));
      return;
    }
    for (const TItemPoint& p : points.subspan(1)) {
      item.X1 = p.X;
      item.Y1 = p.Y;
      Draw(item);
    }
  }

  void Draw(const TDrawItem& item) {
    if (item.PenWidth != FPenWidth) {
      Flush();
      FSurface.Pen().SetWidth(item.PenWidth);
      FPenWidth = item.PenWidth;
    }
    const TColor c = FMonochrome ? clBlack : item.Color;
    const TColor f = FMonochrome ? clSilver : item.FillColor;
    switch (item.Kind) {
      case ikMark: {
        Flush();
        RequestPen(c, item.PenStyle);
        const TPoint p = Point(item.Layer, item.X1, item.Y1);
        DrawMark(FSurface, item.SubStyle, p.X, p.Y);
        break;
      }
      case ikLine: {
        Flush();
        RequestPen(c, item.PenStyle);
        RequestBrush(item.FillColor);
        const TPoint p1 = Point(item.Layer, item.X1, item.Y1);
        const TPoint p2 = Point(item.Layer, item.X2, item.Y2);
        if (p1 == p2) {
          FSurface.SetPixel(p1.X, p1.Y, c);
        } else {
          FSurface.MoveTo(p1.X, p1.Y);
          FSurface.LineTo(p2.X, p2.Y);
        }
        break;
      }
      case ikLineTo: {
        const TPoint p = Point(item.Layer, item.X1, item.Y1);
        if (c != FPenColor || item.PenStyle != FPenStyle || item.FillColor != FBrushColor) {
          Flush();
          SetAttributes(c, item.PenStyle, item.FillColor);
        }
        AddPolylinePoint(p);
        break;
      }
      case ikRect:
        Flush();
        Box(item, c, f, Point(item.Layer, item.X1, item.Y1), Point(item.Layer, item.X2, item.Y2),
            false);
        break;
      case ikEllipse:
        Flush();
        Box(item, c, f, Point(item.Layer, item.X1 - item.X2, item.Y1 + item.Y2),
            Point(item.Layer, item.X1 + item.X2, item.Y1 - item.Y2), true);
        break;
      case ikRectPix: {
        Flush();
        int px, py;
        FChart.LayerToPixel(item.Layer, item.X1, item.Y1, px, py);
        const long long rx = TCustomPlotix::ToPixel(item.X2);
        const long long ry = TCustomPlotix::ToPixel(item.Y2);
        Box(item, c, f, Place(Limit(px - rx), Limit(py - ry)), Place(Limit(px + rx), Limit(py + ry)),
            false);
        break;
      }
      case ikRect3D:
        Flush();
        Rect3D(item, f);
        break;
      case ikBar3D:
        Flush();
        Bar3D(item, c, f);
        break;
      case ikText:
      case ikTextRel:
        Flush();
        Text(item, c);
        break;
      case ikMoveTo: {
        const TPoint p = Point(item.Layer, item.X1, item.Y1);
        Flush();
        FCurrent = p;
        FSurface.MoveTo(p.X, p.Y);
        break;
      }
      case ikMoveRel: {
        const TPoint q = Relative(item);
        Flush();
        FCurrent = q;
        FSurface.MoveTo(q.X, q.Y);
        break;
      }
      case ikLineRel: {
        Flush();
        const TPoint q = Relative(item);
        SetAttributes(c, item.PenStyle, item.FillColor);
        FSurface.LineTo(q.X, q.Y);
        FSurface.SetPixel(q.X, q.Y, c);
        break;
      }
      case ikArrow:
        Flush();
        Arrow(item, c, f);
        break;
      default:
        break;
    }
  }

  // Polyline vertices in one layer. On linear axes each is mapped as Point
  // maps it, with the layer's coefficients read once and the arithmetic
  // inline (TLinearMap): this is the loop a long polyline spends its time in.
  void LineToRun(int layer, std::span<const TItemPoint> points) {
    const int i = layer - 1;  // items keep their layer in 1..LayerCount
    if (FChart.FLayers[i].XProps->Logarithmic() || FChart.FLayers[i].YProps->Logarithmic()) {
      for (const TItemPoint& p : points) AddPolylinePoint(Point(layer, p.X, p.Y));
      return;
    }
    const TLinearMap pixel(FChart.FKX[i], FChart.FDX[i], FChart.FKY[i], FChart.FDY[i]);
    const auto map = [&](const TItemPoint& p) {
      const TPoint q = pixel(p);
      return Place(q.X, q.Y);
    };
    // AddPolylinePoint starts and flushes the pending polyline; the points
    // after it go straight into the room it leaves, short of a full one.
    int& count = FChart.FPendingPointCount;
    while (!points.empty()) {
      AddPolylinePoint(map(points[0]));
      const std::size_t room = TCustomPlotix::PolylineLimit - 1 - count;
      const std::size_t n = std::min(points.size() - 1, room);
      TPoint* const pending = FChart.FPendingPoints.data() + count;
      for (std::size_t j = 0; j < n; ++j) pending[j] = map(points[j + 1]);
      count += static_cast<int>(n);
      points = points.subspan(n + 1);
    }
  }

  void Flush() {
    int& count = FChart.FPendingPointCount;
    if (count == 0) return;
    const TPoint last = FChart.FPendingPoints[count - 1];
    FSurface.Polyline(std::span(FChart.FPendingPoints.data(), count));
    FSurface.MoveTo(last.X, last.Y);
    FCurrent = last;
    count = 0;
  }

 private:
  TPoint Place(int px, int py) const {
    return {ClampToInt(px + FDx), ClampToInt(py + FDy)};
  }

  TPoint Point(int layer, double x, double y) const {
    int px, py;
    FChart.LayerToPixel(layer, x, y, px, py);
    return Place(Limit(px), Limit(py));
  }

  // The pen position moved by the item's whole-pixel offset; not limited.
  TPoint Relative(const TDrawItem& item) const {
    const TPoint pos = FSurface.PenPos();
    return {ClampToInt(pos.X + static_cast<long long>(TCustomPlotix::ToPixel(item.X1))),
            ClampToInt(pos.Y + static_cast<long long>(TCustomPlotix::ToPixel(item.Y1)))};
  }

  void RequestPen(TColor color, TPenStyle style) {
    if (color != FPenColor) {
      FSurface.Pen().SetColor(color);
      FPenColor = color;
    }
    if (style != FPenStyle) {
      FSurface.Pen().SetStyle(style);
      FPenStyle = style;
    }
  }

  void RequestBrush(TColor color) {
    if (color == FBrushColor) return;
    FSurface.Brush().SetColor(color);
    FBrushColor = color;
  }

  void SetAttributes(TColor pen, TPenStyle style, TColor brush) {
    FSurface.Pen().SetColor(pen);
    FSurface.Pen().SetStyle(style);
    FSurface.Brush().SetColor(brush);
    FPenColor = pen;
    FPenStyle = style;
    FBrushColor = brush;
  }

  void AddPolylinePoint(TPoint p) {
    int& count = FChart.FPendingPointCount;
    if (count == 0) FChart.FPendingPoints[count++] = FCurrent;
    FChart.FPendingPoints[count++] = p;
    if (count == TCustomPlotix::PolylineLimit) {
      Flush();
      FChart.FPendingPoints[0] = p;
      count = 1;
    }
  }

  // Rectangles and ellipses cover both corner pixels.
  void Box(const TDrawItem& item, TColor c, TColor f, TPoint p1, TPoint p2, bool ellipse) {
    RequestPen(c, item.PenStyle);
    RequestBrush(f);
    if (item.Transparent)
      FSurface.Brush().SetStyle(bsClear);
    else
      FSurface.Brush().SetColor(f);
    if (p1 == p2) {
      FSurface.SetPixel(p1.X, p1.Y, c);
      return;
    }
    int& right = p1.X >= p2.X ? p1.X : p2.X;
    int& bottom = p1.Y >= p2.Y ? p1.Y : p2.Y;
    right = MovedBy(right, 1);
    bottom = MovedBy(bottom, 1);
    if (ellipse)
      FSurface.Ellipse(p1.X, p1.Y, p2.X, p2.Y);
    else
      FSurface.Rectangle(p1.X, p1.Y, p2.X, p2.Y);
  }

  void Rect3D(const TDrawItem& item, TColor f) {
    RequestPen(f, item.PenStyle);
    RequestBrush(f);
    TPoint p1 = Point(item.Layer, item.X1, item.Y1);
    TPoint p2 = Point(item.Layer, item.X2, item.Y2);
    // Left-bottom and right-top.
    const int x1 = std::min(p1.X, p2.X), x2 = std::max(p1.X, p2.X);
    const int y1 = std::max(p1.Y, p2.Y), y2 = std::min(p1.Y, p2.Y);
    if (x1 == x2 && y1 == y2) {
      FSurface.SetPixel(x1, y1, f);
      return;
    }
    FSurface.Rectangle(x1, y1, x2, y2);
    const auto color = [&](TColor c) {
      FSurface.Pen().SetColor(c);
      FPenColor = c;
    };
    const auto path = [&](std::initializer_list<TPoint> points) {
      auto it = points.begin();
      FSurface.MoveTo(it->X, it->Y);
      for (++it; it != points.end(); ++it) FSurface.LineTo(it->X, it->Y);
    };
    const auto continueTo = [&](std::initializer_list<TPoint> points) {
      for (const TPoint& p : points) FSurface.LineTo(p.X, p.Y);
    };
    const auto bevel = [&](TColor first, TColor second) {
      color(first);
      path({{x1, y1}, {x1, y2}, {x2, y2}});
      color(second);
      continueTo({{x2, y1}, {x1, y1}});
    };
    const auto rings = [&](TColor first, TColor second) {
      color(first);
      const int x1in = MovedBy(x1, 1), y2in = MovedBy(y2, 1);
      path({{x1in, y1}, {x1in, y2in}, {x2, y2in}, {x2, y1}, {x1in, y1}});
      color(second);
      const int x2in = MovedBy(x2, -1), y1in = MovedBy(y1, -1);
      path({{x1, y1in}, {x1, y2}, {x2in, y2}, {x2in, y1in}, {x1, y1in}});
    };
    switch (item.FrameStyle) {
      case fsLowered: bevel(item.DarkColor, item.LightColor); break;
      case fsRaised: bevel(item.LightColor, item.DarkColor); break;
      case fsEmbossed: rings(item.DarkColor, item.LightColor); break;
      case fsEngraved: rings(item.LightColor, item.DarkColor); break;
      default: break;
    }
  }

  void Bar3D(const TDrawItem& item, TColor c, TColor f) {
    RequestPen(c, item.PenStyle);
    RequestBrush(f);
    const TPoint p1 = Point(item.Layer, item.X1, item.Y1);
    const TPoint p2 = Point(item.Layer, item.X2, item.Y2);
    int x1 = std::min(p1.X, p2.X), x2 = std::max(p1.X, p2.X);
    int y1 = std::min(p1.Y, p2.Y), y2 = std::max(p1.Y, p2.Y);
    const double a = item.Size * Pi / 180;
    const int dx = TCustomPlotix::ToPixel(std::cos(a) * item.Depth);
    const int dy = -TCustomPlotix::ToPixel(std::sin(a) * item.Depth);
    if (item.Size > 90) std::swap(x1, x2);
    const auto at = MovedBy;
    const TPoint top[] = {{x1, y1}, {at(x1, dx), at(y1, dy)}, {at(x2, dx), at(y1, dy)}, {x2, y1}};
    FSurface.Polygon(top);
    const TPoint side[] = {{at(x2, dx), at(y1, dy)}, {x2, y1}, {x2, y2}, {at(x2, dx), at(y2, dy)}};
    FSurface.Polygon(side);
    int& right = x1 >= x2 ? x1 : x2;
    right = MovedBy(right, 1);
    FSurface.Rectangle(x1, y1, x2, MovedBy(y2, 1));
  }

  void Text(const TDrawItem& item, TColor c) {
    TFont& font = FSurface.Font();
    if (!FFontColorSet || c != FFontColor) {
      font.SetColor(c);
      FFontColor = c;
      FFontColorSet = true;
    }
    font.SetStyle(FChart.FTextFontStyle);
    font.SetSize(item.Size);
    RequestBrush(FChart.FTextBkColor);
    FSurface.Brush().SetStyle(FChart.FTextBkStyle == tbClear ? bsClear : bsSolid);
    TPoint p;
    if (item.Kind == ikTextRel) {
      int px, py;
      FChart.LayerToPixel(item.Layer, item.X1, item.Y1, px, py);
      p = Place(Limit(px + static_cast<long long>(TCustomPlotix::ToPixel(item.X2))),
                Limit(py + static_cast<long long>(TCustomPlotix::ToPixel(item.Y2))));
    } else {
      p = Point(item.Layer, item.X1, item.Y1);
    }
    const std::string_view text = item.Text();
    const int w = FSurface.TextWidth(text);
    const int h = FSurface.TextHeight(text);
    int shift = 0;
    if (item.SubStyle == taRightJustify) shift = w;
    if (item.SubStyle == taCenter) shift = w / 2;
    FSurface.TextOut(MovedBy(p.X, -shift), MovedBy(p.Y, -(h / 2)), text);
  }

  void Arrow(const TDrawItem& item, TColor c, TColor f) {
    RequestPen(c, item.PenStyle);
    RequestBrush(f);
    FSurface.Brush().SetStyle(item.Transparent ? bsClear : bsSolid);
    const TPoint p1 = Point(item.Layer, item.X1, item.Y1);
    const TPoint p2 = Point(item.Layer, item.X2, item.Y2);
    if (p1 == p2) {
      FSurface.SetPixel(p1.X, p1.Y, c);
      return;
    }
    FSurface.MoveTo(p1.X, p1.Y);
    FSurface.LineTo(p2.X, p2.Y);
    if (item.Size <= 0) return;
    const double ddx = static_cast<double>(p2.X) - p1.X;
    const double ddy = static_cast<double>(p2.Y) - p1.Y;
    double phi;
    if (p1.X == p2.X)
      phi = ddy > 0 ? Pi : 2 * Pi;
    else
      phi = std::atan(ddy / ddx) + (p2.X < p1.X ? 3 * Pi / 2 : Pi / 2);
    const double length = item.Size;
    const auto barb = [&](double b) {
      return TPoint{ClampToInt(p2.X - static_cast<long long>(TCustomPlotix::ToPixel(length * std::sin(b)))),
                    ClampToInt(p2.Y + static_cast<long long>(TCustomPlotix::ToPixel(length * std::cos(b))))};
    };
    const TPoint left = barb(phi + BarbAngle);
    const TPoint right = barb(phi - BarbAngle);
    if (item.Transparent) {
      FSurface.LineTo(left.X, left.Y);
      FSurface.MoveTo(p2.X, p2.Y);
      FSurface.LineTo(right.X, right.Y);
    } else {
      const TPoint head[] = {p2, left, right};
      FSurface.Polygon(head);
    }
  }

  TCustomPlotix& FChart;
  TCanvas& FSurface;
  long long FDx;
  long long FDy;
  bool FMonochrome;
  TPoint FCurrent;
  int FPenWidth = 1;
  TColor FPenColor = clBlack;
  TPenStyle FPenStyle = psSolid;
  TColor FBrushColor = clWhite;
  TColor FFontColor = clBlack;
  bool FFontColorSet = false;
};

void TCustomPlotix::DrawDisplayList(TCanvas& surface, int xOffset, int yOffset, bool monochrome,
                                    int omitGrid) {
  const TPaintGuard guard(*this);
  const int top = ClampToInt(static_cast<long long>(FMarginTop) - yOffset);
  const int left = ClampToInt(static_cast<long long>(FMarginLeft) - xOffset);
  if (FOnBeforeRenderData) {
    const TColor brush = surface.Brush().Color();
    const TColor pen = surface.Pen().Color();
    FOnBeforeRenderData(this, surface, top, left);
    surface.Brush().SetColor(brush);
    surface.Pen().SetColor(pen);
  }
  if (FGridStyle != gsNone && omitGrid == 0) DrawGrid(surface, xOffset, yOffset);
  PrepareLegend(surface, xOffset, yOffset);
  DrawSeries(surface, xOffset, yOffset, monochrome);
  ChooseLegendCorner(surface, xOffset, yOffset);

  TDisplayListPass pass(*this, surface, xOffset, yOffset, monochrome);
  pass.Begin(xOffset, yOffset);
  const TItemList& items = Items();
  const std::span<const TItemPoint> points = items.Points();
  const std::span<const std::uint32_t> looks = items.LookIndices();
  for (std::size_t first = 0, end; first < points.size(); first = end) {
    // A run of items with one look.
    const std::uint32_t look = looks[first];
    for (end = first + 1; end < points.size() && looks[end] == look;) ++end;
    const TDrawItem& item = items.Look(look);
    if (FClassVisible[item.ItemClass] && FLayerVisible[std::clamp(item.Layer, 1, LayerCount) - 1])
      pass.DrawRun(item, points.subspan(first, end - first));
  }
  pass.Flush();
  surface.Pen().SetWidth(1);
  DrawLegend(surface, xOffset, yOffset, monochrome);

  DrawTextLabels(surface, xOffset, yOffset);
  if (FOnDataRendered) FOnDataRendered(this, surface, top, left);

  surface.Pen().SetColor(FChartFrameColor);
  surface.Pen().SetStyle(psSolid);
  const int right = ClampToInt(static_cast<long long>(xOffset) + ChartRight() - ChartLeft());
  const int bottom = ClampToInt(static_cast<long long>(yOffset) + ChartBottom() - ChartTop());
  surface.MoveTo(xOffset, yOffset);
  surface.LineTo(right, yOffset);
  surface.LineTo(right, bottom);
  surface.LineTo(xOffset, bottom);
  surface.LineTo(xOffset, yOffset);
}

// ---- Adding items ----

const TItemList& TCustomPlotix::Items() const { return FUseDataOf ? FUseDataOf->FItems : FItems; }

TDrawItem TCustomPlotix::NewItem(TItemKind kind, int layer) const {
  TDrawItem item;
  item.Kind = kind;
  item.Layer = std::clamp(layer, 1, LayerCount);
  item.Color = FDataColor;
  item.FillColor = FFillColor;
  item.PenStyle = FPenStyle;
  item.PenWidth = std::max<int>(FLineWidth, 1);
  item.ItemClass = FClassDefault;
  item.SubStyle = static_cast<std::uint8_t>(FTextAlignment);
  return item;
}

void TCustomPlotix::AddItem(TDrawItem item) {
  item.Layer = std::clamp(item.Layer, 1, LayerCount);
  item.PenWidth = std::max(item.PenWidth, 1);
  TCustomPlotix& owner = DataOwner();
  owner.FItems.Append(item, FAllocSize);
  ItemsChanged();
}

void TCustomPlotix::AddMark(int layer, double x, double y, std::uint8_t style) {
  TDrawItem item = At(NewItem(ikMark, layer), x, y);
  item.SubStyle = style;
  AddItem(item);
}

void TCustomPlotix::AddLine(int layer, double x1, double y1, double x2, double y2) {
  AddItem(Span(NewItem(ikLine, layer), x1, y1, x2, y2));
}

void TCustomPlotix::AddMoveTo(int layer, double x, double y) {
  AddItem(At(NewItem(ikMoveTo, layer), x, y));
}

void TCustomPlotix::AddLineTo(int layer, double x, double y) {
  AddItem(At(NewItem(ikLineTo, layer), x, y));
}

void TCustomPlotix::AddMoveRel(int layer, int dx, int dy) {
  AddItem(At(NewItem(ikMoveRel, layer), dx, dy));
}

void TCustomPlotix::AddLineRel(int layer, int dx, int dy) {
  AddItem(At(NewItem(ikLineRel, layer), dx, dy));
}

void TCustomPlotix::AddRect(int layer, double x1, double y1, double x2, double y2,
                            bool transparent) {
  TDrawItem item = Span(NewItem(ikRect, layer), x1, y1, x2, y2);
  item.Transparent = transparent;
  AddItem(item);
}

void TCustomPlotix::AddRectPix(int layer, double x, double y, int halfWidth, int halfHeight,
                               bool transparent) {
  TDrawItem item = Span(NewItem(ikRectPix, layer), x, y, halfWidth, halfHeight);
  item.Transparent = transparent;
  AddItem(item);
}

void TCustomPlotix::AddRect3D(int layer, double x1, double y1, double x2, double y2,
                              TFrameStyle frame, TColor dark, TColor light) {
  TDrawItem item = Span(NewItem(ikRect3D, layer), x1, y1, x2, y2);
  item.FrameStyle = frame;
  item.DarkColor = dark;
  item.LightColor = light;
  AddItem(item);
}

void TCustomPlotix::AddBar3D(int layer, double x1, double y1, double x2, double y2, int angle,
                             int depth) {
  TDrawItem item = Span(NewItem(ikBar3D, layer), x1, y1, x2, y2);
  item.Size = angle;
  item.Depth = depth;
  AddItem(item);
}

void TCustomPlotix::AddEllipse(int layer, double x, double y, double rx, double ry,
                               bool transparent) {
  TDrawItem item = Span(NewItem(ikEllipse, layer), x, y, rx, ry);
  item.Transparent = transparent;
  AddItem(item);
}

void TCustomPlotix::AddArrow(int layer, double x1, double y1, double x2, double y2,
                             int headLength, bool transparent) {
  TDrawItem item = Span(NewItem(ikArrow, layer), x1, y1, x2, y2);
  item.Size = headLength;
  item.Transparent = transparent;
  AddItem(item);
}

void TCustomPlotix::AddText(int layer, double x, double y, std::string_view text, int size) {
  TDrawItem item = At(NewItem(ikText, layer), x, y);
  item.Size = size;
  item.SetText(text);
  AddItem(item);
}

void TCustomPlotix::AddTextRel(int layer, double x, double y, int dx, int dy,
                               std::string_view text, int size) {
  TDrawItem item = Span(NewItem(ikTextRel, layer), x, y, dx, dy);
  item.Size = size;
  item.SetText(text);
  AddItem(item);
}

void TCustomPlotix::ClearItems() {
  DataOwner().FItems.Clear();
  ItemsChanged();
}

void TCustomPlotix::BeginUpdate() { ++FUpdateDepth; }

void TCustomPlotix::EndUpdate() {
  if (FUpdateDepth == 0 || --FUpdateDepth > 0) return;
  const bool items = std::exchange(FItemsChangedInUpdate, false);
  const bool series = std::exchange(FSeriesChangedInUpdate, false);
  // Repainting the items repaints this chart as well.
  if (items)
    ItemsChanged();
  else if (series)
    AutoRepaint();
}

// The bracket belongs to the chart that opened it, so a user that leaves or
// goes mid-bracket never holds back its owner's repaints.
void TCustomPlotix::ItemsChanged() {
  if (FUpdateDepth > 0) {
    FItemsChangedInUpdate = true;
    return;
  }
  TCustomPlotix& owner = DataOwner();
  owner.AutoRepaint();
  for (int i = 0; i < owner.FDataUserCount; ++i) owner.FDataUsers[i]->AutoRepaint();
}

void TCustomPlotix::SetClassVisible(std::uint8_t itemClass, bool value) {
  FClassVisible[itemClass] = value;
  AutoRepaint();
}

void TCustomPlotix::SetLayerVisible(int layer, bool value) {
  if (!IsLayer(layer)) return;
  FLayerVisible[layer - 1] = value;
  AutoRepaint();
}

// ---- Sharing ----

void TCustomPlotix::SetUseDataOf(TCustomPlotix* value) {
  if (value == this) {
    ShowMessage("Plotix: Cannot share data with myself");
    return;
  }
  if (FDataUserCount > 0) {
    ShowMessage("Plotix: Cannot use foreign data. Other Plotixs are using my own data.");
    return;
  }
  if (value == FUseDataOf) return;
  if (!value) {
    // The chart keeps showing what it showed, now as its own items.
    FItems = FUseDataOf->FItems;
    FUseDataOf->RemoveDataUser(this);
    FUseDataOf = nullptr;
    SubObjectChanged(this);
    return;
  }
  if (value->FUseDataOf) value = value->FUseDataOf;
  const bool full = value->FDataUserCount == static_cast<int>(value->FDataUsers.size());
  // Naming a user of the chart already used joins that chart anew; when its
  // slots are full, this chart holds one of them, so there is nothing to refuse.
  if (value == FUseDataOf && full) return;
  if (full) {
    ShowMessage("Plotix: Max. number of data shares exceeded");
    return;
  }
  if (FUseDataOf) FUseDataOf->RemoveDataUser(this);
  FUseDataOf = value;
  if (FItemsBeforeSharing && !*FItemsBeforeSharing) *FItemsBeforeSharing = std::move(FItems);
  FItems = TItemList();
  value->FDataUsers[value->FDataUserCount++] = this;
  SubObjectChanged(this);
}

void TCustomPlotix::RemoveDataUser(TCustomPlotix* user) {
  const auto used = FDataUsers.begin() + FDataUserCount;
  const auto it = std::find(FDataUsers.begin(), used, user);
  if (it == used) return;
  std::move(it + 1, used, it);
  FDataUsers[--FDataUserCount] = nullptr;
}

}  // namespace plotix
