// ReduceSeries against drawing every sample: the canvas must paint the same
// pixels in the reduced columns, whatever the data and the axes.

#include "chart/series/SeriesReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "../TestOutput.h"

using namespace plotix;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr int Width = 320;
constexpr int Height = 200;

// The transform that puts lo..hi on the pixels `from`..`to`, as the chart builds it.
TAxisTransform AxisOnto(double lo, double hi, bool logarithmic, int from, int to) {
  const long double a = logarithmic ? std::log(static_cast<long double>(lo)) : lo;
  const long double b = logarithmic ? std::log(static_cast<long double>(hi)) : hi;
  const long double k = (to - from) / (b - a);
  return {k, from - k * a, logarithmic};
}

// The pixel of one value the way the chart maps a display-list point; false
// for what cannot be shown.
bool ToPixel(const TAxisTransform& t, double v, int& pixel) {
  if (!std::isfinite(v) || (t.Logarithmic && v <= 1e-100)) return false;
  const long double f =
      t.Logarithmic ? t.K * std::log(static_cast<long double>(v)) + t.D : t.K * v + t.D;
  pixel = static_cast<int>(std::nearbyint(static_cast<double>(f)));
  return true;
}

// Every sample drawn: MoveTo at the first one after a gap, LineTo to the next.
// Steps hold each value up to the x of the next sample, even when that one is
// a gap, and break there; a gap lends the steps nothing else.
void DrawEverySample(TCanvas& canvas, const std::vector<double>& xs, const std::vector<double>& ys,
                     const TAxisTransform& tx, const TAxisTransform& ty, TReduceShape shape) {
  const std::size_t n = xs.size();
  const std::size_t count = n == 0 ? 0 : shape == rsSteps ? 2 * n - 1 : n;
  bool down = false;
  // A run that stays on one pixel draws no line; it is a dot.
  bool flat = false;
  TPoint first;
  const auto endRun = [&] {
    if (down && flat) canvas.SetPixel(first.X, first.Y, clBlack);
  };
  for (std::size_t v = 0; v < count; ++v) {
    const std::size_t i = shape == rsSteps ? v / 2 : v;
    const double x = xs[shape == rsSteps ? (v + 1) / 2 : v];
    const double y = ys[i];
    int px, py, sx, sy;
    if (!ToPixel(tx, x, px) || !ToPixel(ty, y, py) || !ToPixel(tx, xs[i], sx) ||
        !ToPixel(ty, ys[i], sy)) {
      endRun();
      down = false;
      continue;
    }
    if (down) {
      canvas.LineTo(px, py);
      flat = flat && first == TPoint{px, py};
    } else {
      canvas.MoveTo(px, py);
      first = {px, py};
      flat = true;
    }
    down = true;
  }
  endRun();
}

void DrawPolylines(TCanvas& canvas, const TSeriesPolylines& lines) {
  for (std::size_t r = 0; r < lines.RunStarts.size(); ++r) {
    const std::size_t end =
        r + 1 < lines.RunStarts.size() ? lines.RunStarts[r + 1] : lines.Points.size();
    std::vector<TPoint> run;
    for (std::size_t i = lines.RunStarts[r]; i < end; ++i)
      run.push_back({lines.Points[i].X, lines.Points[i].Y});
    canvas.Polyline(run);
  }
  for (const TPixelPoint& dot : lines.Dots) canvas.SetPixel(dot.X, dot.Y, clBlack);
}

struct TPicture {
  TBitmap Expected{Width, Height};
  TBitmap Actual{Width, Height};
  TSeriesPolylines Lines;
};

