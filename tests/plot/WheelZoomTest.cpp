// Zooming with the wheel, the view steps hosts use for keys, and cancelling a
// band, through the control's input entry points.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "tests/plot/SmallChart.h"

using namespace plotix;

namespace {

// Adds wheel zooming and a log of events to the small chart, so that a test can check ranges,
// paints and the order of the handlers together.
class WheelZoomTest : public SmallChartTest {
 protected:
  void SetUp() override {
    SmallChartTest::SetUp();
    chart.SetWheelZoom(true);
    chart.SetOnZoomPan([this](TObject* sender) {
      EXPECT_EQ(sender, &chart);
      events.push_back("zoompan");
    });
    // Cleared once more, so that a paint caused by the setup after the base class's own reset
    // would not be counted.
    chart.Paints = 0;
  }

  // Gives back whether the chart used the turn. A delta of 120 is one notch, positive for zooming
  // in, and x and y are pixels of the control.
  bool Wheel(int delta, int x, int y, TShiftState shift = {}) {
    return chart.SendMouseWheel(shift, delta, {x, y});
  }

  std::vector<std::string> events;
};

// The tolerance is 1e-9 for ends up to 1 in size and grows with larger ones: 1e-6 at an end of
// 1000.
void ExpectRanges(const Ranges& actual, const Ranges& expected, const std::string& what) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::abs(expected[i])))
        << what << ", end " << i;
}

// A notch in multiplies the span by 0.8, a notch out by 1.25. Off centre, pixel (60, 30) is the
// point (10, 90): X becomes 10 - 10 * 0.8 = 2 to 10 + 90 * 0.8 = 82, and Y 90 - 90 * 0.8 = 18 to
// 90 + 10 * 0.8 = 98. Two notches give 0.8 * 0.8 = 0.64, hence 50 - 32 = 18 to 82.
TEST_F(WheelZoomTest, NotchesZoomAboutThePointerByTheirFactorPerAxis) {
  const struct {
    const char* what;
    int delta, x, y;
    TShiftState shift;
    Ranges layer1;
  } cases[] = {
      // The point under the pointer keeps its place: (100, 70) is (50, 50).
      {"one notch in", 120, 100, 70, {}, {10, 90, 10, 90}},
      {"one notch out", -120, 100, 70, {}, {-12.5, 112.5, -12.5, 112.5}},
      {"off centre", 120, 60, 30, {}, {2, 82, 18, 98}},
      {"two notches in one turn", 240, 100, 70, {}, {18, 82, 18, 82}},
      {"Shift: X only", 120, 100, 70, {ssShift}, {10, 90, 0, 100}},
      {"Ctrl: Y only", 120, 100, 70, {ssCtrl}, {0, 100, 10, 90}},
      {"Shift and Ctrl: both", 120, 100, 70, {ssShift, ssCtrl}, {10, 90, 10, 90}},
      {"Alt changes nothing", 120, 100, 70, {ssAlt}, {10, 90, 10, 90}},
  };
  for (const auto& c : cases) {
    // Layer 1 starts each case from 0..100. Layer 2 needs no reset, because a layer that is not
    // marked must not move.
    chart.SetLayerRanges(1, 0, 0, 100, 100);
    chart.Paints = 0;
    events.clear();
    EXPECT_TRUE(Wheel(c.delta, c.x, c.y, c.shift)) << c.what;
    ExpectRanges(RangesOf(1), c.layer1, c.what);
    ExpectRanges(RangesOf(2), {0, 1000, 0, 10}, std::string(c.what) + ": layer 2 is not marked");
    const int notches = std::abs(c.delta) / 120;
    EXPECT_EQ(chart.Paints, notches) << c.what << ": one paint per notch";
    EXPECT_EQ(events, std::vector<std::string>(notches, "zoompan")) << c.what;
  }
}

// A part of a notch is kept until later turns in the same direction make it whole; until then the
// chart reports the turn as unused. After the whole notch nothing is left over, so the third turn
// of 60 is half a notch again.
TEST_F(WheelZoomTest, PartsOfANotchAddUpAndTurningBackStartsAfresh) {
  EXPECT_FALSE(Wheel(60, 100, 70));
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "half a notch");
  EXPECT_TRUE(Wheel(60, 100, 70));
  ExpectRanges(RangesOf(1), {10, 90, 10, 90}, "a whole notch");
  EXPECT_FALSE(Wheel(60, 100, 70));
  EXPECT_FALSE(Wheel(-60, 100, 70));
  ExpectRanges(RangesOf(1), {10, 90, 10, 90}, "half a notch each way");
}

