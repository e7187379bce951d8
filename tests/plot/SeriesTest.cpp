// Data series on the chart: drawn exactly as the display list draws the same
// samples, fitted to their layer, samples filled on another thread, steps,
// marks and the legend, repaints, and input that must neither crash nor leave
// the chart area.

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CountingPlotix.h"
#include "PaintHelpers.h"
#include "chart/plot/SeriesMark.h"
#include "platform/DateTime.h"

using namespace plotix;

namespace {

// Puts samples into a real chart and judges the outcome by what can be read back: pixels, axis
// ranges and paint counts. Much of the drawing is checked without stored reference pictures: a
// twin chart with the same settings gets the same samples by another route, and the two chart-area
// bitmaps must match bit for bit. Two blank pictures would match as well, so a count of coloured
// pixels backs up such comparisons. Many checks read the bitmap without calling Paint, relying on
// the repaint that a change to the chart triggers. NaN serves throughout as the gap in a line.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Writes the picture as PNG when the test has failed by the time the guard goes.
class SaveOnFailure {
 public:
  SaveOnFailure(const TBitmap& picture, std::string name)
      : FPicture(picture), FName(std::move(name)) {}
  // The bitmap is held by reference and read only here, so the guard must be declared after the
  // chart that owns it. It may be set up before anything is drawn: the file shows the picture as
  // it stands when the scope ends.
  ~SaveOnFailure() {
    // HasFailure covers the whole running test up to now, so a failure from before the guard was
    // created also causes the picture to be written.
    if (!::testing::Test::HasFailure()) return;
    const std::string path = OutputPath(FName + ".png");
    if (FPicture.SaveToPng(path)) std::cerr << "picture written to " << path << "\n";
  }

 private:
  const TBitmap& FPicture;
  std::string FName;
};

// Row by row: a chart area shows part of the control's picture, whose rows
// lie further apart than its own width.
bool SameBits(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.Width(), b.ScanLine(y))) return false;
  return true;
}

// Samples over x in [x0, x1]: a random walk on a wave through the visible
// range 0..1, with spikes up to `spike` ranges away and a gap (NaN) about
// every `gapEvery` samples.
void RandomWalk(std::size_t n, double x0, double x1, double spike, std::size_t gapEvery,
                std::vector<double>& x, std::vector<double>& y) {
  // The seed is the sample count, so the same n gives the same walk on every run, and a failing
  // case can be repeated.
  std::mt19937 random(static_cast<unsigned>(n));
  // The step shrinks with the square root of n, so the walk strays about equally far whatever its
  // length. For n = 200000 a step is about 0.0011, and 200000 of them add up to a deviation of
  // about 0.5.
  std::normal_distribution<double> step(0, 0.5 / std::sqrt(static_cast<double>(n) + 1));
  std::uniform_int_distribution<std::size_t> gap(0, gapEvery);
  std::uniform_real_distribution<double> spikes(-spike, spike);
  double walk = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A single sample is placed at x0 directly, since the general formula would divide zero by n -
    // 1 = 0 and turn its x into NaN.
    const double t =
        n == 1 ? x0 : x0 + (x1 - x0) * static_cast<double>(i) / static_cast<double>(n - 1);
    x.push_back(t);
    walk += step(random);
    const double v = 0.5 + 0.3 * std::sin(20 * t) + walk;
    // The gap draw includes both ends, so a gapEvery of 20 gives a gap for one sample in 21 on
    // average. Spikes come at the fixed indices 5, 1002, 1999 and so on, so walks of one or two
    // samples have none, and a gap at such an index wins over the spike.
    y.push_back(gap(random) == 0 ? NaN : i % 997 == 5 ? v + spikes(random) : v);
  }
}

struct TIdentityCase {
  const char* Name;
  std::function<void(std::vector<double>& x, std::vector<double>& y)> Make;
  // The fields from here on have defaults so that a case can stop early. Values are given by
  // position: "false, false, 4" after the lambda sets LineWidth, and a fourth value sets Steps.
  bool Reversed = false;
  bool LogY = false;
  int LineWidth = 1;
  bool Steps = false;
};

// ---- Pixel identity with the display list ----

// Solid pens, 1 pixel wide above all (and wider ones, whose strokes follow the
// same path), draw the pixels every sample drawn through the display list draws.
TEST(SeriesPicture, SolidLineIsPixelIdenticalToTheDisplayList) {
  const std::vector<TIdentityCase> cases = {
      {"one sample", [](auto& x, auto& y) { RandomWalk(1, 0.5, 0.5, 1, 1000, x, y); }},
      {"two samples", [](auto& x, auto& y) { RandomWalk(2, 0.1, 0.9, 1, 1000, x, y); }},
      {"sparse walk with gaps", [](auto& x, auto& y) { RandomWalk(150, -0.2, 1.2, 2, 20, x, y); }},
      {"dense walk ten ranges out",
       [](auto& x, auto& y) { RandomWalk(200000, -10, 11, 10, 5000, x, y); }},
      {"reversed axes", [](auto& x, auto& y) { RandomWalk(5000, -1, 2, 3, 300, x, y); }, true},
      {"logarithmic y with non-positive samples",
       [](auto& x, auto& y) {
         RandomWalk(20000, -0.5, 1.5, 3, 2000, x, y);
         for (std::size_t i = 0; i < y.size(); ++i)
           y[i] = i % 997 == 0 ? -1.0 : std::exp((y[i] - 0.5) * 4);
       },
       false, true},
      {"steep and flat",
       [](auto& x, auto& y) {
         for (int i = 0; i < 4000; ++i) {
           x.push_back(i / 4000.0);
           y.push_back(i < 2000 ? 0.25 : (i / 7) % 2 ? 5.0 : -4.0);
         }
       }},
      {"wide pen over a dense walk",
       [](auto& x, auto& y) { RandomWalk(50000, -1, 2, 4, 3000, x, y); }, false, false, 4},
      {"steps over a dense walk", [](auto& x, auto& y) { RandomWalk(50000, -1, 2, 4, 3000, x, y); },
       false, false, 1, true},
      // Sparse enough to see where a step before a gap ends.
      {"sparse steps with gaps in x and y",
       [](auto& x, auto& y) {
         RandomWalk(150, -0.2, 1.2, 2, 12, x, y);
         for (std::size_t i = 7; i < x.size(); i += 11) x[i] = NaN;
       },
       false, false, 1, true},
      {"unsorted x",
       [](auto& x, auto& y) {
         std::mt19937 random(7);
         std::uniform_real_distribution<double> u(-1, 2);
         for (int i = 0; i < 3000; ++i) {
           x.push_back(u(random));
           y.push_back(i % 250 == 0 ? NaN : u(random));
         }
       }},
  };
  for (const TIdentityCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<double> x, y;
    c.Make(x, y);
    TPaintPlotix series, list;
    for (TPaintPlotix* chart : {&series, &list}) {
      chart->Start();
      chart->SetDataColor(clRed);
      chart->SetLineWidth(static_cast<std::uint8_t>(c.LineWidth));
      if (c.Reversed) chart->SetLayerRanges(1, 1, 1, 0, 0);
      if (c.LogY) {
        chart->SetLayerRanges(1, 0, 0.1, 1, 10);
        chart->Scale1Y()->SetLogarithmic(true);
      }
    }
    TDataSeries& s = series.AddSeries();
    s.SetLineWidth(c.LineWidth);
    if (c.Steps) s.SetKind(skSteps);
    s.SetData(x, y);
    list.BeginUpdate();
    // A run of samples on one pixel draws no line: the series shows a dot there.
    int runPixels = 0;
    TPoint runPixel;
    const auto endRun = [&](std::size_t i) {
      if (runPixels == 0) return;
      ASSERT_EQ(c.LineWidth, 1) << "a dot of a wide pen at " << i;
      list.AddMark(1, x[i - 1], y[i - 1], 0);
    };
    bool gap = true;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || (c.LogY && y[i] <= 1e-100)) {
        // Steps hold the value before a gap up to the gap's x, if it has one.
        if (c.Steps && !gap && std::isfinite(x[i])) {
          list.AddLineTo(1, x[i], y[i - 1]);
          TPoint p;
          list.LayerToPixel(1, x[i], y[i - 1], p.X, p.Y);
          if (!(p.X == runPixel.X && p.Y == runPixel.Y)) runPixels = 0;
        }
        endRun(i);
        runPixels = 0;
        gap = true;
        continue;
      }
      TPoint p;
      list.LayerToPixel(1, x[i], y[i], p.X, p.Y);
      if (gap) {
        runPixel = p;
        runPixels = 1;
      } else if (runPixels == 1 && !(p.X == runPixel.X && p.Y == runPixel.Y)) {
        runPixels = 0;
      }
      // Steps hold the value until the next sample.
      if (gap)
        list.AddMoveTo(1, x[i], y[i]);
      else if (c.Steps)
        list.AddLineTo(1, x[i], y[i - 1]);
      if (!gap) list.AddLineTo(1, x[i], y[i]);
      gap = false;
    }
    endRun(x.size());
    list.EndUpdate();
    series.Paint();
    list.Paint();
    const bool same = SameBits(series.ChartAreaBitmap(), list.ChartAreaBitmap());
    EXPECT_TRUE(same);
    if (!same) {
      series.ChartAreaBitmap().SaveToPng(OutputPath(std::string("series-") + c.Name + ".png"));
      list.ChartAreaBitmap().SaveToPng(OutputPath(std::string("list-") + c.Name + ".png"));
    }
    if (x.size() > 1) EXPECT_GT(CountPixels(series.ChartAreaBitmap(), clRed), 0);
  }
}