// Draws both ways and answers the first pixel that differs in the columns
// columnLow..columnHigh, or an empty string; writes both pictures on a difference.
std::string Compare(const std::string& name, const std::vector<double>& xs,
                    const std::vector<double>& ys, const TAxisTransform& tx,
                    const TAxisTransform& ty, TReduceShape shape, int columnLow = 0,
                    int columnHigh = Width - 1) {
  TSampleColumns samples;
  samples.Assign(xs, ys);
  TPicture p;
  for (TBitmap* b : {&p.Expected, &p.Actual}) {
    b->Canvas().Brush().SetColor(clWhite);
    b->Canvas().FillRect({0, 0, Width, Height});
  }
  DrawEverySample(p.Expected.Canvas(), xs, ys, tx, ty, shape);
  ReduceSeries(samples, tx, ty, shape, columnLow, columnHigh, p.Lines);
  DrawPolylines(p.Actual.Canvas(), p.Lines);
  for (int y = 0; y < Height; ++y)
    for (int x = std::max(columnLow, 0); x <= std::min(columnHigh, Width - 1); ++x)
      if (p.Expected.Canvas().Pixel(x, y) != p.Actual.Canvas().Pixel(x, y)) {
        p.Expected.SaveToPng(TestOutputPath(name + "_expected.png"));
        p.Actual.SaveToPng(TestOutputPath(name + "_reduced.png"));
        return name + ": pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
      }
  // Reduction must reduce: a few points per column, whatever the count.
  if (samples.SortedX() && p.Lines.Points.size() > 8 * Width + 8 * p.Lines.RunStarts.size() + 16)
    return name + ": " + std::to_string(p.Lines.Points.size()) + " points";
  return {};
}

// ---- Data

enum TData { dWalk, dSteep, dFlat, dEqual, dSameX, dNaNX, dUnsorted, dInfinite, dDropout };

struct TSeriesData {
  std::vector<double> X, Y;
};

// Samples in the view 0..1 x -2..2, reaching `reach` view spans beyond it.
TSeriesData Make(TData kind, std::size_t n, double reach, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> step(0, 1);
  TSeriesData d;
  d.X.resize(n);
  d.Y.resize(n);
  // x from -0.25 to 1.25: a quarter of the samples on either side of the view.
  for (std::size_t i = 0; i < n; ++i) d.X[i] = n == 1 ? 0.5 : -0.25 + 1.5 * i / (n - 1.0);
  double walk = 0, lo = 0, hi = 0;
  for (std::size_t i = 0; i < n; ++i) {
    walk += step(rng);
    d.Y[i] = walk;
    lo = std::min(lo, walk);
    hi = std::max(hi, walk);
  }
  const double span = 4 * (1 + reach);
  for (std::size_t i = 0; i < n; ++i) {
    double& y = d.Y[i];
    switch (kind) {
      case dSteep: y = (i % 2 ? 1 : -1) * span / 2 * unit(rng); break;
      case dFlat: y = 0.3 + 0.01 * unit(rng); break;
      case dEqual: y = 1; break;
      default: y = hi > lo ? -span / 2 + span * (y - lo) / (hi - lo) : 0;
    }
    if (kind == dSameX) d.X[i] = std::floor(d.X[i] * 40) / 40;
    if (kind == dUnsorted) d.X[i] = -0.25 + 1.5 * unit(rng);
  }
  // Gaps: single ones and runs.
  for (std::size_t g = 0; g < n / 500 + (n > 3 ? 1 : 0); ++g) {
    const std::size_t at = rng() % n, length = g % 3 == 0 ? 1 + rng() % 40 : 1;
    for (std::size_t i = at; i < std::min(n, at + length); ++i) {
      if (kind == dNaNX && g % 2 == 0)
        d.X[i] = NaN;
      else if (kind == dInfinite)
        (g % 2 ? d.X[i] : d.Y[i]) = g % 4 < 2 ? Inf : -Inf;
      else
        d.Y[i] = NaN;
    }
  }
  if (kind == dDropout) {
    // A recorder that stopped for a while, then lost its clock for a while.
    for (std::size_t i = n / 3; i < n / 2; ++i) d.Y[i] = NaN;
    for (std::size_t i = 2 * n / 3; i < 3 * n / 4; ++i) d.X[i] = NaN;
  }
  return d;
}

// The same picture on logarithmic axes: exp of the values, with some that a
// logarithmic axis cannot show.
void ToLogarithmic(TSeriesData& d, bool x, bool y, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  for (std::size_t i = 0; i < d.X.size(); ++i) {
    if (x) d.X[i] = std::exp(d.X[i]);
    if (y) d.Y[i] = rng() % 997 == 0 ? (rng() % 2 ? 0.0 : -1.0) : std::exp(d.Y[i]);
  }
}

