#include <gtest/gtest.h>

#include <string>

#include "WindowChart.h"
#include "chart/plot/Plotix.h"
#include "platform/Settings.h"

using namespace plotix;

namespace {

TEST(WindowSettings, GiveTheWindowsRangesColoursPositionsAndVisibility) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);

  EXPECT_EQ(chart.Width(), 895);
  EXPECT_EQ(chart.Height(), 462);
  EXPECT_EQ(chart.ChartLeft(), 100);
  EXPECT_EQ(chart.ChartRight(), 875);
  EXPECT_EQ(chart.ChartTop(), 20);
  EXPECT_EQ(chart.ChartBottom(), 422);
  EXPECT_EQ(chart.WindColor(), clMoneyGreen);
  EXPECT_EQ(chart.GridColor(), clSkyBlue);
  EXPECT_EQ(chart.GridStyle(), gsHorizLines);
  EXPECT_EQ(chart.MouseAction(), maPan);
  EXPECT_EQ(chart.BackGroundImg()->AreaColor(), 0xDDDDDD);
  EXPECT_EQ(chart.CrossHair(3)->Layer(), 3);

  struct Axis {
    TScaleProps* props;
    TScale* scale;
    double low, high;
    TColor color;
    bool visible;
    TScaleType type;
  };
  const Axis axes[] = {
      {chart.Scale1X(), chart.XScale(1), 0.0, 0.2, clBlack, true, sctXT},
      {chart.Scale1Y(), chart.YScale(1), 0.0, 10.0, clBlack, true, sctYR},
      {chart.Scale2X(), chart.XScale(2), 0.0, 1.0, clMaroon, false, sctXT},
      {chart.Scale2Y(), chart.YScale(2), 0.0, 50.0, clMaroon, true, sctYR},
      {chart.Scale4Y(), chart.YScale(4), 0.0, 1.0, clOlive, false, sctYR},
  };
  for (const Axis& a : axes) {
    SCOPED_TRACE(a.props->ClassName());
    EXPECT_EQ(a.props->RangeLow(), a.low);
    EXPECT_EQ(a.props->RangeHigh(), a.high);
    EXPECT_EQ(a.scale->RangeHigh(), a.high);
    EXPECT_EQ(a.scale->ColorScale(), a.color);
    EXPECT_EQ(a.scale->Visible(), a.visible);
    EXPECT_EQ(a.scale->ScaleType(), a.type);
    EXPECT_EQ(a.scale->Font().Height(), -13);
  }
  EXPECT_EQ(chart.XScale(1)->LabelType(), ftDateTime);
  EXPECT_EQ(chart.XScale(1)->DecPlaces(), 4);
  EXPECT_EQ(chart.Scale1X()->DateFormat().DateOrder(), doDDMMYY);

  // The time axis hangs under the chart area; the value axis of layer 1 stands
  // on its left edge and that of layer 2 fifty pixels further out.
  TScale& time = *chart.XScale(1);
  EXPECT_EQ(time.MarginTop(), chart.ChartBottom());
  TScale& value1 = *chart.YScale(1);
  TScale& value2 = *chart.YScale(2);
  EXPECT_EQ(value1.Width() - value1.MarginRight() - 1, chart.ChartLeft());
  EXPECT_EQ(value2.Width() - value2.MarginRight() - 1, chart.ChartLeft() - 50);
}

TEST(WindowSettings, RoundTripThroughTheWriter) {
  TPlotix stored(nullptr);
  LoadWindowChart(stored);
  const std::string written = SaveSettings(stored);

  TPlotix reloaded(nullptr);
  LoadWindowChart(reloaded, written);
  EXPECT_EQ(SaveSettings(reloaded), written);
  EXPECT_EQ(reloaded.Scale2Y()->RangeHigh(), 50.0);
  EXPECT_EQ(reloaded.Scale1X()->RangeHigh(), 0.2);
  EXPECT_EQ(reloaded.Scale1X()->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(reloaded.JointLayers()->YControlledBy(16), 16);
}

TEST(WindowSettings, WriterLeavesStreamingDefaultsOut) {
  TPlotix chart(nullptr);
  const std::string written = SaveSettings(chart);
  for (const char* absent :
       {"\"MarginLeft\"", "\"MarginRight\"", "\"MarginBottom\"", "\"DataColor\"", "\"PenStyle\"",
        "\"FillColor\"", "\"ChartColor\"", "\"WindColor\"", "\"LineWidth\"", "\"ShadowWidth\"",
        "\"StandardLayout\"", "\"Caption\"", "\"GridDx\"", "\"PosX\""})
    EXPECT_EQ(written.find(absent), std::string::npos) << absent;
  EXPECT_NE(written.find("\"MouseAction\": \"maNone\""), std::string::npos);
}

TEST(WindowSettings, MarginsComeBackAsTheyWereWritten) {
  // A new chart's margins are the standard layout's, not the constructor's
  // first values; a margin set back to one of those must still be stored.
  TPlotix chart(nullptr);
  chart.SetMarginRight(10);
  chart.SetMarginTop(16);
  TPlotix reloaded(nullptr);
  LoadWindowChart(reloaded, SaveSettings(chart));
  EXPECT_EQ(reloaded.MarginRight(), 10);
  EXPECT_EQ(reloaded.MarginTop(), 16);
  EXPECT_EQ(reloaded.MarginBottom(), chart.MarginBottom());
}

TEST(WindowSettings, ABadValueDeepInsideNamesItsPathAndChangesNothing) {
  TPlotix chart(nullptr);
  const std::string before = SaveSettings(chart);
  try {
    LoadSettings(chart, "{\"MarginLeft\": 70,\n \"Scale1X\": {\"Font\": {\"Style\": [\"fsBald\"]}}}");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Scale1X.Font.Style");
    EXPECT_EQ(e.Line(), 2);
  }
  EXPECT_EQ(SaveSettings(chart), before);
}

}  // namespace