// Marks are drawn once per pixel position, for the samples that reach the
// chart area only, which looks exactly like a mark at every sample.
TEST(SeriesPicture, MarksLookLikeAMarkAtEverySample) {
  std::vector<double> sortedX, sortedY;
  RandomWalk(30000, -3, 4, 5, 400, sortedX, sortedY);
  // RandomWalk puts gaps only into y, so these add samples whose x is missing while their y may be
  // valid.
  for (std::size_t i = 0; i < sortedX.size(); i += 301) sortedX[i] = NaN;
  // Reading the sorted samples backwards gives a descending x with the same points, gaps included.
  std::vector<double> unsortedX(sortedX.rbegin(), sortedX.rend()),
      unsortedY(sortedY.rbegin(), sortedY.rend());
  const struct {
    const char* Name;
    const std::vector<double>& X;
    const std::vector<double>& Y;
    std::uint8_t Style;
  } cases[] = {{"sorted x with gaps", sortedX, sortedY, 3},
               {"unsorted x", unsortedX, unsortedY, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPaintPlotix series, list;
    for (TPaintPlotix* chart : {&series, &list}) {
      chart->Start();
      chart->SetDataColor(clBlue);
    }
    TDataSeries& marks = series.AddSeries();
    marks.SetKind(skMarks);
    marks.SetMarkStyle(c.Style);
    marks.SetData(c.X, c.Y);
    list.BeginUpdate();
    for (std::size_t i = 0; i < c.X.size(); ++i)
      if (std::isfinite(c.X[i]) && std::isfinite(c.Y[i])) list.AddMark(1, c.X[i], c.Y[i], c.Style);
    list.EndUpdate();
    // Neither chart is painted explicitly: SetData and EndUpdate have each triggered a repaint by
    // now.
    const bool same = SameBits(series.ChartAreaBitmap(), list.ChartAreaBitmap());
    EXPECT_TRUE(same);
    EXPECT_GT(CountPixels(series.ChartAreaBitmap(), clBlue), 1000);
    if (!same)
      series.ChartAreaBitmap().SaveToPng(OutputPath(std::string("marks-") + c.Name + ".png"));

    // A second series marks the same pixels again, over the first.
    TDataSeries& over = series.AddSeries();
    over.SetKind(skMarks);
    over.SetMarkStyle(c.Style);
    over.SetColor(clRed);
    over.SetData(c.X, c.Y);
    series.Paint();
    // No blue may remain, so the second series has to mark every position the first one did. A
    // record of pixels already marked that carried over from one series to the next would leave
    // blue showing here.
    EXPECT_EQ(CountPixels(series.ChartAreaBitmap(), clBlue), 0);
    EXPECT_GT(CountPixels(series.ChartAreaBitmap(), clRed), 1000);
  }
}

// A mark centred outside the chart area draws the part that reaches into it,
// however far its symbol reaches.
TEST(SeriesPicture, MarksJustOutsideTheChartAreaReachIntoIt) {
  for (int style = 0; style < FirstCharacterMark; ++style) {
    SCOPED_TRACE(style);
    TPaintPlotix series, list;
    for (TPaintPlotix* chart : {&series, &list}) {
      chart->Start();
      chart->SetDataColor(clBlue);
    }
    const int w = series.ChartAreaBitmap().Width(), h = series.ChartAreaBitmap().Height();
    std::vector<double> x, y;
    // Along each edge, 1 to 10 pixels beyond it, far enough apart not to touch.
    for (int d = 1; d <= 10; ++d)
      for (const auto [px, py] : {std::pair{-d, 20 * d}, {w - 1 + d, 20 * d}, {20 * d, -d},
                                  {20 * d, h - 1 + d}}) {
        double lx, ly;
        series.AreaToLayer(px, py, lx, ly);
        x.push_back(lx);
        y.push_back(ly);
      }
    TDataSeries& marks = series.AddSeries();
    marks.SetKind(skMarks);
    marks.SetMarkStyle(static_cast<std::uint8_t>(style));
    marks.SetData(x, y);
    list.BeginUpdate();
    for (std::size_t i = 0; i < x.size(); ++i)
      list.AddMark(1, x[i], y[i], static_cast<std::uint8_t>(style));
    list.EndUpdate();
    SaveOnFailure guard(series.ChartAreaBitmap(), "marks-outside-" + std::to_string(style));
    EXPECT_TRUE(SameBits(series.ChartAreaBitmap(), list.ChartAreaBitmap()));
  }
}

// Beyond the display list's coordinate limit the series still draws the true
// line: every pixel it sets lies on the line between the far samples.
TEST(SeriesPicture, FarSamplesDrawTheTrueLine) {
  TPaintPlotix chart;
  chart.Start();
  // Both samples lie on y = x / 2, so the line enters the visible 0 to 1 range at (0, 0) and
  // leaves it at (1, 0.5), although its ends are hundreds of ranges away.
  const std::vector<double> x = {-300, 400}, y = {-150, 200};
  TDataSeries& series = chart.AddSeries();
  series.SetColor(clRed);
  series.SetData(x, y);
  chart.Paint();
  SaveOnFailure guard(chart.ChartAreaBitmap(), "far-samples");
  // Applies the layer's linear scaling in long double and without rounding, so that the ends of
  // the reference line are exact enough to judge single pixels near its middle.
  const auto pixel = [&](double vx, double vy, long double& px, long double& py) {
    px = chart.KX(1) * vx + chart.DX(1);
    py = chart.KY(1) * vy + chart.DY(1);
  };
  long double x0, y0, x1, y1;
  pixel(x[0], y[0], x0, y0);
  pixel(x[1], y[1], x1, y1);
  // If the ends were not this far out, the test would pass without reaching the case it is meant
  // for, so it stops instead.
  ASSERT_LT(x0, -30000);
  ASSERT_GT(x1, 30000);
  TBitmap& area = chart.ChartAreaBitmap();
  int drawn = 0;
  for (int ay = 1; ay < area.Height() - 1; ++ay)
    for (int ax = 1; ax < area.Width() - 1; ++ax) {
      if (area.Canvas().Pixel(ax, ay) != clRed) continue;
      ++drawn;
      // Bitmap positions count from the corner of the chart area, while KX and DX give positions
      // in the whole control. The margins convert one into the other.
      const long double px = ax + chart.MarginLeft(), py = ay + chart.MarginTop();
      // The distance of a point from a line through two points: the cross product of the two
      // difference vectors divided by the length between the ends.
      const long double distance =
          std::fabs((x1 - x0) * (y0 - py) - (x0 - px) * (y1 - y0)) / std::hypot(x1 - x0, y1 - y0);
      EXPECT_LE(distance, 1.0L) << ax << "," << ay;
    }
  // The distance check passes trivially when nothing is drawn, so a minimum of red pixels is
  // required.
  EXPECT_GT(drawn, 100);
}

// ---- Fitting a layer to its data ----

struct TFitCase {
  const char* Name;
  std::vector<double> X, Y;
  double Margin;
  bool LogX, LogY;
  bool Kept;  // the ranges stay as they were
  // These stay zero when Kept is set. The tolerance is computed from them, so a range that must
  // not change is then compared exactly.
  double XLow = 0, XHigh = 0, YLow = 0, YHigh = 0;
};

TEST(SeriesFit, RangesBecomeTheWidenedExtentOfTheData) {
  const std::vector<TFitCase> cases = {
      {"margin of the span", {0, 10}, {0, 100}, 0.05, false, false, false, -0.5, 10.5, -5, 105},
      {"gaps and infinities ignored",
       {1, NaN, 3, 2},
       {2, 100, 4, Inf},
       0,
       false,
       false,
       false,
       1,
       3,
       2,
       4},
      {"zero span: half the value, 1 around 0",
       {3, 3},
       {0, 0},
       0.05,
       false,
       false,
       false,
       1.5,
       4.5,
       -1,
       1},
      {"negative single value", {-4}, {-4}, 0.1, false, false, false, -6, -2, -6, -2},
      {"NaN margin counts as none", {0, 10}, {0, 1}, NaN, false, false, false, 0, 10, 0, 1},
      {"logarithmic: non-positive ignored, widened by factors",
       {0, 1, 2, 3},
       {-1, 0, 10, 1000},
       0.5,
       false,
       true,
       false,
       1.5,
       3.5,
       1,
       10000},
      {"logarithmic single value halved and doubled",
       {100, 100},
       {1, 4},
       0,
       true,
       false,
       false,
       50,
       200,
       1,
       4},
      {"near the double limit stays finite",
       {-1e308, 1e308},
       {-1.7e308, 1.7e308},
       0.05,
       false,
       false,
       false,
       -1.1e308,
       1.1e308,
       -DBL_MAX,
       DBL_MAX},
      {"a span below MinRange",
       {0, 1e-13, 2e-13},
       {1e-12, 3e-12, 2e-12},
       0.25,
       false,
       false,
       false,
       -0.5e-13,
       2.5e-13,
       0.5e-12,
       3.5e-12},
      {"no finite sample", {NaN, 1, Inf}, {1, NaN, 2}, 0.05, false, false, true},
      {"logarithmic without a positive sample", {1, 2}, {-1, 0}, 0.05, false, true, true},
      {"no samples", {}, {}, 0.05, false, false, true},
  };
  for (const TFitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPaintPlotix chart;
    chart.Start();
    chart.SetLayerRanges(1, 7, 7, 9, 9);
    chart.Scale1X()->SetLogarithmic(c.LogX);
    chart.Scale1Y()->SetLogarithmic(c.LogY);
    chart.AddSeries().SetData(c.X, c.Y);
    // Neither a hidden series nor one of another layer counts.
    TDataSeries& hidden = chart.AddSeries();
    hidden.SetData(std::vector<double>{-1e6, 1e6}, std::vector<double>{-1e6, 1e6});
    hidden.SetVisible(false);
    chart.AddSeries(2).SetData(std::vector<double>{-1e6}, std::vector<double>{1e6});
    chart.FitToData(1, c.Margin);
    const TScaleProps& x = *chart.Scale1X();
    const TScaleProps& y = *chart.Scale1Y();
    const auto near = [](double expected) { return std::fabs(expected) * 1e-12; };
    EXPECT_NEAR(x.RangeLow(), c.Kept ? 7 : c.XLow, near(c.XLow));
    EXPECT_NEAR(x.RangeHigh(), c.Kept ? 9 : c.XHigh, near(c.XHigh));
    EXPECT_NEAR(y.RangeLow(), c.Kept ? 7 : c.YLow, near(c.YLow));
    EXPECT_NEAR(y.RangeHigh(), c.Kept ? 9 : c.YHigh, near(c.YHigh));
  }
}

TEST(SeriesFit, ReversedAxesStayReversedAndCoupledLayersFollow) {
  TPaintPlotix chart;
  chart.Start();
  // Layer 2 takes its X range from layer 1 from here on, so fitting layer 1 must move both.
  chart.JointLayers()->SetXControlledBy(2, 1);
  chart.SetLayerRanges(1, 10, 0, 0, 1);  // X reversed
  chart.AddSeries().SetData(std::vector<double>{2, 4}, std::vector<double>{5, 6});
  chart.FitToData(1, 0);
  // The data runs from 2 to 4, but low was above high before the fit, so the larger end becomes
  // the low one.
  EXPECT_EQ(chart.Scale1X()->RangeLow(), 4);
  EXPECT_EQ(chart.Scale1X()->RangeHigh(), 2);
  EXPECT_EQ(chart.Scale1Y()->RangeLow(), 5);
  EXPECT_EQ(chart.Scale2X()->RangeLow(), 4);
  EXPECT_EQ(chart.Scale2X()->RangeHigh(), 2);

  // A follower's X stays with its leader; its own Y fits.
  chart.AddSeries(2).SetData(std::vector<double>{100, 200}, std::vector<double>{-3, 3});
  chart.FitToData(2, 0);
  EXPECT_EQ(chart.Scale2X()->RangeLow(), 4);
  EXPECT_EQ(chart.Scale2Y()->RangeLow(), -3);
  EXPECT_EQ(chart.Scale2Y()->RangeHigh(), 3);
  chart.FitToData(0);  // no such layer: nothing happens
  chart.FitToData(17);
}

// Data of any magnitude fill the layer after a fit, on the layers that follow
// it too, though a zoom to such a span is refused.
TEST(SeriesFit, ASpanBelowMinRangeFillsTheLayer) {
  TPaintPlotix chart;
  chart.Start();
  chart.JointLayers()->SetYControlledBy(2, 1);
  TDataSeries& series = chart.AddSeries();
  series.SetColor(clRed);
  series.SetData(std::vector<double>{0, 1}, std::vector<double>{1 + 1e-12, 1 + 3e-12});
  chart.FitToData(1, 0);
  EXPECT_EQ(chart.Scale1Y()->RangeLow(), 1 + 1e-12);
  EXPECT_EQ(chart.Scale1Y()->RangeHigh(), 1 + 3e-12);
  EXPECT_EQ(chart.Scale2Y()->RangeLow(), 1 + 1e-12);
  TBitmap& area = chart.ChartAreaBitmap();
  // The line runs from the bottom row of the area to its top row.
  const int w = area.Width(), h = area.Height();
  EXPECT_GT(CountPixels(area, clRed, 0, 0, w, 2), 0);
  EXPECT_GT(CountPixels(area, clRed, 0, h - 2, w, h), 0);
  EXPECT_GT(CountPixels(area, clRed, 0, h / 2 - 1, w, h / 2 + 1), 0);
  chart.SetLayerRanges(1, 0, 1, 1, 1 + 1e-11);
  EXPECT_EQ(chart.Scale1Y()->RangeHigh(), 1 + 3e-12);
}

// On date/time axes the margin stops at the calendar's ends, where the labels
// stop; a recording at either end is fitted and labelled, and so is a single
// instant, widened by a fixed time.
TEST(SeriesFit, DateTimeAxesKeepTheMarginInsideTheCalendar) {
  constexpr double First = FirstDateTimeDay, End = LastDateTimeDay + 1, Second = 1.0 / 86400;
  struct TCase {
    const char* Name;
    std::vector<double> Values;  // x and y alike
    TFigType Type;
    double Low, High;
  };
  const TCase cases[] = {
      {"start of the calendar", {First, First + 10}, ftDateTime, First, First + 10.5},
      {"end of the calendar", {End - 10.5, End - 0.5}, ftDateTime, End - 11, End},
      {"both ends", {First, End - Second}, ftDateTime, First, End},
      {"a day at the start",
       {First, First + 1 - Second},
       ftDateTime,
       First,
       First + 1.05 * (1 - Second)},
      {"a day at the end", {End - 1, End - Second}, ftDateTime, End - 1 - 0.05 * (1 - Second), End},
      // A single instant shows the hour on either side, whatever its day number.
      {"a single sample at the start", {First}, ftDateTime, First, First + 1.0 / 24},
      {"a single sample at the end", {End - Second}, ftDateTime, End - Second - 1.0 / 24, End},
      {"a single sample in 2024",
       {EncodeDateTime(2024, 6, 21, 13, 45)},
       ftDateTime,
       EncodeDateTime(2024, 6, 21, 12, 45),
       EncodeDateTime(2024, 6, 21, 14, 45)},
      {"a single second on a time axis", {100}, ftTime, 100 - 3600, 100 + 3600},
      {"a single value on a number axis", {100}, ftNum, 50, 150},
      {"samples before the calendar stay in view",
       {First - 10, First + 10},
       ftDateTime,
       First - 10,
       First + 11},
      {"a numeric axis keeps the whole margin",
       {First, First + 10},
       ftNum,
       First - 0.5,
       First + 10.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPaintPlotix chart;
    chart.Start();
    const std::array<TScaleProps*, 2> scales{chart.Scale1X(), chart.Scale1Y()};
    for (TScaleProps* scale : scales) scale->SetLabelType(c.Type);
    chart.AddSeries().SetData(c.Values, c.Values);
    chart.FitToData(1);
    for (const TScaleProps* scale : scales) {
      EXPECT_NEAR(scale->RangeLow(), c.Low, 1e-6);
      EXPECT_NEAR(scale->RangeHigh(), c.High, 1e-6);
    }
    if (c.Type != ftDateTime || c.Low < First) continue;
    // An unusable range shows a message instead, which raises no label event.
    std::map<TScaleType, int> labels;
    chart.SetOnBeforeTickLabel(
        [&labels](TObject*, TScaleType type, double, std::string&) { ++labels[type]; });
    chart.Paint();
    for (const TScaleProps* scale : scales) EXPECT_GT(labels[scale->ScaleType()], 0);
  }
}

// ---- Samples filled elsewhere ----

// Columns filled on another thread and handed over draw and fit as the same
// samples given to SetData. Handed to a series painted before, they draw
// themselves, not what the last paint learnt of the samples they replaced:
// the new ones share the old x, so every pixel column holds the same samples.
TEST(SeriesSamples, HandedOverColumnsDrawAndFitAsSetData) {
  std::vector<double> x, y, other;
  RandomWalk(200000, -0.5, 1.5, 3, 5000, x, y);
  // Mirrors the values about 0.5 and keeps NaN as NaN, so the replacement has its gaps at the same
  // indices as the first set.
  for (const double v : y) other.push_back(1 - v);
  const auto filledOnAThread = [&x](const std::vector<double>& values, bool inPieces) {
    TSampleColumns columns;
    // The temporary thread is joined in the same statement, so the columns and the captured
    // vectors are never used by two threads at once, and the columns are complete when returned.
    std::thread([&] {
      if (!inPieces) return columns.Assign(x, values);
      // subspan needs all 1000 samples to exist, so the pieces work only because the sample count
      // of 200000 is a multiple of 1000.
      for (std::size_t i = 0; i < x.size(); i += 1000)
        columns.Append(std::span(x).subspan(i, 1000), std::span(values).subspan(i, 1000));
    }).join();
    return columns;
  };

  TPaintPlotix handed, copied;
  for (TPaintPlotix* chart : {&handed, &copied}) {
    chart->Start();
    chart->SetDataColor(clRed);
  }
  TDataSeries& series = handed.AddSeries();
  copied.AddSeries().SetData(x, y);
  TSampleColumns columns = filledOnAThread(y, false);
  series.SetSamples(std::move(columns));
  // Handing over empties the source: the samples move into the series and are no longer found in
  // the columns.
  EXPECT_EQ(columns.Count(), 0u);
  EXPECT_EQ(series.Count(), x.size());
  for (const double margin : {0.0, 0.05}) {
    handed.FitToData(1, margin);
    copied.FitToData(1, margin);
    // The ranges are compared exactly, since both charts must reach them from the same extent. A
    // difference in the last digit could already shift pixels in the pictures compared below.
    EXPECT_EQ(handed.Scale1X()->RangeLow(), copied.Scale1X()->RangeLow());
    EXPECT_EQ(handed.Scale1X()->RangeHigh(), copied.Scale1X()->RangeHigh());
    EXPECT_EQ(handed.Scale1Y()->RangeLow(), copied.Scale1Y()->RangeLow());
    EXPECT_EQ(handed.Scale1Y()->RangeHigh(), copied.Scale1Y()->RangeHigh());
  }
  handed.Paint();
  copied.Paint();
  {
    // The inner scope makes this guard write its picture before the next paint draws the replaced
    // samples over it.
    const SaveOnFailure keep(handed.ChartAreaBitmap(), "handed-samples");
    EXPECT_TRUE(SameBits(handed.ChartAreaBitmap(), copied.ChartAreaBitmap()));
  }

  series.SetSamples(filledOnAThread(other, true));
  copied.Series(0).SetData(x, other);
  handed.Paint();
  copied.Paint();
  const SaveOnFailure keep(handed.ChartAreaBitmap(), "handed-samples-replaced");
  EXPECT_TRUE(SameBits(handed.ChartAreaBitmap(), copied.ChartAreaBitmap()));
  EXPECT_GT(CountPixels(handed.ChartAreaBitmap(), clRed), 1000);
}

// Series on one x column draw what series with copies of it draw, through
// appended rows, deleting one of them and clearing another; a chart that
// shows another's display list draws its own series, untouched by them.
TEST(SeriesSamples, SeriesOnOneXDrawAsSeriesWithCopies) {
  std::vector<double> x, y;
  RandomWalk(300000, -0.2, 1.2, 2, 7000, x, y);
  const std::size_t n = 200000;
  const auto first = [](const std::vector<double>& v, std::size_t count) {
    return std::span<const double>(v).first(count);
  };
  const TColor colors[] = {clRed, clBlue, clGreen};
  TPaintPlotix shared, copied, viewer;
  for (TPaintPlotix* chart : {&shared, &copied, &viewer}) chart->Start();
  for (int k = 0; k < 3; ++k) {
    std::vector<double> values(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
    for (double& v : values) v = v * (1 + 0.2 * k) - 0.1 * k;
    copied.AddSeries().SetData(first(x, n), values);
    TDataSeries& series = shared.AddSeries();
    if (k == 0)
      series.SetData(first(x, n), values);
    else
      series.SetData(shared.Series(0).ShareX(), values);
  }
  for (TPaintPlotix* chart : {&shared, &copied})
    for (int k = 0; k < 3; ++k) chart->Series(k).SetColor(colors[k]);
  viewer.SetUseDataOf(&shared);
  viewer.AddSeries().SetData(first(x, 1000), first(y, 1000));
  viewer.Paint();
  TBitmap before;
  before.SetSize(viewer.ChartAreaBitmap().Width(), viewer.ChartAreaBitmap().Height());
  before.Canvas().Draw(0, 0, viewer.ChartAreaBitmap());

  const auto same = [&](const char* step) {
    shared.Paint();
    copied.Paint();
    const SaveOnFailure keep(shared.ChartAreaBitmap(), std::string("shared-x-") + step);
    EXPECT_TRUE(SameBits(shared.ChartAreaBitmap(), copied.ChartAreaBitmap())) << step;
  };
  same("set");
  // Rows appended to every series, as a followed file appends them.
  for (std::size_t at = n; at < x.size(); at += 30001) {
    const std::size_t count = std::min<std::size_t>(30001, x.size() - at);
    for (TPaintPlotix* chart : {&shared, &copied}) {
      chart->BeginUpdate();
      for (int k = 0; k < chart->SeriesCount(); ++k)
        chart->Series(k).Append(std::span<const double>(x).subspan(at, count),
                                std::span<const double>(y).subspan(at, count));
      chart->EndUpdate();
    }
  }
  EXPECT_EQ(&shared.Series(0).Samples().XColumn(), &shared.Series(2).Samples().XColumn());
  same("appended");
  for (TPaintPlotix* chart : {&shared, &copied}) chart->DeleteSeries(0);
  same("deleted");
  for (TPaintPlotix* chart : {&shared, &copied}) chart->Series(0).Clear();
  EXPECT_FALSE(shared.Series(1).Samples().SharesX());
  same("cleared");
  for (TPaintPlotix* chart : {&shared, &copied}) chart->Series(0).Append(0.5, 0.5);
  same("refilled");

  viewer.Paint();
  EXPECT_TRUE(SameBits(viewer.ChartAreaBitmap(), before));
}

// Rows appended to a shown series paint as a fresh chart paints the same
// samples, whatever the last paint learnt: with the view held, and with the
// view moved by the rows' span as a followed file moves it. The columns hold
// hundreds of samples (the index answers them), stretches flat on a row end
// many of them, and the batches end inside blocks and across them.
TEST(SeriesSamples, AppendedRowsPaintAsAFreshChart) {
  std::vector<double> x, y;
  RandomWalk(400000, 0, 4.0 / 3, 3, 60000, x, y);
  for (std::size_t i = 0; i < y.size(); ++i)
    if (i / 9000 % 2 == 1) y[i] = std::round(y[i] * 6) / 6;
  const std::size_t shown = 300000;
  const std::vector<std::size_t> batches{1000, 1, 31, 33, 1000, 4096, 7, 20000, 1000};
  for (const TSeriesKind kind : {skLine, skSteps})
    for (const bool moves : {false, true}) {
      const std::string name = std::string(kind == skSteps ? "steps" : "line") +
                               (moves ? "-view-moved" : "-view-held");
      TPaintPlotix followed;
      followed.Start();
      TDataSeries& series = followed.AddSeries();
      series.SetKind(kind);
      series.SetData(std::span(x).first(shown), std::span(y).first(shown));
      long double low = x.front(), high = moves ? x[shown - 1] : x.back();
      followed.SetLayerRanges(1, low, -0.5, high, 1.5);
      followed.Paint();
      std::size_t count = shown;
      for (const std::size_t batch : batches) {
        series.Append(std::span(x).subspan(count, batch), std::span(y).subspan(count, batch));
        if (moves) {
          low += x[count + batch - 1] - x[count - 1];
          high += x[count + batch - 1] - x[count - 1];
          followed.SetLayerRanges(1, low, -0.5, high, 1.5);
        }
        count += batch;
        followed.Paint();

        TPaintPlotix fresh;
        fresh.Start();
        fresh.AddSeries().SetKind(kind);
        fresh.Series(0).SetData(std::span(x).first(count), std::span(y).first(count));
        fresh.SetLayerRanges(1, low, -0.5, high, 1.5);
        fresh.Paint();
        const SaveOnFailure keep(followed.ChartAreaBitmap(), name + "-" + std::to_string(count));
        ASSERT_TRUE(SameBits(followed.ChartAreaBitmap(), fresh.ChartAreaBitmap()))
            << name << " after " << count << " samples";
      }
    }
}

// ---- Steps, marks, legend ----

// Layer 1 spans 0..210 x 0..140, so that sample (x, y) lands on chart-area
// pixel (x, 140 - y).
class SeriesDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.Start();
    chart.SetLayerRanges(1, 0, 0, 210, 140);
  }
  // Takes layer coordinates and flips y, because bitmap rows count downwards: y = 140 is row 0 and
  // y = 0 is row 140.
  TColor At(int x, int y) { return chart.ChartAreaBitmap().Canvas().Pixel(x, 140 - y); }
  TDataSeries& Add(TSeriesKind kind, TColor color, std::vector<double> x, std::vector<double> y) {
    TDataSeries& series = chart.AddSeries();
    series.SetKind(kind);
    series.SetColor(color);
    series.SetData(x, y);
    return series;
  }

  TPaintPlotix chart;
};

TEST_F(SeriesDrawing, StepsMarksAndLegend) {
  SaveOnFailure guard(chart.ChartAreaBitmap(), "steps-marks-legend");
  Add(skSteps, clRed, {10, 40, 70}, {100, 80, 120}).SetName("steps");
  // The last two samples coincide on purpose: a repeated position must still look like one plain
  // mark.
  Add(skMarks, clBlue, {100, 130, 130}, {40, 40, 40}).SetName("marks");
  // This series is left unnamed, which the legend check further down depends on.
  TDataSeries& both = Add(skLineMarks, clGreen, {150, 190}, {30, 30});
  both.SetMarkStyle(4);  // a small diagonal cross
  Add(skMarks, clTeal, {90}, {50}).SetMarkStyle('W');
  chart.SetDataColor(clFuchsia);
  chart.SetFillColor(clFuchsia);
  chart.AddRect(1, 120, 140, 210, 60);  // under the legend
  chart.SetShowLegend(true);

  // Steps: the value holds until the next sample, then a vertical step.
  EXPECT_EQ(At(25, 100), clRed);
  EXPECT_EQ(At(40, 90), clRed);
  EXPECT_EQ(At(55, 80), clRed);
  EXPECT_EQ(At(70, 100), clRed);
  // A straight line from (10, 100) to (40, 80) would pass exactly through (25, 90), so this tells
  // steps from a plain line.
  EXPECT_NE(At(25, 90), clRed);
  // Marks: a 7-pixel plus at every sample, no line between them.
  for (const int mx : {100, 130}) {
    for (int d = -3; d <= 3; ++d) {
      EXPECT_EQ(At(mx + d, 40), clBlue) << mx << " " << d;
      EXPECT_EQ(At(mx, 40 + d), clBlue) << mx << " " << d;
    }
    // The diagonal neighbour of the centre is free in a plus, which rules out a filled square or a
    // diagonal cross.
    EXPECT_NE(At(mx + 1, 41), clBlue);
  }
  EXPECT_NE(At(115, 40), clBlue);
  // A character mark is written in the series' colour: its glyph, blended
  // into white, has less red than green.
  int teal = 0;
  for (int y = 80; y < 100; ++y)
    for (int x = 80; x < 100; ++x) {
      const TColor c = chart.ChartAreaBitmap().Canvas().Pixel(x, y);
      // The low byte of a colour is red and the next one green. Comparing them with a distance of
      // 20 also catches the blended edge pixels of the glyph, which an exact comparison with
      // clTeal would miss.
      teal += (c & 0xFF) + 20 < ((c >> 8) & 0xFF);
    }
  EXPECT_GT(teal, 10);
  // Line and marks.
  EXPECT_EQ(At(170, 30), clGreen);
  EXPECT_EQ(At(151, 31), clGreen);
  EXPECT_NE(At(170, 31), clGreen);

  // The legend: an opaque framed box in the top right corner holding a
  // sample of each named series and its name.
  TBitmap& area = chart.ChartAreaBitmap();
  const int right = area.Width() - 1 - 6;
  EXPECT_EQ(area.Canvas().Pixel(right, 6), clBlack);
  // The box's size depends on its text, so it is measured: starting at the top right corner, the
  // black frame is followed to the left and then down.
  int left = right;
  while (left > 0 && area.Canvas().Pixel(left - 1, 6) == clBlack) --left;
  int bottom = 6;
  while (area.Canvas().Pixel(right, bottom + 1) == clBlack) ++bottom;
  ASSERT_LT(left, right - 40);
  ASSERT_GT(bottom, 30);
  // The rectangle was drawn below this spot, so a single fuchsia pixel inside would mean the box
  // lets it through. The next check shows that the rectangle does reach the box, without which a
  // count of zero would prove nothing.
  EXPECT_EQ(CountPixels(area, clFuchsia, left, 6, right + 1, bottom + 1), 0);
  EXPECT_EQ(area.Canvas().Pixel(left - 1, 7), clFuchsia);
  EXPECT_GT(CountPixels(area, clRed, left, 6, right, bottom), 10);
  EXPECT_GT(CountPixels(area, clBlue, left, 6, right, bottom), 6);
  EXPECT_EQ(CountPixels(area, clGreen, left, 6, right, bottom), 0);       // it has no name
  // The bounds leave out all four sides of the frame, so the black counted here belongs to the
  // text.
  EXPECT_GT(CountPixels(area, clBlack, left + 1, 7, right, bottom), 20);  // the names
}

// A sample that no line reaches is a dot as wide as the pen, centred on it,
// on the sorted path and the unsorted one alike; nothing else changes.
TEST_F(SeriesDrawing, SamplesWithoutANeighbourAreDots) {
  struct TDotCase {
    const char* Name;
    std::vector<double> X, Y;
    std::vector<std::pair<int, int>> Dots;  // chart-area pixels, (x, 140 - y) of the sample
    int Width = 1;
    TSeriesKind Kind = skLine;
    int LinePixels = 0;  // what the lines of the case draw besides
    int DotWidth = 0;    // wider dots than the pen's
  };
  const std::vector<TDotCase> cases = {
      {"alone", {100}, {70}, {{100, 70}}},
      {"first, between gaps and last",
       {10, 20, 30, 40, 50},
       {100, NaN, 60, NaN, 20},
       {{10, 40}, {30, 80}, {50, 120}}},
      {"a gap in x",
       {10, NaN, 30, 31, NaN, 90},
       {5, 6, 50, 50, 6, 90},
       {{10, 135}, {90, 50}},
       1,
       skLine,
       1},
      {"two samples on one pixel", {60, 60.2, NaN}, {70, 70.1, 0}, {{60, 70}}},
      {"wide pen", {40, NaN, 120}, {70, 0, 30}, {{40, 70}, {120, 110}}, 5},
      {"even wide pen", {40}, {70}, {{40, 70}}, 4},
      {"off the chart area", {-20, NaN, 100, NaN, 300}, {70, 0, 400, 0, 70}, {}, 3},
      {"on the chart area's frame", {0, NaN, 105}, {70, 0, 140}, {{0, 70}, {105, 0}}, 5},
      {"steps: no value before, no time after",
       {10, 30, NaN, 60, 90},
       {NaN, 50, NaN, 100, 100},
       {{30, 90}},
       1,
       skSteps,
       30},
      {"steps: a gap's y draws no riser", {10, NaN, 90}, {20, 80, 30}, {{10, 120}, {90, 110}}, 1,
       skSteps},
      {"steps: a value holds up to a gap's x", {10, 50, 90}, {20, NaN, 30}, {{90, 110}}, 1, skSteps,
       40},
      {"dots wider than a thin pen", {10, 20, 30, 31, NaN, 90}, {5, 5, 5, 5, 6, 90}, {{90, 50}}, 3,
       skLine, 21, 3},
  };
  for (const TDotCase& c : cases)
    for (const bool sorted : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (sorted ? " sorted" : " unsorted"));
      chart.ClearSeries();
      std::vector<double> x = c.X, y = c.Y;
      if (!sorted) {
        // Far left of the area after a gap: x runs backwards, and draws nothing.
        x.insert(x.end(), {NaN, -1000});
        y.insert(y.end(), {0, 70});
      }
      TDataSeries& series = Add(c.Kind, clRed, x, y);
      series.SetLineWidth(c.DotWidth > 0 ? 1 : c.Width);
      series.SetDotWidth(c.DotWidth);
      ASSERT_EQ(series.Samples().SortedX(), sorted);
      chart.Paint();
      SaveOnFailure guard(chart.ChartAreaBitmap(), std::string("dots-") + c.Name);
      TBitmap& area = chart.ChartAreaBitmap();
      // Each dot covers the pen's width around its sample, cut by the area
      // and under its frame.
      const auto inside = [&](int u, int v) {
        return u > 0 && v > 0 && u < area.Width() - 1 && v < area.Height() - 1;
      };
      int expected = 0;
      for (const auto [dx, dy] : c.Dots) {
        const int before = expected;
        const int low = -c.Width / 2, high = low + c.Width - 1;
        for (int v = dy + low - 1; v <= dy + high + 1; ++v)
          for (int u = dx + low - 1; u <= dx + high + 1; ++u) {
            if (u < 0 || v < 0 || u >= area.Width() || v >= area.Height()) continue;
            const bool on = area.Canvas().Pixel(u, v) == clRed;
            const bool inBox = u >= dx + low && u <= dx + high && v >= dy + low && v <= dy + high;
            if (!inBox) EXPECT_FALSE(on) << u << "," << v;
            expected += on;
          }
        EXPECT_GT(expected, before) << dx << "," << dy;
        // A disc: its middle and the middle of each side in, the corners of a wide one out.
        for (const auto [u, v] :
             {std::pair{dx, dy}, {dx + low, dy}, {dx + high, dy}, {dx, dy + low}, {dx, dy + high}})
          if (inside(u, v)) EXPECT_EQ(area.Canvas().Pixel(u, v), clRed) << u << "," << v;
        if (c.Width >= 5) EXPECT_NE(area.Canvas().Pixel(dx + low, dy + low), clRed);
      }
      EXPECT_EQ(CountPixels(area, clRed), expected + c.LinePixels);
    }
}

