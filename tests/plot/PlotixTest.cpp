/*
 * Checks the chart control through its public getters and setters: the state right after
 * construction, the limits on sizes and values, the geometry passed on to the axes, and when a
 * repaint happens. Axis settings live in settings objects, reached as XScaleProps or Scale1X,
 * while XScale and YScale return the inner scales that draw, so several tests write to the first
 * and read from the second. Repaint tests use TCountingPlotix and its Paints counter, which stays
 * at zero until CreateWnd has run. Loading is a separate phase between BeginLoading and Loaded,
 * during which settings are stored with fewer checks.
 */
#include "chart/plot/Plotix.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CountingPlotix.h"
#include "platform/Cursor.h"

using namespace plotix;

namespace {

TEST(Plotix, NewChartHasTheStandardLayout) {
  TPlotix plot(nullptr);
  EXPECT_EQ(plot.Width(), 280);
  EXPECT_EQ(plot.Height(), 200);
  EXPECT_EQ(plot.MarginLeft(), 50);
  EXPECT_EQ(plot.MarginRight(), 20);
  EXPECT_EQ(plot.MarginTop(), 20);
  EXPECT_EQ(plot.MarginBottom(), 40);
  EXPECT_EQ(plot.CaptionPosY(), -16);
  EXPECT_EQ(plot.StandardLayout(), pxl_X1Bottom_Y1Left);
  EXPECT_TRUE(plot.PaintSuspended());
  EXPECT_TRUE(plot.AutoRedraw());
  // Visibility is read from both the settings object and the inner scale, because the two hold it
  // separately and must agree from the start.
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(plot.XScaleProps(n)->Visible(), n == 1);
    EXPECT_EQ(plot.YScaleProps(n)->Visible(), n == 1);
    EXPECT_EQ(plot.XScale(n)->Visible(), n == 1);
    EXPECT_EQ(plot.YScale(n)->Visible(), n == 1);
    EXPECT_EQ(plot.MouseAffectsLayer(n), n == 1);
  }
  EXPECT_EQ(plot.Scale1X()->CaptionPosY(), 22);
  EXPECT_EQ(plot.Scale1Y()->CaptionAlignment(), taLeftJustify);
}

TEST(Plotix, NewChartHasItsPropertyDefaults) {
  TPlotix plot(nullptr);
  EXPECT_EQ(plot.AllocSize(), 1000);
  EXPECT_EQ(plot.ClassDefault(), 0);
  EXPECT_EQ(plot.GridStyle(), gsNone);
  EXPECT_EQ(plot.GridDx(), 0.0);
  EXPECT_FALSE(plot.Isometric());
  EXPECT_EQ(plot.DataColor(), clBlack);
  EXPECT_EQ(plot.PenStyle(), psSolid);
  EXPECT_EQ(plot.FillColor(), clSilver);
  EXPECT_EQ(plot.ChartColor(), clWhite);
  EXPECT_EQ(plot.WindColor(), clBtnFace);
  EXPECT_EQ(plot.LineWidth(), 1);
  EXPECT_EQ(plot.CaptionAlignment(), taRightJustify);
  EXPECT_EQ(plot.CaptionAnchorHoriz(), cahChartRight);
  EXPECT_EQ(plot.CaptionAnchorVert(), cavChartTop);
  EXPECT_EQ(plot.MouseAction(), maNone);
  EXPECT_TRUE(plot.MouseCursorFixed());
  EXPECT_EQ(plot.ShadowWidth(), 0);
  EXPECT_EQ(plot.ShadowStyle(), ssFlying);
  EXPECT_EQ(plot.ShadowColor(), clGrayText);
  EXPECT_TRUE(plot.TextFontStyle().Empty());
  EXPECT_EQ(plot.TextBkStyle(), tbClear);
  EXPECT_EQ(plot.TextAlignment(), taCenter);
  EXPECT_EQ(plot.ReferenceLayer(), 1);
  EXPECT_EQ(plot.DeviceAspectX(), plot.DeviceAspectY());
  // The bitmap includes both border pixels, hence the extra one: 280 - 50 - 20 + 1 = 211 wide and
  // 200 - 20 - 40 + 1 = 141 high.
  EXPECT_EQ(plot.ChartAreaBitmap().Width(), 211);
  EXPECT_EQ(plot.ChartAreaBitmap().Height(), 141);
  EXPECT_EQ(plot.ImageBitmap().Width(), 10);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(plot.CrossHair(i)->Layer(), i);
    EXPECT_EQ(plot.CrossHair(i)->Mode(), chOff);
  }
  for (int i = 1; i <= 30; ++i) {
    const TTextLabel& label = *plot.TextLabel(i);
    EXPECT_EQ(label.Mode(), tlOff);
    EXPECT_FALSE(label.Visible());
    EXPECT_EQ(label.AttachToData(), tlamBoth);
    EXPECT_EQ(label.ShadowDx(), 3);
    EXPECT_EQ(label.ColorBkg(), clWhite);
    EXPECT_EQ(label.Font(), plot.Font());
  }
  // An index outside the valid range yields null instead of a neighbouring object. Indexes start
  // at 1, so 0 is already outside, as are 31 for labels and 17 for layers.
  EXPECT_EQ(plot.CrossHair(0), nullptr);
  EXPECT_EQ(plot.TextLabel(31), nullptr);
  EXPECT_EQ(plot.XScale(17), nullptr);
}