// The pointer at (100, 70) is (50, 50) on layer 1 and (500, 5) on layer 2, and each layer shrinks
// about its own value. Layer 3 is not marked: its X moves through the coupling alone, and its Y
// stays at 7..8. The three layers share one paint.
TEST_F(WheelZoomTest, EveryMarkedLayerZoomsInItsOwnUnitsAndCoupledLayersFollow) {
  chart.SetMouseAffectsLayer(2, true);
  chart.SetLayerRanges(3, 7, 7, 8, 8);
  chart.JointLayers()->SetXControlledBy(3, 1);
  chart.Paints = 0;
  Wheel(120, 100, 70);
  ExpectRanges(RangesOf(1), {10, 90, 10, 90}, "layer 1");
  ExpectRanges(RangesOf(2), {100, 900, 1, 9}, "layer 2");
  ExpectRanges(RangesOf(3), {10, 90, 7, 8}, "layer 3's X follows layer 1");
  EXPECT_EQ(chart.Paints, 1);
}

TEST_F(WheelZoomTest, LogarithmicAxesZoomByFactors) {
  // The ends are made positive before the axis turns logarithmic, since the setter refuses a range
  // that starts at 0.
  chart.SetLayerRanges(1, 1, 1, 10000, 100);
  chart.XScaleProps(1)->SetLogarithmic(true);
  // The centre pixel is 100 on 1..10000: the decades about it shrink by 1.25.
  Wheel(120, 100, 70);
  const Ranges r = RangesOf(1);
  // Half of the four decades lies on each side of 100, and 2 * 0.8 = 1.6 decades remain.
  EXPECT_NEAR(r[0], 100 * std::pow(10, -1.6), 1e-9);
  EXPECT_NEAR(r[1], 100 * std::pow(10, 1.6), 1e-9);
  // Y shrinks linearly about 50.5, losing a tenth of its span of 99 at each end. The zeros fill
  // the places of a second axis that this check does not need.
  ExpectRanges({r[2], r[3], 0, 0}, {1 + 99 * 0.1, 100 - 99 * 0.1, 0, 0}, "linear Y");
  Wheel(-120, 100, 70);
  ExpectRanges(RangesOf(1), {1, 10000, 1, 100}, "back out");
}

TEST_F(WheelZoomTest, RangesThatCannotBeShownKeepTheOldRange) {
  const struct {
    const char* what;
    std::function<void()> setUp;
    int delta;
    Ranges expected;
  } cases[] = {
      {"out beyond the doubles", [&] { chart.SetLayerRanges(1, -1.5e308, 0, 1.5e308, 100); },
       -120, {-1.5e308, 1.5e308, -12.5, 112.5}},
      {"logarithmic, out below LogFloor",
       [&] {
         chart.SetLayerRanges(1, 1e-100, 0, 1e10, 100);
         chart.XScaleProps(1)->SetLogarithmic(true);
       },
       -120, {1e-100, 1e10, -12.5, 112.5}},
      {"in below MinRange", [&] { chart.SetLayerRanges(1, 0, 0, 1e-10, 100); }, 120,
       {0, 1e-10, 10, 90}},
  };
  for (const auto& c : cases) {
    // The second case leaves the axis logarithmic, and the third sets a range from 0, so the axis
    // must be linear again first.
    chart.XScaleProps(1)->SetLogarithmic(false);
    c.setUp();
    EXPECT_TRUE(Wheel(c.delta, 100, 70)) << c.what << ": the notch is used up all the same";
    ExpectRanges(RangesOf(1), c.expected, c.what);
  }
  // Nothing at all to change: no paint and no event.
  chart.SetLayerRanges(1, 0, 0, 1e-10, 1e-10);
  chart.Paints = 0;
  events.clear();
  EXPECT_TRUE(Wheel(120, 100, 70));
  EXPECT_EQ(chart.Paints, 0);
  EXPECT_TRUE(events.empty());
}

// A turn passes OnMouseWheel, then the handler for its direction, then the zoom, and last
// OnZoomPan. Whoever sets handled ends the way there: the first turn stops before "up", the second
// after it.
TEST_F(WheelZoomTest, HandlersComeFirstAndATurnTheyHandleDoesNotZoom) {
  bool handleWheel = false, handleUp = false;
  chart.SetOnMouseWheel([&](TObject*, TShiftState, int, TPoint, bool& handled) {
    events.push_back("wheel");
    handled = handleWheel;
  });
  chart.SetOnMouseWheelUp([&](TObject*, TShiftState, TPoint, bool& handled) {
    events.push_back("up");
    handled = handleUp;
  });
  chart.SetOnMouseWheelDown(
      [&](TObject*, TShiftState, TPoint, bool&) { events.push_back("down"); });
  handleWheel = true;
  EXPECT_TRUE(Wheel(120, 100, 70));
  handleWheel = false;
  handleUp = true;
  EXPECT_TRUE(Wheel(120, 100, 70));
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "handled by the host");
  EXPECT_EQ(events, (std::vector<std::string>{"wheel", "wheel", "up"}));

  events.clear();
  handleUp = false;
  EXPECT_TRUE(Wheel(120, 100, 70));
  EXPECT_TRUE(Wheel(-120, 60, 30));
  // The first turn leaves 10..90 both ways, where pixel (60, 30) is (18, 82). Out by 1.25 about
  // that point, X runs from 18 - 8 * 1.25 = 8 to 18 + 72 * 1.25 = 108, and Y from 82 - 72 * 1.25 =
  // -8 to 82 + 8 * 1.25 = 92.
  ExpectRanges(RangesOf(1), {8, 108, -8, 92}, "in at the centre, out at (18, 82)");
  EXPECT_EQ(events, (std::vector<std::string>{"wheel", "up", "zoompan", "wheel", "down",
                                              "zoompan"}));
}

