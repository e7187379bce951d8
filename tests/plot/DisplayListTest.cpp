// The display list: adding items, drawing each kind, visibility, sharing
// between charts, and the text labels drawn over the items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <utility>

#include "CountingPlotix.h"
#include "PaintHelpers.h"
#include "platform/Application.h"

using namespace plotix;

namespace {

// A started 280 x 200 chart (chart area 211 x 141, layer 1 0..1) that places
// items by chart-area pixel.
class DisplayList : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.Start();
    chart.SetDataColor(clRed);
    chart.SetFillColor(clBlue);
  }
  // Gives the layer value under an area pixel at the present scale, so a result goes stale once a
  // range changes.
  double X(int x) const {
    double lx, ly;
    chart.AreaToLayer(x, 0, lx, ly);
    return lx;
  }
  double Y(int y) const {
    double lx, ly;
    chart.AreaToLayer(0, y, lx, ly);
    return ly;
  }
  TColor At(int x, int y) { return chart.ChartAreaBitmap().Canvas().Pixel(x, y); }
  // The upper bounds are exclusive, and the defaults leave out the one-pixel frame of the 211 x
  // 141 area.
  int Count(TColor c, int x0 = 1, int y0 = 1, int x1 = 210, int y1 = 140) {
    return CountPixels(chart.ChartAreaBitmap(), c, x0, y0, x1, y1);
  }

  TPaintPlotix chart;
};

TEST_F(DisplayList, EmptyListDrawsFrameAndRaisesBothEvents) {
  std::vector<std::string> events;
  chart.SetOnBeforeRenderData([&](TObject* sender, TCanvas&, int top, int left) {
    EXPECT_EQ(sender, &chart);
    EXPECT_EQ(top, 20);
    EXPECT_EQ(left, 50);
    events.push_back("before");
  });
  chart.SetOnDataRendered([&](TObject*, TCanvas&, int, int) { events.push_back("after"); });
  chart.Paint();
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  // Two rows of 211 and two columns of 139, as the corners already belong to the rows: 700 pixels
  // of frame.
  EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clBlack), 2 * 211 + 2 * 139);
  EXPECT_EQ(Count(clBlack), 0);
}

TEST_F(DisplayList, RectanglesCoverBothCorners) {
  // Both corners are inclusive: 10 to 12 is 3 x 3, so 8 pixels of outline round 1 of fill.
  chart.AddRect(1, X(10), Y(10), X(12), Y(12));
  EXPECT_EQ(Count(clRed), 8);
  EXPECT_EQ(Count(clBlue), 1);
  EXPECT_EQ(At(11, 11), clBlue);
  chart.ClearItems();
  chart.AddRect(1, X(30), Y(30), X(30), Y(30));
  EXPECT_EQ(Count(clRed), 1);
  EXPECT_EQ(At(30, 30), clRed);
  chart.ClearItems();
  // The sizes 2 and 1 reach out from the centre both ways, giving 5 x 3 pixels; the 3 inner ones
  // stay unfilled because the last argument turns the fill off.
  chart.AddRectPix(1, X(50), Y(50), 2, 1, true);
  EXPECT_EQ(Count(clRed), 5 * 3 - 3);
  EXPECT_EQ(Count(clBlue), 0);
}

TEST_F(DisplayList, MonochromeDrawsBlackOnSilver) {
  chart.AddRect(1, X(10), Y(10), X(20), Y(20));
  chart.AddRect3D(1, X(40), Y(40), X(50), Y(50), fsSimple, clRed, clRed);
  TCanvas& area = chart.ChartAreaBitmap().Canvas();
  // Draws over the coloured picture already on the area, so the monochrome shapes must cover the
  // same pixels for no red or blue to remain.
  chart.DrawDisplayList(area, 0, 0, true, 0);
  EXPECT_EQ(Count(clRed), 0);
  EXPECT_EQ(Count(clBlue), 0);
  EXPECT_EQ(At(10, 10), clBlack);
  EXPECT_EQ(At(15, 15), clSilver);
  EXPECT_EQ(At(45, 45), clSilver);
}