// Layers 1..4 are placed by the standard layout; the others keep what the
// chart gives every layer at construction.
TEST(Plotix, LayersGetNamesColoursTypesAndPositions) {
  struct Case {
    int layer;
    TScaleType xType, yType;
    int xPos, yPos;
  };
  // From layer 5 on, the listed odd layers get sctXT and sctYR and the even ones sctXB and sctYL.
  // The positions fit (layer - 1) / 2 in whole numbers, times 30 for X and 50 for Y: layer 15
  // gives 7 * 30 = 210 and 7 * 50 = 350.
  const Case cases[] = {
      {1, sctXT, sctYR, 0, 0},     {2, sctXT, sctYR, 0, 0},     {5, sctXT, sctYR, 60, 100},
      {6, sctXB, sctYL, 60, 100},  {15, sctXT, sctYR, 210, 350}, {16, sctXB, sctYL, 210, 350},
  };
  TPlotix plot(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    const TScale& x = *plot.XScale(c.layer);
    const TScale& y = *plot.YScale(c.layer);
    EXPECT_EQ(x.Name(), "PX_FScale_X_" + std::to_string(c.layer));
    EXPECT_EQ(y.Name(), "PX_FScale_Y_" + std::to_string(c.layer));
    EXPECT_EQ(plot.XScaleProps(c.layer)->ColorScale(), DefaultScaleColors[c.layer - 1]);
    EXPECT_EQ(plot.YScaleProps(c.layer)->ColorScale(), DefaultScaleColors[c.layer - 1]);
    EXPECT_EQ(x.ColorScale(), DefaultScaleColors[c.layer - 1]);
    EXPECT_EQ(x.ScaleType(), c.xType);
    EXPECT_EQ(y.ScaleType(), c.yType);
    EXPECT_EQ(plot.XScaleProps(c.layer)->ScalePos(), c.xPos);
    EXPECT_EQ(plot.YScaleProps(c.layer)->ScalePos(), c.yPos);
    // The location stays at bottom and left even for layers 6 and 16, whose types are those that
    // slTop and slRight would set. Type and location are therefore not derived from each other at
    // construction.
    EXPECT_EQ(plot.XScaleProps(c.layer)->ScaleLocation(), slBottom);
    EXPECT_EQ(plot.YScaleProps(c.layer)->ScaleLocation(), slLeft);
    // The scales cover the whole control and end at the chart area.
    EXPECT_EQ(x.Width(), 280);
    EXPECT_EQ(y.Height(), 200);
    EXPECT_EQ(x.MarginLeft(), 50);
    // One less than the chart's own margin of 20, so that the scale still covers the last pixel
    // column of the chart area. The bottom margin follows the same rule: 40 - 1 = 39.
    EXPECT_EQ(x.MarginRight(), 19);
    EXPECT_EQ(y.MarginTop(), 20);
    EXPECT_EQ(y.MarginBottom(), 39);
  }
  EXPECT_EQ(DefaultScaleColors[4], clNavy);
  EXPECT_EQ(DefaultScaleColors[5], clPurple);
}