TEST_F(SeriesDrawing, LegendSitsInItsCorner) {
  Add(skLine, clRed, {0, 210}, {70, 70}).SetName("a");
  chart.SetShowLegend(true);
  TBitmap& area = chart.ChartAreaBitmap();
  // The box keeps 6 pixels from the edge, so its outer corner is 6 columns and rows in from the
  // last ones.
  const int r = area.Width() - 1 - 6, b = area.Height() - 1 - 6;
  const struct {
    TLegendCorner Corner;
    int X, Y;
  } corners[] = {
      {lgTopLeft, 6, 6}, {lgTopRight, r, 6}, {lgBottomLeft, 6, b}, {lgBottomRight, r, b}};
  for (const auto& c : corners) {
    SCOPED_TRACE(EnumName(c.Corner));
    chart.SetLegendCorner(c.Corner);
    EXPECT_EQ(area.Canvas().Pixel(c.X, c.Y), clBlack);
    // The outer corner pixel lies outside these bounds, so something black besides it, such as the
    // other sides of the frame, has to be there.
    EXPECT_EQ(CountPixels(area, clBlack, 7, 7, area.Width() - 7, area.Height() - 7) > 0, true);
  }
  chart.SetShowLegend(false);
  EXPECT_EQ(CountPixels(area, clBlack, 2, 2, area.Width() - 2, area.Height() - 2), 0);
}