struct TAxes {
  const char* Name;
  bool XLog, YLog, XReversed, YReversed;
};

constexpr TAxes AxesVariants[] = {
    {"plain", false, false, false, false},
    {"reversed", false, false, true, true},
    {"log", true, true, false, false},
    {"logreversed", false, true, true, true},
};

TAxisTransform XAxis(const TAxes& a) {
  const double lo = a.XLog ? std::exp(0.0) : 0, hi = a.XLog ? std::exp(1.0) : 1;
  return a.XReversed ? AxisOnto(lo, hi, a.XLog, Width - 1, 0)
                     : AxisOnto(lo, hi, a.XLog, 0, Width - 1);
}
TAxisTransform YAxis(const TAxes& a) {
  const double lo = a.YLog ? std::exp(-2.0) : -2, hi = a.YLog ? std::exp(2.0) : 2;
  return a.YReversed ? AxisOnto(lo, hi, a.YLog, 0, Height - 1)
                     : AxisOnto(lo, hi, a.YLog, Height - 1, 0);
}

struct TDataCase {
  const char* Name;
  TData Kind;
  double Reach;
};

constexpr TDataCase DataCases[] = {
    {"walk", dWalk, 0.5},       {"walkfar", dWalk, 10},     {"steep", dSteep, 10},
    {"flat", dFlat, 0},         {"equal", dEqual, 0},       {"samex", dSameX, 2},
    {"nanx", dNaNX, 1},         {"unsorted", dUnsorted, 1}, {"infinite", dInfinite, 1},
    {"dropout", dDropout, 1},
};

TEST(SeriesReduction, SamePixelsAsEverySample) {
  std::uint64_t seed = 1;
  for (const TDataCase& dc : DataCases)
    for (const std::size_t n : {1, 2, 3, 70, 1000, 20000, 100000})
      for (const TAxes& axes : AxesVariants)
        for (const TReduceShape shape : {rsLine, rsSteps}) {
          if (dc.Kind == dUnsorted && n > 20000) continue;  // unreadable, and slow to draw
          TSeriesData d = Make(dc.Kind, n, dc.Reach, ++seed);
          ToLogarithmic(d, axes.XLog, axes.YLog, seed);
          const std::string name = std::string(dc.Name) + "_" + std::to_string(n) + "_" +
                                   axes.Name + (shape == rsSteps ? "_steps" : "_line");
          EXPECT_EQ(Compare(name, d.X, d.Y, XAxis(axes), YAxis(axes), shape), "");
        }
}

TEST(SeriesReduction, MillionSampleWalks) {
  for (const TAxes& axes : {AxesVariants[0], AxesVariants[3]})
    for (const TReduceShape shape : {rsLine, rsSteps}) {
      TSeriesData d = Make(axes.XReversed ? dDropout : dWalk, 1000000, 10, 77);
      ToLogarithmic(d, axes.XLog, axes.YLog, 78);
      EXPECT_EQ(Compare(std::string("million_") + axes.Name, d.X, d.Y, XAxis(axes), YAxis(axes),
                        shape),
                "");
    }
}

// A part of the columns, as when the chart area starts right of the control's edge.
TEST(SeriesReduction, OnlyTheAskedColumnsCount) {
  for (const TData kind : {dWalk, dUnsorted, dSameX}) {
    const TSeriesData d = Make(kind, 50000, 3, 5 + kind);
    for (const TAxes& axes : {AxesVariants[0], AxesVariants[1]})
      for (const auto [lo, hi] : {std::pair{60, 200}, {0, 0}, {319, 319}, {-50, 10}})
        EXPECT_EQ(Compare("columns_" + std::to_string(lo) + "_" + std::to_string(kind), d.X, d.Y,
                          XAxis(axes), YAxis(axes), rsLine, lo, hi),
                  "");
  }
}

