/*
 * Checks how a scale stores its settings, maps values to pixels, decides when to paint, and copies
 * itself to another scale. Setters clamp or adjust what they are given and feed a mapping that
 * ValueToPixel reads, while a drawing pass fills the tick list that NumTicks and TickValue read. A
 * scale created in code starts with painting suspended, so the tests either call ForceRedraw for a
 * single pass or lift the suspension first. Loading is a state of its own: between BeginLoading
 * and Loaded the mapping stays as it was and nothing is drawn. Tables of named cases drive the
 * clamping, logarithm, mapping and bad input tests.
 */
#include "chart/scale/Scale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/Bitmap.h"

using namespace plotix;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A scale that has been loaded from stored settings, so its Logarithmic
// setter checks the range.
void FinishLoading(TScale& scale) {
  // An empty load is enough: a scale merely created in code accepts a logarithmic axis without
  // looking at the range, and the check starts once Loaded has run.
  scale.BeginLoading();
  scale.Loaded();
}

TEST(Scale, NewScaleHasItsDefaults) {
  TScale scale(nullptr);
  EXPECT_EQ(scale.Width(), 400);
  EXPECT_EQ(scale.Height(), 400);
  EXPECT_EQ(scale.MarginLeft(), 20);
  EXPECT_EQ(scale.MarginRight(), 20);
  EXPECT_EQ(scale.MarginTop(), 20);
  EXPECT_EQ(scale.MarginBottom(), 20);
  EXPECT_EQ(scale.RangeLow(), 0.0);
  EXPECT_EQ(scale.RangeHigh(), 100.0);
  EXPECT_EQ(scale.MinTicks(), 3);
  EXPECT_EQ(scale.DecPlaces(), -2);
  EXPECT_TRUE(scale.ShortTicks());
  EXPECT_EQ(scale.ScaleType(), sctXB);
  EXPECT_EQ(scale.FrameStyle(), fsLowered);
  EXPECT_EQ(scale.ColorBackGnd(), clBtnFace);
  EXPECT_EQ(scale.ShadowColor(), clGray);
  EXPECT_EQ(scale.HighlightColor(), clWhite);
  EXPECT_EQ(scale.CaptionPosX(), 4);
  EXPECT_EQ(scale.CaptionAlignment(), taCenter);
  EXPECT_FALSE(scale.Transparent());
  EXPECT_TRUE(scale.PaintSuspended());
  // The tick list stays empty until a drawing pass has filled it.
  EXPECT_EQ(scale.NumTicks(), 0);
  EXPECT_EQ(scale.ValueToPixel(0), 20);
  // The high end lands on the last pixel inside the right margin: Width 400 - MarginRight 20 - 1 =
  // 379. With the low end at 20, the axis spans 359 pixels, the figure the mapping tests below
  // build on.
  EXPECT_EQ(scale.ValueToPixel(100), 379);

  const TDTLabel& df = scale.DateFormat();
  EXPECT_EQ(df.TimeFormat(), tfHHMMSS);
  EXPECT_EQ(df.DateSeparator(), '-');
  EXPECT_EQ(df.TimeSeparator(), ':');
  EXPECT_EQ(df.YearLength(), ylYYYY);
  EXPECT_TRUE(df.MonthName());
  EXPECT_EQ(df.DateForTime(), dtOnePerDay);
  EXPECT_EQ(df.DateOrder(), doDDMMYY);
}

// One setter call and the value its getter must then return. Member pointers let a single test
// body serve setters of different properties, as long as they take and return int.
struct ClampCase {
  const char* name;
  void (TScale::*set)(int);
  int (TScale::*get)() const;
  int value;
  int stored;
};

class ScaleClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ScaleClamp, StoresTheClampedValue) {
  const ClampCase& c = GetParam();
  TScale scale(nullptr);
  (scale.*c.set)(c.value);
  EXPECT_EQ((scale.*c.get)(), c.stored);
}

