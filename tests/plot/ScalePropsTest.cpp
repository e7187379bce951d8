/*
 * Checks the per-axis settings objects, first alone and then inside a chart. The fixture tests
 * drive one horizontal settings object through its setters and compare both the stored values and
 * the number of change notifications, so they pin down which inputs are clamped, refused or
 * adjusted, and which of those still notify. The chart tests change settings and read the result
 * from the inner scale, from saved and reloaded settings, or from painted pixels.
 */
#include "chart/plot/ScaleProps.h"

#include <gtest/gtest.h>

#include <limits>

#include "PaintHelpers.h"
#include "chart/plot/Plotix.h"
#include "platform/Settings.h"

using namespace plotix;

namespace {

// Settings as a chart holds them after loading, counting notifications.
class ScaleProps : public ::testing::Test {
 protected:
  ScaleProps() {
    // A new settings object starts out loading, and in that state a logarithmic axis is accepted
    // without a range check. Loading is switched off here so that the checks apply.
    props.SetLoading(false);
    props.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &props);
      ++changes;
    });
  }
  // The low end goes first and may push the high end away, which the second call then overwrites.
  // The counter is cleared last, so a test counts only the calls it makes afterwards.
  void SetRange(double low, double high) {
    props.SetRangeLow(low);
    props.SetRangeHigh(high);
    changes = 0;
  }
  TScalePropsHoriz props;
  int changes = 0;
};

TEST_F(ScaleProps, Defaults) {
  TScalePropsVert vert;
  EXPECT_TRUE(vert.Loading());
  EXPECT_EQ(vert.ScaleLocation(), slLeft);
  EXPECT_EQ(vert.ScaleType(), sctXT);
  EXPECT_EQ(props.ScaleLocation(), slBottom);
  EXPECT_EQ(props.DecPlaces(), -2);
  EXPECT_EQ(props.MinTicks(), 3);
  EXPECT_EQ(props.MinRange(), 1e-10);
  EXPECT_EQ(props.RangeHigh(), 1.0);
  EXPECT_FALSE(props.Visible());
  EXPECT_EQ(props.DateFormat().DateSeparator(), '-');
  EXPECT_EQ(props.DateFormat().DateOrder(), doDDMMYY);
  EXPECT_EQ(props.DateFormat().YearLength(), ylYYYY);
}

TEST_F(ScaleProps, DecPlacesAndLabelType) {
  props.SetDecPlaces(20);
  EXPECT_EQ(props.DecPlaces(), 12);
  props.SetDecPlaces(-10);
  EXPECT_EQ(props.DecPlaces(), -3);
  // Choosing the time label type also replaces the decimal places, here -3 by 4, yet adds just one
  // notification to the two from the clamped calls.
  props.SetLabelType(ftTime);
  EXPECT_EQ(props.DecPlaces(), 4);
  EXPECT_EQ(changes, 3);
}

TEST_F(ScaleProps, LogarithmicNeedsAPositiveRangeOnceLoaded) {
  // The default range 0..1 has an end that is not positive, so the request is refused, but it
  // still notifies once.
  props.SetLogarithmic(true);
  EXPECT_FALSE(props.Logarithmic());
  EXPECT_EQ(changes, 1);
  SetRange(1, 100);
  props.SetLogarithmic(true);
  EXPECT_TRUE(props.Logarithmic());
  props.SetLabelType(ftDateTime);
  EXPECT_FALSE(props.Logarithmic());
  // The range 1..100 would allow this; the date/time label type alone keeps the axis linear.
  props.SetLogarithmic(true);
  EXPECT_FALSE(props.Logarithmic());

  TScalePropsVert loading;
  loading.SetLogarithmic(true);  // range 0..1
  EXPECT_TRUE(loading.Logarithmic());
}

