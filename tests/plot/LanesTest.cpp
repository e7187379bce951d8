// Lanes: bands for any number of series, which lane a row is in, every
// series drawn inside its own band only, panning the time moving all of them
// and the values of none.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PaintHelpers.h"

using namespace plotix;

namespace {

// A chart of `count` series, each a sine over layer 1's x range 0..1 in a
// colour of its own (series i in colour i + 1) with a value scale of its own.
void AddSines(TPaintPlotix& chart, int count) {
  chart.Start();
  chart.BeginUpdate();
  for (int i = 0; i < count; ++i) {
    TDataSeries& s = chart.AddSeries(1 + i % 2);
    std::vector<double> x, y;
    for (int k = 0; k <= 400; ++k) {
      x.push_back(k / 400.0);
      y.push_back(1000.0 * i + std::pow(10.0, i % 5) * std::sin(k * 0.05 + i));
    }
    s.SetData(x, y);
    s.SetColor(static_cast<TColor>(i + 1));
    s.SetName("series " + std::to_string(i));
  }
  chart.SetLayerRanges(2, 0, 0, 1, 1);
  chart.SetLanes(true);
  chart.EndUpdate();
  chart.Paint();
}

TEST(Lanes, EverySeriesDrawsInsideItsOwnBandOnly) {
  for (const int count : {1, 2, 30, 200, 2000}) {
    SCOPED_TRACE(count);
    TPaintPlotix chart;
    AddSines(chart, count);
    ASSERT_EQ(chart.LaneCount(), count);
    TBitmap& surface = chart.ControlBitmap();
    int drawnLanes = 0, previousBottom = chart.ChartTop() + 1;
    for (int lane = 0; lane < count; ++lane) {
      const TRect band = chart.LaneBand(lane);
      EXPECT_EQ(chart.LaneSeries(lane), lane);
      if (band.Bottom <= band.Top) {
        EXPECT_GT(count, chart.ChartBottom() - chart.ChartTop());  // only where rows run out
        continue;
      }
      // In order from the top, inside the frame, in no gap, equal within a row.
      EXPECT_GE(band.Top, previousBottom);
      EXPECT_LE(band.Bottom, chart.ChartBottom());
      EXPECT_LE(std::abs((band.Bottom - band.Top) - (chart.LaneBand(0).Bottom - chart.LaneBand(0).Top)), 1);
      previousBottom = band.Bottom;
      for (const int y : {band.Top, band.Bottom - 1}) EXPECT_EQ(chart.LaneAt(y), lane);
      // Its colour lies in its band, and there is some of it.
      int inside = 0;
      const TColor color = static_cast<TColor>(lane + 1);
      for (int y = chart.ChartTop(); y <= chart.ChartBottom(); ++y)
        for (int x = chart.ChartLeft(); x <= chart.ChartRight(); ++x)
          if (surface.Canvas().Pixel(x, y) == color) {
            const bool in = y >= band.Top && y < band.Bottom;
            if (!in) {
              ADD_FAILURE() << "lane " << lane << " drawn at row " << y;
              return;
            }
            ++inside;
          }
      EXPECT_GT(inside, 0) << lane;
      ++drawnLanes;
    }
    EXPECT_GT(drawnLanes, 0);
    EXPECT_EQ(chart.LaneAt(chart.ChartTop() - 1), -1);
    EXPECT_EQ(chart.LaneAt(chart.ChartBottom()), -1);
    if (count == 2) {
      // The gap between two bands belongs to neither.
      EXPECT_EQ(chart.LaneAt(chart.LaneBand(0).Bottom), -1);
      double low, high;
      ASSERT_TRUE(chart.LaneRange(1, low, high));
      EXPECT_LT(low, 990);
      EXPECT_GT(high, 1010);
      // The value of the top lane's upper edge stands left of it, above its name.
      const TRect band = chart.LaneBand(0);
      const TColor window = surface.Canvas().Pixel(0, band.Top);
      EXPECT_LT(CountPixels(surface, window, chart.ChartLeft() - 20, band.Top, chart.ChartLeft(),
                            band.Top + 8),
                20 * 8);
    }
  }
}

// Hidden series and series of hidden layers take no lane; panning moves
// every lane the same way; vertical ranges and a logarithmic axis leave the
// lanes as they were; turning lanes off gives back the overlay, pixel for pixel.
TEST(Lanes, FollowTheTimeAxisAloneAndLeaveTheOverlayAsItWas) {
  TPaintPlotix chart;
  AddSines(chart, 4);
  chart.SetLanes(false);
  chart.Paint();
  TBitmap& surface = chart.ControlBitmap();
  const std::vector<std::uint32_t> overlay(surface.Bits(),
                                           surface.Bits() + surface.Stride() * surface.Height());
  chart.SetLanes(true);
  chart.Series(1).SetVisible(false);
  chart.SetLayerVisible(2, false);  // series 1 and 3
  ASSERT_EQ(chart.LaneCount(), 2);
  EXPECT_EQ(chart.LaneSeries(1), 2);
  EXPECT_EQ(chart.LaneSeries(2), -1);
  chart.SetLayerVisible(2, true);
  chart.Paint();
  const auto picture = [&] {
    return std::vector<std::uint32_t>(surface.Bits(),
                                      surface.Bits() + surface.Stride() * surface.Height());
  };
  const std::vector<std::uint32_t> before = picture();
  chart.SetLayerRanges(1, 0, 1, 1, 100);
  chart.SetLayerRanges(2, 0, 3, 1, 4);
  chart.Scale1Y()->SetLogarithmic(true);
  chart.Paint();
  EXPECT_EQ(picture(), before);

  // Half the chart area to the left, both layers: every lane's first pixel
  // moves by the same columns.
  const auto firstColumn = [&](int lane) {
    const TRect band = chart.LaneBand(lane);
    const TColor color = static_cast<TColor>(chart.LaneSeries(lane) + 1);
    for (int x = band.Left; x < band.Right; ++x)
      for (int y = band.Top; y < band.Bottom; ++y)
        if (surface.Canvas().Pixel(x, y) == color) return x;
    return -1;
  };
  const int width = chart.ChartRight() - chart.ChartLeft();
  chart.SetLayerRanges(1, -0.5, 1, 0.5, 100);
  chart.SetLayerRanges(2, -0.5, 3, 0.5, 4);
  chart.Paint();
  for (int lane = 0; lane < chart.LaneCount(); ++lane)
    EXPECT_NEAR(firstColumn(lane), chart.ChartLeft() + width / 2, 1) << lane;

  chart.Scale1Y()->SetLogarithmic(false);
  chart.SetLayerRanges(1, 0, 0, 1, 1);
  chart.SetLayerRanges(2, 0, 0, 1, 1);
  chart.Series(1).SetVisible(true);
  chart.SetLanes(false);
  chart.Paint();
  EXPECT_EQ(picture(), overlay);
}

// Data appended after a fit stays in its band until the lanes are fitted
// anew; bad values and series without samples neither crash nor leak.
TEST(Lanes, RefitAfterNewDataAndBadInput) {
  TPaintPlotix chart;
  AddSines(chart, 3);
  double low, high;
  ASSERT_TRUE(chart.LaneRange(0, low, high));
  chart.Series(0).Append(1.0, 500.0);
  double low2, high2;
  ASSERT_TRUE(chart.LaneRange(0, low2, high2));
  EXPECT_EQ(high2, high);
  chart.FitLanes();
  ASSERT_TRUE(chart.LaneRange(0, low2, high2));
  EXPECT_GT(high2, 500);

  const std::vector<double> x = {0, 0.5, 1, 0.7}, bad = {NAN, 1e308, -1e308, INFINITY};
  chart.Series(1).SetData(x, bad);
  chart.Series(2).Clear();
  chart.AddSeries(1).SetData(std::vector<double>{0.5}, std::vector<double>{5});  // a zero span
  chart.Paint();
  EXPECT_FALSE(chart.LaneRange(2, low, high));
  ASSERT_TRUE(chart.LaneRange(3, low, high));
  EXPECT_DOUBLE_EQ(low, 2.5);
  EXPECT_DOUBLE_EQ(high, 7.5);
  EXPECT_FALSE(chart.LaneRange(7, low, high));
  EXPECT_EQ(chart.LaneBand(-1), TRect{});
  chart.SetMarginTop(chart.Height());  // no chart area left
  chart.Paint();
  EXPECT_EQ(chart.LaneAt(chart.Height() / 2), -1);
}

}  // namespace
