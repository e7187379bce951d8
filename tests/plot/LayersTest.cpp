/*
 * Tests how a chart's layers turn values into pixels and back, using a factor K and an offset D
 * for each axis of each layer. The tests change ranges, margins or size and read the results
 * straight away, so the setters themselves have to bring the transforms up to date. Unusable
 * input, such as NaN, infinite ends or a chart area without extent, must still leave finite
 * coefficients and a defined mapping. Tests that count paints create the window first.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "CountingPlotix.h"
#include "chart/plot/Plotix.h"

using namespace plotix;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The chart as created: 280 x 200, margins 50, 20, 20, 40, so the chart area
// runs from (50, 20) to (260, 160); every layer 0..1 on both axes.
class Layers : public ::testing::Test {
 protected:
  TPoint Pixel(int layer, double x, double y) const {
    TPoint p;
    plot.LayerToPixel(layer, x, y, p.X, p.Y);
    return p;
  }
  void ExpectRange(const TScaleProps& props, double low, double high) const {
    EXPECT_EQ(props.RangeLow(), low);
    EXPECT_EQ(props.RangeHigh(), high);
  }
  // Every coefficient of every layer is a number.
  void ExpectFiniteTransforms() const {
    for (int n = 1; n <= 16; ++n) {
      EXPECT_TRUE(std::isfinite(plot.KX(n)) && std::isfinite(plot.DX(n))) << n;
      EXPECT_TRUE(std::isfinite(plot.KY(n)) && std::isfinite(plot.DY(n))) << n;
      double x = 0, y = 0;
      plot.PixelToLayer(n, 100, 100, x, y);
      // An infinite value would pass here, since only NaN is ruled out for the way back from a
      // pixel.
      EXPECT_FALSE(std::isnan(x) || std::isnan(y)) << n;
      EXPECT_TRUE(std::isfinite(plot.XScaleProps(n)->RangeLow()));
      EXPECT_TRUE(std::isfinite(plot.YScaleProps(n)->RangeHigh()));
    }
  }
  TCountingPlotix plot{nullptr};
};

TEST_F(Layers, LinearTransform) {
  // The area is 210 wide and 140 high, and a pixel is K * value + D. The value 0.5 gives 210 * 0.5
  // + 50 = 155 across and -140 * 0.5 + 160 = 90 down; KY is negative because pixel rows count
  // downwards.
  EXPECT_EQ(plot.KX(1), 210);
  EXPECT_EQ(plot.DX(1), 50);
  EXPECT_EQ(plot.KY(1), -140);
  EXPECT_EQ(plot.DY(1), 160);
  EXPECT_EQ(Pixel(1, 0.5, 0.5), (TPoint{155, 90}));
  EXPECT_EQ(Pixel(1, 0, 0), (TPoint{50, 160}));
  EXPECT_EQ(Pixel(1, 1, 1), (TPoint{260, 20}));
  double x = 0, y = 0;
  plot.PixelToLayer(1, 155, 90, x, y);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.5);
}

TEST_F(Layers, PixelsRoundHalvesToEvenAndAreLimited) {
  plot.SetWidth(50 + 256 + 20);
  plot.Scale1X()->SetRangeHigh(256);  // one pixel per unit
  // 2.5 falls on 52.5 and 3.5 on 53.5, and each goes to its even neighbour.
  EXPECT_EQ(Pixel(1, 2.5, 0).X, 52);
  EXPECT_EQ(Pixel(1, 3.5, 0).X, 54);
  // The limits are symmetric, INT_MAX and -INT_MAX, so INT_MIN does not appear. NaN ends at
  // INT_MAX.
  EXPECT_EQ(Pixel(1, 1e300, -1e300), (TPoint{INT_MAX, INT_MAX}));
  EXPECT_EQ(Pixel(1, -1e300, 1e300), (TPoint{-INT_MAX, -INT_MAX}));
  EXPECT_EQ(Pixel(1, kNaN, kInf), (TPoint{INT_MAX, -INT_MAX}));
}

// A pixel is rounded as nearbyint rounds in the rounding mode in force.
TEST_F(Layers, PixelsRoundInTheCurrentRoundingMode) {
  plot.SetWidth(50 + 256 + 20);
  plot.Scale1X()->SetRangeHigh(256);  // one pixel per unit, pixel 50 + x
  struct Mode {
    int Mode;
    int Below, Above;  // the pixels of -2.5 and 2.5
  };
  for (const Mode m : {Mode{FE_TONEAREST, -2, 2}, Mode{FE_DOWNWARD, -3, 2},
                       Mode{FE_UPWARD, -2, 3}, Mode{FE_TOWARDZERO, -2, 2}}) {
    ASSERT_EQ(std::fesetround(m.Mode), 0);
    // With the left edge at 50, these values fall exactly on -2.5 and 2.5.
    const int below = Pixel(1, -52.5, 0).X, above = Pixel(1, -47.5, 0).X;
    // Restored before anything is checked, so that neither the expectations nor later tests run in
    // another rounding mode.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(below, m.Below) << m.Mode;
    EXPECT_EQ(above, m.Above) << m.Mode;
  }
}

TEST_F(Layers, LayerNumbersAreClamped) {
  // Makes layer 16 differ from the others: x 1 is now the middle of its range, so pixel 155 for
  // layer 99 shows that it was taken as 16.
  plot.XScaleProps(16)->SetRangeHigh(2);
  EXPECT_EQ(Pixel(0, 1, 1), Pixel(1, 1, 1));
  EXPECT_EQ(Pixel(99, 1, 1), (TPoint{155, 20}));
  double x = 0, y = 0;
  plot.PixelToLayer(99, 260, 160, x, y);
  EXPECT_DOUBLE_EQ(x, 2);
}

TEST_F(Layers, LogarithmicAxes) {
  plot.Scale1X()->SetRangeHigh(100);
  plot.Scale1X()->SetRangeLow(1);
  plot.Scale1X()->SetLogarithmic(true);
  plot.Scale1Y()->SetRangeHigh(100);
  plot.Scale1Y()->SetRangeLow(1);
  plot.Scale1Y()->SetLogarithmic(true);
  ASSERT_TRUE(plot.Scale1X()->Logarithmic());
  // 10 is one of the two decades from 1 to 100, hence the middle of the area.
  EXPECT_EQ(Pixel(1, 10, 10), (TPoint{155, 90}));
  EXPECT_EQ(Pixel(1, 1, 1), (TPoint{50, 160}));
  EXPECT_EQ(Pixel(1, 100, 100), (TPoint{260, 20}));
  // Non-positive values go to the edge the low end lies towards.
  EXPECT_EQ(Pixel(1, 0, 0), (TPoint{0, 200}));
  EXPECT_EQ(Pixel(1, -3, -3), (TPoint{0, 200}));
  double x = 0, y = 0;
  plot.PixelToLayer(1, 155, 90, x, y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 10, 1e-12);

  plot.Scale1Y()->SetRangeLow(100);
  plot.Scale1Y()->SetRangeHigh(1);
  plot.Scale1X()->SetRangeLow(100);
  plot.Scale1X()->SetRangeHigh(1);
  // With the ends swapped, small values lie to the right and at the top. The edges are those of
  // the whole 280 x 200 chart, not of the chart area.
  EXPECT_EQ(Pixel(1, 0, 0), (TPoint{280, 0}));
  EXPECT_EQ(Pixel(1, 100, 100), (TPoint{50, 160}));
}

TEST_F(Layers, ReversedLinearRange) {
  plot.Scale1X()->SetRangeLow(5);
  plot.Scale1X()->SetRangeHigh(-5);
  // The span is -10, so K is 210 / -10 = -21 and D is 155.
  EXPECT_EQ(Pixel(1, 5, 0).X, 50);
  EXPECT_EQ(Pixel(1, -5, 0).X, 260);
  EXPECT_EQ(Pixel(1, 0, 0).X, 155);
}

TEST_F(Layers, NonPositiveLogarithmicEndRaisesOnceLoaded) {
  plot.CreateWnd();
  plot.BeginLoading();
  plot.Scale1Y()->SetLogarithmic(true);  // range 0..1, taken while loading
  try {
    plot.Loaded();
    FAIL() << "no error";
  } catch (const EVemoPlotixError& e) {
    EXPECT_STREQ(e.what(), "Logarithmic axis must not be negative.");
  }
  // The failed layout leaves painting as it was, so the chart recovers once
  // the range is usable again.
  EXPECT_THROW(plot.SetBounds(0, 0, 300, 300), EVemoPlotixError);
  // The exception passes through SetBounds, which must not leave painting suspended on its way
  // out.
  EXPECT_FALSE(plot.PaintSuspended());
  plot.Scale1Y()->SetRangeLow(1);
  EXPECT_GT(plot.Paints, 0);
}

TEST_F(Layers, ApplyLayerRangesKeepsAxesBelowMinRangeOrWithBadEnds) {
  // X would span only 1e-12 and keeps its range, while Y takes 3..4. Each axis is judged by
  // itself.
  plot.ApplyLayerRanges(1, 2, 3, 2 + 1e-12, 4);
  ExpectRange(*plot.Scale1X(), 0, 1);
  ExpectRange(*plot.Scale1Y(), 3, 4);
  EXPECT_EQ(plot.KY(1), -140);

  // One bad end is enough to refuse the whole axis when it is linear. LDBL_MAX counts as bad too,
  // being beyond double where long double is the wider type.
  plot.ApplyLayerRanges(1, kNaN, -kInf, 7, 8);
  plot.ApplyLayerRanges(1, 5, 6, kInf, kNaN);
  plot.ApplyLayerRanges(1, 5, 6, LDBL_MAX, -LDBL_MAX);
  ExpectRange(*plot.Scale1X(), 0, 1);
  ExpectRange(*plot.Scale1Y(), 3, 4);

  plot.Scale2X()->SetRangeHigh(100);
  plot.Scale2X()->SetRangeLow(1);
  plot.Scale2X()->SetLogarithmic(true);
  // A logarithmic axis is judged end by end: the low end 1e-101 is dropped and 1 stays, while the
  // high end 50 is taken.
  plot.ApplyLayerRanges(2, 1e-101, 0, 50, 1);
  ExpectRange(*plot.Scale2X(), 1, 50);
  EXPECT_EQ(plot.XScale(2)->RangeHigh(), 50);
  ExpectFiniteTransforms();
}

// A logarithmic axis that drops one end can end up with both ends equal;
// the axis then maps everything to the middle of the chart area.
TEST_F(Layers, CollapsedRangeGivesADefinedMapping) {
  plot.Scale1X()->SetRangeHigh(100);
  plot.Scale1X()->SetRangeLow(1);
  plot.Scale1X()->SetLogarithmic(true);
  // The low end 100 is taken and the high end -5 dropped, which leaves the old high end of 100.
  plot.ApplyLayerRanges(1, 100, 0, -5, 1);
  ExpectRange(*plot.Scale1X(), 100, 100);
  EXPECT_EQ(plot.KX(1), 0);
  EXPECT_EQ(Pixel(1, 3, 0).X, 155);
  double x = 0, y = 0;
  plot.PixelToLayer(1, 17, 0, x, y);
  // Every pixel maps back to the only value the range still holds.
  EXPECT_DOUBLE_EQ(x, 100);
  ExpectFiniteTransforms();
}

TEST_F(Layers, ChartAreaWithoutExtent) {
  plot.SetWidth(281);
  plot.SetMarginRight(231);  // ChartRight == ChartLeft
  EXPECT_EQ(plot.KX(1), 0);
  EXPECT_EQ(Pixel(1, 0.25, 0).X, 140);  // 281 / 2, half to even
  // Both edges belong to the area, so equal edges still make one column. With the top below the
  // bottom, as set next, nothing is left.
  EXPECT_EQ(plot.ChartAreaBitmap().Width(), 1);
  plot.SetMarginTop(500);
  EXPECT_EQ(plot.ChartAreaBitmap().Height(), 0);
  EXPECT_EQ(Pixel(1, 0, 123).Y, 100);
  double x = 0, y = 0;
  plot.PixelToLayer(1, 7, 7, x, y);
  // Without an extent, any pixel gives the middle of the range.
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.5);
  plot.SetIsometric(true);
  ExpectRange(*plot.Scale1Y(), 0, 1);
  ExpectFiniteTransforms();
}

TEST_F(Layers, HugeRangesStayDefined) {
  // The distance between these ends is twice DBL_MAX and overflows a double, so the factor and the
  // middle cannot be worked out from a plain difference.
  plot.Scale1X()->SetRangeLow(-DBL_MAX);
  plot.Scale1X()->SetRangeHigh(DBL_MAX);
  plot.Scale1X()->SetMinRange(DBL_MAX);
  ExpectRange(*plot.Scale1X(), -DBL_MAX, DBL_MAX);
  plot.SetIsometric(true);
  EXPECT_EQ(Pixel(1, 0, 0.5).X, 155);
  EXPECT_EQ(Pixel(1, 0, 0.5).Y, 90);
  ExpectFiniteTransforms();
}

TEST_F(Layers, HugeMarginsStayDefined) {
  plot.CreateWnd();
  plot.SetMarginLeft(INT_MAX);
  plot.SetMarginRight(INT_MIN);
  plot.SetShadowWidth(32);
  plot.SetMarginTop(INT_MAX);
  plot.SetMarginBottom(INT_MIN);
  plot.SetBounds(0, 0, 300, 300);
  plot.SetIsometric(true);
  // 300 less a margin of INT_MIN lies beyond int, so the edge is limited. The left edge is INT_MAX
  // too, which leaves an area one column wide.
  EXPECT_EQ(plot.ChartRight(), INT_MAX);
  EXPECT_EQ(plot.ChartAreaBitmap().Width(), 1);
  ExpectFiniteTransforms();
  EXPECT_GT(plot.Paints, 0);
}

TEST_F(Layers, SetLayerRangesRepaintsOnceUnlessSuspended) {
  plot.CreateWnd();
  plot.SetAutoRedraw(false);
  plot.SetLayerRanges(3, -1, -2, 1, 2);
  // The call paints by itself even with automatic redrawing switched off.
  EXPECT_EQ(plot.Paints, 1);
  ExpectRange(*plot.Scale3X(), -1, 1);
  ExpectRange(*plot.Scale3Y(), -2, 2);
  EXPECT_EQ(plot.XScale(3)->RangeLow(), -1);
  // 210 pixels over a span of 2.
  EXPECT_EQ(plot.KX(3), 105);
  plot.SetPaintSuspended(true);
  plot.SetLayerRanges(3, 0, 0, 1, 1);
  EXPECT_EQ(plot.Paints, 1);
  EXPECT_TRUE(plot.PaintSuspended());
  // Here a layer number out of range is ignored, not clamped as in LayerToPixel, so layer 1 keeps
  // its range.
  plot.SetLayerRanges(0, 5, 5, 6, 6);  // no such layer
  plot.SetLayerRanges(17, 5, 5, 6, 6);
  ExpectRange(*plot.Scale1X(), 0, 1);
}

TEST_F(Layers, IsometricRecentresEveryLayer) {
  // The chart area is 211 x 141 pixels.
  plot.Scale1X()->SetRangeHigh(2.11);
  plot.Scale1Y()->SetRangeLow(-1);
  plot.XScaleProps(7)->SetRangeHigh(2.11);
  plot.SetIsometric(true);
  // The X scale sets the Y scale: 2.11 over 211 pixels is 0.01 per pixel, so 141 pixels span 1.41,
  // or 0.705 to each side of the old middle. That middle is 0 for layer 1 and 0.5 for layers 2 and
  // 7.
  EXPECT_NEAR(plot.Scale1Y()->RangeLow(), -0.705, 1e-12);
  EXPECT_NEAR(plot.Scale1Y()->RangeHigh(), 0.705, 1e-12);
  EXPECT_NEAR(plot.YScaleProps(7)->RangeLow(), 0.5 - 0.705, 1e-12);
  EXPECT_NEAR(plot.YScaleProps(2)->RangeHigh(), 0.5 + 141.0 / 211 / 2, 1e-12);
  ExpectRange(*plot.Scale1X(), 0, 2.11);

  // A wider chart area narrows the Y spans again.
  plot.SetMarginLeft(50 - 211);
  EXPECT_NEAR(plot.Scale1Y()->RangeHigh(), 0.3525, 1e-12);
  EXPECT_NEAR(plot.IsometricHalfSpan(1), 0.3525, 1e-12);
  plot.SetWidth(280 - 211);  // back to 211 pixels
  EXPECT_NEAR(plot.Scale1Y()->RangeHigh(), 0.705, 1e-12);
}

}  // namespace
