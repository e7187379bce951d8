// Mouse interaction through the control's input entry points: panning,
// zooming by dragging, bands, dragging cross-hairs and labels, the cursor and
// the move report.

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/plot/SmallChart.h"

using namespace plotix;

namespace {

// Drives a small chart with synthetic mouse events and checks the layer ranges, paint count,
// cursor, events and window pixels that result. The chart area covers pixels 50 to 150 by 20 to
// 120, and layer 1 starts at 0 to 100 both ways, so one pixel is one unit and pixel (100, 70) is
// (50, 50). A pan, zoom or object drag takes a press, a first move that records the start or picks
// the object, and further moves that act. Such a drag lasts until a move without the button, which
// is why many loops call Hover before the next press. Bands instead end on the release.
class MouseTest : public SmallChartTest {
 protected:
  void SetUp() override {
    SmallChartTest::SetUp();
    // Layer 3 gets X 5 to 6 and Y 5 to 6, since the arguments run low X, low Y, high X, high Y,
    // while Ranges lists both X ends before both Y ends.
    chart.SetLayerRanges(3, 5, 5, 6, 6);
    // Cleared last, so that paints caused by the setup do not count in a test.
    chart.Paints = 0;
  }

  void Press(int x, int y) { chart.SendMouseDown(mbLeft, {ssLeft}, x, y); }
  void Drag(int x, int y) { chart.SendMouseMove({ssLeft}, x, y); }
  void Hover(int x, int y) { chart.SendMouseMove({}, x, y); }
  void Release(int x, int y, TMouseButton button = mbLeft) { chart.SendMouseUp(button, {}, x, y); }
  std::uint32_t Pixel(int x, int y) { return chart.WindowSurface().ScanLine(y)[x]; }

};

// The tolerance is relative for large ends and stays at 1e-9 for ends below 1 in size, so that an
// expected end of 0 still allows rounding.
void ExpectRanges(const Ranges& actual, const Ranges& expected, const std::string& what) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::abs(expected[i])))
        << what << ", end " << i;
}

TEST_F(MouseTest, PanRecordsTheStartOnTheFirstMoveAndAppliesTheTotalDisplacement) {
  chart.SetMouseAction(maPan);
  // Layer 3 is left unmarked on purpose, as the counterpart that must keep its ranges.
  chart.SetMouseAffectsLayer(2, true);
  int zoomPans = 0;
  chart.SetOnZoomPan([&](TObject* sender) {
    EXPECT_EQ(sender, &chart);
    ++zoomPans;
  });
  Press(100, 70);
  Drag(100, 70);
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "first move");
  EXPECT_EQ(zoomPans, 0);
  EXPECT_EQ(chart.Paints, 0);

  // Right shows smaller X values, down larger Y values; each layer moves by its
  // own span.
  Drag(110, 70);
  // 10 of the 100 pixels are a tenth of the span, which is 10 units on layer 1 and 100 units on
  // layer 2, whose X span is 1000.
  ExpectRanges(RangesOf(1), {-10, 90, 0, 100}, "10 right");
  ExpectRanges(RangesOf(2), {-100, 900, 0, 10}, "10 right, layer 2");
  Drag(120, 80);
  ExpectRanges(RangesOf(1), {-20, 80, 10, 110}, "20 right, 10 down");
  ExpectRanges(RangesOf(2), {-200, 800, 1, 11}, "20 right, 10 down, layer 2");
  ExpectRanges(RangesOf(3), {5, 6, 5, 6}, "layer 3 is not marked");
  EXPECT_EQ(zoomPans, 2);
  EXPECT_EQ(chart.Paints, 2) << "one paint per move, however many layers change";

  // Displacement is measured from the recorded start and applied to the ranges saved there, so
  // returning to the start pixel restores the ranges exactly instead of adding up rounding from
  // each move.
  Drag(100, 70);
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "back at the origin");
}

