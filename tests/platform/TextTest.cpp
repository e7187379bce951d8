/*
 * Draws short strings on a 240 x 80 bitmap and checks the pixels against the sizes that the same
 * canvas reports for them. The fixture supplies a white surface, a black font of height -13 and a
 * clear brush, and its helpers reduce the surface to a bounding box and a count of changed pixels.
 * Giving the brush a colour makes the text cell solid, which shows where the cell lies and not
 * just its ink. Resizing the bitmap to nothing and back gives a white surface again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace plotix {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

struct TBox {
  // The inverted start values let the first pixel set both corners through min and max, and a box
  // left like this marks a blank surface. Its edges must not be subtracted: INT_MIN - INT_MAX
  // overflows.
  int Left = INT_MAX, Top = INT_MAX, Right = INT_MIN, Bottom = INT_MIN;  // Right/Bottom exclusive
  bool Empty() const { return Left > Right; }
  friend bool operator==(const TBox&, const TBox&) = default;
};

std::ostream& operator<<(std::ostream& os, const TBox& b) {
  return os << "(" << b.Left << "," << b.Top << ")-(" << b.Right << "," << b.Bottom << ")";
}

class TextTest : public testing::Test {
 protected:
  TextTest() : FBitmap(240, 80) {
    Canvas().Font().SetHeight(-13);
    Canvas().Font().SetColor(clBlack);
    Canvas().Brush().SetStyle(bsClear);
  }
  TCanvas& Canvas() { return FBitmap.Canvas(); }
  // Raw pixel, to be compared with kWhite or ColorToPixel and not with a TColor. There is no range
  // check here, so x and y must lie on the bitmap.
  std::uint32_t At(int x, int y) const { return FBitmap.ScanLine(y)[x]; }

  // Bounding box and count of the pixels that are not the background.
  TBox Changed(std::uint32_t background = kWhite, int* count = nullptr) const {
    TBox box;
    int n = 0;
    for (int y = 0; y < FBitmap.Height(); ++y)
      for (int x = 0; x < FBitmap.Width(); ++x)
        if (At(x, y) != background) {
          ++n;
          // Adding 1 keeps the far edges exclusive: a lone pixel at (10, 12) gives
          // (10,12)-(11,13).
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                 std::max(box.Bottom, y + 1)};
        }
    if (count) *count = n;
    return box;
  }
  int CountChanged() const {
    int n = 0;
    Changed(kWhite, &n);
    return n;
  }

  TBitmap FBitmap;
};

TEST_F(TextTest, SolidBrushFillsExactlyTheTextCell) {
  Canvas().Brush().SetColor(clYellow);
  Canvas().TextOut(10, 12, "Hello");
  const int w = Canvas().TextWidth("Hello");
  const int h = Canvas().TextHeight("Hello");
  EXPECT_EQ(Changed(), (TBox{10, 12, 10 + w, 12 + h}));
  EXPECT_EQ(At(10, 12), ColorToPixel(clYellow));
  EXPECT_EQ(At(10 + w - 1, 12 + h - 1), ColorToPixel(clYellow));
}

TEST_F(TextTest, ClearBrushLeavesTheBackground) {
  Canvas().TextOut(10, 12, "Hello");
  int ink = 0;
  const TBox box = Changed(kWhite, &ink);
  EXPECT_GT(ink, 20);
  EXPECT_NE(At(10, 12), ColorToPixel(clYellow));
  // Ink only, inside the cell.
  EXPECT_GE(box.Left, 10);
  EXPECT_GE(box.Top, 12);
  EXPECT_LE(box.Right, 10 + Canvas().TextWidth("Hello"));
  EXPECT_LE(box.Bottom, 12 + Canvas().TextHeight("Hello"));
}

// Every inked pixel lies between the font colour and the background, and the
// fully covered ones are exactly the font colour; system colours resolve.
TEST_F(TextTest, GlyphsAreBlendedInTheFontColour) {
  for (const TColor colour : {clRed, clGrayText}) {
    FBitmap.SetSize(0, 0);
    FBitmap.SetSize(240, 80);
    Canvas().Font().SetColor(colour);
    Canvas().TextOut(4, 4, "Hello World");
    const std::uint32_t ink = ColorToPixel(colour);
    int full = 0, changed = 0;
    for (int y = 0; y < FBitmap.Height(); ++y)
      for (int x = 0; x < FBitmap.Width(); ++x) {
        const std::uint32_t p = At(x, y);
        if (p == kWhite) continue;
        ++changed;
        full += p == ink;
        for (int shift : {0, 8, 16}) {
          // Blending towards white can raise a channel but not take it below the ink's own value.
          // For red ink FF0000 a pixel FF8080 passes, as 80 is at least 0 in both lower channels.
          const auto c = (p >> shift) & 0xFF, lo = std::min((ink >> shift) & 0xFF, 0xFFu);
          EXPECT_GE(c, lo) << std::hex << p;
        }
        // Grey ink on white, red ink on white: the channels keep their order.
        if (colour == clRed) EXPECT_EQ((p >> 16) & 0xFF, 0xFFu) << std::hex << p;
        if (colour == clGrayText) EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
      }
    EXPECT_GT(full, 10) << colour;
    EXPECT_GT(changed, full) << "antialiased edges expected";
  }
}

TEST_F(TextTest, TextWidthGrowsWithTextBoldAndSize) {
  TFont& font = Canvas().Font();
  EXPECT_EQ(Canvas().TextWidth(""), 0);
  const int a = Canvas().TextWidth("A");
  EXPECT_GT(a, 0);
  EXPECT_EQ(Canvas().TextWidth("AA"), 2 * a);
  const int regular = Canvas().TextWidth("Hello World");
  EXPECT_GT(regular, Canvas().TextWidth("Hello"));
  font.SetStyle({fsBold});
  EXPECT_GT(Canvas().TextWidth("Hello World"), regular);
  // Bold comes off first, or its extra width would help the size check pass. Twice the height
  // should give about twice the width; the factor 1.5 leaves room for rounding, so 60 pixels must
  // become more than 90.
  font.SetStyle({});
  font.SetHeight(-26);
  EXPECT_GT(Canvas().TextWidth("Hello World"), regular * 3 / 2);
}

TEST_F(TextTest, TextHeightIsTheFontCell) {
  TFont& font = Canvas().Font();
  const int h13 = Canvas().TextHeight("Hello");
  // A negative height sizes the characters and the cell adds leading on top, hence a range from 13
  // and not one value.
  EXPECT_GE(h13, 13);
  EXPECT_LE(h13, 20);
  EXPECT_EQ(Canvas().TextHeight(""), h13);
  EXPECT_EQ(Canvas().TextHeight("gÅ"), h13);
  font.SetHeight(0);
  const int h0 = Canvas().TextHeight("x");
  font.SetHeight(-11);
  EXPECT_EQ(Canvas().TextHeight("x"), h0);
  // A positive height is the cell height itself.
  font.SetHeight(20);
  EXPECT_EQ(Canvas().TextHeight("x"), 20);
  font.SetHeight(-40);
  EXPECT_GT(Canvas().TextHeight("x"), 2 * h13);
}

struct TAlignCase {
  unsigned Align;
  const char* Name;
};

class TextAlignTest : public TextTest, public testing::WithParamInterface<TAlignCase> {};

// The solid brush shows where the cell went.
TEST_P(TextAlignTest, PlacesTheCellAroundTheReferencePoint) {
  const unsigned align = GetParam().Align;
  const int x = 120, y = 40;
  Canvas().Brush().SetColor(clYellow);
  Canvas().SetTextAlign(align);
  Canvas().TextOut(x, y, "Hxg");
  const int w = Canvas().TextWidth("Hxg");
  const int h = Canvas().TextHeight("Hxg");
  const TBox cell = Changed();
  EXPECT_EQ(cell.Right - cell.Left, w);
  EXPECT_EQ(cell.Bottom - cell.Top, h);
  // taCenterText serves as the mask for the horizontal bits and taBaseline for the vertical ones,
  // which works because they contain the bits of the other values in their group.
  switch (align & taCenterText) {
    case taLeft: EXPECT_EQ(cell.Left, x); break;
    case taRight: EXPECT_EQ(cell.Right, x); break;
    // An odd width puts the spare pixel to the right: w = 25 spans 108 to 133 around 120.
    case taCenterText: EXPECT_EQ(cell.Left, x - w / 2); break;
  }
  switch (align & taBaseline) {
    case taTop: EXPECT_EQ(cell.Top, y); break;
    case taBottom: EXPECT_EQ(cell.Bottom, y); break;
    case taBaseline: {
      // The baseline row is the first below the "H".
      EXPECT_LT(cell.Top, y);
      EXPECT_GT(cell.Bottom, y);
      int lastInkRow = -1;
      // Looks at the left third alone, where the H stands, because the g reaches below the
      // baseline. Antialiased pixels count as ink too; with none found the row stays -1 and the
      // check fails.
      for (int row = cell.Top; row < cell.Bottom; ++row)
        for (int col = cell.Left; col < cell.Left + w / 3; ++col)
          if (At(col, row) != ColorToPixel(clYellow)) lastInkRow = row;
      EXPECT_EQ(lastInkRow, y - 1);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextAlignTest,
    testing::Values(TAlignCase{taLeft | taTop, "LeftTop"}, TAlignCase{taRight | taTop, "RightTop"},
                    TAlignCase{taCenterText | taTop, "CenterTop"},
                    TAlignCase{taLeft | taBottom, "LeftBottom"},
                    TAlignCase{taRight | taBaseline, "RightBaseline"},
                    TAlignCase{taCenterText | taBaseline, "CenterBaseline"}),
    [](const testing::TestParamInfo<TAlignCase>& info) { return std::string(info.param.Name); });

struct TUtf8Case {
  std::string_view Bytes;
  std::string_view Valid;  // what it must measure like: bad sequences read as U+FFFD
};

class TextUtf8Test : public TextTest, public testing::WithParamInterface<TUtf8Case> {};

TEST_P(TextUtf8Test, InvalidSequencesShowAsReplacementCharacters) {
  const auto [bytes, valid] = GetParam();
  EXPECT_EQ(Canvas().TextWidth(bytes), Canvas().TextWidth(valid));
  Canvas().TextOut(2, 2, bytes);
  EXPECT_GT(CountChanged(), 0);
}

// A cut sequence that began validly, such as E2 82, gives one mark, while bytes that fit no valid
// sequence give one apiece: C0 AF gives two. The z can follow \x82 directly because it is no hex
// digit and ends the escape. The last pair passes the length 3, as a plain literal would stop at
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    Text, TextUtf8Test,
    testing::Values(TUtf8Case{"\xFF", "\uFFFD"},                      // never a UTF-8 byte
                    TUtf8Case{"a\xC3", "a\uFFFD"},                    // cut at the end
                    TUtf8Case{"\xE2\x82z", "\uFFFDz"},                // cut short, one mark
                    TUtf8Case{"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong
                    TUtf8Case{"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
                    TUtf8Case{"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
                    TUtf8Case{"\x80\x80", "\uFFFD\uFFFD"},            // stray continuation bytes
                    TUtf8Case{"\xE2\x82\xAC", "\u20AC"},              // a valid euro sign
                    TUtf8Case{std::string_view("a\0b", 3), std::string_view("a\0b", 3)}));

TEST_F(TextTest, UnknownFamiliesFallBackToARealFace) {
  for (const char* family : {"MS Sans Serif", "No Such Family 123", ""}) {
    FBitmap.SetSize(0, 0);
    FBitmap.SetSize(240, 80);
    Canvas().Font().SetName(family);
    Canvas().TextOut(4, 4, "Hello");
    EXPECT_GT(CountChanged(), 20) << family;
    EXPECT_GT(Canvas().TextWidth("Hello"), 15) << family;
  }
}

// No family has a name of a megabyte: only its first 255 bytes are looked up,
// cut before a character that would not fit whole. (Matching all of a long
// name with characters beyond ASCII takes the font matcher minutes.)
TEST_F(TextTest, OutsizedFamilyNamesAreLookedUpByTheirStart) {
  // Returns a copy of the pixels, since the next call wipes and reuses the bitmap. Bits() is read
  // as 240 * 80 pixels in one block, without gaps between rows.
  const auto drawn = [&](const std::string& family) {
    FBitmap.SetSize(0, 0);
    FBitmap.SetSize(240, 80);
    Canvas().Font().SetName(family);
    Canvas().TextOut(4, 4, "Hello");
    return std::vector<std::uint32_t>(FBitmap.Bits(), FBitmap.Bits() + 240 * 80);
  };
  // Two bytes in UTF-8, so doubling reaches 1 << 20 exactly and the 255th byte falls inside the
  // 128th character. That leaves 127 whole ones, or 254 bytes.
  std::string accents = "\u00E9";
  while (accents.size() < (1u << 20)) accents += accents;
  EXPECT_EQ(drawn(accents), drawn(accents.substr(0, 254)));
  // The name is 11 bytes, and 244 spaces bring it to the limit of 255.
  EXPECT_EQ(drawn("DejaVu Sans" + std::string(1 << 20, ' ')),
            drawn("DejaVu Sans" + std::string(244, ' ')));
}

TEST_F(TextTest, UnderlineAndStrikeOutDrawFullRows) {
  for (const TFontStyle style : {fsUnderline, fsStrikeOut}) {
    FBitmap.SetSize(0, 0);
    FBitmap.SetSize(240, 80);
    Canvas().Font().SetStyle({style});
    Canvas().TextOut(10, 10, "Hi  there");
    const int w = Canvas().TextWidth("Hi  there");
    int fullRows = 0;
    for (int y = 10; y < 10 + Canvas().TextHeight("x"); ++y) {
      int ink = 0;
      for (int x = 10; x < 10 + w; ++x) ink += At(x, y) == ColorToPixel(clBlack);
      // A row counts if it is pure font colour over the full text width, gap included; one missing
      // or antialiased pixel disqualifies it.
      fullRows += ink == w;
    }
    // The gap between the words is inked only by the stroke.
    EXPECT_GE(fullRows, 1) << int(style);
    EXPECT_EQ(At(9, 10 + Canvas().TextHeight("x") / 2), kWhite);
  }
}

TEST_F(TextTest, ClipsAtTheEdgesAndAcceptsAnyCoordinate) {
  Canvas().Brush().SetColor(clYellow);
  Canvas().TextOut(-5, -6, "Hello");  // partly visible
  EXPECT_EQ(Changed().Left, 0);
  EXPECT_EQ(Changed().Top, 0);
  FBitmap.SetSize(0, 0);
  FBitmap.SetSize(240, 80);
  for (const unsigned align : {taLeft | taTop, taRight | taBottom, taCenterText | taBaseline}) {
    Canvas().SetTextAlign(align);
    // Each x lies far off the surface, so even y = 40 must leave it white. At the int limits,
    // offsets for width and height must not wrap round into view.
    for (const int x : {INT_MIN, -1000000, 1000000, INT_MAX})
      for (const int y : {INT_MIN, 40, INT_MAX}) Canvas().TextOut(x, y, "Hello World");
  }
  EXPECT_EQ(CountChanged(), 0);
  // A long text from far left reaches the surface.
  Canvas().ResetTextAlign();
  const std::string text(200, 'W');
  const int wWidth = Canvas().TextWidth("W");
  // Starting 195 letters to the left leaves the last 5 of 200 in view, so the filled cell ends at
  // 5 * wWidth.
  Canvas().TextOut(-wWidth * 195, 5, text);
  EXPECT_EQ(Changed().Left, 0);
  EXPECT_EQ(Changed().Right, 5 * wWidth);
  TBitmap empty;
  empty.Canvas().TextOut(0, 0, "Hello");
}

// A position set with MoveTo has to survive a label drawn before the matching LineTo.
TEST_F(TextTest, DoesNotMoveThePen) {
  Canvas().MoveTo(5, 6);
  Canvas().TextOut(50, 20, "Hello");
  EXPECT_EQ(Canvas().PenPos(), (TPoint{5, 6}));
}

}  // namespace
}  // namespace plotix