TEST_F(SeriesDrawing, OrderLayersAndMonochrome) {
  chart.SetGridStyle(gsLines);
  chart.SetGridColor(clLime);
  chart.SetFillColor(clBlue);
  chart.AddRect(1, 100, 80, 120, 60);
  TDataSeries& series = Add(skLine, clRed, {0, 210}, {70, 70});
  // Over the grid, under the display list.
  EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clLime, 1, 70, 210, 71), 0);
  EXPECT_EQ(At(50, 70), clRed);
  EXPECT_EQ(At(110, 70), clBlue);

  TCanvas& area = chart.ChartAreaBitmap().Canvas();
  // Draws into the chart's own bitmap, over the colours already there. The point checked next lies
  // on the series but outside the rectangle, so it turns black only if the series takes part.
  chart.DrawDisplayList(area, 0, 0, true, 0);
  EXPECT_EQ(At(50, 70), clBlack);

  series.SetLayer(2);
  // Layer 2 gets the same ranges as layer 1, so the line must land on the same pixels. The repaint
  // also replaces the black drawing from before.
  chart.SetLayerRanges(2, 0, 0, 210, 140);
  EXPECT_EQ(At(50, 70), clRed);
  chart.SetLayerVisible(2, false);
  EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clRed), 0);
}

// Series laid over each other are drawn by their draw order, and in the
// chart's order where it is the same, whatever their layers.
TEST_F(SeriesDrawing, DrawOrder) {
  TDataSeries& red = Add(skLine, clRed, {0, 210}, {70, 70});
  TDataSeries& green = Add(skLine, clGreen, {0, 210}, {70, 70});
  TDataSeries& blue = Add(skLine, clBlue, {0, 210}, {70, 70});
  EXPECT_EQ(At(50, 70), clBlue);
  blue.SetDrawOrder(-1);
  EXPECT_EQ(At(50, 70), clGreen);
  green.SetDrawOrder(-1);
  EXPECT_EQ(At(50, 70), clRed);
  red.SetDrawOrder(-2);
  EXPECT_EQ(At(50, 70), clBlue);
  green.SetLayer(2);
  chart.SetLayerRanges(2, 0, 0, 210, 140);
  EXPECT_EQ(At(50, 70), clBlue);
  blue.SetDrawOrder(-3);
  EXPECT_EQ(At(50, 70), clGreen);
}