TEST_F(MouseTest, PanOutsideTheChartAreaWaitsAndOnlyAMoveWithoutTheButtonEndsTheDrag) {
  chart.SetMouseAction(maPan);
  Press(100, 70);
  Drag(100, 70);
  Drag(110, 70);
  chart.Paints = 0;
  // Right of the chart area, then above it: one coordinate outside is enough for the move to be
  // ignored, with no paint.
  Drag(200, 70);
  Drag(100, 10);
  ExpectRanges(RangesOf(1), {-10, 90, 0, 100}, "outside");
  EXPECT_EQ(chart.Paints, 0);
  // The start is still pixel 100, so the shift is 30 units, not the 20 since the last move that
  // was applied.
  Drag(130, 70);
  ExpectRanges(RangesOf(1), {-30, 70, 0, 100}, "back inside, the whole displacement at once");

  Release(130, 70);
  Drag(140, 70);
  ExpectRanges(RangesOf(1), {-40, 60, 0, 100}, "a release does not end the drag");

  // The move without the button forgets the start. The next drag move at 100 therefore only
  // records, and the 10 pixels left to 90 raise X from -40..60 to -30..70.
  Hover(140, 70);
  Drag(100, 70);
  ExpectRanges(RangesOf(1), {-40, 60, 0, 100}, "a new drag records its start");
  Drag(90, 70);
  ExpectRanges(RangesOf(1), {-30, 70, 0, 100}, "from the new start");
}