TEST_F(DisplayList, Rect3DFrames) {
  struct Case {
    TFrameStyle style;
    // Expected colours on the left and top edges and on the right and bottom ones. Lowered puts
    // the first colour passed to AddRect3D at the top left, raised swaps the two, and simple fills
    // without reaching the far edges.
    TColor topLeft, bottomRight;
  };
  // Without the enlargement of a plain rectangle, only a bevel reaches the
  // right and bottom edges.
  for (const Case& c : {Case{fsSimple, clBlue, clWhite}, Case{fsLowered, clRed, clYellow},
                        Case{fsRaised, clYellow, clRed}}) {
    SCOPED_TRACE(c.style);
    chart.ClearItems();
    chart.AddRect3D(1, X(40), Y(60), X(60), Y(40), c.style, clRed, clYellow);
    EXPECT_EQ(At(40, 45), c.topLeft);
    EXPECT_EQ(At(50, 40), c.topLeft);
    EXPECT_EQ(At(60, 45), c.bottomRight);
    EXPECT_EQ(At(50, 60), c.bottomRight);
    EXPECT_EQ(At(50, 50), clBlue);
  }
}

TEST_F(DisplayList, Bar3DSideFaceFollowsTheAngle) {
  for (const int angle : {45, 135}) {
    SCOPED_TRACE(angle);
    chart.ClearItems();
    // Depth 10 at 45 degrees shifts the back by 10 * cos 45 = 7.07, so 7 pixels across and up. The
    // top face then spans rows 53 to 60, with 57 inside and 52 outside; the side face lies right
    // of the bar below 90 degrees and left of it above.
    chart.AddBar3D(1, X(80), Y(100), X(100), Y(60), angle, 10);
    EXPECT_EQ(At(90, 57), clBlue);                      // top face
    EXPECT_EQ(At(angle < 90 ? 104 : 76, 80), clBlue);  // side face
    EXPECT_EQ(At(angle < 90 ? 76 : 104, 80), clWhite);
    EXPECT_EQ(At(90, 52), clWhite);                     // 7 pixels deep, not more
  }
}

TEST_F(DisplayList, ArrowHead) {
  chart.AddArrow(1, X(20), Y(50), X(120), Y(50), 10);
  EXPECT_EQ(At(60, 50), clRed);
  EXPECT_EQ(At(113, 49), clBlue);
  EXPECT_EQ(At(113, 51), clBlue);
  EXPECT_EQ(At(105, 49), clWhite);
  chart.ClearItems();
  // Transparent leaves the two barb lines: 3 pixels behind the tip they are 1 row off the shaft,
  // while between them nothing is filled.
  chart.AddArrow(1, X(20), Y(50), X(120), Y(50), 10, true);
  EXPECT_EQ(At(113, 49), clWhite);
  EXPECT_EQ(At(111, 47), clWhite);  // the end of a barb line is left out
  EXPECT_EQ(At(117, 49), clRed);
}

TEST_F(DisplayList, HiddenItemsNeitherDrawNorBreakAPolyline) {
  chart.AddMoveTo(1, X(10), Y(10));
  chart.AddLineTo(1, X(100), Y(10));
  chart.SetClassDefault(7);
  chart.AddMoveTo(1, X(10), Y(100));
  chart.AddLineTo(1, X(100), Y(100));
  chart.SetClassDefault(0);
  chart.AddLineTo(1, X(100), Y(60));
  chart.SetClassVisible(7, false);
  // With class 7 hidden, the last line starts at (100, 10), where the visible pen stood, and not
  // at (100, 100). That makes 90 pixels across and 50 down, with the final point left out.
  EXPECT_EQ(Count(clRed), 90 + 50);
  EXPECT_EQ(At(100, 30), clRed);
  chart.SetLayerVisible(1, false);
  EXPECT_EQ(Count(clRed), 0);
}