// DecPlaces is held to -3..12. MinTicks is held to 2..10, except that 0 is kept as a setting of
// its own, so -4 becomes 2 but 0 stays 0. Margins have no negative values; INT_MIN is included
// because negating it would overflow.
INSTANTIATE_TEST_SUITE_P(
    Setters, ScaleClamp,
    ::testing::Values(
        ClampCase{"DecPlacesBelow", &TScale::SetDecPlaces, &TScale::DecPlaces, -7, -3},
        ClampCase{"DecPlacesAbove", &TScale::SetDecPlaces, &TScale::DecPlaces, 20, 12},
        ClampCase{"DecPlacesInside", &TScale::SetDecPlaces, &TScale::DecPlaces, -1, -1},
        ClampCase{"MinTicksOne", &TScale::SetMinTicks, &TScale::MinTicks, 1, 2},
        ClampCase{"MinTicksZero", &TScale::SetMinTicks, &TScale::MinTicks, 0, 0},
        ClampCase{"MinTicksNegative", &TScale::SetMinTicks, &TScale::MinTicks, -4, 2},
        ClampCase{"MinTicksAbove", &TScale::SetMinTicks, &TScale::MinTicks, 15, 10},
        ClampCase{"MarginLeft", &TScale::SetMarginLeft, &TScale::MarginLeft, -5, 0},
        ClampCase{"MarginRight", &TScale::SetMarginRight, &TScale::MarginRight, -1, 0},
        ClampCase{"MarginTop", &TScale::SetMarginTop, &TScale::MarginTop, INT_MIN, 0},
        ClampCase{"MarginBottom", &TScale::SetMarginBottom, &TScale::MarginBottom, -9, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The end just set keeps its value and the other one moves to that value plus 1, whichever end was
// set. Setting the high end to 0 on 0..100 therefore gives 1..0, a descending axis with its low
// end still at the left margin.
TEST(ScaleRange, EqualEndsArePushedApartUpwards) {
  TScale scale(nullptr);
  scale.SetRangeHigh(0);  // on 0..100: the low end moves above, the axis runs down
  EXPECT_EQ(scale.RangeLow(), 1.0);
  EXPECT_EQ(scale.RangeHigh(), 0.0);
  EXPECT_EQ(scale.ValueToPixel(1), 20);
  EXPECT_EQ(scale.ValueToPixel(0), 379);

  TScale other(nullptr);
  other.SetRangeLow(100);
  EXPECT_EQ(other.RangeLow(), 100.0);
  EXPECT_EQ(other.RangeHigh(), 101.0);
}

// Near 1e300 neighbouring doubles lie far more than 1 apart, so 1e300 + 1 equals 1e300 and the
// usual push would leave both ends equal. A zero span would then be divided by in the mapping.
TEST(ScaleRange, EndsStayApartWhereAddingOneChangesNothing) {
  TScale scale(nullptr);
  scale.SetRangeHigh(1e300);
  scale.SetRangeLow(1e300);
  EXPECT_GT(scale.RangeHigh(), scale.RangeLow());
}

// A range and label type, whether the scale has been through loading, and whether
// SetLogarithmic(true) is to take effect. A refusal is silent: the property just stays false.
struct LogCase {
  const char* name;
  bool loaded;
  double low, high;
  TFigType labels;
  bool accepted;
};

class ScaleLogarithmic : public ::testing::TestWithParam<LogCase> {};

TEST_P(ScaleLogarithmic, TrueIsAcceptedByTheRangeRuleOnceLoaded) {
  const LogCase& c = GetParam();
  TScale scale(nullptr);
  scale.SetLabelType(c.labels);
  scale.SetRangeLow(c.low);
  scale.SetRangeHigh(c.high);
  // Loading comes after the range is set, so the check in SetLogarithmic sees the case's own ends
  // and not the defaults.
  if (c.loaded) FinishLoading(scale);
  scale.SetLogarithmic(true);
  EXPECT_EQ(scale.Logarithmic(), c.accepted);
  // Switching off has no condition, so it must work after a refusal as well as after an
  // acceptance.
  scale.SetLogarithmic(false);
  EXPECT_FALSE(scale.Logarithmic());
}

// Once loaded, the low end must be at least 1e-100: that value passes, while 1e-101, 0 and NaN do
// not. Date and time labels rule out a logarithmic axis even on 1..1000, yet a scale still
// initialising takes the same combination.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleLogarithmic,
    ::testing::Values(LogCase{"CreatedInCode", false, 0, 100, ftNum, true},
                      LogCase{"CreatedInCodeDateTime", false, 1, 100, ftDateTime, true},
                      LogCase{"LoadedLowEndZero", true, 0, 100, ftNum, false},
                      LogCase{"LoadedPositive", true, 1, 1000, ftNum, true},
                      LogCase{"LoadedAtTheFloor", true, 1e-100, 1, ftNum, true},
                      LogCase{"LoadedBelowTheFloor", true, 1e-101, 1, ftNum, false},
                      LogCase{"LoadedNaN", true, kNaN, 1, ftNum, false},
                      LogCase{"LoadedDateTime", true, 1, 1000, ftDateTime, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored settings arrive one at a time, so the states between them may be invalid, such as a
// logarithmic axis whose low end is still 0. The scale accepts them and computes its mapping once,
// in Loaded, from the final values.
TEST(ScaleLoading, MappingWaitsForTheEndOfLoading) {
  TScale scale(nullptr);
  scale.BeginLoading();
  scale.SetRangeHigh(1000);
  EXPECT_EQ(scale.ValueToPixel(100), 379) << "mapping of 0..100 unchanged while loading";
  scale.SetLogarithmic(true);  // still initialising: accepted without the range check
  scale.SetRangeLow(1);
  scale.Loaded();
  EXPECT_TRUE(scale.Logarithmic());
  EXPECT_EQ(scale.ValueToPixel(1), 20);
  EXPECT_EQ(scale.ValueToPixel(1000), 379);
  // The same request that passed during loading is now refused, because the low end is 0 again.
  // Logarithmic has to go to false first, or setting it to true would change nothing and prove
  // nothing.
  scale.SetRangeLow(0);
  scale.SetLogarithmic(false);
  scale.SetLogarithmic(true);
  EXPECT_FALSE(scale.Logarithmic()) << "loading has ended";
}

TEST(ScaleLabelType, TimeSetsFourDecimalsAndDateTimeMakesTheMappingLinear) {
  TScale scale(nullptr);
  scale.SetLabelType(ftTime);
  EXPECT_EQ(scale.DecPlaces(), 4);

  scale.SetRangeLow(1);
  scale.SetLogarithmic(true);
  // On 1..100 the value 10 is one decade of two, so it lies halfway: 199.5, rounded to the even
  // 200.
  EXPECT_EQ(scale.ValueToPixel(10), 200);  // 20 + 359 / 2 on 1..100
  scale.SetLabelType(ftDateTime);
  EXPECT_FALSE(scale.Logarithmic());
  // The pixel shows that the mapping was recomputed along with the flag; a stale one would still
  // give 200.
  EXPECT_EQ(scale.ValueToPixel(10), 53);  // 20 + 359 * 9 / 99
  EXPECT_EQ(scale.DecPlaces(), 4);
}

// The setup changes a default scale, 400 by 400 with margins of 20 and range 0..100, before the
// value is mapped.
struct MappingCase {
  const char* name;
  std::function<void(TScale&)> setup;
  double value;
  int pixel;
};

class ScaleMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ScaleMapping, MapsValueToPixel) {
  const MappingCase& c = GetParam();
  TScale scale(nullptr);
  c.setup(scale);
  EXPECT_EQ(scale.ValueToPixel(c.value), c.pixel);
}

// Pixels grow downwards, so on a vertical scale the high end sits at the top margin, 20, and the
// low end at 200 - 20 - 1 = 179.
const auto kVertical200 = [](TScale& s) {
  s.SetScaleType(sctYL);
  s.SetHeight(200);
  s.SetRangeHigh(10);
};
// Three decades share 359 pixels, so 10 lies a third of the way along: 20 + 359 / 3 = 139.67,
// rounded to 140.
const auto kLog1To1000 = [](TScale& s) {
  s.SetRangeLow(1);
  s.SetRangeHigh(1000);
  s.SetLogarithmic(true);
};

// Width 41 leaves 41 - 20 - 20 - 1 = 0 pixels for the axis, and 20.5 rounds to 20; width 39 gives
// 19.5, which also rounds to 20. Results that do not fit an int stop at INT_MAX or -INT_MAX, and
// NaN gives INT_MAX, because converting such a double to int directly is undefined. A value
// without a logarithm goes to the edge beyond the small end of the axis, which is pixel 0 when
// ascending.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleMapping,
    ::testing::Values(
        MappingCase{"VerticalHighEndAtTop", kVertical200, 10, 20},
        MappingCase{"VerticalLowEndAtBottom", kVertical200, 0, 179},
        // No room between the margins: everything lands on Width / 2, halves to even.
        MappingCase{"NoRoomOddWidth", [](TScale& s) { s.SetWidth(41); }, 70, 20},
        MappingCase{"NoRoomNarrower", [](TScale& s) { s.SetWidth(39); }, -5, 20},
        MappingCase{"NoRoomZeroWidth", [](TScale& s) { s.SetWidth(0); }, 50, 0},
        MappingCase{"HugeMargins", [](TScale& s) { s.SetMarginLeft(INT_MAX); }, 50, 200},
        MappingCase{"LogDecade", kLog1To1000, 10, 140},
        MappingCase{"LogHighEnd", kLog1To1000, 1000, 379},
        MappingCase{"LogZeroAscending", kLog1To1000, 0, 0},
        MappingCase{"LogNegativeDescending",
                    [](TScale& s) {
                      kLog1To1000(s);
                      // A low end of 10000 above the high end of 1000 makes the axis run down, so
                      // small values lie to the right and -3 goes to Width, 400, instead of 0.
                      s.SetRangeLow(10000);
                    },
                    -3, 400},
        MappingCase{"NaNValue", [](TScale&) {}, kNaN, INT_MAX},
        MappingCase{"LogNaNValue", kLog1To1000, kNaN, INT_MAX},
        MappingCase{"InfiniteValue", [](TScale&) {}, kInf, INT_MAX},
        MappingCase{"NegativeInfiniteValue", [](TScale&) {}, -kInf, -INT_MAX},
        MappingCase{"HugeValue", [](TScale&) {}, -1e300, -INT_MAX},
        // A span that overflows to infinity flattens the axis onto its low end.
        MappingCase{"OverflowingSpan",
                    [](TScale& s) {
                      // Both ends are finite, but their distance of 2e308 is more than a double
                      // can hold.
                      s.SetRangeLow(-1e308);
                      s.SetRangeHigh(1e308);
                    },
                    1e308, 20},
        MappingCase{"InfiniteLowEnd", [](TScale& s) { s.SetRangeLow(-kInf); }, 50, INT_MAX},
        MappingCase{"NaNLowEnd", [](TScale& s) { s.SetRangeLow(kNaN); }, 50, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the paints of a scale by its OnAfterScaleRendered event.
class ScalePaints : public ::testing::Test {
 protected:
  ScalePaints() {
    // The event comes at the end of a pass, so a pass that was suspended, hidden or put off leaves
    // the counter alone.
    scale.SetOnAfterScaleRendered([this](TObject* sender, TCanvas& canvas) {
      EXPECT_EQ(sender, &scale);
      ++paints;
      lastCanvas = &canvas;
    });
  }
  int PaintsOf(const std::function<void()>& action) {
    // Starting from zero keeps paints caused by earlier steps of the test out of the result.
    paints = 0;
    action();
    return paints;
  }

  TScale scale{nullptr};
  int paints = 0;
  TCanvas* lastCanvas = nullptr;
};

// ForceRedraw paints despite the suspension and does not lift it. Lifting it paints once for
// whatever was held back; setting it to the state it already has does nothing.
TEST_F(ScalePaints, SuspensionHoldsPaintsBackAndForceRedrawPaintsOnce) {
  EXPECT_EQ(PaintsOf([&] { scale.SetCaption("x"); }), 0);
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 1);
  EXPECT_TRUE(scale.PaintSuspended());
  EXPECT_EQ(PaintsOf([&] { scale.SetPaintSuspended(true); }), 0);
  EXPECT_EQ(PaintsOf([&] { scale.SetPaintSuspended(false); }), 1);
  EXPECT_EQ(PaintsOf([&] { scale.SetPaintSuspended(false); }), 0);
  EXPECT_EQ(PaintsOf([&] { scale.SetPaintSuspended(true); }), 0);
}

TEST_F(ScalePaints, EverySetterOfAnUnsuspendedScaleRepaintsUnlessUnchanged) {
  scale.SetPaintSuspended(false);
  EXPECT_EQ(PaintsOf([&] { scale.SetCaption("x"); }), 1);
  EXPECT_EQ(PaintsOf([&] { scale.SetRangeHigh(50); }), 1);
  // Four values change together, yet the scale paints once and not once per edge.
  EXPECT_EQ(PaintsOf([&] { scale.SetBounds(0, 0, 300, 100); }), 1);
  // The date format is an object of its own, so its change has to be passed on to the scale that
  // holds it.
  EXPECT_EQ(PaintsOf([&] { scale.DateFormat().SetYearLength(ylYY); }), 1);
  EXPECT_EQ(PaintsOf([&] { scale.SetColorScale(scale.ColorScale()); }), 0);
  EXPECT_EQ(PaintsOf([&] { scale.SetShortTicks(scale.ShortTicks()); }), 0);
  EXPECT_EQ(PaintsOf([&] { scale.SetScaleType(scale.ScaleType()); }), 0);
}

// An opaque scale copies its picture to the target, whereas a transparent one has to draw on it
// directly and does so only with DrawOnTarget set. The offset of 30 puts the scale's own pixel (5,
// 5), which shows background, at (5, 35) on the target.
TEST_F(ScalePaints, TargetCanvasTakesEffectAtTheNextRedraw) {
  TBitmap target(500, 500);
  EXPECT_EQ(PaintsOf([&] { scale.SetTargetCanvas(&target.Canvas(), 0, 30); }), 0);
  EXPECT_EQ(target.Canvas().Pixel(5, 35), clWhite);
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 1);
  // clBtnFace is a system colour, so it must be resolved to RGB before it can be compared with a
  // pixel.
  EXPECT_EQ(target.Canvas().Pixel(5, 35), static_cast<TColor>(ColorToRGB(clBtnFace)))
      << "the opaque scale's background lands on the target at the offset";

  // A transparent scale draws at once only when told to draw on its target.
  scale.SetTransparent(true);
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 0);
  EXPECT_EQ(PaintsOf([&] { scale.SetDrawOnTarget(true); }), 0) << "still suspended";
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 1);
  EXPECT_EQ(lastCanvas, &target.Canvas());
}

// With no target to draw on, a change only marks the window as needing paint. The pass itself runs
// when the window's paint message is handled, and then on the scale's own canvas.
TEST_F(ScalePaints, TransparentScaleWithoutTargetWaitsForItsWindowsPaint) {
  scale.SetTransparent(true);
  scale.CreateWnd();
  EXPECT_FALSE(scale.PaintSuspended());
  EXPECT_EQ(PaintsOf([&] { scale.SetCaption("x"); }), 0);
  EXPECT_TRUE(scale.PaintPending());
  EXPECT_EQ(PaintsOf([&] { scale.SendPaint(); }), 1);
  EXPECT_EQ(lastCanvas, &scale.Canvas());
}

TEST_F(ScalePaints, HiddenOrLoadingScalesDrawNothing) {
  scale.SetVisible(false);
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 0);
  scale.SetDesigning(true);
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 1) << "a hidden scale shows in the designer";
  // DrawOnTarget takes away the designer's exception, so a hidden scale leaves no marks on a
  // canvas that belongs to something else.
  scale.SetDrawOnTarget(true);
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 0) << "unless it draws on a target";

  TScale loading(nullptr);
  int loadingPaints = 0;
  loading.SetOnAfterScaleRendered([&](TObject*, TCanvas&) { ++loadingPaints; });
  loading.BeginLoading();
  loading.CreateWnd();
  loading.ForceRedraw();
  EXPECT_EQ(loadingPaints, 0);
  loading.Loaded();
  // Creating the window and forcing a redraw during loading are not lost: Loaded makes up for them
  // with one paint.
  EXPECT_EQ(loadingPaints, 1);
}