TEST(Plotix, SetBoundsKeepsTheMinimumSize) {
  TPlotix plot(nullptr);
  plot.SetBounds(0, 0, 10, 10);
  EXPECT_EQ(plot.Width(), 150);
  EXPECT_EQ(plot.Height(), 80);
  // The shadow adds to the minimum size, so the same request of 10 by 10 now ends at 150 + 5 by 80
  // + 5.
  plot.SetShadowWidth(5);
  plot.SetBounds(3, 4, 10, 10);
  EXPECT_EQ(plot.Left(), 3);
  EXPECT_EQ(plot.Width(), 155);
  EXPECT_EQ(plot.Height(), 85);
  plot.SetBounds(0, 0, 400, 300);
  EXPECT_EQ(plot.Width(), 400);
  EXPECT_EQ(plot.XScale(1)->Width(), 400);
  EXPECT_EQ(plot.YScale(3)->Height(), 300);
  // The shadow counts towards the scale's margin: 20 + 5 - 1 = 24 on the right and 40 + 5 - 1 = 44
  // at the bottom.
  EXPECT_EQ(plot.XScale(1)->MarginRight(), 24);
  EXPECT_EQ(plot.YScale(1)->MarginBottom(), 44);
  // With the default range of 0 to 1, the factor equals the inner width in pixels, here 325.
  EXPECT_EQ(plot.KX(1), 400 - 20 - 5 - 50);
}

TEST(Plotix, SettersClampOrIgnoreBadValues) {
  TPlotix plot(nullptr);
  // Shadow width is clamped to 0..32, whereas the setters below drop a bad value and keep the
  // previous one.
  plot.SetShadowWidth(40);
  EXPECT_EQ(plot.ShadowWidth(), 32);
  plot.SetShadowWidth(-5);
  EXPECT_EQ(plot.ShadowWidth(), 0);
  // Both calls are ignored, so the default of 1000 survives; one million itself is still accepted.
  plot.SetAllocSize(0);
  plot.SetAllocSize(1000001);
  EXPECT_EQ(plot.AllocSize(), 1000);
  plot.SetAllocSize(1000000);
  EXPECT_EQ(plot.AllocSize(), 1000000);
  plot.SetClassDefault(7);
  plot.SetClassDefault(255);
  EXPECT_EQ(plot.ClassDefault(), 7);
  // A negative grid distance is not refused as such: -3 is stored, while -3.5 and -4 leave the old
  // value in place.
  plot.SetGridDx(-3.0);
  EXPECT_EQ(plot.GridDx(), -3.0);
  plot.SetGridDx(-3.5);
  EXPECT_EQ(plot.GridDx(), -3.0);
  plot.SetGridDy(-4.0);
  EXPECT_EQ(plot.GridDy(), 0.0);
  // Layers 0 and 17 must neither fail nor alter another layer's flag. Switching on layer 16 adds
  // to the selection, so layer 1 stays on.
  plot.SetMouseAffectsLayer(0, true);
  plot.SetMouseAffectsLayer(17, true);
  plot.SetMouseAffectsLayer(16, true);
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(plot.MouseAffectsLayer(n), n == 1 || n == 16);
  EXPECT_FALSE(plot.MouseAffectsLayer(17));
}