TEST_F(DisplayList, LongRunsOfLineToDrawLikeOneLine) {
  chart.BeginUpdate();
  chart.AddMoveTo(1, X(1), Y(70));
  for (int x = 2; x <= 206; ++x) chart.AddLineTo(1, X(x), Y(70));
  chart.EndUpdate();
  EXPECT_EQ(Count(clRed, 0, 70, 211, 71), 205);  // the last point is left out
  // A change of colour ends the run; the next starts at its last point.
  chart.SetDataColor(clLime);
  chart.AddLineTo(1, X(206), Y(100));
  EXPECT_EQ(At(206, 70), clLime);
  // Rows 70 to 99: the shared point belongs to the new line, and its own end is left out.
  EXPECT_EQ(Count(clLime), 30);
}

// A run of vertices with one look is mapped inline, mostly in doubles; a
// vertex whose look differs from its neighbours' is mapped by LayerToPixel.
// Looks that alternate between two visible classes therefore draw every
// vertex the exact way. Over random ranges and points (far out, as near whole
// and half pixels as doubles get, NaN, infinities) and in every rounding mode,
// both draw the same pixels.
TEST(DisplayListRuns, AVertexLandsWhereItWouldAlone) {
  std::mt19937_64 rng(15);
  std::uniform_real_distribution<double> unit(0, 1);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e300, -1e300, DBL_MAX, -DBL_MAX, 0.0, -0.0};
  TPaintPlotix run, single;
  for (TPaintPlotix* chart : {&run, &single}) {
    chart->Start();
    chart->SetGridStyle(gsNone);
  }
  for (int round = 0; round < 120; ++round) {
    // A range anywhere from 1e-3 to 1e9 wide, in some rounds up to 1e307,
    // either way round.
    const double widest = round % 8 == 7 ? 310 : 12;
    const auto range = [&] {
      const double span = std::pow(10.0, -3 + widest * unit(rng)) * (unit(rng) < 0.2 ? -1 : 1);
      // low reaches about 5e11 either way, where doubles lie 2^-14 apart, so even the narrowest
      // span of 0.001 leaves the two ends distinct.
      const double low = (unit(rng) - 0.5) * std::pow(10.0, 12 * unit(rng));
      return std::pair{low, low + span};
    };
    const auto [xLow, xHigh] = range();
    const auto [yLow, yHigh] = range();
    for (TPaintPlotix* chart : {&run, &single}) {
      // Stays open until EndUpdate below, so the drawing happens there, under the rounding mode
      // set just before.
      chart->BeginUpdate();
      chart->ClearItems();
      chart->SetLayerRanges(1, xLow, yLow, xHigh, yHigh);
    }
    // k v + d is the control pixel of v.
    const auto value = [&](long double k, long double d, double low, double high) {
      // One draw picks the kind of value: below 0.05 a special, from there to 0.5 a point aimed at
      // a pixel position, otherwise one spread over and around the range.
      const double r = unit(rng);
      if (r < 0.05) return specials[rng() % std::size(specials)];
      if (r < 0.5) {
        // As near a whole or half pixel, where rounding modes differ, as a
        // double gets.
        const long double at = std::floor(-30 + 300 * unit(rng)) + (rng() % 2) * 0.5L;
        const long double off = r < 0.2 ? 0 : (unit(rng) - 0.5) * std::pow(10.0, -15 + 10 * unit(rng));
        // Solves k v + d = at + off for v. Where long double is wider than double, it keeps the
        // error of the inversion below that of the final cast.
        return static_cast<double>((at + off - d) / k);
      }
      return low + (4 * unit(rng) - 1.5) * (high - low);  // a third inside
    };
    for (int i = 0; i < 400; ++i) {
      const double x = value(run.KX(1), run.DX(1), xLow, xHigh);
      const double y = value(run.KY(1), run.DY(1), yLow, yHigh);
      run.AddLineTo(1, x, y);
      single.SetClassDefault(static_cast<std::uint8_t>(i % 2));
      single.AddLineTo(1, x, y);
    }
    // The points were computed from run's scale, so the comparison is meaningful only if single
    // maps with the same one.
    ASSERT_EQ(single.KX(1), run.KX(1));
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    const int mode = modes[round % 4];
    ASSERT_EQ(std::fesetround(mode), 0);
    run.EndUpdate();
    single.EndUpdate();
    // The mode holds for the whole thread, so it goes back before the comparisons and before the
    // next round draws its random ranges.
    std::fesetround(FE_TONEAREST);
    const TBitmap& a = run.ChartAreaBitmap();
    const TBitmap& b = single.ChartAreaBitmap();
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
      differ += !std::equal(a.ScanLine(y), a.ScanLine(y) + a.Width(), b.ScanLine(y));
    ASSERT_EQ(differ, 0) << "round " << round << ", rounding mode " << mode << ", x " << xLow
                         << ".." << xHigh << ", y " << yLow << ".." << yHigh;
  }
}

