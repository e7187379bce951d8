#pragma once
// The small chart the tests of mouse and wheel input work on: chart area
// 50..150 x 20..120 (CW = CH = 100) in a 170 x 160 control; layer 1 spans
// 0..100 both ways, so x = px - 50 and y = 120 - py; layer 2 spans 0..1000
// across and 0..10 up.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/plot/CountingPlotix.h"

namespace plotix {

// XLow, XHigh, YLow, YHigh.
using Ranges = std::array<double, 4>;

class SmallChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.SetBounds(0, 0, 170, 160);
    chart.CreateWnd();
    chart.SetLayerRanges(1, 0, 0, 100, 100);
    chart.SetLayerRanges(2, 0, 0, 1000, 10);
    chart.Paints = 0;
  }

  Ranges RangesOf(int layer) const {
    return {chart.XScaleProps(layer)->RangeLow(), chart.XScaleProps(layer)->RangeHigh(),
            chart.YScaleProps(layer)->RangeLow(), chart.YScaleProps(layer)->RangeHigh()};
  }

  // The control's picture, pixel by pixel.
  std::vector<std::uint32_t> Surface() {
    const TBitmap& s = chart.WindowSurface();
    return {s.Bits(), s.Bits() + static_cast<std::size_t>(s.Width()) * s.Height()};
  }

  TCountingPlotix chart{nullptr};
};

}  // namespace plotix