// Patterns in one column where a rule of first, minimum, maximum and last
// sample alone would get the last pixel wrong. The last pixel shows only where
// no segment leaves the column: at the end of a run.
TEST(SeriesReduction, LastPixelOfAColumn) {
  const std::vector<std::vector<double>> columns = {
      {5, 3, 4, 3}, {5, 3, 3, 3}, {3, 5, 3, 3}, {4, 3, 5, 3, 3}, {3, 3, 3},
      {3, 5, 4, 5}, {1, 9, 5},    {5, 5, 9, 1}, {2, 8, 2, 8, 2}, {7}};
  const TAxisTransform tx{1, 0, false}, ty{1, 0, false};
  int at = 0;
  for (const auto& rows : columns) {
    // In a short column and in one long enough for the index (the samples
    // repeated), alone and entered by a horizontal segment from column 0.
    for (const std::size_t repeat : {std::size_t{1}, std::size_t{300}})
      for (const bool entered : {false, true}) {
        std::vector<double> xs, ys;
        if (entered) {
          xs.push_back(0);
          ys.push_back(rows[0] * 10);
        }
        for (double r : rows)
          for (std::size_t k = 0; k < repeat; ++k) {
            xs.push_back(10);
            ys.push_back(r * 10);
          }
        xs.push_back(NaN);
        ys.push_back(0);
        EXPECT_EQ(Compare("column_" + std::to_string(at) + "_" + std::to_string(repeat) +
                              (entered ? "_entered" : ""),
                          xs, ys, tx, ty, rsLine),
                  "");
      }
    ++at;
  }
}

TEST(SeriesReduction, FarValuesDrawTheTrueLine) {
  // y = x in values through the view 0..1: from a million views below-left to
  // a million above-right, then from inside the view to 1e300.
  const std::vector<double> xs{-1e6, 1e6, 0, 1e300}, ys{-1e6, 1e6, 0, 1e300};
  const TAxisTransform tx = AxisOnto(0, 1, false, 0, Width - 1);
  const TAxisTransform ty = AxisOnto(0, 1, false, Height - 1, 0);
  TSampleColumns samples;
  samples.Assign(xs, ys);
  TPicture p;
  ReduceSeries(samples, tx, ty, rsLine, 0, Width - 1, p.Lines);
  DrawPolylines(p.Actual.Canvas(), p.Lines);
  int drawn = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (p.Actual.Canvas().Pixel(x, y) == clBlack) {
        ++drawn;
        // On the line y = (Height - 1) - x (Height - 1) / (Width - 1).
        const double expected = (Height - 1) - x * (Height - 1.0) / (Width - 1);
        EXPECT_LE(std::abs(y - expected), 1.0) << x << "," << y;
      }
  EXPECT_GE(drawn, Width - 2);

  // Extremes and infinities anywhere: every coordinate stays near the box.
  std::vector<double> wx, wy;
  for (const double v : {1e308, -1e308, Inf, -Inf, NaN, 0.5, 1e-308, -1e300, 1e200}) {
    for (const double w : {1e308, -1e308, 0.25, Inf, NaN}) {
      wx.push_back(v);
      wy.push_back(w);
      wx.push_back(w);
      wy.push_back(v);
    }
  }
  for (const bool sorted : {false, true}) {
    if (sorted) std::sort(wx.begin(), wx.end(), [](double a, double b) { return a < b; });
    samples.Assign(wx, wy);
    for (const TReduceShape shape : {rsLine, rsSteps}) {
      ReduceSeries(samples, tx, ty, shape, 0, Width - 1, p.Lines);
      for (const TPixelPoint& pt : p.Lines.Points) {
        EXPECT_LE(std::abs(static_cast<double>(pt.X)), 1 << 25);
        EXPECT_LE(std::abs(static_cast<double>(pt.Y)), 1 << 25);
      }
      DrawPolylines(p.Actual.Canvas(), p.Lines);
    }
  }
}

// A position is rounded as nearbyint rounds in the rounding mode in force,
// on both sides of zero.
TEST(SeriesReduction, PixelsRoundInTheCurrentRoundingMode) {
  const TAxisTransform t{1, 0, false};
  for (const int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    std::vector<double> got, expected;
    for (const double v : {-2.5, -2.25, -0.75, 0.25, 2.5, 3.75}) {
      const volatile double opaque = v;  // rounded now, not when compiled
      got.push_back(MapToPixel(t, v));
      expected.push_back(std::nearbyint(opaque));
    }
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(got, expected) << mode;
  }
}