// Between two pans with the button held throughout (no move without it), the
// program sets ranges, a band is dragged, or a double click comes: the second
// pan starts where its button went down, from the ranges then shown.
TEST_F(MouseTest, ANewDragStartsAtItsPressWhateverCameBetween) {
  struct Case {
    const char* between;
    std::function<void()> act;
    bool pressed;  // whether act ends with the press of the second pan
  };
  const std::vector<Case> cases = {
      {"ranges set by the program", [&] { chart.SetLayerRanges(1, 200, 0, 300, 100); }, false},
      {"a zoom window",
       [&] {
         chart.SetMouseAction(maZoomWind);
         Press(60, 30);
         Drag(140, 110);
         Release(140, 110);
         chart.SetMouseAction(maPan);
       },
       false},
      {"a double click whose handler sets ranges",
       [&] {
         chart.SetOnDblClick([&](TObject*) { chart.SetLayerRanges(1, 200, 0, 300, 100); });
         chart.SendDblClick();
         chart.SendMouseDown(mbLeft, {ssLeft, ssDouble}, 60, 30);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    // Called by hand, because the framework runs SetUp once per test and not once per case.
    SetUp();  // the fixture's ranges again
    chart.SetOnDblClick(nullptr);
    chart.SetMouseAction(maPan);
    Press(100, 70);
    Drag(100, 70);
    Drag(110, 70);
    Release(110, 70);
    c.act();
    // Taken after the act, so the expected values follow from whatever ranges the act left behind.
    // A stale start or stale saved ranges from the first pan would show up as a difference.
    const Ranges s = RangesOf(1);
    // The double-click case has already sent its press with ssDouble; a second press here would
    // hide whether that one starts a new pan.
    if (!c.pressed) Press(60, 30);
    Drag(60, 30);
    ExpectRanges(RangesOf(1), s, "the first move records the start");
    Drag(70, 40);
    // The spans keep their sign, so reversed ranges work too. After the zoom window the ranges are
    // X 0..80 and Y 90..10, giving dx 8 and dy -8, and the pan must end at X -8..72 and Y 82..2.
    const double dx = (s[1] - s[0]) / 10, dy = (s[3] - s[2]) / 10;
    ExpectRanges(RangesOf(1), {s[0] - dx, s[1] - dx, s[2] + dy, s[3] + dy},
                 "10 right and 10 down from the new start");
  }
}

TEST_F(MouseTest, HorizontalAndVerticalPansKeepTheOtherAxis) {
  const struct {
    TMouseActMode mode;
    Ranges expected;
  } cases[] = {
      {maPan, {-10, 90, 10, 110}}, {maPanHoriz, {-10, 90, 0, 100}}, {maPanVert, {0, 100, 10, 110}}};
  for (const auto& c : cases) {
    chart.SetLayerRanges(1, 0, 0, 100, 100);
    chart.SetMouseAction(c.mode);
    // Ends the drag of the previous mode; otherwise the next drag moves would still be measured
    // from its start and its ranges.
    Hover(100, 70);
    Press(100, 70);
    Drag(100, 70);
    Drag(110, 80);
    ExpectRanges(RangesOf(1), c.expected, std::string(EnumName(c.mode)));
  }
}

TEST_F(MouseTest, LogarithmicPansMultiply) {
  // Both ranges are made positive before the scales turn logarithmic, as zero has no logarithm.
  // Two decades over 100 pixels make 50 pixels worth a factor of 10.
  chart.SetLayerRanges(1, 1, 1, 100, 100);
  chart.Scale1X()->SetLogarithmic(true);
  chart.Scale1Y()->SetLogarithmic(true);
  chart.SetMouseAction(maPan);
  Press(100, 70);
  Drag(100, 70);
  Drag(50, 70);
  ExpectRanges(RangesOf(1), {10, 1000, 1, 100}, "50 pixels left");
  // Pixel (50, 120) is the bottom left corner of the chart area, so this also shows that its
  // border pixels count as inside for a pan.
  Drag(50, 120);
  ExpectRanges(RangesOf(1), {10, 1000, 10, 1000}, "and 50 down");
}

TEST_F(MouseTest, ZoomDragScalesAboutTheCentreByThePartOfTheControlMoved) {
  // The control is 170 x 160: 85 pixels right halve the X span, 16 down widen
  // the Y span by a tenth unless the chart is isometric.
  for (bool isometric : {false, true}) {
    chart.SetIsometric(isometric);
    chart.SetLayerRanges(1, 0, 0, 100, 100);
    chart.SetMouseAction(maZoomDrag);
    Hover(60, 70);
    Press(60, 70);
    Drag(60, 70);
    // 85 of 170 pixels is half the control, so the span of 100 shrinks to 50 about the centre 50,
    // giving 25..75. The measure is the control and not the chart area.
    Drag(145, 70);
    ExpectRanges(RangesOf(1), {25, 75, isometric ? 25.0 : 0.0, isometric ? 75.0 : 100.0},
                 isometric ? "isometric, right" : "right");
    // 16 of 160 pixels is a tenth, so the Y span grows from 100 to 110 about 50, giving -5..105.
    // An isometric chart takes both spans from the horizontal movement and ignores the vertical
    // part.
    Drag(145, 86);
    ExpectRanges(RangesOf(1), {25, 75, isometric ? 25.0 : -5.0, isometric ? 75.0 : 105.0},
                 isometric ? "isometric, right and down" : "right and down");
    // Five pixels left of the start at 60. The earlier moves to the right leave no trace, because
    // the zoom too is worked out from the start.
    Drag(55, 70);
    EXPECT_GT(RangesOf(1)[1] - RangesOf(1)[0], 100) << "dragging left zooms out";
  }
}

// With maZoomWind the pressed corner becomes the low end of both axes and the other corner the
// high end, so the drag direction can reverse an axis. With maZoomWindPos the ends are sorted
// first. The pixels 60 and 140 are X 10 and 90, and the pixels 30 and 110 are Y 90 and 10.
TEST_F(MouseTest, ZoomWindowsTakeTheBandAsDrawnWithOrWithoutOrderedEnds) {
  const struct {
    TMouseActMode mode;
    int x0, y0, x1, y1;
    Ranges expected;
  } cases[] = {
      {maZoomWindPos, 60, 30, 140, 110, {10, 90, 10, 90}},
      {maZoomWindPos, 140, 110, 60, 30, {10, 90, 10, 90}},
      {maZoomWind, 60, 30, 140, 110, {10, 90, 90, 10}},
      {maZoomWind, 140, 110, 60, 30, {90, 10, 10, 90}},
      // The corner stays inside the chart area.
      {maZoomWindPos, 60, 30, 300, 300, {10, 100, 0, 90}},
  };
  for (const auto& c : cases) {
    chart.SetLayerRanges(1, 0, 0, 100, 100);
    chart.SetMouseAction(c.mode);
    chart.Paints = 0;
    // No Hover is needed between the cases, since the release ends a band.
    Press(c.x0, c.y0);
    Drag(c.x1, c.y1);
    // The corner last drawn counts, not where the button is released.
    Release(0, 0);
    const std::string what = std::string(EnumName(c.mode)) + " from " + std::to_string(c.x0) + "," +
                             std::to_string(c.y0);
    ExpectRanges(RangesOf(1), c.expected, what);
    EXPECT_EQ(chart.Paints, 1) << what;
  }
}

TEST_F(MouseTest, IsometricBandsAreSquareAndZoomInProportion) {
  chart.SetIsometric(true);
  chart.SetMouseAction(maZoomWindPos);
  const struct {
    int x0, y0, x1, y1;
    Ranges expected;
  } cases[] = {
      // Squared to (100, 70).
      {60, 30, 100, 110, {10, 50, 50, 90}},
      // Squared to (100, 70) going up.
      {60, 110, 100, 30, {10, 50, 10, 50}},
      // Squared to y 190, clamped to 120: the Y ends come from the X span.
      {60, 100, 140, 110, {10, 90, -30, 50}},
  };
  // In the last case the band is drawn from Y 20 at pixel 100 to Y 0 at the clamped pixel 120. Its
  // centre 10, plus and minus half the X span of 80, gives -30 to 50, so the units stay in
  // proportion although the band could not be square.
  for (const auto& c : cases) {
    chart.SetLayerRanges(1, 0, 0, 100, 100);
    Press(c.x0, c.y0);
    Drag(c.x1, c.y1);
    Release(c.x1, c.y1);
    ExpectRanges(RangesOf(1), c.expected,
                 "band from " + std::to_string(c.x0) + "," + std::to_string(c.y0));
  }
}

TEST_F(MouseTest, TheBandIsXoredOnTheScreenAndARightReleaseErasesIt) {
  chart.SetMouseAction(maZoomWind);
  int zoomPans = 0;
  chart.SetOnZoomPan([&](TObject*) { ++zoomPans; });
  // The surface is one row after another, 170 pixels wide, so pixel (x, y) is found at y * 170 +
  // x.
  const std::vector<std::uint32_t> before = Surface();
  Press(60, 30);
  EXPECT_EQ(Surface(), before) << "nothing drawn on the press";
  Drag(140, 110);
  // The outline covers 60..139 x 30..109.
  EXPECT_NE(Pixel(60, 30), before[30 * 170 + 60]);
  EXPECT_NE(Pixel(139, 109), before[109 * 170 + 139]);
  EXPECT_EQ(Pixel(100, 70), before[70 * 170 + 100]);
  // The shrunken outline ends at column 99. Drawing the old one a second time with XOR must bring
  // back the pixels at column 139.
  Drag(100, 70);
  EXPECT_EQ(Pixel(139, 30), before[30 * 170 + 139]) << "the old outline is erased";
  EXPECT_NE(Pixel(99, 30), before[30 * 170 + 99]);

  // Releasing the right button cancels the band: the pixels return, and there is no zoom, no event
  // and no paint.
  Release(100, 70, mbRight);
  EXPECT_EQ(Surface(), before);
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "cancelled");
  EXPECT_EQ(zoomPans, 0);
  EXPECT_EQ(chart.Paints, 0);
  Drag(120, 90);
  EXPECT_EQ(Surface(), before) << "the band has ended";
}

TEST_F(MouseTest, BandsWithoutAreaAndPressesOutsideTheChartAreaChangeNothing) {
  int zoomPans = 0;
  chart.SetOnZoomPan([&](TObject*) { ++zoomPans; });
  const struct {
    const char* what;
    int x0, y0, x1, y1;
  } cases[] = {{"no width", 60, 30, 60, 110},
               {"no height", 60, 30, 140, 30},
               {"no move", 60, 30, 60, 30},
               {"pressed in the margin", 10, 10, 140, 110}};
  // The counters are checked after all modes and cases, so a single stray event or paint in one of
  // the twelve runs fails the test.
  for (TMouseActMode mode : {maZoomWind, maZoomWindPos, maRubberBand}) {
    chart.SetMouseAction(mode);
    for (const auto& c : cases) {
      Press(c.x0, c.y0);
      Drag(c.x1, c.y1);
      Release(c.x1, c.y1);
      ExpectRanges(RangesOf(1), {0, 100, 0, 100}, c.what);
    }
  }
  EXPECT_EQ(zoomPans, 0);
  EXPECT_EQ(chart.Paints, 0);
}

TEST_F(MouseTest, RubberBandReportsOrderedEndsPerLayerThenZoomPanThenPaintsOnce) {
  chart.SetMouseAction(maRubberBand);
  chart.SetMouseAffectsLayer(2, true);
  chart.SetLayerRanges(2, 1000, 0, 0, 10);  // X runs from 1000 at the left to 0
  chart.Paints = 0;
  std::vector<std::string> events;
  chart.SetOnMouseUp(
      [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); });
  chart.SetOnRubberBand(
      [&](TObject* sender, int layer, double loX, double loY, double hiX, double hiY) {
        EXPECT_EQ(sender, &chart);
        char text[100];
        std::snprintf(text, sizeof text, "band %d: %g %g %g %g", layer, loX, loY, hiX, hiY);
        events.push_back(text);
      });
  chart.SetOnZoomPan([&](TObject*) { events.push_back("zoom/pan"); });
  chart.SetOnDataRendered([&](TObject*, TCanvas&, int, int) { events.push_back("paint"); });
  // Pressed at the bottom right and dragged to the top left, so the reported ends are in order
  // only if the chart sorts them.
  Press(140, 110);
  Drag(60, 30);
  Release(60, 30);
  // The ends are ordered by position on the screen, not by value. Pixels 60 and 140 lie at a tenth
  // and nine tenths of the width, which on the reversed X axis of layer 2 are 900 and 100, so the
  // low X is the larger number.
  EXPECT_EQ(events, (std::vector<std::string>{"up", "band 1: 10 10 90 90", "band 2: 900 1 100 9",
                                              "zoom/pan", "paint"}));
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "layer 1 keeps its ranges");
  ExpectRanges(RangesOf(2), {1000, 0, 0, 10}, "layer 2 keeps its ranges");
  EXPECT_EQ(chart.Paints, 1);
}