TEST_F(DisplayList, RelativeMovesAndLines) {
  chart.AddMoveTo(1, X(20), Y(20));
  chart.AddLineRel(1, 10, 0);
  chart.AddLineRel(1, 0, 10);
  // Offsets are in pixels, positive downwards. The 1 is the end point (30, 30), which is drawn
  // here, unlike the end of an AddLineTo.
  EXPECT_EQ(Count(clRed), 10 + 10 + 1);
  EXPECT_EQ(At(30, 30), clRed);
}

TEST_F(DisplayList, TextIsCentredOnItsPoint) {
  chart.SetTextAlignment(taCenter);
  chart.AddText(1, X(100), Y(70), "Wide text", 10);
  TBitmap expected(211, 141);
  TCanvas& e = expected.Canvas();
  // Takes the font the chart drew with, so that the reference text tests the placement and not the
  // face.
  e.Font() = chart.ChartAreaBitmap().Canvas().Font();
  e.Brush().SetStyle(bsClear);
  const int w = e.TextWidth("Wide text");
  const int h = e.TextHeight("Wide text");
  e.TextOut(100 - w / 2, 70 - h / 2, "Wide text");
  for (int y = 40; y < 100; ++y)
    for (int x = 30; x < 180; ++x) ASSERT_EQ(At(x, y), e.Pixel(x, y)) << x << "," << y;
  // At most 17 bytes are kept, never half a character.
  chart.AddText(1, 0, 0, "0123456789abcdef\xC3\xA9", 10);
  // 16 ASCII bytes and a two-byte character make 18; a cut at 17 would split that character, so 16
  // remain.
  EXPECT_EQ(chart.Items()[1].Text(), "0123456789abcdef");
}

TEST(DisplayListRepaint, OneRepaintPerChangeOrPerUpdate) {
  TCountingPlotix chart(nullptr);
  chart.CreateWnd();
  chart.AddLine(1, 0, 0, 1, 1);
  EXPECT_EQ(chart.Paints, 1);
  chart.BeginUpdate();
  for (int i = 0; i < 100; ++i) chart.AddLineTo(1, i, i);
  chart.BeginUpdate();
  chart.ClearItems();
  // Closes the inner update; painting waits until the outer one ends, and then 101 changes cost
  // one paint.
  chart.EndUpdate();
  EXPECT_EQ(chart.Paints, 1);
  chart.EndUpdate();
  EXPECT_EQ(chart.Paints, 2);
  chart.EndUpdate();  // unmatched: nothing happens
  EXPECT_EQ(chart.Paints, 2);
  chart.SetAutoRedraw(false);
  chart.AddMark(1, 0, 0, 3);
  EXPECT_EQ(chart.Paints, 2);
  EXPECT_EQ(chart.ItemCount(), 1);
}

// ---- Sharing ----

class Sharing : public ::testing::Test {
 protected:
  void SetUp() override { ClearRecordedMessages(); }
  std::unique_ptr<TCountingPlotix> Chart() {
    auto chart = std::make_unique<TCountingPlotix>(nullptr);
    chart->CreateWnd();
    return chart;
  }
};

