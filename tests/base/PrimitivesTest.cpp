/*
 * Checks frames and point marks pixel by pixel on a small white picture. A test draws with known
 * colours, gathers the coordinates holding one colour into a set, and compares that with a set
 * built from boxes. Fixture tests inherit the picture and its canvas, while tests that need
 * several untouched pictures make their own. Pen and brush belong to the canvas and carry over
 * from one drawing to the next within a test, so some tests also check what a drawing leaves
 * behind in them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "chart/base/Primitives.h"
#include "platform/Bitmap.h"

using namespace plotix;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

constexpr TColor kPaper = clWhite;

// A white 24 x 24 picture with a black pen.
struct Paper {
  Paper() : bmp(24, 24) {
    canvas().Brush().SetColor(kPaper);
    // FillRect leaves out the right and bottom edges, so 24 here covers columns and rows 0 to 23.
    canvas().FillRect({0, 0, 24, 24});
    canvas().Pen().SetColor(clBlack);
  }
  TCanvas& canvas() { return bmp.Canvas(); }
  PixelSet PixelsOf(TColor c) {
    PixelSet s;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        if (canvas().Pixel(x, y) == c) s.insert({x, y});
    return s;
  }
  static PixelSet Box(int x1, int y1, int x2, int y2) {  // both corners included
    PixelSet s;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
  }
  static PixelSet Join(std::initializer_list<PixelSet> parts) {
    PixelSet s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
  }
  TBitmap bmp;
};

// GoogleTest builds a new fixture for each test, so each starts with a white picture and a black
// pen. Inheriting Paper lets the tests call canvas() and PixelsOf() directly.
class Primitives : public ::testing::Test, public Paper {};

// The five values differ from each other and from black and white, so a pixel's colour tells which
// argument of Draw3DFrame painted it.
constexpr TColor kHi = 0x0000F1, kLight = 0x0000F2, kShadow = 0x0000F3, kDark = 0x0000F4,
                 kFrame = 0x0000F5;

TEST_F(Primitives, SimpleFrameOutlinesAllFourCornerPixels) {
  Draw3DFrame(canvas(), fsSimple, 0, 0, 9, 9, kHi, kLight, kShadow, kDark, kFrame);
  EXPECT_EQ(PixelsOf(kFrame),
            Join({Box(0, 0, 9, 0), Box(0, 9, 9, 9), Box(0, 0, 0, 9), Box(9, 0, 9, 9)}));
}

TEST_F(Primitives, LoweredFrameDrawsTwoRingsInTheirColours) {
  Draw3DFrame(canvas(), fsLowered, 0, 0, 9, 9, kHi, kLight, kShadow, kDark, kFrame);
  // The top edge takes both its corners and the bottom edge both of its own, so the sides run only
  // from 1 to 8. That gives 10 + 8 = 18 pixels to each colour of the outer ring.
  EXPECT_EQ(PixelsOf(kShadow), Join({Box(0, 0, 9, 0), Box(0, 1, 0, 8)}));
  EXPECT_EQ(PixelsOf(kHi), Join({Box(9, 1, 9, 8), Box(0, 9, 9, 9)}));
  EXPECT_EQ(PixelsOf(kDark), Join({Box(1, 1, 8, 1), Box(1, 2, 1, 7)}));
  EXPECT_EQ(PixelsOf(kLight), Join({Box(8, 2, 8, 7), Box(1, 8, 8, 8)}));
  // The pen is not given back: it keeps the colour of the inner bottom right edge. Callers must
  // set their own colour before they draw on.
  EXPECT_EQ(canvas().Pen().Color(), kLight);
  // The outer ring of a 10 x 10 frame has 36 pixels and the 8 x 8 ring inside it 28; the rest
  // stays paper.
  EXPECT_EQ(PixelsOf(kPaper).size(), 24u * 24 - 36 - 28);
}

TEST_F(Primitives, RaisedEmbossedAndEngravedUseTheirColourOrder) {
  struct Case {
    TFrameStyle style;
    TColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  };
  for (const Case& c : {Case{fsRaised, kHi, kDark, kLight, kShadow},
                        Case{fsEmbossed, kHi, kShadow, kShadow, kHi},
                        Case{fsEngraved, kShadow, kHi, kHi, kShadow}}) {
    // Each style is drawn over the one before at the same place, so its two rings must replace the
    // earlier colours completely.
    Draw3DFrame(canvas(), c.style, 2, 2, 11, 11, kHi, kLight, kShadow, kDark, kFrame);
    EXPECT_EQ(canvas().Pixel(2, 2), c.outerTopLeft) << EnumName(c.style);
    EXPECT_EQ(canvas().Pixel(11, 11), c.outerBottomRight) << EnumName(c.style);
    EXPECT_EQ(canvas().Pixel(3, 3), c.innerTopLeft) << EnumName(c.style);
    EXPECT_EQ(canvas().Pixel(10, 10), c.innerBottomRight) << EnumName(c.style);
  }
}

TEST_F(Primitives, FrameStyleIgnoresTheTopBitAndUnknownStylesDrawNothing) {
  // 0x81 without its top bit is 1, the simple frame, whose 10 x 10 outline has 4 * 9 = 36 pixels.
  Draw3DFrame(canvas(), 0x81, 0, 0, 9, 9, kHi, kLight, kShadow, kDark, kFrame);
  EXPECT_EQ(PixelsOf(kFrame).size(), 36u);
  for (std::uint8_t style : {std::uint8_t{0}, std::uint8_t{6}, std::uint8_t{127}, std::uint8_t{128}}) {
    // kHi also stands in for the frame colour here. The simple frame and the four two-ring styles
    // would then all leave some kHi, so one count catches any of them.
    Draw3DFrame(canvas(), style, 12, 12, 20, 20, kHi, kLight, kShadow, kDark, kHi);
    EXPECT_EQ(PixelsOf(kHi).size(), 0u) << int(style);
  }
}

// Corners at the ends of int draw what the same frame with far but ordinary
// corners draws: no wrapped coordinate paints a band across the picture.
TEST(PrimitivesAtTheEndsOfInt, FramesDrawAsWithFarCorners) {
  struct Case {
    int L, T, R, B;
    int farL, farT, farR, farB;
  };
  // An end of int is paired with a corner that lies just as surely outside the 24 pixels. In the
  // third case both sides are out of sight and only the horizontal edges show, at rows 3 and 20,
  // with rows 4 and 19 for the inner ring.
  const Case cases[] = {{2, 2, INT_MAX, INT_MAX, 2, 2, 1000, 1000},
                        {INT_MIN, INT_MIN, 20, 20, -1000, -1000, 20, 20},
                        {INT_MIN, 3, INT_MAX, 20, -1000, 3, 1000, 20},
                        {INT_MAX - 1, 5, INT_MAX, 15, 1000, 5, 1001, 15},
                        {INT_MIN, 5, INT_MIN + 1, 15, -1001, 5, -1000, 15}};
  for (const Case& c : cases)
    for (const TFrameStyle style : {fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved}) {
      SCOPED_TRACE(testing::Message() << EnumName(style) << " " << c.L << "," << c.T << ","
                                      << c.R << "," << c.B);
      Paper atEnds, far;
      Draw3DFrame(atEnds.canvas(), style, c.L, c.T, c.R, c.B, kHi, kLight, kShadow, kDark, kFrame);
      Draw3DFrame(far.canvas(), style, c.farL, c.farT, c.farR, c.farB, kHi, kLight, kShadow, kDark,
                  kFrame);
      for (const TColor colour : {kHi, kLight, kShadow, kDark, kFrame})
        EXPECT_EQ(atEnds.PixelsOf(colour), far.PixelsOf(colour)) << colour;
    }
}

TEST(PrimitivesAtTheEndsOfInt, MarksCentredThereDrawNothing) {
  for (const auto [x, y] : {std::pair{INT_MAX, 10}, {INT_MIN, 10}, {10, INT_MAX}, {10, INT_MIN},
                            {INT_MAX - 4, INT_MIN + 4}}) {
    // An int counter, because a std::uint8_t is always at most 255 and the loop would not end.
    for (int style = 0; style <= 255; ++style) {
      SCOPED_TRACE(testing::Message() << "style " << style << " at " << x << "," << y);
      Paper p;
      p.canvas().Brush().SetColor(clRed);
      DrawMark(p.canvas(), static_cast<std::uint8_t>(style), x, y);
      EXPECT_EQ(p.PixelsOf(kPaper).size(), 24u * 24);
      EXPECT_EQ(p.canvas().Brush().Color(), clRed);
    }
  }
}

TEST_F(Primitives, FilledSquaresCoverTheirBoxes) {
  DrawMark(canvas(), 9, 10, 10);
  EXPECT_EQ(PixelsOf(clBlack), Box(7, 7, 13, 13));
  // A second colour keeps this mark apart from the black one already on the picture.
  canvas().Pen().SetColor(clRed);
  DrawMark(canvas(), 7, 3, 3);
  EXPECT_EQ(PixelsOf(clRed), Box(2, 2, 4, 4));
}

TEST_F(Primitives, BitmapMarksSetTheirPatternPixels) {
  struct Case {
    std::uint8_t style;
    std::size_t pixels;
  };
  for (const Case& c : {Case{1, 5}, Case{2, 9}, Case{3, 13}, Case{4, 5}, Case{5, 9}, Case{6, 13},
                        Case{18, 25}, Case{25, 33}}) {
    Paper fresh;
    DrawMark(fresh.canvas(), c.style, 10, 10);
    EXPECT_EQ(fresh.PixelsOf(clBlack).size(), c.pixels) << int(c.style);
  }
  DrawMark(canvas(), 3, 10, 10);
  // Two arms of 7 pixels share their centre: 7 + 7 - 1 = 13, the count given for style 3 above.
  EXPECT_EQ(PixelsOf(clBlack), Join({Box(10, 7, 10, 13), Box(7, 10, 13, 10)}));
}

TEST_F(Primitives, DrawnSymbolsGiveTheBrushColourBack) {
  for (int style = 0; style <= 51; ++style) {
    canvas().Brush().SetColor(clYellow);
    // The style is set after the colour because setting a colour makes a brush solid. For the same
    // reason DrawMark returns the colour but leaves the brush solid, so a caller that needs a
    // clear brush must clear it again.
    canvas().Brush().SetStyle(bsClear);
    DrawMark(canvas(), static_cast<std::uint8_t>(style), 10, 10);
    EXPECT_EQ(canvas().Brush().Color(), clYellow) << style;
    EXPECT_EQ(canvas().Brush().Style(), bsSolid) << style;
  }
}

TEST_F(Primitives, OpenShapesLeaveTheirInsideAlone) {
  canvas().Brush().SetColor(clRed);
  DrawMark(canvas(), 12, 10, 10);  // open square, 7 px
  EXPECT_EQ(canvas().Pixel(10, 10), kPaper);
  EXPECT_EQ(canvas().Pixel(7, 7), clBlack);
  EXPECT_EQ(canvas().Pixel(13, 13), clBlack);
  DrawMark(canvas(), 17, 10, 10);  // open circle, 7 px
  EXPECT_EQ(canvas().Pixel(10, 10), kPaper);
  // The brush is solid red, so one red pixel would mean that a shape was filled.
  EXPECT_TRUE(PixelsOf(clRed).empty());
}

TEST_F(Primitives, FilledShapesUseThePenColourAsBrush) {
  canvas().Pen().SetColor(clBlue);
  canvas().Brush().SetColor(clRed);
  DrawMark(canvas(), 24, 10, 10);  // filled circle, 7 px
  EXPECT_EQ(canvas().Pixel(10, 10), clBlue);
  EXPECT_EQ(canvas().Pixel(7, 10), clBlue);
  EXPECT_EQ(canvas().Pixel(13, 10), clBlue);
  EXPECT_TRUE(PixelsOf(clRed).empty());
  EXPECT_EQ(canvas().Brush().Color(), clRed);
}

TEST_F(Primitives, LinesOfSymbolsLeaveOutTheirEndPoints) {
  DrawMark(canvas(), 37, 10, 12);  // base from x-3 to x+3, stem from y up to y-7
  EXPECT_EQ(PixelsOf(clBlack), Join({Box(7, 12, 13, 12), Box(10, 5, 10, 12)}));
}

TEST_F(Primitives, CharacterStylesDrawTextCentredAndDigitsReplaceHighStyles) {
  // Gathers anything that is not paper, so the comparison is about the shape of the glyphs and not
  // their colour.
  auto inked = [](TBitmap& b) {
    PixelSet s;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        if (b.Canvas().Pixel(x, y) != kPaper) s.insert({x, y});
    return s;
  };
  auto drawText = [&](std::string_view text) {
    Paper p;
    p.canvas().Brush().SetStyle(bsClear);
    const int w = p.canvas().TextWidth(text), h = p.canvas().TextHeight(text);
    p.canvas().TextOut(10 - w / 2, 10 - h / 2, text);
    return inked(p.bmp);
  };
  auto drawMark = [&](std::uint8_t style) {
    Paper p;
    p.canvas().Brush().SetStyle(bsClear);
    DrawMark(p.canvas(), style, 10, 10);
    return inked(p.bmp);
  };
  const PixelSet a = drawMark(65);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, drawText("A"));
  EXPECT_EQ(drawMark(203), drawText("3"));
  // 51 is the character code of the digit 3, but as a style it is still a drawn symbol. The digit
  // comes from style 203.
  EXPECT_NE(drawMark(51), drawText("3"));
}

}  // namespace