TEST_F(MouseTest, APanMoveRunsItsStepsInOrderWithOnePaint) {
  chart.SetMouseAction(maPan);
  chart.SetMouseCursorFixed(false);
  chart.SetMouseAffectsLayer(2, true);
  std::vector<std::string> events;
  chart.SetOnMouseMove([&](TObject*, TShiftState, int, int) { events.push_back("move"); });
  chart.SetOnDataRendered([&](TObject*, TCanvas&, int, int) { events.push_back("paint"); });
  chart.SetOnZoomPan([&](TObject*) { events.push_back("zoom/pan"); });
  chart.SetOnMouseMoveInChart([&](TObject* sender, bool inChart, TShiftState shift, double x,
                                  double y) {
    EXPECT_EQ(sender, &chart);
    EXPECT_TRUE(shift.Contains(ssLeft));
    char text[100];
    std::snprintf(text, sizeof text, "report %d %g %g cursor %d", inChart, x, y, ScreenCursor());
    events.push_back(text);
  });
  Press(100, 70);
  Drag(100, 70);
  Drag(110, 70);
  // The first move only records, so it has no paint and no zoom/pan event. In the second the
  // report comes last and uses the new ranges: pixel 110 on X -10..90 is again 50, the value
  // grabbed at the start. The cursor is already set when the report runs.
  EXPECT_EQ(events, (std::vector<std::string>{"move", "report 1 50 50 cursor 1", "move", "paint",
                                              "zoom/pan", "report 1 50 50 cursor 1"}));
}

