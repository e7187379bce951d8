/*
 * Loads chart settings from JSON text, writes them back, and checks that what went in comes out
 * and that a refused document leaves no trace. LoadWindowChart brings a chart up with the window's
 * stored settings or with a text passed to it. SaveSettings turns a chart's state into text, so
 * comparing that text before and after a load covers every property the writer stores. A refusal
 * arrives as ESettingsError with the key path, and with line and column where the tests ask for
 * them. For shown charts, copied pixels and the paint count tell what reached the screen. The
 * tests of shared data put two charts under one owner, because UseDataOf finds a chart by its name
 * among those of the same owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CountingPlotix.h"
#include "WindowChart.h"
#include "chart/plot/Plotix.h"
#include "platform/Application.h"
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

  // Pairs the settings object of an axis with the scale that is painted from it, since a value
  // could be stored in the first and not reach the second.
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
    // Exact comparison of doubles: 0.2 read from the document has to be the same double as the
    // literal 0.2.
    EXPECT_EQ(a.props->RangeLow(), a.low);
    EXPECT_EQ(a.props->RangeHigh(), a.high);
    EXPECT_EQ(a.scale->RangeHigh(), a.high);
    EXPECT_EQ(a.scale->ColorScale(), a.color);
    EXPECT_EQ(a.scale->Visible(), a.visible);
    EXPECT_EQ(a.scale->ScaleType(), a.type);
    // The same height that LoadWindowChart gives the window's font.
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
  // Width less the right margin less one is the column of the axis line, counted from 0. With the
  // chart's left edge at 100, this has to give 100 for layer 1 and 50 for layer 2.
  EXPECT_EQ(value1.Width() - value1.MarginRight() - 1, chart.ChartLeft());
  EXPECT_EQ(value2.Width() - value2.MarginRight() - 1, chart.ChartLeft() - 50);
}

TEST(WindowSettings, RoundTripThroughTheWriter) {
  TPlotix stored(nullptr);
  LoadWindowChart(stored);
  const std::string written = SaveSettings(stored);

  TPlotix reloaded(nullptr);
  LoadWindowChart(reloaded, written);
  // Writing, reading and writing again must give the same text, so neither number formatting nor
  // key order may drift from one save to the next.
  EXPECT_EQ(SaveSettings(reloaded), written);
  // Equal texts could both lack a property, so a few values are looked up in the reloaded chart
  // itself.
  EXPECT_EQ(reloaded.Scale2Y()->RangeHigh(), 50.0);
  EXPECT_EQ(reloaded.Scale1X()->RangeHigh(), 0.2);
  EXPECT_EQ(reloaded.Scale1X()->Font().Name(), "MS Sans Serif");
  // A layer that names itself is in control of its own range, that is, not joined to another.
  EXPECT_EQ(reloaded.JointLayers()->YControlledBy(16), 16);
}

TEST(WindowSettings, WriterLeavesStreamingDefaultsOut) {
  TPlotix chart(nullptr);
  const std::string written = SaveSettings(chart);
  // The quotes belong to the search: they keep a key from matching inside a longer one.
  for (const char* absent :
       {"\"MarginLeft\"", "\"MarginRight\"", "\"MarginBottom\"", "\"DataColor\"", "\"PenStyle\"",
        "\"FillColor\"", "\"ChartColor\"", "\"WindColor\"", "\"LineWidth\"", "\"ShadowWidth\"",
        "\"StandardLayout\"", "\"Caption\"", "\"GridDx\""})
    EXPECT_EQ(written.find(absent), std::string::npos) << absent;
  // Not each property at its first value is left out: this one is written for a new chart too.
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
    // The path joins the keys with dots and ends at the property; the place of the bad entry
    // within the array is not part of it.
    EXPECT_EQ(e.KeyPath(), "Scale1X.Font.Style");
    EXPECT_EQ(e.Line(), 2);
  }
  EXPECT_EQ(SaveSettings(chart), before);
}

// ---- Nothing lost, nothing half applied ----

TEST(WindowSettings, ZerosAndPositionsComeBackAsTheyWereWritten) {
  TPlotix chart(nullptr);
  chart.Scale1Y()->SetRangeHigh(0);
  chart.Scale1Y()->SetRangeLow(-5);
  // Zero is a value like the others here: if the writer took it for "not set", the reloaded chart
  // would keep its own value.
  chart.BackGroundImg()->SetAreaLeft(0);
  const std::string written = SaveSettings(chart);
  EXPECT_NE(written.find("\"PosX\": 0.0"), std::string::npos) << "cross-hairs are written whole";

  TPlotix reloaded(nullptr);
  LoadWindowChart(reloaded, written);
  EXPECT_EQ(reloaded.Scale1Y()->RangeLow(), -5.0);
  EXPECT_EQ(reloaded.Scale1Y()->RangeHigh(), 0.0);
  EXPECT_EQ(reloaded.BackGroundImg()->AreaLeft(), 0.0);
}

// A logarithmic axis with a negative end: the setter takes Logarithmic while loading, drops the
// negative low end, and the axis is left at 0..5.
constexpr const char* kUnpaintableAxis =
    R"({"Scale1Y":{"Logarithmic":true,"RangeLow":-5,"RangeHigh":5}})";

TEST(WindowSettings, AnAxisThatCannotBePaintedIsRefusedAndTheChartKeepsItsState) {
  TPlotix chart(nullptr);
  // While the chart is loading, the setters let the bad axis through, so the refusal has to come
  // from a check of the resulting state.
  chart.BeginLoading();
  // Gives the chart a state of its own to return to: after the refusal RangeHigh must be 8 again,
  // not the value of a new chart.
  LoadSettings(chart, R"({"MarginLeft": 70, "Scale1Y": {"RangeHigh": 8}})");
  const std::string before = SaveSettings(chart);
  try {
    LoadSettings(chart, kUnpaintableAxis);
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Scale1Y.Logarithmic");
    EXPECT_EQ(e.Line(), 1);
    // Columns count from 1 and point at the key's opening quote: the brace is 1, "Scale1Y" with
    // its quotes 2 to 10, the colon 11, the inner brace 12, so the key starts at 13.
    EXPECT_EQ(e.Column(), 13);
    EXPECT_EQ(std::string(e.what()),
              "line 1, column 13: Scale1Y.Logarithmic: the Y axis of layer 1 is logarithmic, so "
              "both of its range ends must be above zero (at least 1e-100)");
  }
  EXPECT_EQ(SaveSettings(chart), before);
  chart.Loaded();  // paints without complaint
  chart.CreateWnd();
  EXPECT_NO_THROW(chart.SendPaint());
  EXPECT_EQ(chart.Scale1Y()->RangeHigh(), 8.0);

  // Outside loading the setters themselves raise; the document is refused alike.
  TPlotix unloaded(nullptr);
  const std::string fresh = SaveSettings(unloaded);
  try {
    LoadSettings(unloaded, kUnpaintableAxis);
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Scale1Y.Logarithmic");
    // The setter's own message is passed on inside the settings error, which adds the path in
    // front of it.
    EXPECT_NE(std::string(e.what()).find("Logarithmic axis must not be negative."),
              std::string::npos);
  }
  EXPECT_EQ(SaveSettings(unloaded), fresh);

  // Given to the settings object alone, the inner scale goes back as well.
  EXPECT_THROW(LoadSettings(*unloaded.Scale1Y(), R"({"Caption": "Volts", "Logarithmic": true})"),
               ESettingsError);
  EXPECT_FALSE(unloaded.Scale1Y()->Logarithmic());
  // The caption was valid and came first, so it had been taken before the refusal; an empty
  // caption on the scale shows that it was taken back there too.
  EXPECT_EQ(unloaded.YScale(1)->Caption(), "");
}

TEST(WindowSettings, ADocumentRefusedHalfWayChangesNothingOnTheScreenEither) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  chart.SendPaint();
  const std::string before = SaveSettings(chart);
  const long double kx3 = chart.KX(3);
  TBitmap screen(chart.Width(), chart.Height());
  // A copy of the picture, because the chart's own surface is read again after the load and may
  // have been painted on by then.
  screen.Canvas().Draw(0, 0, chart.WindowSurface());
  try {
    // Layer 3 takes layer 1's X range, then a coupling is refused.
    LoadSettings(chart, R"({"Caption": "Refused", "MarginLeft": 70, "Scale2Y": {"RangeHigh": 9},
      "JointLayers": {"L03xControlledBy": 1, "L02xControlledBy": 3}})");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "JointLayers.L02xControlledBy");
    EXPECT_EQ(e.Line(), 2);
    // Six blanks, "JointLayers", the brace and the first coupling fill columns 1 to 45, so the
    // refused key opens at 46.
    EXPECT_EQ(e.Column(), 46);
    EXPECT_NE(std::string(e.what()).find("Destination layer 3 is already joined"),
              std::string::npos);
  }
  EXPECT_EQ(SaveSettings(chart), before);
  // The accepted coupling had given layer 3 the range of layer 1, whose high end is 0.2. Both the
  // settings object and the scale must be back at 1.
  EXPECT_EQ(chart.XScaleProps(3)->RangeHigh(), 1.0);
  EXPECT_EQ(chart.XScale(3)->RangeHigh(), 1.0);
  EXPECT_EQ(chart.YScale(2)->RangeHigh(), 50.0);
  EXPECT_EQ(chart.KX(3), kx3);
  // Both edge columns count: 875 - 100 + 1 = 776. The margin of the refused document must not
  // leave a bitmap of another width.
  EXPECT_EQ(chart.ChartAreaBitmap().Width(), chart.ChartRight() - chart.ChartLeft() + 1);
  int differing = 0;
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      differing += screen.Canvas().Pixel(x, y) != chart.WindowSurface().Canvas().Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// However many keys a document has, a shown chart paints it once, at its end,
// and the paint shows the whole document; a refused one paints once to show
// the state it leaves alone.
TEST(WindowSettings, ADocumentOnAShownChartPaintsOnce) {
  TCountingPlotix chart(nullptr);
  LoadWindowChart(chart);
  // With automatic redraw on, a setter called by itself may paint, which is what the load has to
  // hold back.
  chart.SetAutoRedraw(true);
  chart.SendPaint();
  std::string document = "{";
  // Repeats the same three keys a hundred times, and the last one wins: for i = 99 the high end is
  // 2 + 99 = 101. Together with the caption that makes 301 keys at the top level for a single
  // paint.
  for (int i = 0; i < 100; ++i)
    document += "\"MarginLeft\": " + std::to_string(60 + i % 20) + ", \"GridColor\": " +
                std::to_string(i) + ", \"Scale1X\": {\"RangeHigh\": " + std::to_string(2 + i) +
                "}, ";
  document += "\"Caption\": \"Loaded\"}";
  int paints = chart.Paints;
  LoadSettings(chart, document);
  EXPECT_EQ(chart.Paints, paints + 1);
  EXPECT_EQ(chart.Scale1X()->RangeHigh(), 101);
  TBitmap shown(chart.Width(), chart.Height());
  shown.Canvas().Draw(0, 0, chart.WindowSurface());
  // Paints the finished state once more. If the load had painted before its last key was applied,
  // the two pictures would differ.
  chart.SendPaint();
  int differing = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x)
      differing += shown.Canvas().Pixel(x, y) != chart.WindowSurface().Canvas().Pixel(x, y);
  EXPECT_EQ(differing, 0);

  paints = chart.Paints;
  const std::string before = SaveSettings(chart);
  EXPECT_THROW(LoadSettings(chart, R"({"MarginLeft": 90, "GridColor": 7, "Caption": "No",
    "JointLayers": {"L03xControlledBy": 1, "L02xControlledBy": 3}})"),
               ESettingsError);
  EXPECT_EQ(chart.Paints, paints + 1);
  EXPECT_EQ(SaveSettings(chart), before);
}

// ---- Properties with a meaning of their own in stored settings ----

TEST(WindowSettings, StandardLayoutIsReadButNeverWritten) {
  TPlotix chart(nullptr);
  LoadSettings(chart, R"({"StandardLayout": "pxl_X2Both_Y2Both"})");
  EXPECT_EQ(chart.MarginTop(), 48);
  EXPECT_TRUE(chart.Scale2X()->Visible());
  // The layout acts once, on margins and visibility, and is not kept: reading the property gives
  // this value even after another layout was loaded.
  EXPECT_EQ(chart.StandardLayout(), pxl_X1Bottom_Y1Left);
  EXPECT_EQ(SaveSettings(chart).find("StandardLayout"), std::string::npos);
}

// The source holds one line and the chart two marks, so ItemCount tells whose items the chart
// works on: 1 for the source's, 2 for its own.
class UseDataOfByName : public ::testing::Test {
 protected:
  UseDataOfByName() {
    source->SetName("Source");
    source->AddLine(1, 0, 0, 1, 1);
    chart->SetName("Chart");
    chart->AddMark(1, 0.5, 0.5, 1);
    chart->AddMark(1, 0.2, 0.2, 1);
  }
  // Must stay above the two charts: members are initialised in the order they are declared, and
  // both charts take the owner's address when they are made.
  TComponent owner{nullptr};
  TPlotix* source = new TPlotix(&owner);  // the owner frees its charts
  TPlotix* chart = new TPlotix(&owner);
};

TEST_F(UseDataOfByName, NamesAChartOfTheSameOwner) {
  LoadSettings(*chart, R"({"UseDataOf": "Source"})");
  EXPECT_EQ(chart->UseDataOf(), source);
  EXPECT_EQ(chart->ItemCount(), 1);
  const std::string written = SaveSettings(*chart);
  EXPECT_NE(written.find("\"UseDataOf\": \"Source\""), std::string::npos) << written;

  auto* copy = new TPlotix(&owner);
  LoadSettings(*copy, written);
  EXPECT_EQ(copy->UseDataOf(), source);

  LoadSettings(*chart, R"({"UseDataOf": ""})");  // empty: none
  EXPECT_EQ(chart->UseDataOf(), nullptr);
  EXPECT_EQ(SaveSettings(*chart).find("UseDataOf"), std::string::npos);
}

TEST_F(UseDataOfByName, AnUnknownNameIsRefusedWithItsPositionAndChangesNothing) {
  const std::string before = SaveSettings(*chart);
  try {
    LoadSettings(*chart, "{\"Caption\": \"x\",\n \"UseDataOf\": \"Nobody\"}");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "UseDataOf");
    EXPECT_EQ(e.Line(), 2);
    // For a name that is not found the column is that of the value, not of the key: a blank, the
    // key in columns 2 to 12, the colon, a blank, then the value's quote at 15.
    EXPECT_EQ(e.Column(), 15);
    EXPECT_NE(std::string(e.what()).find("no chart of the same owner is named \"Nobody\""),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(SaveSettings(*chart), before);

  // A chart without an owner has no siblings to search, which gives a message of its own.
  TPlotix alone(nullptr);
  try {
    LoadSettings(alone, R"({"UseDataOf": "Source"})");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("no owner"), std::string::npos) << e.what();
  }
}

TEST_F(UseDataOfByName, ARefusedDocumentLeavesTheShareAndGivesTheOwnItemsBack) {
  // Joins the named chart, then has a coupling refused.
  const auto refused = [&](const std::string& name) {
    // UseDataOf stands first so that the share is already changed when the coupling to layer 0 is
    // refused.
    const std::string document =
        R"({"UseDataOf": ")" + name + R"(", "JointLayers": {"L01xControlledBy": 0}})";
    EXPECT_THROW(LoadSettings(*chart, document), ESettingsError);
  };
  refused("Source");
  EXPECT_EQ(chart->UseDataOf(), nullptr);
  EXPECT_EQ(chart->ItemCount(), 2);
  EXPECT_EQ(source->DataUserCount(), 0);

  chart->SetUseDataOf(source);
  auto* other = new TPlotix(&owner);
  other->SetName("Other");
  refused("Other");
  EXPECT_EQ(chart->UseDataOf(), source);
  // One, not two: going back to the source must not enter the chart a second time among its users.
  EXPECT_EQ(source->DataUserCount(), 1);
  EXPECT_EQ(other->DataUserCount(), 0);
  EXPECT_EQ(chart->ItemCount(), 1);
}

TEST_F(UseDataOfByName, AChartUsedWithoutANameCannotBeWritten) {
  // The share is set directly, so it works without a name; the text form has nothing to refer to
  // it by.
  chart->SetUseDataOf(new TPlotix(&owner));
  try {
    SaveSettings(*chart);
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "UseDataOf");
  }
}

TEST_F(UseDataOfByName, NamingAUserOfTheChartAlreadyUsedIsNoRefusal) {
  // Messages recorded by earlier tests would otherwise count against this one.
  ClearRecordedMessages();
  std::vector<TPlotix*> users;
  for (int i = 0; i < 4; ++i) {
    users.push_back(new TPlotix(&owner));
    users.back()->SetUseDataOf(source);
  }
  // The chart asked for uses the source itself, so the request leads back to the source. users[0]
  // already holds one of the four slots and needs no fifth.
  users[0]->SetUseDataOf(users[1]);  // that is the source, whose slots are full
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_EQ(users[0]->UseDataOf(), source);
  EXPECT_EQ(source->DataUserCount(), 4);
}

TEST(WindowSettings, AScaleFontReachesItsScaleAndRepaintsAtOnce) {
  TCountingPlotix chart(nullptr);
  chart.CreateWnd();
  // Even with automatic redraw off, a new scale font has to show at once.
  chart.SetAutoRedraw(false);
  int paints = chart.Paints;
  LoadSettings(chart, R"({"Scale1Y": {"Font": {"Name": "DejaVu Serif", "Height": -20}}})");
  EXPECT_EQ(chart.YScale(1)->Font().Name(), "DejaVu Serif");
  EXPECT_EQ(chart.YScale(1)->Font().Height(), -20);
  EXPECT_GT(chart.Paints, paints);

  paints = chart.Paints;
  // Changes a copy of the font; the scale learns of it through SetFont.
  TFont font = chart.Scale1Y()->Font();
  font.SetHeight(-9);
  chart.Scale1Y()->SetFont(font);
  EXPECT_EQ(chart.YScale(1)->Font().Height(), -9);
  EXPECT_GT(chart.Paints, paints);
}

}  // namespace