TEST_F(Sharing, RefusalsAreShownAndChangeNothing) {
  auto a = Chart(), b = Chart();
  // In order: sharing with itself is refused; b joins a; a may then neither borrow from b nor
  // reset its source, because b depends on its list.
  a->SetUseDataOf(a.get());
  b->SetUseDataOf(a.get());
  a->SetUseDataOf(b.get());
  a->SetUseDataOf(nullptr);
  std::vector<std::unique_ptr<TCountingPlotix>> users;
  for (int i = 0; i < 4; ++i) users.push_back(Chart());
  // b already holds one of the 4 places, so three of these are accepted and the last is refused.
  for (auto& user : users) user->SetUseDataOf(a.get());
  EXPECT_EQ(RecordedMessages(),
            (std::vector<std::string>{
                "Plotix: Cannot share data with myself",
                "Plotix: Cannot use foreign data. Other Plotixs are using my own data.",
                "Plotix: Cannot use foreign data. Other Plotixs are using my own data.",
                "Plotix: Max. number of data shares exceeded"}));
  EXPECT_EQ(a->DataUserCount(), 4);
  EXPECT_EQ(a->UseDataOf(), nullptr);
  EXPECT_EQ(users[3]->UseDataOf(), nullptr);
}

TEST_F(Sharing, UsersSeeAndRepaintWithTheOwnersItems) {
  auto a = Chart(), b = Chart(), c = Chart();
  b->SetUseDataOf(a.get());
  c->SetUseDataOf(b.get());  // sharing is one level deep
  EXPECT_EQ(c->UseDataOf(), a.get());
  EXPECT_EQ(a->DataUserCount(), 2);
  const int paints = c->Paints;
  a->AddLine(1, 0, 0, 1, 1);
  EXPECT_EQ(c->ItemCount(), 1);
  EXPECT_EQ(c->Paints, paints + 1);
  c->AddLine(1, 0, 1, 1, 0);  // a user adds to the shared list
  EXPECT_EQ(a->ItemCount(), 2);

  // Leaving gives c its own copy of the two items, so clearing a empties b but not c.
  c->SetUseDataOf(nullptr);  // leaving keeps what it showed
  EXPECT_EQ(a->DataUserCount(), 1);
  a->ClearItems();
  EXPECT_EQ(c->ItemCount(), 2);
  EXPECT_EQ(b->ItemCount(), 0);
}

TEST_F(Sharing, NoDanglingReferenceWhenEitherSideGoes) {
  auto a = Chart(), b = Chart(), c = Chart();
  a->AddLine(1, 0, 0, 1, 1);
  b->SetUseDataOf(a.get());
  c->SetUseDataOf(a.get());
  b.reset();
  EXPECT_EQ(a->DataUserCount(), 1);
  // The owner going away releases c with the items it showed, and c then adds to a list of its
  // own.
  a.reset();
  EXPECT_EQ(c->UseDataOf(), nullptr);
  EXPECT_EQ(c->ItemCount(), 1);
  c->AddLine(1, 0, 1, 1, 0);
  EXPECT_EQ(c->ItemCount(), 2);
}

// ---- Text labels ----

// Label 1, boxed in red, with its border read back as a box on the chart area.
class Labels : public DisplayList {
 protected:
  void SetUp() override {
    DisplayList::SetUp();
    chart.SetMarginTop(16);  // the chart area now starts at (50, 16)
    TTextLabel& label = *chart.TextLabel(1);
    // Unattached, the position is in control pixels: (100, 50) is (50, 34) on the chart area.
    label.SetAttachToData(tlamNone);
    label.SetPosX(100);
    label.SetPosY(50);
    label.SetColorBorder(clRed);
    label.SetCaption("Label");
    label.SetVisible(true);
    label.SetMode(tlBox);
    // Measures with the label's own font, so the expected boxes hold for whatever face is found.
    TCanvas& probe = chart.ChartAreaBitmap().Canvas();
    probe.Font() = label.Font();
    W = probe.TextWidth("Label");
    H = probe.TextHeight("Label");
  }
  // Edges are exclusive at the right and bottom. Without a red pixel Right stays -1, which tells a
  // test that the label is not drawn.
  TRect RedBox() {
    TRect r{10000, 10000, -1, -1};
    TBitmap& area = chart.ChartAreaBitmap();
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x)
        if (area.Canvas().Pixel(x, y) == clRed)
          r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
               std::max(r.Bottom, y + 1)};
    return r;
  }
  int W = 0;
  int H = 0;
};