TEST_F(MouseTest, TheReportTakesThePointerWhileTheCursorFollowsTheBand) {
  chart.SetMouseAction(maZoomWind);
  chart.SetMouseCursorFixed(false);
  struct Report {
    bool inChart;
    double x, y;
  } last{};
  chart.SetOnMouseMoveInChart([&](TObject*, bool inChart, TShiftState, double x, double y) {
    last = {inChart, x, y};
  });
  // Positions outside the chart area are extrapolated and not clamped: X is 300 - 50 = 250 and Y
  // is 120 - 10 = 110.
  Hover(300, 10);
  EXPECT_FALSE(last.inChart);
  EXPECT_DOUBLE_EQ(last.x, 250);
  EXPECT_DOUBLE_EQ(last.y, 110);
  EXPECT_EQ(ScreenCursor(), crDefault);

  Press(60, 30);
  Drag(300, 300);
  EXPECT_FALSE(last.inChart);
  EXPECT_DOUBLE_EQ(last.x, 250);
  EXPECT_DOUBLE_EQ(last.y, -180);
  EXPECT_EQ(ScreenCursor(), crZoomWindow) << "the clamped corner lies in the chart area";
}

// The value 77 is a marker put in before each move, which tells a cursor that was set to the
// default from one that was left alone. Inside the chart area maZoom and maRotate leave it alone
// unless the cursor is fixed; outside, the default is set in all modes.
TEST_F(MouseTest, TheCursorShowsTheActionInsideTheChartArea) {
  const struct {
    TMouseActMode mode;
    TCursor inside;
  } cases[] = {{maNone, crCross},
               {maPan, crHand},
               {maPanHoriz, crHand},
               {maPanVert, crHand},
               {maRubberBand, crDefault},
               {maZoomWind, crZoomWindow},
               {maZoomWindPos, crZoomWindowOrdered},
               {maZoomDrag, crZoomDrag},
               {maDragCrossH, crDefault},
               {maDragLabel, crDefault},
               {maZoom, 77},
               {maRotate, 77}};
  for (const auto& c : cases) {
    chart.SetMouseAction(c.mode);
    for (bool fixed : {false, true}) {
      chart.SetMouseCursorFixed(fixed);
      SetScreenCursor(77);
      Hover(100, 70);
      EXPECT_EQ(ScreenCursor(), fixed ? crDefault : c.inside) << EnumName(c.mode) << " " << fixed;
      SetScreenCursor(77);
      // One pixel past the right border at 150.
      Hover(151, 70);
      EXPECT_EQ(ScreenCursor(), crDefault) << EnumName(c.mode) << " outside";
    }
  }
}