TEST(SeriesReduction, NothingToDraw) {
  TSampleColumns samples;
  TSeriesPolylines lines;
  lines.Points.push_back({1, 1});
  const TAxisTransform t{100, 0, false};
  ReduceSeries(samples, t, t, rsLine, 0, 99, lines);
  EXPECT_TRUE(lines.Points.empty() && lines.RunStarts.empty());
  const std::vector<double> nan(1000, NaN), ones(1000, 0.5);
  samples.Assign(nan, ones);
  ReduceSeries(samples, t, t, rsSteps, 0, 99, lines);
  EXPECT_TRUE(lines.Points.empty());
  samples.Assign(ones, nan);
  ReduceSeries(samples, t, t, rsLine, 0, 99, lines);
  EXPECT_TRUE(lines.Points.empty());
  // A single sample is a run of one point, for its mark, and a dot.
  samples.Assign(std::vector<double>{0.25}, std::vector<double>{0.5});
  ReduceSeries(samples, t, t, rsLine, 0, 99, lines);
  ASSERT_EQ(lines.Points.size(), 1u);
  EXPECT_EQ(lines.Points[0], (TPixelPoint{25, 50}));
  EXPECT_EQ(lines.Dots, std::vector<TPixelPoint>{lines.Points[0]});
  // Outside the columns it is no dot; outside the rows it is nothing.
  ReduceSeries(samples, t, t, rsLine, 30, 99, lines);
  EXPECT_TRUE(lines.Dots.empty());
  ReduceSeries(samples, t, t, rsLine, 0, 99, lines, nullptr, {60, 90});
  EXPECT_TRUE(lines.Points.empty() && lines.Dots.empty());
  // Columns the wrong way round, and a transform that maps everything to one pixel.
  ReduceSeries(samples, t, t, rsLine, 99, 0, lines);
  EXPECT_TRUE(lines.Points.empty());
  const TAxisTransform flat{0, 7, false};
  samples.Assign(ones, ones);
  ReduceSeries(samples, flat, flat, rsLine, 0, 99, lines);
  for (const TPixelPoint& pt : lines.Points) EXPECT_EQ(pt, (TPixelPoint{7, 7}));
}

}  // namespace

// What a memo keeps between reductions never changes one: the view panned by
// whole and part pixels and zoomed, the samples grown and replaced.
TEST(SeriesReduction, AMemoChangesNothing) {
  for (const TData kind : {dWalk, dFlat, dDropout})
    for (const TAxes& axes : AxesVariants)
      for (const TReduceShape shape : {rsLine, rsSteps}) {
        TSeriesData d = Make(kind, 200000, 1, 40 + kind);
        ToLogarithmic(d, axes.XLog, axes.YLog, 41);
        TSampleColumns samples;
        samples.Assign(d.X, d.Y);
        TReductionMemo memo;
        TSeriesPolylines fresh, remembered;
        TAxisTransform tx = XAxis(axes), ty = YAxis(axes);
        const std::string name = std::to_string(kind) + "_" + axes.Name +
                                 (shape == rsSteps ? "_steps" : "_line");
        auto same = [&](const std::string& step) {
          ReduceSeries(samples, tx, ty, shape, 0, Width - 1, fresh);
          ReduceSeries(samples, tx, ty, shape, 0, Width - 1, remembered, &memo);
          EXPECT_TRUE(fresh.Points == remembered.Points && fresh.RunStarts == remembered.RunStarts)
              << name << " " << step;
        };
        same("first");
        for (const double shift : {1.0, 0.5, 3.0, -2.25, 0.0, 7.0, 1e-9}) {
          tx.D += shift;
          ty.D -= shift / 2;
          same("pan " + std::to_string(shift));
        }
        tx.K *= 1.01L;
        same("zoom");
        const std::vector<double> more(5000, 1.0);
        samples.Append(more, more);
        same("append");
        std::reverse(d.Y.begin(), d.Y.end());
        samples.Assign(d.X, d.Y);
        same("replace");
      }
}