// A handler that changes the scale while it paints gets a later paint, not a
// second pass over the surface the running pass is drawing on.
TEST_F(ScalePaints, SettingChangedByAHandlerDuringPaintIsPaintedLater) {
  scale.CreateWnd();
  scale.SendPaint();
  // Nothing may be pending here, or the check at the end could not tell the handler's request from
  // an older one.
  ASSERT_FALSE(scale.PaintPending());
  // The handler sets red in each pass, but from the second on the colour is unchanged and asks for
  // no further paint, so this does not repeat for ever.
  scale.SetOnBeforeScaleRendered([&](TObject*, TCanvas&) { scale.SetColorScale(clRed); });
  EXPECT_EQ(PaintsOf([&] { scale.ForceRedraw(); }), 1);
  EXPECT_EQ(scale.ColorScale(), clRed);
  EXPECT_TRUE(scale.PaintPending());
}

// Tick numbers start at 1, and a number outside the list gives 0.0 rather than an error. On
// 10..110 a step of 5 makes 100 / 5 + 1 = 21 ticks.
TEST(ScaleTicks, TickValueReadsTheListOfTheLastPass) {
  TScale scale(nullptr);
  scale.SetRangeLow(10);
  scale.SetRangeHigh(110);
  scale.ForceRedraw();
  ASSERT_EQ(scale.NumTicks(), 21);
  EXPECT_DOUBLE_EQ(scale.TickValue(1), 10.0);
  EXPECT_DOUBLE_EQ(scale.TickValue(2), 15.0);
  EXPECT_DOUBLE_EQ(scale.TickValue(21), 110.0);
  EXPECT_EQ(scale.TickValue(0), 0.0);
  EXPECT_EQ(scale.TickValue(22), 0.0);
  EXPECT_EQ(scale.TickValue(-1), 0.0);

  // Unit steps over 0..1000 give more ticks than the list has slots.
  scale.SetMinTicks(0);
  scale.SetRangeHigh(1000);
  scale.SetRangeLow(0);
  scale.ForceRedraw();
  EXPECT_EQ(scale.NumTicks(), TScale::MaxTicks);
  // From 0 in steps of 1, tick n holds n - 1, so the last slot reads 249: the list keeps the first
  // ticks and drops the rest.
  EXPECT_DOUBLE_EQ(scale.TickValue(TScale::MaxTicks), 249.0);
  EXPECT_EQ(scale.TickValue(TScale::MaxTicks + 1), 0.0);
}