TEST_F(MouseTest, ADoubleClickSwallowsItsPress) {
  chart.SetMouseAction(maZoomWind);
  std::vector<std::string> events;
  chart.SetOnMouseDown(
      [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); });
  chart.SetOnMouseUp(
      [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); });
  chart.SetOnDblClick([&](TObject*) { events.push_back("double click"); });
  const std::vector<std::uint32_t> before = Surface();
  // As the desktop delivers a double click: press, release, double click and
  // a second press, release.
  Press(60, 30);
  Release(60, 30);
  chart.SendDblClick();
  // The press marked ssDouble neither calls the mouse-down handler nor starts a band, yet its
  // release is still reported, hence the lone second "up" in the list.
  chart.SendMouseDown(mbLeft, {ssLeft, ssDouble}, 60, 30);
  Drag(140, 110);
  EXPECT_EQ(Surface(), before) << "the swallowed press started no band";
  Release(140, 110);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "double click", "up"}));
  ExpectRanges(RangesOf(1), {0, 100, 0, 100}, "after the double click");
}

// The margins use up the whole control along one side: 170 - 50 - 120 = 0 for the width and 160 -
// 20 - 140 = 0 for the height. A displacement along that side has no span to be divided by, so
// that axis must keep its range.
TEST_F(MouseTest, AChartAreaWithoutWidthOrHeightPansOnlyAlongItsOtherSide) {
  chart.SetMouseAction(maPan);
  const struct {
    const char* what;
    int marginRight, marginBottom;
    int x0, y0, x1, y1;
    Ranges expected;
  } cases[] = {{"no width", 120, 40, 50, 70, 50, 80, {0, 100, 10, 110}},
               {"no height", 20, 140, 100, 30, 110, 20, {-40, 60, 0, 100}}};
  for (const auto& c : cases) {
    chart.SetMarginRight(c.marginRight);
    chart.SetMarginBottom(c.marginBottom);
    chart.SetLayerRanges(1, 0, 0, 100, 100);
    Press(c.x0, c.y0);
    // The first move is 30 pixels left of the press and shows that the start is the point of this
    // move, even outside the chart area. Without height, the next move goes from 70 to 110, which
    // is 40 pixels and gives -40..60; measured from the press it would be 10.
    Drag(c.x0 - 30, c.y0);
    Drag(c.x1, c.y1);
    Hover(c.x1, c.y1);
    ExpectRanges(RangesOf(1), c.expected, c.what);
  }
}