// ---- Repaints and the API's errors ----

TEST(SeriesRepaint, EveryChangeRepaintsOnceOrOncePerUpdate) {
  TCountingPlotix chart(nullptr);
  chart.CreateWnd();
  TDataSeries& series = chart.AddSeries();
  EXPECT_EQ(chart.Paints, 0);  // empty and unnamed: nothing to show
  series.Append(1, 2);
  series.SetData(std::vector<double>{1, 2}, std::vector<double>{3, 4});
  series.SetColor(clRed);
  series.SetKind(skSteps);
  // One paint for each of the four calls since the last check: Append, SetData, SetColor and
  // SetKind.
  EXPECT_EQ(chart.Paints, 4);
  TSampleColumns samples;
  // Filling the columns does not involve the chart. Only the handover below paints, which takes
  // the count from 4 to 5.
  samples.Append(5, 6);
  series.SetSamples(std::move(samples));
  EXPECT_EQ(chart.Paints, 5);
  chart.SetShowLegend(true);
  chart.SetLegendCorner(lgBottomLeft);
  EXPECT_EQ(chart.Paints, 7);

  chart.BeginUpdate();
  for (int i = 0; i < 100; ++i) series.Append(i, i);
  series.SetName("n");
  chart.AddSeries(3).SetVisible(false);
  // Inside the update even a deletion only notes that a paint is due. The reference to this series
  // must not be used after this line.
  chart.DeleteSeries(0);
  chart.AddLine(1, 0, 0, 1, 1);
  EXPECT_EQ(chart.Paints, 7);
  chart.EndUpdate();
  EXPECT_EQ(chart.Paints, 8);
  chart.BeginUpdate();
  chart.ClearSeries();
  chart.EndUpdate();
  // The one series left was hidden, and clearing it still counts as a change.
  EXPECT_EQ(chart.Paints, 9);

  chart.SetAutoRedraw(false);
  chart.AddSeries().Append(0, 0);
  EXPECT_EQ(chart.Paints, 9);
}