TEST_F(WheelZoomTest, OffByDefaultOutsideTheChartAreaAndDuringADragTheTurnGoesOn) {
  TCountingPlotix plain(nullptr);
  EXPECT_FALSE(plain.WheelZoom());
  EXPECT_FALSE(Wheel(120, 10, 10)) << "in the margin";
  EXPECT_FALSE(Wheel(120, 100, 150)) << "below the chart area";
  chart.SendMouseDown(mbLeft, {ssLeft}, 100, 70);
  EXPECT_FALSE(Wheel(120, 100, 70)) << "the left button held";
  chart.SendMouseUp(mbLeft, {}, 100, 70);
  // The button is up and the pointer is inside the area, so the switch alone now stops the zoom.
  chart.SetWheelZoom(false);
  EXPECT_FALSE(Wheel(120, 100, 70));
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "not zoomed");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(chart.Paints, 0);
}

TEST_F(WheelZoomTest, AnIsometricChartKeepsItsProportionWhateverIsHeld) {
  chart.SetIsometric(true);
  // Read after SetIsometric, which may itself change the ranges; the check below compares spans,
  // not ends.
  const Ranges before = RangesOf(1);
  // On other charts Ctrl would zoom Y alone and so bend the proportion; here both spans shrink by
  // 0.8.
  Wheel(120, 100, 70, {ssCtrl});
  const Ranges after = RangesOf(1);
  EXPECT_NEAR((after[1] - after[0]) / (before[1] - before[0]), 0.8, 1e-12);
  EXPECT_NEAR((after[3] - after[2]) / (before[3] - before[2]), 0.8, 1e-12);
}

TEST_F(WheelZoomTest, StoredOnlyWhenOn) {
  TPlotix stored(nullptr);
  EXPECT_EQ(SaveSettings(stored).find("WheelZoom"), std::string::npos);
  stored.SetWheelZoom(true);
  TPlotix loaded(nullptr);
  LoadSettings(loaded, SaveSettings(stored));
  EXPECT_TRUE(loaded.WheelZoom());
}

TEST_F(WheelZoomTest, PanStepsMoveByFractionsOfTheSpan) {
  chart.SetMouseAffectsLayer(2, true);
  // Each step is a part of the layer's own span: 0.1 moves layer 1 by 10 and layer 2 by 100, and
  // -0.5 moves them down by 50 and by 5.
  EXPECT_TRUE(chart.PanView(0.1, -0.5));
  ExpectRanges(RangesOf(1), {10, 110, -50, 50}, "layer 1");
  ExpectRanges(RangesOf(2), {100, 1100, -5, 5}, "layer 2");
  EXPECT_EQ(chart.Paints, 1);
  EXPECT_TRUE(events.empty()) << "a program's step raises no event";

  chart.SetLayerRanges(1, 1, 0, 100, 100);
  chart.XScaleProps(1)->SetLogarithmic(true);
  chart.SetMouseAffectsLayer(2, false);
  // The axis shows two decades, so half of them is a factor of 10 and 1..100 becomes 10..1000.
  chart.PanView(0.5, 0);
  ExpectRanges(RangesOf(1), {10, 1000, 0, 100}, "half the decades");

  chart.Paints = 0;
  // A step of zero, a step that is not finite and a zoom factor of zero or less are turned down
  // without a paint.
  EXPECT_FALSE(chart.PanView(0, 0));
  EXPECT_FALSE(chart.PanView(NAN, INFINITY));
  EXPECT_FALSE(chart.ZoomView(100, 70, 0, -1));
  EXPECT_EQ(chart.Paints, 0);
}

TEST_F(WheelZoomTest, CancellingABandErasesItWithoutZooming) {
  chart.SetMouseAction(maZoomWind);
  EXPECT_FALSE(chart.CancelMouseAction()) << "no band";
  const std::vector<std::uint32_t> before = Surface();
  chart.SendMouseDown(mbLeft, {ssLeft}, 60, 30);
  chart.SendMouseMove({ssLeft}, 140, 110);
  // Without a visible band the comparisons that follow would pass and prove nothing, so the test
  // stops here.
  ASSERT_NE(Surface(), before);
  EXPECT_TRUE(chart.CancelMouseAction());
  EXPECT_EQ(Surface(), before);
  // The host still sends the rest of the drag after the cancel; neither the move nor the release
  // may draw a band or zoom.
  chart.SendMouseMove({ssLeft}, 120, 90);
  chart.SendMouseUp(mbLeft, {}, 120, 90);
  EXPECT_EQ(Surface(), before) << "the band has ended";
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "cancelled");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(chart.Paints, 0);
}

}  // namespace
