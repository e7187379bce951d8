/*
 * Checks the software canvas by drawing on small pictures and reading the pixels back. Most tests
 * turn a picture into a set of coordinates and compare it with boxes, with the same shape drawn
 * another way, or with the ideal geometry. Pen, brush and pen position are state of the canvas, so
 * the order of the setting calls matters, above all that a colour set on a clear brush makes it
 * solid. The last part draws the same commands at pixel ratios 1 and 2 and compares the two
 * surfaces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "../TestOutput.h"

using namespace plotix;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Three different colours tell where a pixel came from: the pen, the brush, or neither.
constexpr TColor kPaper = clWhite, kInk = clNavy, kFill = clYellow;
constexpr int kBig = INT_MAX;  // 2,147,483,647

// A white picture with a navy pen and a yellow brush.
struct Paper {
  // Nothing is filled here: a bitmap of a given size starts out white, which is what kPaper stands
  // for in the checks.
  explicit Paper(int w = 32, int h = 32) : bmp(w, h) {
    c().Pen().SetColor(kInk);
    c().Brush().SetColor(kFill);
  }
  TCanvas& c() { return bmp.Canvas(); }
  PixelSet PixelsOf(TColor colour) {
    PixelSet s;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        if (c().Pixel(x, y) == colour) s.insert({x, y});
    return s;
  }
  // Counts by difference from the paper, so anything drawn in white goes unseen. Use PixelsOf
  // where the colour matters.
  PixelSet Inked() {
    PixelSet s;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        if (c().Pixel(x, y) != kPaper) s.insert({x, y});
    return s;
  }
  TBitmap bmp;
};

PixelSet Box(int x1, int y1, int x2, int y2) {  // both corners included
  PixelSet s;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) s.insert({x, y});
  return s;
}

PixelSet Join(std::initializer_list<PixelSet> parts) {
  PixelSet s;
  for (const PixelSet& p : parts) s.insert(p.begin(), p.end());
  return s;
}

PixelSet Minus(PixelSet a, const PixelSet& b) {
  for (const auto& p : b) a.erase(p);
  return a;
}

// Pixels per row, top row first.
std::vector<int> RowCounts(const PixelSet& s) {
  // The map orders the rows by y. A row without pixels has no entry, so a gap between two parts of
  // a shape does not show in the result.
  std::map<int, int> rows;
  for (const auto& [x, y] : s) ++rows[y];
  std::vector<int> v;
  for (const auto& [y, n] : rows) v.push_back(n);
  return v;
}

std::string Name(TPoint a, TPoint b) {
  return "(" + std::to_string(a.X) + "," + std::to_string(a.Y) + ")->(" + std::to_string(b.X) +
         "," + std::to_string(b.Y) + ")";
}

// Writes the pictures of a failed comparison as PNG files into
// $PLOTIX_TEST_OUTPUT (the temporary directory when unset), named after the
// test and the case.
void SavePictures(std::string label, std::initializer_list<const TBitmap*> pictures) {
  namespace fs = std::filesystem;
  const fs::path dir = TestOutputDir();
  label =
      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + label;
  // Case names such as "thin rectangle" hold spaces, which would end up in the file name.
  std::replace(label.begin(), label.end(), ' ', '_');
  int i = 0;
  for (const TBitmap* picture : pictures) {
    const fs::path path = dir / (label + "-" + std::to_string(i++) + ".png");
    if (picture->SaveToPng(path.string())) std::cerr << "picture written to " << path << "\n";
  }
}

// --- Lines ------------------------------------------------------------------

TEST(Canvas, LineToLeavesOutItsEndPointAndMovesThePen) {
  struct Case {
    TPoint from, to;
  };
  for (const Case& k : {Case{{3, 5}, {12, 5}}, Case{{12, 5}, {3, 5}}, Case{{5, 2}, {5, 20}},
                        Case{{5, 20}, {5, 2}}, Case{{2, 2}, {12, 12}}, Case{{20, 3}, {4, 9}},
                        Case{{7, 25}, {10, 4}}, Case{{30, 30}, {0, 17}}}) {
    Paper p;
    p.c().MoveTo(k.from.X, k.from.Y);
    p.c().LineTo(k.to.X, k.to.Y);
    EXPECT_EQ(p.c().PenPos(), k.to) << Name(k.from, k.to);
    EXPECT_EQ(p.c().Pixel(k.from.X, k.from.Y), kInk) << Name(k.from, k.to);
    EXPECT_EQ(p.c().Pixel(k.to.X, k.to.Y), kPaper) << Name(k.from, k.to);
    // A line has one pixel for each step along its longer axis, with the start included and the
    // end left out. From (20,3) to (4,9) the distances are 16 and 6, so 16 pixels.
    const int n = std::max(std::abs(k.to.X - k.from.X), std::abs(k.to.Y - k.from.Y));
    EXPECT_EQ(p.Inked().size(), std::size_t(n)) << Name(k.from, k.to);
  }
}

TEST(Canvas, PolylineLeavesOutItsLastPointAndKeepsThePenPosition) {
  Paper p;
  p.c().MoveTo(30, 30);
  const TPoint path[] = {{2, 2}, {10, 2}, {10, 8}, {4, 8}};
  p.c().Polyline(path);
  // The legs give 9 + 6 + 5 pixels: each corner is drawn once, as the start of the leg that leaves
  // it, and the last point (4,8) stays paper.
  EXPECT_EQ(p.Inked(), Join({Box(2, 2, 10, 2), Box(10, 3, 10, 8), Box(5, 8, 9, 8)}));
  EXPECT_EQ(p.c().PenPos(), (TPoint{30, 30}));
}

// Dots of 3 pixels with gaps of 3; the gaps show a solid brush and leave the
// picture alone under a clear one. The pattern runs on across LineTo calls and
// starts again at MoveTo.
TEST(Canvas, DottedLineGapsShowTheBrushWhenItIsSolid) {
  for (TBrushStyle brush : {bsSolid, bsClear}) {
    Paper p;
    p.c().Pen().SetStyle(psDot);
    p.c().Brush().SetStyle(brush);
    p.c().MoveTo(0, 1);
    p.c().LineTo(4, 1);
    p.c().LineTo(13, 1);
    p.c().MoveTo(0, 3);
    p.c().LineTo(4, 3);
    // Moving to the place where the pen already stands still starts the pattern again. Without
    // this call x = 4 would be the second pixel of a gap; with it a new dot begins there.
    p.c().MoveTo(4, 3);
    p.c().LineTo(8, 3);
    const TColor gap = brush == bsSolid ? kFill : kPaper;
    const std::string line1 = "IIIGGGIIIGGGI", line2 = "IIIGIIIG";
    for (int y : {1, 3})
      for (int x = 0; x < 14; ++x) {
        const std::string& want = y == 1 ? line1 : line2;
        // The columns past the end of the string must be paper, which also checks that the end
        // point of the last LineTo is left out.
        const TColor expected = x >= int(want.size()) ? kPaper : want[x] == 'I' ? kInk : gap;
        EXPECT_EQ(p.c().Pixel(x, y), expected) << EnumName(brush) << " x=" << x << " y=" << y;
      }
  }
}

TEST(Canvas, DashedOutlinesSplitTheSolidOutlineIntoPenAndGaps) {
  const std::function<void(TCanvas&)> shapes[] = {
      [](TCanvas& c) { c.Rectangle(2, 3, 29, 27); },
      [](TCanvas& c) { c.Ellipse(1, 2, 30, 31); },
      [](TCanvas& c) {
        const TPoint pts[] = {{2, 2}, {29, 9}, {14, 30}};
        c.Polygon(pts);
      },
  };
  for (const auto& shape : shapes) {
    Paper solid, dashed, open;
    for (Paper* p : {&solid, &dashed, &open}) p->c().Brush().SetColor(clRed);
    dashed.c().Pen().SetStyle(psDashDot);
    open.c().Pen().SetStyle(psDashDot);
    // This must follow the loop that sets the colour, since setting a colour would make the brush
    // solid again.
    open.c().Brush().SetStyle(bsClear);
    for (Paper* p : {&solid, &dashed, &open}) shape(p->c());
    const PixelSet pen = dashed.PixelsOf(kInk);
    // Under a solid brush the gaps are painted too, so dashed and solid cover the same pixels and
    // differ only in colour. With the clear brush only the pen's share is left, as the last check
    // of the loop says.
    EXPECT_EQ(dashed.Inked(), solid.Inked());
    EXPECT_FALSE(pen.empty());
    EXPECT_LT(pen.size(), solid.PixelsOf(kInk).size());
    EXPECT_TRUE(Minus(pen, solid.PixelsOf(kInk)).empty());
    EXPECT_EQ(open.Inked(), pen);
  }
}

// The dashes of an ellipse run once round it: its outline pixels are numbered
// 0 .. n-1 along the curve, so a dotted pen (3 on, 3 off) inks exactly as many
// of them as the pattern has on-positions among 0 .. n-1.
TEST(Canvas, DashesRunOnceRoundAnEllipse) {
  for (auto [w, h] : {std::pair{29, 29}, std::pair{30, 17}, std::pair{6, 28}, std::pair{3, 20},
                      std::pair{12, 3}, std::pair{1, 9}}) {
    Paper solid, dotted;
    for (Paper* p : {&solid, &dotted}) p->c().Brush().SetStyle(bsClear);
    dotted.c().Pen().SetStyle(psDot);
    solid.c().Ellipse(1, 2, 1 + w, 2 + h);
    dotted.c().Ellipse(1, 2, 1 + w, 2 + h);
    const std::size_t n = solid.Inked().size();
    std::size_t on = 0;
    // The pattern repeats every 6 pixels and the first 3 are on. An outline of 16 pixels would
    // have 0 to 2, 6 to 8 and 12 to 14 inked, which makes 9.
    for (std::size_t k = 0; k < n; ++k) on += k % 6 < 3;
    EXPECT_EQ(dotted.Inked().size(), on) << w << "x" << h;
  }
}

TEST(Canvas, WidePensDrawRoundCappedBands) {
  Paper p;
  p.c().Pen().SetWidth(3);
  p.c().Pen().SetStyle(psDash);  // wide pens are solid whatever their style
  p.c().MoveTo(5, 10);
  p.c().LineTo(20, 10);
  EXPECT_EQ(p.c().PenPos(), (TPoint{20, 10}));
  // A pen of 3 reaches one pixel to each side of its path, giving rows 9 to 11. The caps reach
  // past both end points, to x = 4 and x = 21: a wide line does not leave out its end as a thin
  // one does.
  EXPECT_EQ(p.Inked(), Join({Box(4, 9, 21, 11)}));
  p.c().Pen().SetWidth(5);
  p.c().MoveTo(10, 24);
  p.c().LineTo(10, 24 + 1);
  // A 5-pixel disc is 3 + 5 + 5 + 5 + 3 pixels; the capsule adds one row.
  const PixelSet blob = Minus(p.Inked(), Box(4, 9, 21, 11));
  EXPECT_EQ(RowCounts(blob), (std::vector<int>{3, 5, 5, 5, 5, 3}));
}

// --- Clipping ---------------------------------------------------------------

// Every column crossed by a shallow line holds one pixel within half a pixel of
// the ideal line, and nothing else is drawn, however far away the end points.
TEST(Canvas, LinesWithExtremeCoordinatesAreClippedExactly) {
  struct Case {
    TPoint from, to;
  };
  for (const Case& k :
       {Case{{-kBig, 10}, {kBig, 12}}, Case{{kBig, 12}, {-kBig, 10}},
        Case{{-kBig, -kBig}, {kBig, kBig}}, Case{{15, -kBig}, {17, kBig}},
        Case{{-2000000000, -999999990}, {2000000000, 1000000010}},
        Case{{700000000, 2100000005}, {-700000000, -2099999995}}, Case{{-kBig, 40}, {kBig, -8}},
        Case{{5, 5}, {kBig, 7}}, Case{{-kBig, -kBig}, {31, kBig}}}) {
    Paper p;
    p.c().MoveTo(k.from.X, k.from.Y);
    p.c().LineTo(k.to.X, k.to.Y);
    // Widened before subtracting: from -kBig to kBig is 4,294,967,294, which does not fit an int.
    const long double dx = (long double)k.to.X - k.from.X, dy = (long double)k.to.Y - k.from.Y;
    const bool shallow = std::fabs(dx) >= std::fabs(dy);
    // Position along the line (0 at the start, 1 at the end) and the ideal
    // minor coordinate, for a major coordinate.
    auto along = [&](int major) {
      return (major - (long double)(shallow ? k.from.X : k.from.Y)) / (shallow ? dx : dy);
    };
    // For the first case, (-kBig,10) to (kBig,12), column 0 lies halfway along, so the ideal row
    // is 10 + 0.5 * 2 = 11.
    auto ideal = [&](int major) {
      return (shallow ? k.from.Y : k.from.X) + along(major) * (shallow ? dy : dx);
    };
    std::map<int, int> perMajor;
    for (const auto& [x, y] : p.Inked()) {
      const int major = shallow ? x : y, minor = shallow ? y : x;
      ++perMajor[major];
      // Half a pixel is the most that rounding to the nearest pixel can be off. The tiny addition
      // allows for the error of the arithmetic here and lets exact ties go either way.
      EXPECT_LE(std::fabs(minor - ideal(major)), 0.5L + 1e-9L)
          << Name(k.from, k.to) << " at " << x << "," << y;
    }
    for (int major = 0; major < 32; ++major) {
      // The end of the line is left out, hence the < 1. The minor coordinate must keep clear of
      // the first and last row or column, where rounding decides whether the pixel is on the
      // picture.
      const bool crosses =
          along(major) >= 0 && along(major) < 1 && ideal(major) > 0.5L && ideal(major) < 30.5L;
      // A crossing line has its pixel; where the ideal line lies near the
      // border either answer is right, but never two pixels.
      if (crosses) EXPECT_EQ(perMajor[major], 1) << Name(k.from, k.to) << " at " << major;
      EXPECT_LE(perMajor[major], 1) << Name(k.from, k.to) << " at " << major;
    }
  }
}

TEST(Canvas, PolygonWithExtremeVerticesIsFilledAndClipped) {
  Paper p;
  // The top edge crosses the picture at y = 15, falling by a ten-millionth of a
  // pixel per pixel; everything below it is inside.
  const TPoint quad[] = {{-kBig, 20}, {kBig, 10}, {kBig, kBig}, {-kBig, kBig}};
  p.c().Polygon(quad);
  EXPECT_EQ(p.PixelsOf(kInk), Box(0, 15, 31, 15));
  EXPECT_EQ(p.PixelsOf(kFill), Box(0, 16, 31, 31));
  EXPECT_EQ(p.PixelsOf(kPaper), Box(0, 0, 31, 14));
}

// Clipping must not move a single pixel: random shapes drawn on a large
// picture and, shifted, on a small one that sees a window of it agree there.
TEST(Canvas, ClippingDoesNotChangeWhatLandsOnTheSurface) {
  // The small picture shows pixels 36 to 59 of the large one in both directions, well inside its
  // 96.
  constexpr int kOffset = 36, kWindow = 24;
  // A fixed seed, so that a failing round number can be run again. The coordinates go from -20 to
  // 116, past both ends of the large picture, so that one clips as well.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-20, 116), pick(0, 4);
  auto point = [&] { return TPoint{coord(rng), coord(rng)}; };
  for (int round = 0; round < 250; ++round) {
    const int kind = pick(rng);
    const TPenStyle style = round % 3 == 0 ? psDashDot : psSolid;
    // Rounds 0, 5, 10 and 15 get widths 1, 2, 3 and 4, and then it repeats. The dash pattern
    // changes every third round, so over the rounds it meets thin as well as wide pens.
    const int width = round % 5 == 0 ? 1 + round % 4 : 1;
    TPoint pts[5];
    // Five points are drawn from the generator whatever the kind, though lines, ellipses and
    // rectangles use only the first two.
    for (TPoint& q : pts) q = point();
    auto draw = [&](TCanvas& c, int shift) {
      TPoint moved[5];
      for (int i = 0; i < 5; ++i) moved[i] = {pts[i].X - shift, pts[i].Y - shift};
      c.Pen().SetStyle(style);
      c.Pen().SetWidth(width);
      switch (kind) {
        case 0:
          c.MoveTo(moved[0].X, moved[0].Y);
          c.LineTo(moved[1].X, moved[1].Y);
          break;
        case 1: c.Polyline(moved); break;
        case 2: c.Polygon(moved); break;
        case 3: c.Ellipse(moved[0].X, moved[0].Y, moved[1].X, moved[1].Y); break;
        default: c.Rectangle(moved[0].X, moved[0].Y, moved[1].X, moved[1].Y); break;
      }
    };
    Paper big(96, 96), small(kWindow, kWindow);
    draw(big.c(), 0);
    draw(small.c(), kOffset);
    for (int y = 0; y < kWindow; ++y)
      for (int x = 0; x < kWindow; ++x)
        if (small.c().Pixel(x, y) != big.c().Pixel(x + kOffset, y + kOffset)) {
          // FAIL leaves the test at the first differing pixel, so the pictures have to be written
          // before it.
          SavePictures("round" + std::to_string(round), {&big.bmp, &small.bmp});
          FAIL() << "round " << round << " kind " << kind << " at " << x << "," << y;
        }
  }
}

TEST(Canvas, ZeroSizedSurfacesDrawNothing) {
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
    TBitmap bmp(w, h), picture(3, 3);
    TCanvas& c = bmp.Canvas();
    const TPoint pts[] = {{-kBig, 0}, {kBig, 2}, {0, kBig}};
    for (int width : {1, 4}) {
      c.Pen().SetWidth(width);
      c.MoveTo(-kBig, -kBig);
      c.LineTo(kBig, kBig);
      c.Polyline(pts);
      c.Polygon(pts);
      c.Rectangle(-kBig, -kBig, kBig, kBig);
      c.Ellipse(-kBig, -kBig, kBig, kBig);
    }
    c.FillRect({0, 0, 5, 5});
    c.SetPixel(0, 0, clRed);
    c.Draw(0, 0, picture);
    c.StretchDraw({0, 0, 5, 5}, picture);
    // Here the empty bitmap is the source. There is no pixel to take, and the target must stay
    // white instead of being filled with something.
    picture.Canvas().StretchDraw({0, 0, 3, 3}, bmp);
    // Reading outside a surface answers black, and on an empty surface even (0, 0) is outside.
    EXPECT_EQ(c.Pixel(0, 0), clBlack);
    EXPECT_EQ(picture.Canvas().Pixel(1, 1), clWhite);
  }
}

// --- Shapes -----------------------------------------------------------------

TEST(Canvas, RectangleExcludesTheSecondCornerAndFillsWithTheBrush) {
  // The same box given by other pairs of corners. Its right column 9 and bottom row 8 are left out
  // in each case, so the outline runs over 2 to 8 and 3 to 7 and the fill lies one pixel inside
  // it.
  for (TRect r : {TRect{2, 3, 9, 8}, TRect{9, 8, 2, 3}, TRect{9, 3, 2, 8}}) {
    Paper p;
    p.c().Rectangle(r);
    EXPECT_EQ(p.PixelsOf(kFill), Box(3, 4, 7, 6));
    EXPECT_EQ(p.PixelsOf(kInk), Minus(Box(2, 3, 8, 7), Box(3, 4, 7, 6)));
  }
  Paper p;
  // A box without width or height draws nothing, not even a line for its outline.
  p.c().Rectangle(4, 4, 4, 9);  // empty box
  p.c().Rectangle(4, 4, 9, 4);
  EXPECT_TRUE(p.Inked().empty());
}

TEST(Canvas, FillRectAndClearPenFillTheWholeBoxWithTheBrush) {
  Paper p;
  p.c().FillRect({2, 2, 6, 5});
  p.c().Pen().SetStyle(psClear);
  p.c().Rectangle(10, 10, 14, 13);
  p.c().Ellipse(20, 20, 25, 25);
  // FillRect takes no notice of the pen and covers 4 x 3 pixels. The rectangle without a pen fills
  // its whole box too, another 12, and the 5-pixel circle has rows of 3, 5, 5, 5 and 3, which
  // makes 21.
  EXPECT_EQ(p.PixelsOf(kFill).size(), 12u + 12u + 21u);
  EXPECT_EQ(p.Inked(), p.PixelsOf(kFill));
}

// Small circles, the mark symbols' sizes: rows of the whole shape, and how
// many of its pixels are outline (a ring, 8-connected) and fill.
TEST(Canvas, SmallEllipsesAreRound) {
  struct Case {
    int size;
    std::vector<int> rows;
    std::size_t outline, fill;
  };
  for (const Case& k : {Case{3, {3, 3, 3}, 8, 1}, Case{4, {2, 4, 4, 2}, 8, 4},
                        Case{5, {3, 5, 5, 5, 3}, 12, 9}, Case{7, {3, 5, 7, 7, 7, 5, 3}, 16, 21}}) {
    Paper p;
    p.c().Ellipse(10, 10, 10 + k.size, 10 + k.size);
    const PixelSet all = p.Inked();
    EXPECT_EQ(RowCounts(all), k.rows) << k.size;
    EXPECT_EQ(p.PixelsOf(kInk).size(), k.outline) << k.size;
    EXPECT_EQ(p.PixelsOf(kFill).size(), k.fill) << k.size;
    // The set orders its pairs by x first, so its first and last elements give the leftmost and
    // rightmost columns.
    EXPECT_EQ(all.begin()->first, 10) << k.size;
    EXPECT_EQ(all.rbegin()->first, 10 + k.size - 1) << k.size;
    EXPECT_EQ(p.c().Pixel(10 + k.size / 2, 10), kInk) << k.size;
  }
}

TEST(Canvas, WidePenFramesAreCentredOnTheBoxOrInsideIt) {
  for (TPenStyle style : {psSolid, psInsideFrame}) {
    Paper p;
    p.c().Pen().SetWidth(3);
    p.c().Pen().SetStyle(style);
    p.c().Rectangle(8, 8, 20, 18);
    // The outline path runs through columns 8 to 19. A solid pen of 3 is centred on it and covers
    // 7 to 9 on the left, so the fill starts at 10. With psInsideFrame the band moves inwards to 8
    // to 10 and the fill starts at 11.
    const PixelSet outer = style == psSolid ? Box(7, 7, 20, 18) : Box(8, 8, 19, 17);
    const PixelSet inner = style == psSolid ? Box(10, 10, 17, 15) : Box(11, 11, 16, 14);
    EXPECT_EQ(p.PixelsOf(kFill), inner) << EnumName(style);
    EXPECT_EQ(p.PixelsOf(kInk), Minus(outer, inner)) << EnumName(style);
  }
}

TEST(Canvas, PolygonFillsByTheEvenOddRuleInsideItsOutline) {
  Paper p;
  // A filled diamond of radius 3: the outline is its rim, the fill the rest.
  const TPoint diamond[] = {{7, 10}, {10, 13}, {13, 10}, {10, 7}};
  p.c().Polygon(diamond);
  PixelSet rim, inside;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d = std::abs(x - 10) + std::abs(y - 10);
      if (d == 3) rim.insert({x, y});
      if (d < 3) inside.insert({x, y});
    }
  EXPECT_EQ(p.PixelsOf(kInk), rim);
  EXPECT_EQ(p.PixelsOf(kFill), inside);

  // A pentagram leaves its centre out; the points are filled.
  Paper star;
  // Without a pen only the fill is left, so the checks below see the even-odd rule and no edge
  // pixels.
  star.c().Pen().SetStyle(psClear);
  const TPoint pts[] = {{16, 2}, {24, 29}, {3, 12}, {29, 12}, {8, 29}};
  star.c().Polygon(pts);
  // A ray from the centre to the outside crosses two edges, an even number, so the centre counts
  // as outside. From within a point of the star it crosses an odd number.
  EXPECT_EQ(star.c().Pixel(16, 17), kPaper);
  EXPECT_EQ(star.c().Pixel(16, 6), kFill);
  EXPECT_EQ(star.c().Pixel(6, 13), kFill);
  EXPECT_EQ(star.c().Pixel(22, 25), kFill);
}

TEST(Canvas, SettingTheBrushColourMakesAClearBrushSolid) {
  Paper p;
  p.c().Brush().SetStyle(bsClear);
  p.c().Rectangle(2, 2, 8, 8);
  EXPECT_EQ(p.c().Pixel(4, 4), kPaper);
  // Only the colour is set here, yet the next rectangle is filled. Code that wants a coloured but
  // clear brush has to set the style last.
  p.c().Brush().SetColor(clRed);
  EXPECT_EQ(p.c().Brush().Style(), bsSolid);
  p.c().Rectangle(2, 2, 8, 8);
  EXPECT_EQ(p.c().Pixel(4, 4), clRed);
}

// XOR with white turns white paper black exactly where a shape touched a pixel
// an odd number of times: that must be every pixel the copy mode paints, and
// drawing it again must restore the paper.
TEST(Canvas, XorTouchesEveryPixelOnceAndTwiceRestores) {
  struct Case {
    const char* name;
    int width;
    TPenStyle style;
    std::function<void(TCanvas&)> draw;
  };
  const TPoint poly[] = {{3, 3}, {28, 6}, {20, 28}, {12, 14}, {5, 25}};
  // The edges cross each other, so pixels shared by two edges would be inverted twice if the edges
  // were drawn one by one onto the picture.
  const TPoint bowtie[] = {{2, 2}, {29, 29}, {29, 2}, {2, 29}};
  auto line = [](TCanvas& c) {
    c.MoveTo(1, 30);
    c.LineTo(30, 3);
    c.LineTo(2, 9);
  };
  // Many of these have parts that meet: the thin rectangle is one column wide, so its left and
  // right sides coincide, and the pen of the small wide one is broader than its box.
  const Case cases[] = {
      {"rectangle", 1, psSolid, [](TCanvas& c) { c.Rectangle(3, 4, 27, 22); }},
      {"thin rectangle", 1, psSolid, [](TCanvas& c) { c.Rectangle(3, 4, 4, 22); }},
      {"dashed rectangle", 1, psDot, [](TCanvas& c) { c.Rectangle(3, 4, 27, 22); }},
      {"wide rectangle", 4, psSolid, [](TCanvas& c) { c.Rectangle(3, 4, 27, 22); }},
      {"small wide rectangle", 5, psSolid, [](TCanvas& c) { c.Rectangle(10, 10, 13, 12); }},
      {"ellipse", 1, psSolid, [](TCanvas& c) { c.Ellipse(2, 3, 29, 25); }},
      {"dashed ellipse", 1, psDashDotDot, [](TCanvas& c) { c.Ellipse(2, 3, 29, 25); }},
      {"wide ellipse", 3, psSolid, [](TCanvas& c) { c.Ellipse(2, 3, 29, 25); }},
      {"polygon", 1, psSolid, [&](TCanvas& c) { c.Polygon(poly); }},
      {"dashed polygon", 1, psDash, [&](TCanvas& c) { c.Polygon(bowtie); }},
      {"wide polygon", 3, psSolid, [&](TCanvas& c) { c.Polygon(bowtie); }},
      {"lines", 1, psSolid, line},
      {"wide polyline", 4, psSolid, [&](TCanvas& c) { c.Polyline(poly); }},
  };
  for (const Case& k : cases) {
    Paper copy, xr;
    for (Paper* p : {&copy, &xr}) {
      p->c().Pen().SetWidth(k.width);
      p->c().Pen().SetStyle(k.style);
    }
    copy.c().Pen().SetColor(clBlack);
    // With pen and brush both black, outline, dash gaps and fill look alike, and the copy becomes
    // a plain map of the pixels touched. The white XOR drawing should give the same map.
    copy.c().Brush().SetColor(clBlack);
    k.draw(copy.c());
    xr.c().Pen().SetMode(pmXor);
    xr.c().Pen().SetColor(clWhite);
    xr.c().Brush().SetColor(clWhite);
    k.draw(xr.c());
    EXPECT_EQ(xr.PixelsOf(clBlack), copy.PixelsOf(clBlack)) << k.name;
    if (xr.PixelsOf(clBlack) != copy.PixelsOf(clBlack)) SavePictures(k.name, {&copy.bmp, &xr.bmp});
    k.draw(xr.c());
    EXPECT_TRUE(xr.Inked().empty()) << k.name;
  }
}

// --- Pictures ---------------------------------------------------------------

// A w x h picture whose pixel (x, y) has the colour 0x0000yx.
void Numbered(TBitmap& b, int w, int h) {
  b.SetSize(w, h);
  // The low four bits hold x, so x must stay below 16 for the colour to name one place. Pixel (3,
  // 2) becomes 0x23.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Canvas().SetPixel(x, y, y << 4 | x);
}

TEST(Canvas, DrawCopiesThePictureClipped) {
  TBitmap picture;
  Numbered(picture, 4, 3);
  Paper p(8, 8);
  p.c().Draw(-1, -2, picture);
  p.c().Draw(6, 7, picture);
  // With the picture's corner at (-1, -2), surface pixel (0, 0) shows picture pixel (1, 2), which
  // is 0x21. The second copy starts at (6, 7), and only the first two pixels of its top row fit.
  EXPECT_EQ(p.c().Pixel(0, 0), 0x21);
  EXPECT_EQ(p.c().Pixel(2, 0), 0x23);
  EXPECT_EQ(p.c().Pixel(7, 7), 0x01);
  EXPECT_EQ(p.Inked(), Join({Box(0, 0, 2, 0), Box(6, 7, 7, 7)}));

  TBitmap self;  // onto itself, moved down and right: rows read before written
  Numbered(self, 6, 6);
  self.Canvas().Draw(1, 2, self);
  // Pixel (5, 5) comes from (4, 3). A copy going from the top row down would already have put 0x13
  // there, so the expected 0x34 shows that the source was read before it was overwritten.
  EXPECT_EQ(self.Canvas().Pixel(5, 5), 0x34);
  EXPECT_EQ(self.Canvas().Pixel(1, 2), 0x00);
  EXPECT_EQ(self.Canvas().Pixel(0, 3), 0x30);
}

TEST(Canvas, StretchDrawMapsPixelCentresToTheNearestPixel) {
  TBitmap picture;
  Numbered(picture, 2, 2);
  // Swapped corners name the same target and do not mirror the picture. Two pixels spread over
  // four: the centre of column 2 maps to (1 + 0.5) / 2 = 0.75, source column 0, and that of column
  // 3 to 1.25, source column 1.
  for (TRect r : {TRect{1, 1, 5, 5}, TRect{5, 5, 1, 1}}) {
    Paper p(8, 8);
    p.c().StretchDraw(r, picture);
    EXPECT_EQ(p.c().Pixel(1, 1), 0x00);
    EXPECT_EQ(p.c().Pixel(2, 2), 0x00);
    EXPECT_EQ(p.c().Pixel(3, 1), 0x01);
    EXPECT_EQ(p.c().Pixel(4, 4), 0x11);
    EXPECT_EQ(p.c().Pixel(1, 4), 0x10);
    EXPECT_EQ(p.Inked(), Box(1, 1, 4, 4));
  }
  Paper clipped(8, 8);
  // Clipping must not change the scale: column 0 is the third of the four target columns, so it
  // shows source column 1, and rows go the same way.
  clipped.c().StretchDraw({-2, -2, 2, 2}, picture);
  clipped.c().StretchDraw({6, 6, 6, 9}, picture);         // empty
  clipped.c().StretchDraw({-kBig, 7, kBig, 8}, picture);  // one row, 4e9 wide
  EXPECT_EQ(clipped.c().Pixel(0, 0), 0x11);
  EXPECT_EQ(clipped.c().Pixel(1, 1), 0x11);
  EXPECT_EQ(clipped.c().Pixel(0, 7), 0x11);
  EXPECT_EQ(clipped.c().Pixel(7, 7), 0x11);
  EXPECT_EQ(clipped.Inked(), Join({Box(0, 0, 1, 1), Box(0, 7, 7, 7)}));

  TBitmap self;  // onto itself, enlarged: reads the picture as it was
  Numbered(self, 8, 8);
  self.Canvas().StretchDraw({0, 0, 16, 16}, self);
  // Pixel (2, 2) reads source pixel (1, 1). Reading while writing would find it already replaced
  // by the enlarged corner pixel and give 0x00.
  EXPECT_EQ(self.Canvas().Pixel(2, 2), 0x11);
  EXPECT_EQ(self.Canvas().Pixel(7, 4), 0x23);
}

}  // namespace

// ---- Pixel ratio ----

// The same drawing on a picture of ratio 1 and one of ratio 2 of the same
// logical size.
struct RatioPair {
  explicit RatioPair(const std::function<void(TCanvas&)>& draw) {
    // The ratio is set before the logical size, so that 24 x 24 logical pixels become a surface of
    // 48 x 48. The single picture keeps ratio 1 and is 24 x 24 in both senses.
    doubled.SetPixelRatio(2);
    doubled.SetLogicalSize(24, 24);
    for (TBitmap* b : {&single, &doubled}) {
      b->Canvas().Pen().SetColor(kInk);
      b->Canvas().Brush().SetColor(kFill);
      draw(b->Canvas());
    }
  }
  // Both readers take surface pixels from ScanLine and not through the canvas, whose coordinates
  // are logical and could not tell apart the four pixels of a block.
  std::uint32_t Single(int x, int y) const { return single.ScanLine(y)[x]; }
  std::uint32_t Doubled(int x, int y) const { return doubled.ScanLine(y)[x]; }
  // Pixels of the doubled picture that differ from the single one's
  // corresponding pixel.
  int Mismatches() const {
    int n = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) n += Doubled(x, y) != Single(x / 2, y / 2);
    return n;
  }
  static std::pair<int, TRect> InkOf(const TBitmap& b) {
    int count = 0;
    // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom
    // lie one past the last pixel. A picture without ink keeps the inverted box, so look at the
    // count first.
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        if (b.ScanLine(y)[x] != ColorToPixel(kPaper)) {
          ++count;
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                 std::max(box.Bottom, y + 1)};
        }
    return {count, box};
  }
  TBitmap single{24, 24};
  TBitmap doubled;
};

TEST(CanvasRatio, StraightShapesCoverTheBlocksOfTheirLogicalPixels) {
  const std::pair<const char*, std::function<void(TCanvas&)>> cases[] = {
      {"line right", [](TCanvas& c) { c.MoveTo(2, 3); c.LineTo(20, 3); }},
      {"line left", [](TCanvas& c) { c.MoveTo(20, 5); c.LineTo(2, 5); }},
      {"line up", [](TCanvas& c) { c.MoveTo(4, 20); c.LineTo(4, 1); }},
      {"dashes with gaps", [](TCanvas& c) { c.Pen().SetStyle(psDashDot); c.MoveTo(0, 7); c.LineTo(24, 7); }},
      {"dots along a polyline",
       [](TCanvas& c) {
         c.Pen().SetStyle(psDot);
         c.Brush().SetStyle(bsClear);
         const TPoint path[] = {{1, 1}, {1, 20}, {22, 20}};
         c.Polyline(path);
       }},
      {"rectangle", [](TCanvas& c) { c.Rectangle(3, 4, 15, 12); }},
      {"wide frame", [](TCanvas& c) { c.Pen().SetWidth(3); c.Rectangle(3, 4, 15, 12); }},
      {"inside frame", [](TCanvas& c) { c.Pen().SetWidth(3); c.Pen().SetStyle(psInsideFrame); c.Rectangle(3, 4, 15, 12); }},
      {"no pen", [](TCanvas& c) { c.Pen().SetStyle(psClear); c.Rectangle(3, 4, 15, 12); }},
      {"fill", [](TCanvas& c) { c.FillRect({-5, 6, 9, 30}); }},
      {"pixels", [](TCanvas& c) { c.SetPixel(0, 0, clRed); c.SetPixel(23, 23, clLime); c.SetPixel(24, 3, clRed); }},
      {"xor twice over a fill",
       [](TCanvas& c) {
         // The fill covers the left half only, so the XOR lines pass over both yellow and white.
         // At (6, 9) and (6, 11) two lines cross and must give the fill back, in each pixel of the
         // block.
         c.FillRect({0, 0, 12, 24});
         c.Pen().SetMode(pmXor);
         c.Pen().SetColor(clRed);
         c.MoveTo(0, 9); c.LineTo(24, 9);
         c.MoveTo(0, 11); c.LineTo(24, 11);
         c.MoveTo(6, 0); c.LineTo(6, 24);
       }},
      {"picture of ratio 1",
       [](TCanvas& c) {
         // The source has ratio 1 on both surfaces, so on the doubled one each of its pixels has
         // to grow into a block.
         TBitmap picture(5, 4);
         picture.Canvas().SetPixel(1, 1, clRed);
         c.Draw(10, 12, picture);
       }},
  };
  for (const auto& [name, draw] : cases) {
    const RatioPair pair(draw);
    EXPECT_EQ(pair.Mismatches(), 0) << name;
    // Two blank pictures would match as well, so this makes sure that the case drew something.
    EXPECT_GT(RatioPair::InkOf(pair.single).first, 0) << name;
  }
}

TEST(CanvasRatio, CurvesAndTextKeepTheirPlaceAndGrowFourfold) {
  const std::pair<const char*, std::function<void(TCanvas&)>> cases[] = {
      {"diagonal", [](TCanvas& c) { c.MoveTo(1, 2); c.LineTo(22, 15); }},
      {"wide line", [](TCanvas& c) { c.Pen().SetWidth(4); c.MoveTo(4, 4); c.LineTo(18, 19); }},
      {"ellipse", [](TCanvas& c) { c.Ellipse(2, 3, 21, 17); }},
      {"dashed ellipse", [](TCanvas& c) { c.Pen().SetStyle(psDash); c.Ellipse(2, 3, 21, 17); }},
      {"triangle",
       [](TCanvas& c) {
         const TPoint corners[] = {{2, 20}, {12, 2}, {22, 20}};
         c.Polygon(corners);
       }},
      {"text",
       [](TCanvas& c) {
         c.Brush().SetStyle(bsClear);
         c.Font().SetHeight(-12);
         c.TextOut(1, 4, "Wq 12");
       }},
  };
  for (const auto& [name, draw] : cases) {
    const RatioPair pair(draw);
    const auto [singleInk, singleBox] = RatioPair::InkOf(pair.single);
    const auto [doubledInk, doubledBox] = RatioPair::InkOf(pair.doubled);
    // Twice the size in both directions gives about four times the ink. The bounds are loose
    // because curves, slanted lines and glyphs are drawn afresh at the finer resolution and not
    // copied as blocks.
    EXPECT_GT(doubledInk, 3 * singleInk) << name;
    EXPECT_LT(doubledInk, 5 * singleInk) << name;
    // Two surface pixels of the doubled picture are one logical pixel, the most an edge may move.
    EXPECT_NEAR(doubledBox.Left, 2 * singleBox.Left, 2) << name;
    EXPECT_NEAR(doubledBox.Top, 2 * singleBox.Top, 2) << name;
    EXPECT_NEAR(doubledBox.Right, 2 * singleBox.Right, 2) << name;
    EXPECT_NEAR(doubledBox.Bottom, 2 * singleBox.Bottom, 2) << name;
  }
  // Text measures stay logical.
  RatioPair measures([](TCanvas&) {});
  TCanvas& single = measures.single.Canvas();
  TCanvas& doubled = measures.doubled.Canvas();
  // A width given in surface pixels would come out about twice as large. The small allowance is
  // for rounding at the two sizes.
  EXPECT_NEAR(doubled.TextWidth("Zeit 12:00"), single.TextWidth("Zeit 12:00"), 2);
  EXPECT_NEAR(doubled.TextHeight(""), single.TextHeight(""), 1);
}