TEST_F(MouseTest, TheNearestCrossHairIsDraggedAndNoneCompetingMeansTheFirst) {
  // Cross-hair 2 is a vertical line at pixel x 100, cross-hair 3 a horizontal
  // line at pixel y 50, cross-hair 4 both at (100, 50).
  const struct {
    const char* what;
    TCrossHMode modes[4];
    int x, y;
    int selected;
  } cases[] = {
      {"closer to the vertical line", {chOff, chVert, chHoriz, chOff}, 103, 80, 2},
      {"closer to the horizontal line", {chOff, chVert, chHoriz, chOff}, 130, 52, 3},
      {"a tie keeps the lower number", {chOff, chVert, chHoriz, chOff}, 103, 53, 2},
      {"the vertical line of one with both", {chOff, chHoriz, chOff, chBoth}, 103, 80, 4},
      {"boxes do not compete", {chBox, chBox, chOff, chBox}, 100, 50, 1},
      {"none competes", {chOff, chOff, chOff, chOff}, 0, 0, 1},
  };
  chart.SetMouseAction(maDragCrossH);
  for (const auto& c : cases) {
    for (int i = 1; i <= 4; ++i) {
      TCrossHair& h = *chart.CrossHair(i);
      h.SetLayer(1);
      h.SetMode(c.modes[i - 1]);
      // Position (50, 70) in layer 1 lies at pixel (100, 50). From (103, 80) the vertical line is
      // 3 pixels away and the horizontal one 30; from (103, 53) both are 3 away, which is the tie.
      h.SetPosX(50);
      h.SetPosY(70);
    }
    TCrossHair* moved = nullptr;
    chart.SetOnCrossHairMove([&](TObject* sender, TCrossHair* which) {
      EXPECT_EQ(sender, &chart);
      moved = which;
    });
    // Ends the drag of the previous case, so that the next one picks its cross-hair afresh.
    Hover(c.x, c.y);
    Press(c.x, c.y);
    Drag(c.x, c.y);
    EXPECT_EQ(moved, nullptr) << c.what << ": the first move only picks";
    Drag(120, 40);  // layer 1: (70, 80), outside the area too is fine
    ASSERT_EQ(moved, chart.CrossHair(c.selected)) << c.what;
    // Both coordinates follow the pointer, even for a cross-hair that shows just one of its lines.
    EXPECT_DOUBLE_EQ(moved->PosX(), 70) << c.what;
    EXPECT_DOUBLE_EQ(moved->PosY(), 80) << c.what;
  }
}