// Ranges and geometry no setting refuses must paint in bounded time without
// touching memory outside the surfaces.
struct BadInputCase {
  const char* name;
  std::function<void(TScale&)> setup;
};

class ScaleBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(ScaleBadInput, PaintsSafely) {
  // The target is smaller than the default 400 by 400 scale, so drawing also runs past its edges.
  TBitmap target(300, 200);
  for (TScaleType type : {sctXB, sctXT, sctYL, sctYR}) {
    for (bool transparent : {false, true}) {
      TScale scale(nullptr);
      scale.SetScaleType(type);
      scale.SetTransparent(transparent);
      scale.SetCaption("caption");
      scale.SetTargetCanvas(&target.Canvas(), 0, 0);
      // Without this a transparent scale would put its drawing off, and ForceRedraw would test
      // nothing.
      scale.SetDrawOnTarget(true);
      // The case comes after the common settings, so it can replace them; HugeOffset reads the
      // target canvas set above.
      GetParam().setup(scale);
      scale.ForceRedraw();
      EXPECT_LE(scale.NumTicks(), TScale::MaxTicks);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleBadInput,
    ::testing::Values(
        BadInputCase{"NaNLow", [](TScale& s) { s.SetRangeLow(kNaN); }},
        BadInputCase{"NaNBoth",
                     [](TScale& s) {
                       s.SetRangeLow(kNaN);
                       s.SetRangeHigh(kNaN);
                     }},
        BadInputCase{"InfiniteHigh", [](TScale& s) { s.SetRangeHigh(kInf); }},
        BadInputCase{"InfiniteBoth",
                     [](TScale& s) {
                       s.SetRangeLow(-kInf);
                       s.SetRangeHigh(kInf);
                     }},
        BadInputCase{"AstronomicalSpan",
                     [](TScale& s) {
                       s.SetRangeLow(-1e308);
                       s.SetRangeHigh(1.7e308);
                     }},
        BadInputCase{"AstronomicalEnds",
                     [](TScale& s) {
                       s.SetRangeHigh(1e300);
                       s.SetRangeLow(1e300);
                     }},
        BadInputCase{"TinySpan", [](TScale& s) { s.SetRangeHigh(1e-300); }},
        BadInputCase{"UnitStepsOverAHugeRange",
                     [](TScale& s) {
                       // Unit steps here would mean a million million ticks, so the pass must stop
                       // when the list is full instead of walking the range.
                       s.SetMinTicks(0);
                       s.SetRangeHigh(1e12);
                     }},
        BadInputCase{"LogarithmicFromZero", [](TScale& s) { s.SetLogarithmic(true); }},
        BadInputCase{"LogarithmicHuge",
                     [](TScale& s) {
                       // This low end is below the 1e-100 floor but is accepted because the scale
                       // has not been loaded, and the axis then covers 600 decades.
                       s.SetRangeLow(1e-300);
                       s.SetRangeHigh(1e300);
                       s.SetLogarithmic(true);
                       s.SetMinTicks(10);
                     }},
        BadInputCase{"ZeroSize", [](TScale& s) { s.SetBounds(0, 0, 0, 0); }},
        BadInputCase{"HugeMargins",
                     [](TScale& s) {
                       // Two margins of INT_MAX added together, or taken from the size, do not fit
                       // an int.
                       s.SetMarginLeft(INT_MAX);
                       s.SetMarginRight(INT_MAX);
                       s.SetMarginTop(INT_MAX);
                       s.SetMarginBottom(INT_MAX);
                     }},
        BadInputCase{"HugeOffset", [](TScale& s) {
                       // Offsets at the limits of int overflow as soon as a coordinate is added to
                       // or subtracted from them in int arithmetic.
                       s.SetTargetCanvas(s.TargetCanvas(), INT_MIN, INT_MAX);
                       s.SetCaptionPosX(INT_MAX);
                       s.SetCaptionPosY(INT_MIN);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// A scale whose settings differ from the defaults in everything Assign touches.
void ConfigureSource(TScale& s, TBitmap& target) {
  s.SetFrameStyle(fsRaised);
  s.SetColorScale(clRed);
  s.SetColorBackGnd(clYellow);
  s.SetColorScheme(csSystem);
  s.SetOnScaleTickDrawn([](TObject*, TCanvas&, TScaleType, double, int, int) {});
  s.SetOnBeforeTickLabel([](TObject*, TScaleType, double, std::string&) {});
  s.SetRangeLow(1);
  s.SetRangeHigh(1000);
  s.SetLogarithmic(true);
  s.SetShortTicks(false);
  s.SetMinTicks(5);
  // Neither the logarithmic axis nor the later ftUserText touches this value; ftTime would replace
  // it with 4.
  s.SetDecPlaces(3);
  s.SetShowBaseLine(false);
  s.SetTransparent(true);
  s.SetLabelType(ftUserText);
  s.DateFormat().SetTimeFormat(tfAMPM);
  s.DateFormat().SetDateSeparator('/');
  s.DateFormat().SetTimeSeparator('.');
  s.DateFormat().SetYearLength(ylYY);
  s.DateFormat().SetMonthName(false);
  s.DateFormat().SetDateOrder(doYYMMDD);
  s.DateFormat().SetDateForTime(dtAllTicks);
  s.SetMarginLeft(11);
  s.SetMarginRight(12);
  s.SetMarginTop(13);
  s.SetMarginBottom(14);
  s.SetCaptionPosX(-3);
  s.SetCaptionPosY(9);
  s.SetUserTickText("a|b");
  s.SetScaleInscript("&%");
  s.SetCaption("volts");
  s.SetCaptionAnchor(uaSclBotRgt);
  s.SetCaptionAlignment(taRightJustify);
  s.SetTargetCanvas(&target.Canvas(), 7, 8);
  s.SetScaleType(sctYR);
  s.SetBounds(0, 0, 300, 250);
  // Unlike most settings above, this flag, the event below, the font, the visibility and the
  // bounds are not copied by Assign. They are changed so that a copy would be noticed.
  s.SetDrawOnTarget(true);
  s.SetOnAfterScaleRendered([](TObject*, TCanvas&) {});
  s.Font().SetHeight(-20);
  // The order matters: a transparent scale draws at once only with DrawOnTarget on, and a hidden
  // one does not draw, so hiding it earlier would leave the tick list empty.
  s.ForceRedraw();  // a pass fills the tick list
  s.SetVisible(false);
}

TEST(ScaleAssign, CopiesSettingsAndStateButNotTheControlsOwnProperties) {
  TBitmap target(10, 10);
  TScale source(nullptr);
  ConfigureSource(source, target);
  ASSERT_GT(source.NumTicks(), 0);

  // Assign on the destination and AssignTo on the source must have the same effect, so both go
  // through the same checks.
  for (bool throughAssignTo : {false, true}) {
    TScale dest(nullptr);
    dest.SetBounds(0, 0, 100, 100);
    // A copy taken beforehand, since a reference would follow any change and compare equal to
    // itself.
    const TFont font = dest.Font();
    if (throughAssignTo)
      source.AssignTo(dest);
    else
      dest.Assign(source);

    EXPECT_EQ(dest.FrameStyle(), fsRaised);
    EXPECT_EQ(dest.ColorScale(), clRed);
    EXPECT_EQ(dest.ColorBackGnd(), clYellow);
    EXPECT_EQ(dest.ColorScheme(), csSystem);
    // The source did not set these two colours itself; they follow from csSystem and replace the
    // default clGray and clWhite.
    EXPECT_EQ(dest.ShadowColor(), clBtnShadow);
    EXPECT_EQ(dest.HighlightColor(), clBtnHighlight);
    EXPECT_TRUE(dest.OnScaleTickDrawn());
    EXPECT_TRUE(dest.OnBeforeTickLabel());
    EXPECT_TRUE(dest.Logarithmic());
    EXPECT_EQ(dest.RangeLow(), 1.0);
    EXPECT_EQ(dest.RangeHigh(), 1000.0);
    EXPECT_FALSE(dest.ShortTicks());
    EXPECT_EQ(dest.MinTicks(), 5);
    EXPECT_EQ(dest.DecPlaces(), 3);
    EXPECT_FALSE(dest.ShowBaseLine());
    EXPECT_TRUE(dest.Transparent());
    EXPECT_EQ(dest.LabelType(), ftUserText);
    EXPECT_EQ(dest.DateFormat().TimeFormat(), tfAMPM);
    EXPECT_EQ(dest.DateFormat().DateSeparator(), '/');
    EXPECT_EQ(dest.DateFormat().TimeSeparator(), '.');
    EXPECT_EQ(dest.DateFormat().YearLength(), ylYY);
    EXPECT_FALSE(dest.DateFormat().MonthName());
    EXPECT_EQ(dest.DateFormat().DateOrder(), doYYMMDD);
    EXPECT_EQ(dest.DateFormat().DateForTime(), dtAllTicks);
    // The values are copied into the destination's own object. A shared one would make a later
    // change on one scale alter the other.
    EXPECT_NE(&dest.DateFormat(), &source.DateFormat());
    EXPECT_EQ(dest.MarginLeft(), 11);
    EXPECT_EQ(dest.MarginRight(), 12);
    EXPECT_EQ(dest.MarginTop(), 13);
    EXPECT_EQ(dest.MarginBottom(), 14);
    EXPECT_EQ(dest.CaptionPosX(), -3);
    EXPECT_EQ(dest.CaptionPosY(), 9);
    EXPECT_EQ(dest.UserTickText(), "a|b");
    EXPECT_EQ(dest.ScaleInscript(), "&%");
    EXPECT_EQ(dest.Caption(), "volts");
    EXPECT_EQ(dest.CaptionAnchor(), uaSclBotRgt);
    EXPECT_EQ(dest.CaptionAlignment(), taRightJustify);
    EXPECT_EQ(dest.TargetCanvas(), &target.Canvas());
    EXPECT_EQ(dest.TargetX(), 7);
    EXPECT_EQ(dest.TargetY(), 8);
    EXPECT_EQ(dest.ScaleType(), sctYR);
    EXPECT_TRUE(dest.PaintSuspended());
    // Tick list and mapping come with the state, though dest is smaller.
    ASSERT_EQ(dest.NumTicks(), source.NumTicks());
    for (int i = 1; i <= source.NumTicks(); ++i) EXPECT_EQ(dest.TickValue(i), source.TickValue(i));

    EXPECT_EQ(dest.Width(), 100);
    EXPECT_EQ(dest.Height(), 100);
    EXPECT_TRUE(dest.Visible());
    EXPECT_FALSE(dest.DrawOnTarget());
    EXPECT_FALSE(dest.OnAfterScaleRendered());
    EXPECT_TRUE(dest.Font() == font);

    // The mapping is copied as it is, not recomputed for dest's size.
    const int copied = dest.ValueToPixel(10);
    EXPECT_EQ(copied, source.ValueToPixel(10));
    dest.UpdateMapping();
    // With margins 13 and 14, the value 10 lies a third of the way up from the low end: 235 - 222
    // / 3 = 161 at height 250, but 85 - 72 / 3 = 61 at height 100.
    EXPECT_NE(dest.ValueToPixel(10), copied);
  }
}

// The refusal must come before anything is changed, whichever side the call starts from. The
// message names the source first and the destination second, also when the call went through
// AssignTo.
TEST(ScaleAssign, UnsuitablePartnersAreRefusedAndNothingChanges) {
  TScale scale(nullptr);
  scale.SetCaption("kept");
  scale.SetRangeHigh(7);
  TDTLabel label;
  int paints = 0;
  scale.SetOnAfterScaleRendered([&](TObject*, TCanvas&) { ++paints; });
  scale.SetPaintSuspended(false);
  // Lifting the suspension has just painted once, and that paint must not count. With painting
  // live, any setting changed by a refused call would show up as a paint.
  paints = 0;

  struct Case {
    std::function<void()> act;
    const char* message;
  };
  const Case cases[] = {
      {[&] { scale.Assign(label); }, "Cannot assign a TDTLabel to a TScale"},
      {[&] { scale.AssignTo(label); }, "Cannot assign a TScale to a TDTLabel"},
      {[&] { label.Assign(scale); }, "Cannot assign a TScale to a TDTLabel"},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "no EAssignError for: " << c.message;
    } catch (const EAssignError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(scale.Caption(), "kept");
  EXPECT_EQ(scale.RangeHigh(), 7.0);
  EXPECT_EQ(label.TimeFormat(), tfHHMMSS);
  EXPECT_EQ(label.DateSeparator(), '\0');
  EXPECT_EQ(paints, 0);
}

// The suspension state is copied too, so the suspended destination ends up live and paints once
// for the whole copy, not once per setting. Assigning a scale to itself must also end with
// painting live and the caption intact.
TEST(ScaleAssign, RepaintsOnceAndCopesWithItself) {
  TScale source(nullptr), dest(nullptr);
  source.SetPaintSuspended(false);
  source.SetCaption("c");
  int paints = 0;
  dest.SetOnAfterScaleRendered([&](TObject*, TCanvas&) { ++paints; });
  dest.Assign(source);
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(dest.PaintSuspended());

  dest.Assign(dest);
  EXPECT_EQ(paints, 2);
  EXPECT_FALSE(dest.PaintSuspended());
  EXPECT_EQ(dest.Caption(), "c");
}

// The owner deletes the components registered with it, so the test must not delete the scale as
// well.
TEST(ScaleOwnership, OwnerFreesItsScales) {
  auto* owner = new TComponent(nullptr);
  auto* scale = new TScale(owner);
  EXPECT_EQ(owner->Components(0), scale);
  delete owner;  // the sanitizer reports a leak or a double free
}

}  // namespace