TEST(SeriesApi, ErrorsChangeNothing) {
  TCountingPlotix chart(nullptr);
  chart.CreateWnd();
  TDataSeries& series = chart.AddSeries(0);
  EXPECT_EQ(series.Layer(), 1);
  EXPECT_EQ(chart.AddSeries(17).Layer(), 16);
  series.SetLayer(-5);
  EXPECT_EQ(series.Layer(), 1);
  series.SetLineWidth(0);
  EXPECT_EQ(series.LineWidth(), 1);
  series.SetData(std::vector<double>{1, 2}, std::vector<double>{3, 4});
  const int paints = chart.Paints;

  const std::vector<double> three = {1, 2, 3}, two = {1, 2};
  EXPECT_THROW(series.Append(three, two), std::invalid_argument);
  EXPECT_THROW(series.SetData(two, three), std::invalid_argument);
  // More samples than any memory holds; the room is asked for before a
  // sample is read.
  const std::span<const double> huge(two.data(), std::size_t{1} << 62);
  EXPECT_THROW(series.SetData(huge, huge), std::bad_alloc);
  EXPECT_EQ(series.Count(), 2u);
  EXPECT_EQ(series.Y(1), 4);
  EXPECT_EQ(chart.Paints, paints);

  EXPECT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(&chart.Series(0), &series);
  EXPECT_THROW(chart.Series(2), std::out_of_range);
  EXPECT_THROW(chart.Series(-1), std::out_of_range);
  EXPECT_THROW(chart.DeleteSeries(2), std::out_of_range);
  EXPECT_EQ(chart.SeriesCount(), 2);
}