// Far outside a logarithmic range the inverse mapping leaves the double
// range; what is stored stops at the largest finite value.
TEST_F(MouseTest, DraggedFarAlongLogarithmicAxesPositionsStayFinite) {
  chart.SetLayerRanges(1, 1, 1, 100, 100);
  chart.XScaleProps(1)->SetLogarithmic(true);
  chart.YScaleProps(1)->SetLogarithmic(true);
  chart.CrossHair(1)->SetLayer(1);
  chart.CrossHair(1)->SetMode(chBoth);
  TTextLabel& label = *chart.TextLabel(1);
  label.SetVisible(true);
  label.SetLayer(1);
  // Attached both ways, the label stores layer values on both axes, so its position goes through
  // the logarithmic inverse as well.
  label.SetAttachToData(tlamBoth);
  for (TMouseActMode mode : {maDragCrossH, maDragLabel}) {
    chart.SetMouseAction(mode);
    Press(100, 70);
    Drag(100, 70);
    // Far right and far up both mean growing values, so both coordinates overflow towards positive
    // infinity.
    Drag(INT_MAX, INT_MIN);
    Release(INT_MAX, INT_MIN);
  }
  for (double v : {chart.CrossHair(1)->PosX(), chart.CrossHair(1)->PosY(), label.PosX(), label.PosY()})
    EXPECT_EQ(v, DBL_MAX);
  // Set directly, an infinity is taken as the largest finite value and NaN
  // changes nothing.
  chart.CrossHair(2)->SetPosX(-std::numeric_limits<double>::infinity());
  chart.CrossHair(2)->SetPosY(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(chart.CrossHair(2)->PosX(), -DBL_MAX);
  EXPECT_EQ(chart.CrossHair(2)->PosY(), 0);
  label.SetPosX(std::numeric_limits<double>::quiet_NaN());
  // The label still holds the value from the drag, which shows that NaN was ignored and not
  // replaced by zero.
  EXPECT_EQ(label.PosX(), DBL_MAX);
}

TEST_F(MouseTest, EachDragMovePaintsOnceMoreThanAutoRedrawDoes) {
  for (TMouseActMode mode : {maDragCrossH, maDragLabel}) {
    chart.SetMouseAction(mode);
    for (bool autoRedraw : {false, true}) {
      chart.SetAutoRedraw(autoRedraw);
      Hover(0, 0);
      Press(100, 70);
      Drag(100, 70);
      // Cleared after the picking move, so that just the move that shifts the object is counted.
      chart.Paints = 0;
      Drag(110, 60);
      // With AutoRedraw each of the two position setters repaints as well.
      EXPECT_EQ(chart.Paints, autoRedraw ? 3 : 1) << EnumName(mode) << " " << autoRedraw;
    }
  }
}

TEST_F(MouseTest, TheNearestVisibleLabelIsDraggedInItsOwnUnits) {
  TTextLabel& pixels = *chart.TextLabel(2);  // anchor (60, 40) in pixels
  pixels.SetVisible(true);
  pixels.SetMode(tlsimple);
  pixels.SetAttachToData(tlamNone);
  pixels.SetPosX(60);
  pixels.SetPosY(40);
  TTextLabel& xOnly = *chart.TextLabel(3);  // anchor (130, 100): x from layer 1
  xOnly.SetVisible(true);
  xOnly.SetMode(tlBox);
  xOnly.SetAttachToData(tlamXOnly);
  xOnly.SetLayer(1);
  xOnly.SetPosX(80);
  xOnly.SetPosY(100);
  // Placed exactly under the pointer of the first case, so it would win the search if hidden
  // labels took part.
  TTextLabel& hidden = *chart.TextLabel(4);
  hidden.SetVisible(false);
  hidden.SetMode(tlsimple);
  hidden.SetPosX(128);
  hidden.SetPosY(99);
  chart.SetMouseAction(maDragLabel);
  TTextLabel* moved = nullptr;
  chart.SetOnTextLabelMove([&](TObject*, TTextLabel* which) { moved = which; });

  const struct {
    int x, y;
    TTextLabel* selected;
    // For the drop at pixel (200, 120), the label attached in X stores 200 - 50 = 150 in layer
    // units but keeps Y in pixels, while the unattached label stores both pixels unchanged.
    double posX, posY;
  } cases[] = {{128, 99, &xOnly, 150, 120}, {61, 41, &pixels, 200, 120}};
  for (const auto& c : cases) {
    Hover(c.x, c.y);
    Press(c.x, c.y);
    Drag(c.x, c.y);
    Drag(200, 120);
    ASSERT_EQ(moved, c.selected);
    EXPECT_DOUBLE_EQ(moved->PosX(), c.posX);
    EXPECT_DOUBLE_EQ(moved->PosY(), c.posY);
  }
  EXPECT_DOUBLE_EQ(hidden.PosX(), 128);
}

TEST_F(MouseTest, WithNoLabelShownTheFirstIsDragged) {
  chart.SetMouseAction(maDragLabel);
  // Unattached, so that the expected position is simply the pointer's pixel.
  chart.TextLabel(1)->SetAttachToData(tlamNone);
  TTextLabel* moved = nullptr;
  chart.SetOnTextLabelMove([&](TObject*, TTextLabel* which) { moved = which; });
  Press(100, 70);
  Drag(100, 70);
  Drag(90, 60);
  ASSERT_EQ(moved, chart.TextLabel(1));
  EXPECT_DOUBLE_EQ(moved->PosX(), 90);
  EXPECT_DOUBLE_EQ(moved->PosY(), 60);
}

TEST_F(MouseTest, ADragTakenOverFromPanningPicksItsCrossHairFirst) {
  chart.CrossHair(3)->SetMode(chVert);
  chart.SetMouseAction(maPan);
  Press(100, 70);
  Drag(100, 70);
  Drag(110, 70);
  TCrossHair* moved = nullptr;
  chart.SetOnCrossHairMove([&](TObject*, TCrossHair* which) { moved = which; });
  // The mode changes with the button held and a pan start already recorded. That start must not
  // count as a picked cross-hair, so the next move only picks and the one after it moves
  // cross-hair 3.
  chart.SetMouseAction(maDragCrossH);
  Drag(110, 70);
  EXPECT_EQ(moved, nullptr);
  Drag(120, 70);
  EXPECT_EQ(moved, chart.CrossHair(3));
}

}  // namespace
