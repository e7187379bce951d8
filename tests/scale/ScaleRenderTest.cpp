// Pictures of scales, checked pixel by pixel. Text is measured from the canvas
// and compared against the same text drawn by itself, never against fixed sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "chart/scale/Scale.h"
#include "platform/Bitmap.h"

using namespace plotix;

namespace {

constexpr TColor kTickColor = clRed;
constexpr TColor kTextColor = clNavy;
constexpr TColor kPaper = clWhite;

TColor Drawn(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }

// Writes the picture as PNG into $PLOTIX_TEST_OUTPUT when the test has failed
// by the time the guard goes, however the test ended.
class SaveOnFailure {
 public:
  explicit SaveOnFailure(const TBitmap& picture) : FPicture(picture) {}
  ~SaveOnFailure() {
    const char* dir = std::getenv("PLOTIX_TEST_OUTPUT");
    if (!::testing::Test::HasFailure() || !dir) return;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    std::filesystem::create_directories(dir);
    const std::string path = std::string(dir) + "/" + name + ".png";
    if (FPicture.SaveToPng(path)) std::cerr << "picture written to " << path << "\n";
  }

 private:
  const TBitmap& FPicture;
};

struct TextSize {
  int w, h;
};

TextSize Measure(const TFont& font, const std::string& text) {
  TBitmap scratch(1, 1);
  scratch.Canvas().Font().Assign(font);
  return {scratch.Canvas().TextWidth(text), scratch.Canvas().TextHeight(text)};
}

// Whether the picture shows `text` with its cell's top-left corner at
// (left, top), exactly as the text drawn alone onto `background` looks.
::testing::AssertionResult ShowsText(TBitmap& picture, int left, int top, const std::string& text,
                                     const TFont& font, TColor background, bool solidBrush) {
  const TextSize size = Measure(font, text);
  TBitmap reference(size.w, size.h);
  TCanvas& r = reference.Canvas();
  r.Brush().SetColor(background);
  r.FillRect({0, 0, size.w, size.h});
  if (!solidBrush) r.Brush().SetStyle(bsClear);
  r.Font().Assign(font);
  r.TextOut(0, 0, text);
  bool inked = false;
  for (int y = 0; y < size.h; ++y)
    for (int x = 0; x < size.w; ++x) {
      const TColor want = r.Pixel(x, y);
      inked |= want != Drawn(background);
      if (picture.Canvas().Pixel(left + x, top + y) != want)
        return ::testing::AssertionFailure()
               << "\"" << text << "\" expected at (" << left << ", " << top << "): pixel ("
               << left + x << ", " << top + y << ") differs";
    }
  if (!inked) return ::testing::AssertionFailure() << "\"" << text << "\" draws no ink";
  return ::testing::AssertionSuccess();
}

struct Label {
  double value;
  std::string text;
};

// Records the labels of every pass, as the scale is about to draw them.
void RecordLabels(TScale& scale, std::vector<Label>& labels) {
  scale.SetOnBeforeTickLabel([&labels](TObject*, TScaleType, double v, std::string& text) {
    labels.push_back({v, text});
  });
}

void UseTestColours(TScale& scale) {
  scale.SetColorScale(kTickColor);
  scale.Font().SetName("DejaVu Sans");
  scale.Font().SetHeight(-12);
  scale.Font().SetColor(kTextColor);
}

bool Horizontal(TScaleType t) { return t == sctXB || t == sctXT; }

// Where a label's cell goes: horizontal labels centred on the tick but kept
// 2 pixels inside the scale, 7 pixels off the base line; vertical ones 8
// pixels off the line and centred by the height of "0".
TPoint LabelCell(const TScale& scale, int base, const Label& label) {
  const TextSize size = Measure(scale.Font(), label.text);
  const int p = scale.ValueToPixel(label.value);
  switch (scale.ScaleType()) {
    case sctXB:
    case sctXT: {
      const int hw = size.w / 2, W = scale.Width();
      const int left = p + hw >= W - 2 ? W - 2 * hw - 2 : p - std::min(hw, p - 2);
      return {left, scale.ScaleType() == sctXT ? base + 7 : base - 7 - size.h};
    }
    case sctYL:
    case sctYR: {
      const int top = p - Measure(scale.Font(), "0").h / 2;
      return {scale.ScaleType() == sctYL ? base + 8 : base - size.w - 8, top};
    }
  }
  return {};
}

// Pixels from (x, y) on, `length` of them in direction (dx, dy), all in colour c.
::testing::AssertionResult RunIs(TBitmap& picture, int x, int y, int dx, int dy, int length,
                                 TColor c) {
  for (int i = 0; i < length; ++i, x += dx, y += dy)
    if (picture.Canvas().Pixel(x, y) != Drawn(c))
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not the colour";
  return ::testing::AssertionSuccess();
}

class ScaleRenderOpaque : public ::testing::TestWithParam<TScaleType> {};

// A scale standing alone: after CreateWnd it paints its own window.
TEST_P(ScaleRenderOpaque, DrawsBaseLineTicksLabelsAndFrameOnItsWindow) {
  const TScaleType type = GetParam();
  TScale scale(nullptr);
  scale.SetScaleType(type);
  UseTestColours(scale);
  if (Horizontal(type))
    scale.SetBounds(0, 0, 400, 90);
  else
    scale.SetBounds(0, 0, 120, 300);
  std::vector<Label> labels;
  RecordLabels(scale, labels);
  scale.CreateWnd();
  scale.SendPaint();
  TBitmap& picture = scale.WindowSurface();
  const SaveOnFailure keep(picture);
  ASSERT_EQ(picture.Width(), scale.Width());

  const int W = scale.Width(), H = scale.Height();
  const int base = type == sctXB ? H - 21 : type == sctXT ? 20 : type == sctYL ? 20 : W - 21;
  // Ticks point away from the base line into the scale, labels beyond them.
  const int out = type == sctXB || type == sctYR ? -1 : 1;
  if (Horizontal(type))
    EXPECT_TRUE(RunIs(picture, 20, base, 1, 0, W - 40, kTickColor)) << "base line";
  else
    EXPECT_TRUE(RunIs(picture, base, 20, 0, 1, H - 40, kTickColor)) << "base line";
  // Short ticks every 5, main ticks every 20; marks at the values as the pass computed them.
  ASSERT_EQ(scale.NumTicks(), 21);
  for (int i = 1; i <= scale.NumTicks(); ++i) {
    const double v = scale.TickValue(i);
    const int p = scale.ValueToPixel(v);
    const int length = std::lround(v) % 20 != 0 ? 4 : Horizontal(type) ? 7 : 6;
    const int dx = Horizontal(type) ? 0 : out, dy = Horizontal(type) ? out : 0;
    const int x = Horizontal(type) ? p : base, y = Horizontal(type) ? base : p;
    EXPECT_TRUE(RunIs(picture, x, y, dx, dy, length, kTickColor)) << "tick at " << v;
    EXPECT_NE(picture.Canvas().Pixel(x + dx * length, y + dy * length), Drawn(kTickColor)) << v;
  }

  ASSERT_EQ(labels.size(), 6u);
  for (const Label& label : labels) {
    const TPoint cell = LabelCell(scale, base, label);
    EXPECT_TRUE(ShowsText(picture, cell.X, cell.Y, label.text, scale.Font(), clBtnFace, true));
  }

  // The lowered frame: grey outer top-left, white outer bottom-right, black
  // inner top-left, silver inner bottom-right; inside it the background.
  EXPECT_EQ(picture.Canvas().Pixel(0, H / 2), Drawn(clGray));
  EXPECT_EQ(picture.Canvas().Pixel(W - 1, H / 2), Drawn(clWhite));
  EXPECT_EQ(picture.Canvas().Pixel(1, H / 2), Drawn(clBlack));
  EXPECT_EQ(picture.Canvas().Pixel(W - 2, H / 2), Drawn(clSilver));
  EXPECT_EQ(picture.Canvas().Pixel(W / 2, 2), Drawn(clBtnFace));
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ScaleRenderOpaque, ::testing::Values(sctXB, sctXT, sctYL, sctYR),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

TEST(ScaleRender, OpaqueScaleWithoutFrameAndBaseLineShowsOnlyBackgroundTicksAndLabels) {
  TScale scale(nullptr);
  UseTestColours(scale);
  scale.SetBounds(0, 0, 400, 90);
  scale.SetFrameStyle(fsNone);
  scale.SetShowBaseLine(false);
  scale.SetShortTicks(false);
  scale.CreateWnd();
  scale.SendPaint();
  TBitmap& picture = scale.WindowSurface();
  const SaveOnFailure keep(picture);
  const int base = 90 - 21;
  EXPECT_EQ(picture.Canvas().Pixel(0, 0), Drawn(clBtnFace));
  EXPECT_EQ(picture.Canvas().Pixel(399, 89), Drawn(clBtnFace));
  EXPECT_EQ(picture.Canvas().Pixel(scale.ValueToPixel(10), base), Drawn(clBtnFace));
  EXPECT_EQ(picture.Canvas().Pixel(scale.ValueToPixel(20), base), Drawn(kTickColor));
}

// A transparent scale on another surface: the offset moves it across its
// axis only, and nothing but ticks, labels and base line is drawn.
TEST(ScaleRender, TransparentScaleOnAnOffsetTarget) {
  TBitmap target(400, 200);
  const SaveOnFailure keep(target);
  target.Canvas().Brush().SetColor(kPaper);
  target.Canvas().FillRect({0, 0, 400, 200});
  TScale scale(nullptr);
  UseTestColours(scale);
  scale.SetScaleType(sctXT);
  scale.SetBounds(0, 0, 400, 100);
  scale.SetTransparent(true);
  scale.SetTargetCanvas(&target.Canvas(), 15, 30);
  std::vector<Label> labels;
  RecordLabels(scale, labels);
  std::vector<TPoint> anchors;
  scale.SetOnScaleTickDrawn([&](TObject*, TCanvas& canvas, TScaleType, double, int x, int y) {
    EXPECT_EQ(&canvas, &target.Canvas());
    anchors.push_back({x, y});
  });
  scale.SetDrawOnTarget(true);
  scale.ForceRedraw();

  const int base = 30 + 20;
  EXPECT_TRUE(RunIs(target, 20, base, 1, 0, 360, kTickColor)) << "base line, not moved along x";
  EXPECT_NE(target.Canvas().Pixel(19, base), Drawn(kTickColor));
  for (double v = 0; v <= 100; v += 20) {
    const int p = scale.ValueToPixel(v);
    EXPECT_TRUE(RunIs(target, p, base, 0, 1, 7, kTickColor)) << "tick hangs down at " << v;
    EXPECT_EQ(std::count(anchors.begin(), anchors.end(), TPoint{p, base}), 2)
        << "short pass and main pass each report the tick at " << v;
  }
  ASSERT_EQ(labels.size(), 6u);
  for (const Label& label : labels) {
    const TPoint cell = LabelCell(scale, base, label);
    EXPECT_TRUE(ShowsText(target, cell.X, cell.Y, label.text, scale.Font(), kPaper, false));
  }
  for (int x = 0; x < 400; ++x) {
    ASSERT_EQ(target.Canvas().Pixel(x, base - 1), Drawn(kPaper)) << "no background at x " << x;
    ASSERT_EQ(target.Canvas().Pixel(x, 20), Drawn(kPaper))
        << "nothing at the unmoved base, x " << x;
  }
}

// A scale without a window gets no later paint: a setting that a handler
// changes during a pass, here after the background is drawn, is drawn by one
// more pass once the first is over. A
// handler that changes something in every pass gets that one pass only.
TEST(ScaleRender, AChangeDuringAPassWithoutAWindowReachesThePicture) {
  TBitmap target(400, 100);
  const SaveOnFailure keep(target);
  TScale scale(nullptr);
  scale.SetBounds(0, 0, 400, 100);
  scale.SetTargetCanvas(&target.Canvas(), 0, 0);
  ASSERT_FALSE(scale.HasWindow());
  int passes = 0;
  scale.SetOnAfterScaleRendered([&](TObject*, TCanvas&) {
    if (++passes == 1) scale.SetColorBackGnd(clRed);
  });
  scale.ForceRedraw();
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(target.Canvas().Pixel(200, 50), Drawn(clRed));

  passes = 0;
  scale.SetOnAfterScaleRendered([&](TObject*, TCanvas&) {
    ++passes;
    scale.SetColorBackGnd(scale.ColorBackGnd() == clRed ? clLime : clRed);
  });
  scale.ForceRedraw();
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(target.Canvas().Pixel(200, 50), Drawn(clLime)) << "the second pass's colour";
}

// A label handler that returns "100" for every tick: the labels at the scale's
// ends are kept 2 pixels inside it.
TEST(ScaleRender, HorizontalLabelsAreKeptInsideTheScale) {
  TScale scale(nullptr);
  UseTestColours(scale);
  scale.SetBounds(0, 0, 400, 60);
  scale.SetMarginLeft(5);
  scale.SetMarginRight(4);
  scale.SetFrameStyle(fsNone);
  scale.SetOnBeforeTickLabel([](TObject*, TScaleType, double, std::string& text) { text = "100"; });
  scale.CreateWnd();
  scale.SendPaint();
  ASSERT_EQ(scale.ValueToPixel(0), 5);
  ASSERT_EQ(scale.ValueToPixel(100), 395);

  const TextSize size = Measure(scale.Font(), "100");
  ASSERT_GE(size.w / 2, 3) << "the text must be wide enough to reach past the edges";
  const int top = 60 - 21 - 7 - size.h;
  TBitmap& picture = scale.WindowSurface();
  const SaveOnFailure keep(picture);
  EXPECT_TRUE(ShowsText(picture, 2, top, "100", scale.Font(), clBtnFace, true)) << "left end";
  const int right = 400 - 2 * (size.w / 2) - 2;
  EXPECT_TRUE(ShowsText(picture, right, top, "100", scale.Font(), clBtnFace, true)) << "right end";
  const int middle = scale.ValueToPixel(40);
  EXPECT_TRUE(ShowsText(picture, middle - size.w / 2, top, "100", scale.Font(), clBtnFace, true))
      << "a replaced text is centred on its tick";
}

TEST(ScaleRender, LabelEmptiedByTheHandlerDrawsNothing) {
  TScale scale(nullptr);
  UseTestColours(scale);
  scale.SetBounds(0, 0, 400, 60);
  scale.SetFrameStyle(fsNone);
  scale.SetOnBeforeTickLabel([](TObject*, TScaleType, double, std::string& text) { text.clear(); });
  scale.CreateWnd();
  scale.SendPaint();
  TBitmap& picture = scale.WindowSurface();
  const SaveOnFailure keep(picture);
  const int lastLabelRow = 60 - 21 - 7;
  for (int y = 0; y < lastLabelRow; ++y)
    for (int x = 0; x < 400; ++x)
      ASSERT_EQ(picture.Canvas().Pixel(x, y), Drawn(clBtnFace)) << "at (" << x << ", " << y << ")";
}

struct CaptionCase {
  const char* name;
  TScaleType type;
  int width, height;
  int marginLeft, marginRight, marginTop, marginBottom;
  TScaleUnitAnchor anchor;
  TAlignment alignment;
  int posX, posY;
  int x, y;  // anchor point
};

class ScaleRenderCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ScaleRenderCaption, SitsAtItsAnchor) {
  const CaptionCase& c = GetParam();
  TBitmap target(c.width, c.height);
  const SaveOnFailure keep(target);
  target.Canvas().Brush().SetColor(kPaper);
  target.Canvas().FillRect({0, 0, c.width, c.height});
  TScale scale(nullptr);
  UseTestColours(scale);
  scale.SetScaleType(c.type);
  scale.SetBounds(0, 0, c.width, c.height);
  scale.SetMarginLeft(c.marginLeft);
  scale.SetMarginRight(c.marginRight);
  scale.SetMarginTop(c.marginTop);
  scale.SetMarginBottom(c.marginBottom);
  scale.SetLabelType(ftNoFigs);
  scale.SetCaption("Volt");
  scale.SetCaptionAnchor(c.anchor);
  scale.SetCaptionAlignment(c.alignment);
  scale.SetCaptionPosX(c.posX);
  scale.SetCaptionPosY(c.posY);
  scale.SetTransparent(true);
  scale.SetTargetCanvas(&target.Canvas(), 0, 0);
  scale.SetDrawOnTarget(true);
  scale.ForceRedraw();