TEST(Plotix, ShadowAndMarginsMoveTheChartAreaAndTheScales) {
  TPlotix plot(nullptr);
  plot.SetShadowWidth(4);
  EXPECT_EQ(plot.ChartRight(), 280 - 20 - 4);
  // The shadow takes its 4 pixels from the chart area, 211 - 4 = 207, and not from the control's
  // size.
  EXPECT_EQ(plot.ChartAreaBitmap().Width(), 207);
  EXPECT_EQ(plot.ChartAreaBitmap().Height(), 137);
  EXPECT_EQ(plot.XScale(1)->MarginRight(), 23);
  EXPECT_EQ(plot.YScale(1)->MarginBottom(), 43);
  // sctXT base line on the chart area's bottom edge: Height - MarginBottom - ShadowWidth.
  EXPECT_EQ(plot.XScale(1)->MarginTop(), 156);
  plot.SetMarginLeft(60);
  EXPECT_EQ(plot.XScale(2)->MarginLeft(), 60);
  // This scale's base line lies on the left edge of the chart area, so its right margin reaches
  // from there across the rest of the control: 280 - 60 - 1 = 219.
  EXPECT_EQ(plot.YScale(1)->MarginRight(), 280 - 60 - 1);
  EXPECT_EQ(plot.ChartAreaBitmap().Width(), 197);
  plot.SetMarginTop(30);
  EXPECT_EQ(plot.YScale(5)->MarginTop(), 30);
  // The rim accessors work on the same values as the margins, which is why writing one shows up in
  // the other.
  plot.SetLRim(70);
  EXPECT_EQ(plot.MarginLeft(), 70);
  EXPECT_EQ(plot.BRim(), 40);
}

TEST(Plotix, PaintsOnlyOnceItsWindowExists) {
  TCountingPlotix plot(nullptr);
  plot.SetChartColor(clRed);
  plot.Scale1Y()->SetRangeHigh(2);
  EXPECT_EQ(plot.Paints, 0);
  // Creating the window lifts the suspension but does not make up for the changes before it, so
  // the counter is still zero.
  plot.CreateWnd();
  EXPECT_FALSE(plot.PaintSuspended());
  EXPECT_EQ(plot.Paints, 0);
  EXPECT_EQ(plot.WindowSurface().Width(), 280);
  // The colour is already red, yet the setter repaints: it does not compare with the old value.
  plot.SetChartColor(clRed);
  EXPECT_EQ(plot.Paints, 1);
  // Hiding the chart adds no paint, and a later change on the hidden chart adds none either.
  plot.SetVisible(false);
  plot.SetChartColor(clRed);
  EXPECT_EQ(plot.Paints, 1);
}