// ---- Bad input ----

struct TBadCase {
  const char* Name;
  std::vector<double> X, Y;
  bool LogY = false;
};

// Whatever the samples, the chart paints, fits to finite ranges and draws
// nothing outside its chart area, for every kind of series.
TEST(SeriesBadInput, NoCrashNoNaNRangeNothingOutsideTheChartArea) {
  std::vector<double> equal(1000, 0.5), backwards;
  // Dividing by 999 makes the 1000 values run from exactly 1 down to exactly 0.
  for (int i = 0; i < 1000; ++i) backwards.push_back(1 - i / 999.0);
  const std::vector<TBadCase> cases = {
      {"NaN and infinities", {0, NaN, 0.5, Inf, 1, -Inf, NaN}, {NaN, 0.3, Inf, 0.6, -Inf, 0.9, 1}},
      {"near the double limit", {-1e308, 0, 1e308, 1.7e308}, {1e308, -1e308, 1.7e308, 0.5}},
      {"logarithmic axis with non-positive samples",
       {0, 0.2, 0.4, 0.6, 0.8, 1},
       {-1, 0, 1e-300, 1, 5, -3},
       true},
      {"no samples", {}, {}},
      {"one sample", {0.5}, {0.5}},
      {"all samples equal", equal, equal},
      {"x running backwards", backwards, equal},
  };
  for (const TBadCase& c : cases)
    for (const TSeriesKind kind : {skLine, skSteps, skMarks, skLineMarks}) {
      SCOPED_TRACE(std::string(c.Name) + " " + std::string(EnumName(kind)));
      TPaintPlotix chart;
      chart.Start();
      if (c.LogY) {
        chart.SetLayerRanges(1, 0, 0.1, 1, 10);
        chart.Scale1Y()->SetLogarithmic(true);
      }
      TDataSeries& series = chart.AddSeries();
      series.SetName("series");
      series.SetKind(kind);
      series.SetColor(clRed);
      // A wide pen reaches past its own path, so a line running along the edge would spill out of
      // the chart area if it were not clipped.
      series.SetLineWidth(5);
      series.SetData(c.X, c.Y);
      chart.SetShowLegend(true);
      chart.FitToData(1);
      for (const double end : {chart.Scale1X()->RangeLow(), chart.Scale1X()->RangeHigh(),
                               chart.Scale1Y()->RangeLow(), chart.Scale1Y()->RangeHigh()})
        EXPECT_TRUE(std::isfinite(end));
      if (c.LogY) EXPECT_GT(chart.Scale1Y()->RangeLow(), 0);

      chart.Paint();
      TBitmap& picture = chart.ControlBitmap();
      const int width = picture.Width();
      // The pixels are copied because hiding the series repaints into the same bitmap. Ranges and
      // labels stay the same between the two pictures, so a difference outside the chart area can
      // come only from the series.
      const std::vector<std::uint32_t> shown(picture.Bits(),
                                             picture.Bits() + width * picture.Height());
      series.SetVisible(false);
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < width; ++x) {
          const bool inside = x >= chart.ChartLeft() && x <= chart.ChartRight() &&
                              y >= chart.ChartTop() && y <= chart.ChartBottom();
          if (!inside && shown[y * width + x] != picture.Bits()[y * width + x]) {
            ADD_FAILURE() << "drawn outside the chart area at " << x << "," << y;
            // Ends the whole test at the first stray pixel, as one wrong stroke could otherwise
            // report thousands.
            return;
          }
        }
    }
}