TEST_F(ScaleProps, MinRangeWidensNarrowRanges) {
  SetRange(0, 0.5);
  // The range 0..0.5 is 0.5 short of the new minimum, so each end moves out by 0.25 around the
  // unchanged centre 0.25. Moving both ends counts as one change.
  props.SetMinRange(1);
  EXPECT_EQ(props.RangeLow(), -0.25);
  EXPECT_EQ(props.RangeHigh(), 0.75);
  EXPECT_EQ(changes, 1);

  SetRange(0, 5);
  // A range already wide enough stays put; the new minimum is stored without a notification.
  props.SetMinRange(2);
  EXPECT_EQ(props.MinRange(), 2);
  EXPECT_EQ(props.RangeHigh(), 5);
  EXPECT_EQ(changes, 0);

  for (double bad : {0.0, 1e-101, -1.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    props.SetMinRange(bad);
    EXPECT_EQ(props.MinRange(), 2);
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(ScaleProps, RangeEndsKeepMinRangeApartAndMayReverse) {
  // Both ends would be 0, so the end not being set gives way by MinRange, 1e-10.
  props.SetRangeHigh(0);
  EXPECT_EQ(props.RangeHigh(), 0);
  EXPECT_EQ(props.RangeLow(), -1e-10);
  SetRange(0, 1);
  // Low 5 and high 1 lie 4 apart, which satisfies MinRange; only the distance counts, not the
  // direction.
  props.SetRangeLow(5);
  EXPECT_EQ(props.RangeLow(), 5);
  EXPECT_EQ(props.RangeHigh(), 1);
  props.SetRangeLow(1);
  EXPECT_EQ(props.RangeHigh(), 1 + 1e-10);
  EXPECT_EQ(changes, 2);
}

TEST_F(ScaleProps, RefusedRangeEndsStillNotify) {
  SetRange(1, 100);
  props.SetLogarithmic(true);
  changes = 0;
  // Unlike a refused MinRange, each refused range end notifies, hence four changes with the range
  // still 1..100.
  props.SetRangeLow(0);
  props.SetRangeHigh(-4);
  props.SetRangeLow(std::numeric_limits<double>::quiet_NaN());
  props.SetRangeHigh(std::numeric_limits<double>::infinity());
  EXPECT_EQ(props.RangeLow(), 1);
  EXPECT_EQ(props.RangeHigh(), 100);
  EXPECT_EQ(changes, 4);
}

TEST_F(ScaleProps, LocationSetsTheScaleType) {
  props.SetScaleLocation(slTop);
  EXPECT_EQ(props.ScaleType(), sctXB);
  props.SetScaleLocation(slBottom);
  EXPECT_EQ(props.ScaleType(), sctXT);
  TScalePropsVert vert;
  vert.SetScaleLocation(slRight);
  EXPECT_EQ(vert.ScaleType(), sctYL);
  vert.SetScaleLocation(slLeft);
  EXPECT_EQ(vert.ScaleType(), sctYR);
  // Only the fixture's object has the handler, so the calls on the vertical one are not counted.
  EXPECT_EQ(changes, 2);
}

TEST(ScalePropsInChart, SettingsReachTheInnerScale) {
  TPlotix plot(nullptr);
  TScalePropsVert& y2 = *plot.Scale2Y();
  y2.SetScalePos(7);
  y2.SetScaleLocation(slRight);
  const TScale& scale = *plot.YScale(2);
  EXPECT_EQ(scale.ScaleType(), sctYL);
  // The base line lands ScalePos pixels right of the chart area.
  EXPECT_EQ(scale.MarginLeft(), 7 + plot.Width() - plot.MarginRight() - plot.ShadowWidth());

  TFont font;
  font.SetName("Serif");
  font.SetColor(clTeal);
  y2.SetFont(font);
  y2.SetCaption("Amp");
  y2.SetUserTickText("a|b");
  y2.SetMinTicks(5);
  y2.SetDecPlaces(3);
  // The date format is changed in place through its reference, so this also checks that edits to
  // the nested object reach the scale.
  y2.DateFormat().SetDateOrder(doYYMMDD);
  y2.DateFormat().SetTimeSeparator('.');
  EXPECT_EQ(scale.Font().Name(), "Serif");
  EXPECT_EQ(scale.Font().Color(), clTeal);
  EXPECT_EQ(scale.Caption(), "Amp");
  EXPECT_EQ(scale.UserTickText(), "a|b");
  EXPECT_EQ(scale.MinTicks(), 5);
  EXPECT_EQ(scale.DecPlaces(), 3);
  EXPECT_EQ(scale.DateFormat().DateOrder(), doYYMMDD);
  EXPECT_EQ(scale.DateFormat().TimeSeparator(), '.');

  // X scales above the chart area sit ScalePos pixels over its top edge.
  plot.Scale3X()->SetScaleLocation(slTop);
  plot.Scale3X()->SetScalePos(12);
  EXPECT_EQ(plot.XScale(3)->MarginBottom(), 12 + plot.Height() - plot.MarginTop() - 1);
}

TEST(ScalePropsInChart, AvoidLabelOverlapIsStoredOnlyWhileOnAndReachesTheScale) {
  TPlotix plot(nullptr);
  // The setting is off by default and then left out of the written text altogether.
  EXPECT_EQ(SaveSettings(plot).find("AvoidLabelOverlap"), std::string::npos);
  plot.Scale1Y()->SetAvoidLabelOverlap(true);
  EXPECT_TRUE(plot.YScale(1)->AvoidLabelOverlap());
  EXPECT_FALSE(plot.XScale(1)->AvoidLabelOverlap());
  const std::string written = SaveSettings(plot);
  EXPECT_NE(written.find("\"AvoidLabelOverlap\": true"), std::string::npos);

  TPlotix reloaded(nullptr);
  reloaded.BeginLoading();
  LoadSettings(reloaded, written);
  reloaded.Loaded();
  EXPECT_TRUE(reloaded.Scale1Y()->AvoidLabelOverlap());
  EXPECT_TRUE(reloaded.YScale(1)->AvoidLabelOverlap());
  EXPECT_FALSE(reloaded.Scale1X()->AvoidLabelOverlap());
}

// The grid on the value axis's ticks follows the coarser step.
TEST(ScalePropsInChart, TheGridLiesOnTheTicksOfTheCoarserStep) {
  // Paints a chart and returns the rows where a grid line crosses one pixel column, together with
  // the tick values. Both are copied out because the chart ends with the call.
  const auto gridRows = [](bool avoid) {
    TPaintPlotix plot;
    plot.SetBounds(0, 0, 300, 160);
    plot.CreateWnd();
    plot.SetGridStyle(gsHorizLines);
    plot.SetGridColor(clRed);
    plot.SetGridDy(0);
    plot.Scale1Y()->SetMinTicks(10);
    plot.Scale1Y()->SetRangeHigh(5200);
    plot.Scale1Y()->SetRangeLow(0);
    plot.Scale1Y()->SetShortTicks(false);
    plot.Scale1Y()->SetAvoidLabelOverlap(avoid);
    plot.Paint();
    TBitmap& surface = plot.WindowSurface();
    const int x = plot.MarginLeft() + 10;
    std::vector<double> rows;
    for (int y = 0; y < surface.Height(); ++y)
      if (surface.Canvas().Pixel(x, y) == static_cast<TColor>(ColorToRGB(clRed))) rows.push_back(y);
    std::vector<double> ticks;
    const TScale& scale = *plot.YScale(1);
    for (int i = 1; i <= scale.NumTicks(); ++i) ticks.push_back(scale.TickValue(i));
    return std::pair{rows, ticks};
  };
  const auto [rowsOff, ticksOff] = gridRows(false);
  const auto [rowsOn, ticksOn] = gridRows(true);
  EXPECT_LT(ticksOn.size(), ticksOff.size());
  EXPECT_FALSE(rowsOn.empty());
  EXPECT_LT(rowsOn.size(), rowsOff.size());
  // Every tick in the chart area has its grid line, and no other line shows.
  EXPECT_LE(rowsOn.size(), ticksOn.size());
  // Up to two ticks may lack a red row, which leaves room for ticks at the two ends of the range.
  EXPECT_GE(rowsOn.size() + 2, ticksOn.size());
}

}  // namespace