// Which property setters repaint, with AutoRedraw on; none does with it off,
// and the scale settings repaint either way.
TEST(Plotix, SettersRepaintAsTheyShould) {
  struct Case {
    const char* name;
    std::function<void(TPlotix&)> set;
    bool repaints;
  };
  // Some rows set what the chart already holds, such as chOff for a cross hair, and are still
  // expected to repaint.
  const Case cases[] = {
      {"DataColor", [](TPlotix& p) { p.SetDataColor(clRed); }, false},
      {"FillColor", [](TPlotix& p) { p.SetFillColor(clRed); }, false},
      {"PenStyle", [](TPlotix& p) { p.SetPenStyle(psDot); }, false},
      {"LineWidth", [](TPlotix& p) { p.SetLineWidth(3); }, false},
      {"ClassDefault", [](TPlotix& p) { p.SetClassDefault(3); }, false},
      {"AllocSize", [](TPlotix& p) { p.SetAllocSize(5); }, false},
      {"MouseAction", [](TPlotix& p) { p.SetMouseAction(maPan); }, false},
      {"MouseCursorFixed", [](TPlotix& p) { p.SetMouseCursorFixed(false); }, false},
      {"Isometric off", [](TPlotix& p) { p.SetIsometric(false); }, false},
      {"ChartColor", [](TPlotix& p) { p.SetChartColor(clRed); }, true},
      {"ChartFrameColor", [](TPlotix& p) { p.SetChartFrameColor(clRed); }, true},
      {"WindColor", [](TPlotix& p) { p.SetWindColor(clRed); }, true},
      {"GridColor", [](TPlotix& p) { p.SetGridColor(clRed); }, true},
      {"GridStyle", [](TPlotix& p) { p.SetGridStyle(gsLines); }, true},
      {"GridDy", [](TPlotix& p) { p.SetGridDy(2); }, true},
      {"Caption", [](TPlotix& p) { p.SetCaption("T"); }, true},
      {"CaptionAnchorVert", [](TPlotix& p) { p.SetCaptionAnchorVert(cavChartBottom); }, true},
      {"ShadowColor", [](TPlotix& p) { p.SetShadowColor(clRed); }, true},
      {"TextBkColor", [](TPlotix& p) { p.SetTextBkColor(clRed); }, true},
      {"MarginLeft", [](TPlotix& p) { p.SetMarginLeft(60); }, true},
      {"ShadowWidth", [](TPlotix& p) { p.SetShadowWidth(3); }, true},
      {"CrossHair", [](TPlotix& p) { p.CrossHair2()->SetMode(chOff); }, true},
      {"TextLabel", [](TPlotix& p) { p.TextLabel(30)->SetPosX(1); }, true},
      {"BackGroundImg", [](TPlotix& p) { p.BackGroundImg()->SetAreaColor(clRed); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new chart for each row keeps the counter and the settings free of the previous row's
    // effects.
    TCountingPlotix plot(nullptr);
    plot.CreateWnd();
    c.set(plot);
    EXPECT_EQ(plot.Paints, c.repaints ? 1 : 0);
    // The count must stay as it was: neither switching AutoRedraw off nor the second call may
    // paint.
    plot.SetAutoRedraw(false);
    c.set(plot);
    EXPECT_EQ(plot.Paints, c.repaints ? 1 : 0);
  }
}

TEST(Plotix, ScaleSettingsRepaintEvenWithoutAutoRedraw) {
  TCountingPlotix plot(nullptr);
  plot.CreateWnd();
  plot.SetAutoRedraw(false);
  plot.SetChartColor(clRed);
  EXPECT_EQ(plot.Paints, 0);
  plot.Scale1Y()->SetRangeHigh(5);
  EXPECT_EQ(plot.Paints, 1);
  // The date format is an object nested in the settings, and its change has to travel through them
  // to both the repaint and the inner scale.
  plot.Scale3X()->DateFormat().SetTimeFormat(tfAMPM);
  EXPECT_EQ(plot.Paints, 2);
  EXPECT_EQ(plot.XScale(3)->DateFormat().TimeFormat(), tfAMPM);
}

TEST(Plotix, StandardLayoutAppliesAPresetButKeepsReadingTheFirst) {
  TCountingPlotix plot(nullptr);
  plot.CreateWnd();
  plot.SetStandardLayout(pxl_X2Both_Y2Both);
  // A preset changes many properties at once but must end in a single repaint.
  EXPECT_EQ(plot.Paints, 1);
  EXPECT_EQ(plot.StandardLayout(), pxl_X1Bottom_Y1Left);
  EXPECT_EQ(plot.MarginTop(), 48);
  EXPECT_EQ(plot.MarginRight(), 50);
  EXPECT_EQ(plot.CaptionPosY(), -46);
  EXPECT_EQ(plot.CaptionAnchorHoriz(), cahChartCenter);
  EXPECT_EQ(plot.XScale(2)->ScaleType(), sctXB);
  EXPECT_EQ(plot.YScale(2)->ScaleType(), sctYL);
  EXPECT_TRUE(plot.XScale(2)->Visible());
  EXPECT_FALSE(plot.YScale(3)->Visible());
  // The base line of a scale above the chart area sits on its top edge.
  EXPECT_EQ(plot.XScale(2)->MarginBottom(), plot.Height() - plot.MarginTop() - 1);

  // A second preset must also undo the first, so the X axis of layer 2 that was just shown is
  // hidden again.
  plot.SetStandardLayout(pxl_X1Bottom_Y4Left);
  EXPECT_EQ(plot.MarginLeft(), 200);
  EXPECT_EQ(plot.Scale4Y()->ScalePos(), 150);
  EXPECT_TRUE(plot.Scale4Y()->Visible());
  EXPECT_FALSE(plot.Scale2X()->Visible());
}

TEST(Plotix, LoadedHandsTheStoredSettingsToTheScales) {
  TCountingPlotix plot(nullptr);
  plot.BeginLoading();
  plot.Scale2X()->SetRangeLow(0);
  plot.Scale2X()->SetLogarithmic(true);  // not checked while loading
  EXPECT_TRUE(plot.Scale2X()->Logarithmic());
  // The range becomes positive before Loaded runs, so the logarithmic flag stored above is valid
  // by the time it reaches the inner scale.
  plot.Scale2X()->SetRangeLow(10);
  plot.Scale2X()->SetRangeHigh(1000);
  plot.Scale1Y()->SetCaption("Volt");
  plot.Loaded();
  EXPECT_FALSE(plot.IsLoading());
  EXPECT_FALSE(plot.Scale1Y()->Loading());
  // Layer 4 was not touched while loading, but its settings must leave the loading state as well,
  // or their checks would stay off.
  EXPECT_FALSE(plot.Scale4X()->Loading());
  EXPECT_EQ(plot.YScale(1)->Caption(), "Volt");
  EXPECT_TRUE(plot.XScale(2)->Logarithmic());
  EXPECT_EQ(plot.XScale(2)->RangeHigh(), 1000);
  EXPECT_EQ(plot.Paints, 0);
  plot.CreateWnd();
  plot.SendPaint();
  EXPECT_EQ(plot.Paints, 1);
}

TEST(Plotix, ScaleEventsReachTheChartsHandlers) {
  TPlotix plot(nullptr);
  int ticks = 0;
  int labels = 0;
  // The sender is the chart, not the inner scale that raises the event, so handlers can be written
  // against the chart alone.
  plot.SetOnScaleTickDrawn([&](TObject* sender, TCanvas&, TScaleType, double, int, int) {
    EXPECT_EQ(sender, &plot);
    ++ticks;
  });
  // The text comes by reference, which lets the handler replace the label. Only X scale 1 is
  // redrawn below, hence the single expected type.
  plot.SetOnBeforeTickLabel([&](TObject* sender, TScaleType type, double, std::string& text) {
    EXPECT_EQ(sender, &plot);
    EXPECT_EQ(type, sctXT);
    text = "x";
    ++labels;
  });
  plot.XScale(1)->ForceRedraw();
  EXPECT_GT(ticks, 0);
  EXPECT_GT(labels, 0);
}

TEST(Plotix, ChartWithAnOwnerIsFreedByIt) {
  auto owner = std::make_unique<TComponent>(nullptr);
  // Allocated with new because the owner deletes it; the pointer must not be used after
  // owner.reset().
  auto* plot = new TPlotix(owner.get());
  EXPECT_EQ(owner->ComponentCount(), 1);
  // One X and one Y scale for each of the 16 layers.
  EXPECT_EQ(plot->ComponentCount(), 32);  // its scales
  owner.reset();
}

}  // namespace

namespace {

TEST(PlotixConstruction, RegistersTheFourMouseCursors) {
  plotix::TPlotix chart(nullptr);
  int n = 1;
  for (const char* name : {"CURHAND", "CURZOOMW", "CURZOOMD", "CURZOOMP"}) {
    EXPECT_EQ(plotix::RegisteredCursor(n), plotix::LoadCursorResource(name)) << name;
    // Without this check, two null cursors would compare equal above and the test would pass with
    // nothing registered.
    EXPECT_NE(plotix::RegisteredCursor(n), nullptr) << name;
    ++n;
  }
}

}  // namespace