TEST_F(Labels, NoneShowsOnANewChart) {
  TPaintPlotix fresh;
  fresh.Start();
  EXPECT_EQ(CountPixels(fresh.ChartAreaBitmap(), clBlack, 1, 1, 210, 140), 0);
}

TEST_F(Labels, BoxPlacedByAlignment) {
  struct Case {
    TAlignment horiz;
    TVerticalAlignment vert;
    int left;    // of the block, before the 4-pixel margin
    int bottom;  // of the block
  };
  // The alignment names the part of the block that touches the point: vaBottom puts the block
  // above it, vaTop below. With W = 30, centring starts the block at 35, and the red box runs from
  // 31 to 69.
  const int x = 100 - 50, y = 50 - 16;
  for (const Case& c : {Case{taLeftJustify, vaBottom, x, y}, Case{taCenter, vaCenter, x - W / 2, y + H / 2},
                        Case{taRightJustify, vaTop, x - W, y + H}}) {
    SCOPED_TRACE(c.horiz * 10 + c.vert);
    chart.TextLabel(1)->SetAlignment(c.horiz);
    chart.TextLabel(1)->SetVerticalAlignment(c.vert);
    const TRect r = RedBox();
    EXPECT_EQ(r.Left, c.left - 4);
    EXPECT_EQ(r.Right, c.left + W + 4);
    EXPECT_EQ(r.Top, c.bottom - H - 2);
    EXPECT_EQ(r.Bottom, c.bottom + 2);
  }
}

TEST_F(Labels, LinesAndEmptyCaptions) {
  TTextLabel& label = *chart.TextLabel(1);
  label.SetAlignment(taLeftJustify);
  label.SetCaption("A\nLabel");  // the last line is the longest
  TRect r = RedBox();
  EXPECT_EQ(r.Right - r.Left, W + 8);
  // Two lines plus 2 pixels above and below; an empty caption still counts as one line of no
  // width.
  EXPECT_EQ(r.Bottom - r.Top, 2 * H + 4);
  label.SetCaption("");
  r = RedBox();
  EXPECT_EQ(r.Right - r.Left, 8);
  EXPECT_EQ(r.Bottom - r.Top, H + 4);
}

TEST_F(Labels, AttachedLabelFollowsItsLayer) {
  TTextLabel& label = *chart.TextLabel(1);
  label.SetAttachToData(tlamBoth);
  label.SetAlignment(taLeftJustify);
  label.SetPosX(0.5);
  label.SetPosY(0.5);
  int px, py;
  chart.LayerToPixel(1, 0.5, 0.5, px, py);
  // LayerToPixel counts from the control's edge, so the left margin of 50 comes off as well as the
  // label's own 4.
  EXPECT_EQ(RedBox().Left, px - 50 - 4);
  chart.Scale1X()->SetRangeHigh(2);
  chart.LayerToPixel(1, 0.5, 0.5, px, py);
  EXPECT_EQ(RedBox().Left, px - 50 - 4);
  chart.SetLayerVisible(1, false);
  EXPECT_EQ(RedBox().Right, -1);
}

TEST_F(Labels, LowerNumbersLieOnTopAndShadowsFill) {
  TTextLabel& one = *chart.TextLabel(1);
  TTextLabel& two = *chart.TextLabel(2);
  two.SetAttachToData(tlamNone);
  two.SetPosX(100);
  two.SetPosY(50);
  two.SetColorBkg(clLime);
  two.SetCaption("Label");
  two.SetVisible(true);
  two.SetMode(tlBox);
  const TRect r = RedBox();
  // Both labels cover this spot, just inside the border. White is label 1's background; the lime
  // of label 2 would show if it lay on top.
  EXPECT_EQ(At(r.Left + 1, r.Top + 1), clWhite);

  one.SetMode(tlShadow);
  one.SetTransparent(true);
  one.SetColorShadow(clBlue);
  two.SetVisible(false);
  EXPECT_EQ(At(r.Left + 1, r.Top + 1), clWhite);
  // r is still the old box: the shadow reaches beyond its lower right corner, and it is filled
  // although the label is transparent.
  EXPECT_EQ(At(r.Right + 1, r.Bottom + 1), clBlue);
}

}  // namespace