TEST(SeriesBadInput, DeletingWhilePaintingFromEventHandlers) {
  for (const bool ordered : {false, true}) {
    TPaintPlotix chart;
    chart.Start();
    const TColor colors[] = {clRed, clBlue, clGreen, clFuchsia};
    for (const TColor color : colors) {
      TDataSeries& series = chart.AddSeries();
      series.SetColor(color);
      series.SetName("s");
      series.SetData(std::vector<double>{0, 1}, std::vector<double>{0, 1});
      // Drawn last first.
      if (ordered) series.SetDrawOrder(-chart.SeriesCount());
    }
    chart.SetShowLegend(true);
    chart.SetOnScalesRendered([&](TObject*, TCanvas&, int, int) {
      if (chart.SeriesCount() == 4) chart.DeleteSeries(3);
    });
    chart.SetOnBeforeRenderData([&](TObject*, TCanvas&, int, int) {
      if (chart.SeriesCount() == 3) chart.DeleteSeries(0);
    });
    chart.SetOnDataRendered([&](TObject*, TCanvas&, int, int) {
      if (chart.SeriesCount() == 2 && chart.Series(0).Color() == clBlue) chart.ClearSeries();
    });
    chart.Paint();
    EXPECT_EQ(chart.SeriesCount(), 0);
    chart.SetOnDataRendered(nullptr);
    chart.Paint();
    EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clRed), 0);
    EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clBlue), 0);
  }
}

// A handler that changes the chart on every pass asks for a paint inside the
// paint each time: that paint follows the pass once, and nothing recurses.
TEST(SeriesBadInput, AHandlerThatChangesEveryPassRepaintsOnceAfterIt) {
  TPaintPlotix chart;
  chart.Start();
  TDataSeries& series = chart.AddSeries();
  series.SetColor(clRed);
  series.SetData(std::vector<double>{0, 1}, std::vector<double>{0, 1});
  chart.SetDataColor(clBlue);
  // The display-list line falls while the series rises, and each has its own colour, so a leftover
  // of either can be told apart.
  chart.AddMoveTo(1, 0, 1);
  chart.AddLineTo(1, 1, 0);
  int passes = 0;
  chart.SetOnBeforeRenderData([&](TObject*, TCanvas&, int, int) {
    ++passes;
    chart.ClearSeries();
    chart.ClearItems();
  });
  chart.Paint();
  // The first pass is the Paint call, and the clearing in it brings on the second. Clearing again
  // in the second pass asks for another paint too, but that request is not followed, or the count
  // would keep rising.
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(chart.SeriesCount(), 0);
  // Both items are removed just before the data would be drawn, so neither colour may remain in
  // the final picture.
  EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clRed), 0);
  EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clBlue), 0);
}

}  // namespace