  const int w = Measure(scale.Font(), "Volt").w;
  const int left = c.alignment == taRightJustify ? c.x - w
                   : c.alignment == taCenter     ? c.x - w / 2
                                                 : c.x;
  EXPECT_TRUE(ShowsText(target, left, c.y, "Volt", scale.Font(), kPaper, false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleRenderCaption,
    ::testing::Values(
        // Centred between margins 50 and 20 of a 400 wide scale: 50 + 165.
        CaptionCase{"CentredUnderTheAxis", sctXT, 400, 120, 50, 20, 20, 20, uaSclCenter, taCenter,
                    0, 22, 215, 20 + 22},
        CaptionCase{"TopLeftAboveTheAxis", sctXB, 400, 120, 20, 20, 20, 20, uaSclTopLft,
                    taLeftJustify, 4, 4, 24, 120 - 21 + 4},
        CaptionCase{"BottomEndOfAVerticalAxis", sctYL, 200, 300, 20, 20, 20, 30, uaSclBotRgt,
                    taRightJustify, 100, -30, 100 + 20, -30 + 300 - 30},
        CaptionCase{"CentreOfAVerticalAxis", sctYR, 200, 300, 20, 20, 20, 30, uaSclCenter,
                    taLeftJustify, -150, 0, -150 + 179, 20 + 125}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
  const char* name;
  TScaleType type;
  bool logarithmic;
  bool labelFirst;  // label event before the tick event of a main tick
};

class ScaleRenderEventOrder : public ::testing::TestWithParam<OrderCase> {};

// Per main tick: the mark is drawn first, then label and tick event in the
// order of the scale's orientation and routine.
TEST_P(ScaleRenderEventOrder, FollowsTheOrderOfItsRoutine) {
  const OrderCase& c = GetParam();
  TBitmap target(300, 300);
  const SaveOnFailure keep(target);
  TScale scale(nullptr);
  UseTestColours(scale);
  scale.SetScaleType(c.type);
  scale.SetBounds(0, 0, 300, 300);
  scale.SetShortTicks(false);
  if (c.logarithmic) {
    scale.SetRangeLow(1);
    scale.SetRangeHigh(1000);
    scale.SetLogarithmic(true);
  }
  scale.SetTransparent(true);
  scale.SetTargetCanvas(&target.Canvas(), 0, 0);
  const int base = c.type == sctXB || c.type == sctYR ? 300 - 21 : 20;
  const bool horizontal = Horizontal(c.type);
  // The pixel one step along the mark from its anchor.
  const int out = c.type == sctXB || c.type == sctYR ? -1 : 1;
  auto markDrawn = [&](double v) {
    const int p = scale.ValueToPixel(v);
    return horizontal ? target.Canvas().Pixel(p, base + out) == Drawn(kTickColor)
                      : target.Canvas().Pixel(base + out, p) == Drawn(kTickColor);
  };

  std::vector<std::string> events;
  scale.SetOnBeforeScaleRendered([&](TObject*, TCanvas&) { events.push_back("before"); });
  scale.SetOnAfterScaleRendered([&](TObject*, TCanvas&) { events.push_back("after"); });
  scale.SetOnBeforeTickLabel([&](TObject* sender, TScaleType type, double v, std::string&) {
    EXPECT_EQ(sender, &scale);
    EXPECT_EQ(type, c.type);
    EXPECT_TRUE(markDrawn(v)) << "mark before label at " << v;
    events.push_back("label " + std::to_string(v));
  });
  scale.SetOnScaleTickDrawn([&](TObject*, TCanvas&, TScaleType type, double v, int x, int y) {
    EXPECT_EQ(type, c.type);
    EXPECT_TRUE(markDrawn(v)) << "mark before tick event at " << v;
    const int p = scale.ValueToPixel(v);
    const TPoint anchor = horizontal ? TPoint{p, base} : TPoint{base, p};
    EXPECT_EQ(anchor, (TPoint{x, y}));
    events.push_back("tick " + std::to_string(v));
  });
  scale.SetDrawOnTarget(true);
  scale.ForceRedraw();

  std::vector<std::string> expected{"before"};
  const std::vector<double> mains = c.logarithmic ? std::vector<double>{1, 10, 100, 1000}
                                                  : std::vector<double>{0, 20, 40, 60, 80, 100};
  for (double v : mains) {
    const std::string label = "label " + std::to_string(v), tick = "tick " + std::to_string(v);
    expected.push_back(c.labelFirst ? label : tick);
    expected.push_back(c.labelFirst ? tick : label);
  }
  expected.push_back("after");
  EXPECT_EQ(events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleRenderEventOrder,
    ::testing::Values(OrderCase{"LinearBottom", sctXB, false, true},
                      OrderCase{"LinearTop", sctXT, false, true},
                      OrderCase{"LinearLeft", sctYL, false, false},
                      OrderCase{"LinearRight", sctYR, false, false},
                      OrderCase{"LogarithmicBottom", sctXB, true, false},
                      OrderCase{"LogarithmicLeft", sctYL, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Time and date/time scales ----

// A transparent scale of `type` drawing onto a white target of its own size.
struct DateTimeScene {
  TBitmap target;
  TScale scale{nullptr};
  std::vector<Label> labels;

  DateTimeScene(TScaleType type, int w, int h, double low, double high, int minTicks)
      : target(w, h) {
    target.Canvas().Brush().SetColor(kPaper);
    target.Canvas().FillRect({0, 0, w, h});
    UseTestColours(scale);
    scale.SetScaleType(type);
    scale.SetBounds(0, 0, w, h);
    scale.SetLabelType(ftDateTime);
    scale.SetRangeLow(low);
    scale.SetRangeHigh(high);
    scale.SetMinTicks(minTicks);
    scale.SetTransparent(true);
    scale.SetTargetCanvas(&target.Canvas(), 0, 0);
    RecordLabels(scale, labels);
  }
  void Paint() {
    scale.SetDrawOnTarget(true);
    scale.ForceRedraw();
  }
  int Base() const {
    switch (scale.ScaleType()) {
      case sctXB: return scale.Height() - scale.MarginBottom() - 1;
      case sctXT: return scale.MarginTop();
      case sctYL: return scale.MarginLeft();
      case sctYR: return scale.Width() - scale.MarginRight() - 1;
    }
    return 0;
  }
};

class DateTimeRender : public ::testing::TestWithParam<TScaleType> {};

// Clock labels sit like numeric ones but are centred vertically by their own
// height; the date line lies one line beyond its clock label.
TEST_P(DateTimeRender, ClockLabelsAndTheirDateLine) {
  const TScaleType type = GetParam();
  DateTimeScene scene(type, 400, 400, 0, 0.2, 6);
  const SaveOnFailure keep(scene.target);
  scene.Paint();
  ASSERT_GE(scene.labels.size(), 2u);
  const Label clock = scene.labels[0], date = scene.labels[1];
  ASSERT_EQ(clock.text, "00:00");
  ASSERT_EQ(date.text, "30-Dec-1899");
  const int base = scene.Base();
  const TScale& scale = scene.scale;
  const TextSize c = Measure(scale.Font(), clock.text), d = Measure(scale.Font(), date.text);
  const int p = scale.ValueToPixel(0);
  TPoint clockCell, dateCell;
  if (Horizontal(type)) {
    clockCell = LabelCell(scale, base, clock);
    const int shifted = type == sctXT ? base + d.h : base - d.h;
    dateCell = LabelCell(scale, shifted, date);
  } else {
    clockCell = {type == sctYL ? base + 8 : base - c.w - 8, p - c.h / 2};
    dateCell = {type == sctYL ? base + 8 : base - d.w - 8, p - 3 * (d.h / 2)};
  }
  EXPECT_TRUE(ShowsText(scene.target, clockCell.X, clockCell.Y, clock.text, scale.Font(), kPaper,
                        false));
  EXPECT_TRUE(
      ShowsText(scene.target, dateCell.X, dateCell.Y, date.text, scale.Font(), kPaper, false));
}

// The message takes the place of the ticks: one line under a horizontal base
// line, four stacked lines beside a vertical one around the range's centre.
TEST_P(DateTimeRender, MessageInPlaceOfTicks) {
  const TScaleType type = GetParam();
  // Horizontally two seconds are too fine; vertically half a centisecond.
  const double high = Horizontal(type) ? 2.0 / 86400 : 0.5 / 8640000;
  DateTimeScene scene(type, 400, 400, 0, high, 6);
  const SaveOnFailure keep(scene.target);
  int ticks = 0;
  scene.scale.SetOnScaleTickDrawn(
      [&](TObject*, TCanvas&, TScaleType, double, int, int) { ++ticks; });
  scene.Paint();
  const TScale& scale = scene.scale;
  const int base = scene.Base();
  const int p = scale.ValueToPixel(high / 2);
  if (Horizontal(type)) {
    const std::string text = "DateTime range is below 1 second";
    const TextSize size = Measure(scale.Font(), text);
    EXPECT_TRUE(ShowsText(scene.target, p - size.w / 2, base + 7, text, scale.Font(), kPaper,
                          false));
  } else {
    const int h = Measure(scale.Font(), "T").h;
    int top = p - h;
    for (const char* line : {"DateTime", "range is", "below 1", "second"}) {
      const int w = Measure(scale.Font(), line).w;
      const int left = type == sctYR ? base - w - 2 : base + 2;
      EXPECT_TRUE(ShowsText(scene.target, left, top, line, scale.Font(), kPaper, false)) << line;
      top += h;
    }
  }
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(scene.labels.empty()) << "a message raises no label event";
}

INSTANTIATE_TEST_SUITE_P(AllTypes, DateTimeRender, ::testing::Values(sctXB, sctXT, sctYL, sctYR),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

// Range ends that are no numbers leave no pixel for the message's centre: it
// stands in the middle of the scale.
TEST(ScaleRender, InvalidDateTimeRangeWithoutACentre) {
  DateTimeScene scene(sctXT, 400, 100, std::numeric_limits<double>::quiet_NaN(), 1, 3);
  const SaveOnFailure keep(scene.target);
  scene.Paint();
  const std::string text = "invalid DateTime scale";
  const TextSize size = Measure(scene.scale.Font(), text);
  EXPECT_TRUE(ShowsText(scene.target, 20 + 180 - size.w / 2, 20 + 7, text, scene.scale.Font(),
                        kPaper, false));
}

// ftTime labels seconds as clock readings, and hands ranges of days to the
// numeric routine.
TEST(ScaleRender, TimeScaleLabelsOrDeclines) {
  TScale scale(nullptr);
  scale.SetLabelType(ftTime);
  scale.SetRangeHigh(3600);
  std::vector<Label> labels;
  RecordLabels(scale, labels);
  TBitmap target(400, 400);
  scale.SetTargetCanvas(&target.Canvas(), 0, 0);
  scale.SetDrawOnTarget(true);
  scale.ForceRedraw();
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[3].text, " 01:00:00");
  labels.clear();
  scale.SetRangeHigh(864000);
  scale.ForceRedraw();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back().text, "800000.0000");
}

// The window's time axis, as the chart places it under its chart area. The
// picture is always written, to be looked at.
TEST(ScaleRender, WindowTimeAxisPicture) {
  DateTimeScene scene(sctXT, 895, 60, 0, 0.2, 6);
  const SaveOnFailure keep(scene.target);
  scene.scale.SetDecPlaces(4);
  scene.scale.SetMarginLeft(100);
  scene.scale.SetMarginRight(20);
  scene.scale.SetMarginTop(2);
  scene.Paint();
  std::vector<std::string> texts;
  for (const Label& l : scene.labels) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"00:00", "30-Dec-1899", "00:30", "01:00", "01:30",
                                             "02:00", "02:30", "03:00", "03:30", "04:00",
                                             "04:30"}));
  const TScale& scale = scene.scale;
  const TPoint last = LabelCell(scale, 2, scene.labels.back());
  EXPECT_TRUE(ShowsText(scene.target, last.X, last.Y, "04:30", scale.Font(), kPaper, false));
  EXPECT_EQ(scene.target.Canvas().Pixel(scale.ValueToPixel(0.2 * 4.5 / 4.8), 2 + 6),
            Drawn(kTickColor));

  if (const char* dir = std::getenv("PLOTIX_TEST_OUTPUT")) {
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(scene.target.SaveToPng(std::string(dir) + "/window_time_axis.png"));
  }
}

}  // namespace
