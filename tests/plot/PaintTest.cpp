// The paint pipeline: control bitmap, chart window, background image, the
// grid and the cross-hair overlay, read from the painted bitmaps.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <vector>

#include "PaintHelpers.h"
#include "WindowChart.h"

using namespace plotix;

namespace {

TEST(Paint, WindowChartPicture) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  chart.SendPaint();
  TBitmap& screen = chart.WindowSurface();
  ASSERT_EQ(screen.Width(), 895);
  ASSERT_EQ(screen.Height(), 462);
  const std::string png = OutputPath("window_chart.png");
  EXPECT_TRUE(screen.SaveToPng(png)) << png;
  TCanvas& c = screen.Canvas();

  EXPECT_EQ(c.Pixel(5, 5), clMoneyGreen);
  EXPECT_EQ(c.Pixel(890, 457), clMoneyGreen);
  // Frame on the chart area's border pixels, 100..875 by 20..422.
  EXPECT_EQ(chart.ChartRight(), 875);
  EXPECT_EQ(chart.ChartBottom(), 422);
  for (const auto [x, y] : {std::pair{100, 200}, {875, 200}, {500, 20}, {500, 422}})
    EXPECT_EQ(c.Pixel(x, y), clBlack) << x << "," << y;
  EXPECT_EQ(c.Pixel(101, 21), clWhite);

  // Sky-blue lines at 1..9 (0 lies under the frame, 10 is the upper end).
  for (int v = 1; v <= 9; ++v) {
    int px, py;
    chart.LayerToPixel(1, 0.5, v, px, py);
    EXPECT_EQ(c.Pixel(500, py), clSkyBlue) << v;
    EXPECT_EQ(c.Pixel(500, py + 2), clWhite) << v;
  }
  // Value axes: layer 1 black right beside the chart, layer 2 maroon 50 pixels out.
  EXPECT_GT(CountPixels(screen, clBlack, 60, 20, 100, 423), 50);
  EXPECT_GT(CountPixels(screen, clMaroon, 0, 20, 60, 423), 50);
  EXPECT_EQ(CountPixels(screen, clMaroon, 60, 0, 895, 462), 0);
  // Time axis below the chart area.
  EXPECT_GT(CountPixels(screen, clBlack, 100, 423, 876, 462), 50);
}

// ---- Control bitmap ----

TEST(Paint, CaptionAtItsAnchor) {
  TPaintPlotix chart;
  chart.Start();
  chart.SetCaption("Caption");
  TBitmap expected(280, 200);
  TCanvas& e = expected.Canvas();
  e.Brush().SetColor(chart.WindColor());
  e.FillRect({0, 0, 280, 200});
  e.Font() = chart.Font();
  e.Brush().SetStyle(bsClear);
  const int w = e.TextWidth("Caption");
  e.TextOut(280 - 20 - w, 20 - 16, "Caption");
  for (int y = 0; y < 18; ++y)
    for (int x = 150; x < 280; ++x)
      ASSERT_EQ(chart.ControlBitmap().Canvas().Pixel(x, y), e.Pixel(x, y)) << x << "," << y;
}

TEST(Paint, Shadow) {
  struct Case {
    int width;
    TShadowStyle style;
    TColor right;  // colour of the control's right column halfway down
  };
  for (const Case& c : {Case{0, ssFlying, clYellow}, Case{4, ssFlying, clBlue},
                        Case{4, ssBox, clBlack}}) {
    SCOPED_TRACE(c.width * 10 + c.style);
    TPaintPlotix chart;
    chart.SetWindColor(clYellow);
    chart.SetShadowColor(clBlue);
    chart.SetShadowBakColor(clRed);
    chart.SetShadowStyle(c.style);
    chart.SetShadowWidth(c.width);
    chart.Start();
    TCanvas& s = chart.ControlBitmap().Canvas();
    EXPECT_EQ(s.Pixel(279, 100), c.right);
    EXPECT_EQ(s.Pixel(277, 100), c.width ? clBlue : clYellow);
    EXPECT_EQ(s.Pixel(0, 0), c.width ? clBlack : clYellow);
    EXPECT_EQ(s.Pixel(279, 0), c.width ? clRed : clYellow);
    EXPECT_EQ(s.Pixel(0, 199), c.width ? clRed : clYellow);
  }
}

// ---- Chart window ----

// The pipeline sets only what its steps name: the chart window gives pen and
// brush the area colour even without an area, and the control bitmap keeps a
// pen width that a handler set, as the chart area does.
TEST(Paint, PenAndBrushAsThePipelineLeavesThem) {
  TPaintPlotix chart;
  chart.Start();
  chart.BackGroundImg()->SetAreaColor(clTeal);
  ASSERT_EQ(chart.BackGroundImg()->AreaMode(), bamNone);
  TColor pen = clBlack, brush = clBlack;
  chart.SetOnBeforeRenderData([&](TObject*, TCanvas& canvas, int, int) {
    pen = canvas.Pen().Color();
    brush = canvas.Brush().Color();
  });
  chart.SetOnScalesRendered([](TObject*, TCanvas& canvas, int, int) { canvas.Pen().SetWidth(3); });
  chart.Paint();
  EXPECT_EQ(pen, clTeal);
  EXPECT_EQ(brush, clTeal);
  EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clTeal), 0) << "no area is drawn";
  chart.SetOnScalesRendered(nullptr);
  chart.Paint();
  EXPECT_EQ(chart.ControlBitmap().Canvas().Pen().Width(), 3);
}

TEST(Paint, BackgroundAreaInLayerOne) {
  TPaintPlotix chart;
  chart.Start();
  TBakGndImg& image = *chart.BackGroundImg();
  image.SetAreaLeft(0.25);
  image.SetAreaBottom(0.25);
  image.SetAreaRight(0.75);
  image.SetAreaTop(0.75);
  image.SetAreaColor(clAqua);
  image.SetAreaMode(bamRect);
  TBitmap& area = chart.ChartAreaBitmap();
  EXPECT_EQ(CountPixels(area, clAqua), (158 - 52) * (105 - 35));
  EXPECT_EQ(CountPixels(area, clAqua, 52, 35, 158, 105), (158 - 52) * (105 - 35));

  // A bound a billion units out is limited, and the stripe reaches the edge.
  image.SetAreaRight(1e9);
  image.SetAreaMode(bamVStripe);
  EXPECT_EQ(area.Canvas().Pixel(209, 100), clAqua);
  EXPECT_EQ(area.Canvas().Pixel(52, 100), clAqua);
  EXPECT_EQ(area.Canvas().Pixel(51, 100), clWhite);
}

class BackgroundImage : public ::testing::Test {
 protected:
  // A 100 x 100 picture, green with a red pixel at (1, 1).
  void SetUp() override {
    TBitmap picture(100, 100);
    picture.Canvas().Brush().SetColor(clGreen);
    picture.Canvas().FillRect({0, 0, 100, 100});
    picture.Canvas().SetPixel(1, 1, clRed);
    ASSERT_TRUE(picture.SaveToPng(Path));
    chart.Start();
    chart.BackGroundImg()->SetIncludePath(true);
  }

  // One file per test, as tests may run in parallel.
  const std::string Path = OutputPath(
      std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
  TPaintPlotix chart;
};

TEST_F(BackgroundImage, FillModes) {
  TCanvas& area = chart.ChartAreaBitmap().Canvas();  // 211 x 141
  chart.BackGroundImg()->SetFillMode(bfTile);
  chart.BackGroundImg()->SetName(Path);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(area.Pixel(1 + 100 * i, 1 + 100 * j), clRed);
  EXPECT_EQ(area.Pixel(205, 135), clGreen);

  chart.BackGroundImg()->SetFillMode(bfSimple);
  EXPECT_EQ(area.Pixel(1, 1), clRed);
  EXPECT_EQ(area.Pixel(50, 50), clGreen);
  EXPECT_EQ(area.Pixel(150, 120), clWhite);

  chart.BackGroundImg()->SetFillMode(bfStretch);
  EXPECT_EQ(CountPixels(chart.ChartAreaBitmap(), clWhite), 0);
  EXPECT_EQ(chart.BackGroundImg()->Name(), Path);
}

TEST_F(BackgroundImage, UnreadablePictureIsDropped) {
  for (const std::string name : {Path + ".missing", std::string(PLOTIX_TEST_DATA)}) {
    chart.BackGroundImg()->SetName(name);
    EXPECT_EQ(chart.BackGroundImg()->Name(), "");
    EXPECT_EQ(chart.ChartAreaBitmap().Canvas().Pixel(100, 70), clWhite);
  }
}

// The picture is decoded once and kept while its file keeps its size and
// modification time: new bytes behind an unchanged stamp are not read, a new
// stamp is, and a vanished file drops the name as before.
TEST_F(BackgroundImage, KeptWhileItsFileIsUnchanged) {
  namespace fs = std::filesystem;
  // A BMP of 3 x 2, red at the top left; a BMP keeps its size whatever its pixels.
  const std::string bmp = Path + ".bmp";
  fs::copy_file(std::string(PLOTIX_TEST_DATA) + "/pixels_3x2.bmp", bmp,
                fs::copy_options::overwrite_existing);
  TCanvas& area = chart.ChartAreaBitmap().Canvas();  // the picture stretched over it
  chart.BackGroundImg()->SetName(bmp);
  ASSERT_EQ(area.Pixel(10, 10), clRed);
  const fs::file_time_type stamp = fs::last_write_time(bmp);

  {
    // The top row follows the bottom one, 12 bytes each after a 54-byte header.
    std::fstream file(bmp, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(54 + 12);
    file.write("\xFF\x00\x00", 3);  // blue, stored as BGR
  }
  fs::last_write_time(bmp, stamp);
  chart.Paint();
  EXPECT_EQ(area.Pixel(10, 10), clRed) << "the kept picture";

  fs::last_write_time(bmp, stamp + std::chrono::seconds(1));
  chart.Paint();
  EXPECT_EQ(area.Pixel(10, 10), clBlue) << "read again";

  fs::remove(bmp);
  chart.Paint();
  EXPECT_EQ(chart.BackGroundImg()->Name(), "");
}

// A picture above TBitmap::MaxPixels (5793 x 5793, a 1-bit PNG of 4 KB) is
// refused by its header, before anything is decoded, and its name dropped.
TEST_F(BackgroundImage, PictureLargerThanAnyChartIsRefused) {
  chart.BackGroundImg()->SetName(std::string(PLOTIX_TEST_DATA) + "/png_above_size_limit.png");
  EXPECT_EQ(chart.BackGroundImg()->Name(), "");
  EXPECT_EQ(chart.ChartAreaBitmap().Canvas().Pixel(100, 70), clWhite);
}

TEST(BakGndImg, NameKeepsOnlyTheFileNameWithoutIncludePath) {
  TBakGndImg image;
  for (const auto& [name, kept] : std::vector<std::pair<std::string, std::string>>{
           {"/etc/pictures/sky.bmp", "sky.bmp"},
           {"..\\..\\sky.bmp", "sky.bmp"},
           {"C:sky.bmp", "sky.bmp"},
           {"sky.bmp", "sky.bmp"}}) {
    image.SetName(name);
    EXPECT_EQ(image.Name(), kept) << name;
  }
  image.SetIncludePath(true);
  EXPECT_EQ(image.Name(), "sky.bmp");
  image.SetName("/a/b.png");
  image.SetIncludePath(false);
  EXPECT_EQ(image.Name(), "b.png");
}

// ---- Grid ----

// The columns (vertical grid) of one row of the chart area, read before the
// frame covers its border.
std::set<int> GridColumns(TPaintPlotix& chart) {
  std::set<int> columns;
  chart.SetOnDataRendered([&](TObject*, TCanvas& canvas, int, int) {
    columns.clear();
    const int y = canvas.Target().Height() / 2;
    for (int x = 0; x < canvas.Target().Width(); ++x)
      if (canvas.Pixel(x, y) == clRed) columns.insert(x);
  });
  chart.Paint();
  chart.SetOnDataRendered(nullptr);
  return columns;
}

TEST(Grid, PositionsOfTheStepRules) {
  struct Case {
    double low, high;
    bool log;
    double g;
    std::vector<double> expected;
  };
  const std::vector<Case> cases = {
      {0, 10, false, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 0, false, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3.5, 6, false, -1, {3, 4, 5}},
      {1, 1000, true, -1, {1, 10, 100}},
      {1, 100, true, -2, {2, 5, 10, 20, 50}},
      {1, 100, true, -3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {3, 300, true, -2, {5, 10, 20, 50, 100, 200}},
      {2.4, 30, true, -2, {2, 5, 10, 20}},
      {2.6, 30, true, -2, {5, 10, 20}},
      {2.5, 30, true, -0.5, {2.5, 3, 4, 5, 6, 7, 8, 9, 10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " log " << c.log << " G " << c.g);
    TPaintPlotix chart;
    chart.SetBounds(0, 0, 1000, 200);
    chart.Start();
    chart.Scale1X()->SetRangeHigh(c.high);
    chart.Scale1X()->SetRangeLow(c.low);
    chart.Scale1X()->SetLogarithmic(c.log);
    ASSERT_EQ(chart.Scale1X()->RangeLow(), c.low);
    ASSERT_EQ(chart.Scale1X()->RangeHigh(), c.high);
    chart.SetGridColor(clRed);
    chart.SetGridDx(c.g);
    chart.SetGridStyle(gsVertLines);
    std::set<int> expected;
    for (double v : c.expected) {
      int px, py;
      chart.LayerToPixel(1, v, 0.5, px, py);
      if (px >= chart.ChartLeft() && px <= chart.ChartRight()) expected.insert(px - chart.MarginLeft());
    }
    EXPECT_EQ(GridColumns(chart), expected);
  }
}

// A reversed range lists its ticks from the top down; the grid takes the
// same values as on the ascending range.
TEST(Grid, TicksOfTheScaleWithoutTheUpperEndInEitherDirection) {
  for (const auto [low, high] : {std::pair{0.0, 10.0}, {10.0, 0.0}, {10.3, 0.0}}) {
    SCOPED_TRACE(testing::Message() << low << ".." << high);
    TPaintPlotix chart;
    chart.SetBounds(0, 0, 1000, 200);
    chart.Start();
    chart.Scale1X()->SetRangeHigh(high);
    chart.Scale1X()->SetRangeLow(low);
    chart.SetGridColor(clRed);
    chart.SetGridStyle(gsVertLines);
    std::set<int> expected;
    const TScale& scale = *chart.XScale(1);
    ASSERT_GT(scale.NumTicks(), 2);
    for (int i = 1; i <= scale.NumTicks(); ++i) {
      int px, py;
      chart.LayerToPixel(1, scale.TickValue(i), 0.5, px, py);
      if (scale.TickValue(i) < std::max(low, high)) expected.insert(px - chart.MarginLeft());
    }
    EXPECT_EQ(GridColumns(chart), expected);
  }
}

// Steps too small to move a position, or not a number, and an empty other
// axis: each style ends, drawing at most its thousand lines or points.
TEST(Grid, StepsThatCannotAdvanceEnd) {
  struct Case {
    double xLow, xHigh, dx, dy;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{0, 1, 1e-300, nan}, {0, 1, 1e-9, nan},   {1e20, 1e20 + 1e6, 1, 1},
                        {0, 1, 1e-300, 1},   {0, 1, nan, 1e-300}, {1e20, 1e20 + 1e6, 1, nan}};
  for (const Case& c : cases)
    for (const GridStyleType style : {gsPoints, gsLines, gsDotLines}) {
      SCOPED_TRACE(testing::Message() << c.xLow << ".." << c.xHigh << " dx " << c.dx << " dy "
                                      << c.dy << " " << EnumName(style));
      TPaintPlotix chart;
      chart.Start();
      chart.Scale1X()->SetRangeHigh(c.xHigh);
      chart.Scale1X()->SetRangeLow(c.xLow);
      chart.SetGridColor(clRed);
      chart.SetGridDx(c.dx);
      chart.SetGridDy(c.dy);
      chart.SetGridStyle(style);
      if (style == gsPoints) EXPECT_LE(CountPixels(chart.ChartAreaBitmap(), clRed), 1000);
    }
}

TEST(Grid, AtMostAThousandLinesOrPoints) {
  TPaintPlotix chart;
  chart.SetBounds(0, 0, 2200, 200);
  chart.Start();
  chart.SetGridColor(clRed);
  chart.SetGridDx(0.0005);
  chart.SetGridStyle(gsVertLines);
  EXPECT_EQ(GridColumns(chart).size(), 1000u);

  chart.Scale1X()->SetRangeHigh(50);
  chart.Scale1Y()->SetRangeHigh(50);
  chart.SetGridDx(1);
  chart.SetGridDy(1);
  int points = 0;
  std::set<int> columns;
  chart.SetOnDataRendered([&](TObject*, TCanvas& canvas, int, int) {
    for (int y = 0; y < canvas.Target().Height(); ++y)
      for (int x = 0; x < canvas.Target().Width(); ++x)
        if (canvas.Pixel(x, y) == clRed) {
          ++points;
          columns.insert(x);
        }
  });
  chart.SetGridStyle(gsPoints);
  EXPECT_EQ(points, 1000);
  EXPECT_EQ(columns.size(), 20u);
}

// ---- Cross-hairs ----

TEST(CrossHair, LinesStayInsideTheChartArea) {
  // LineWid 3: a horizontal line one pixel below the top is left out; two
  // pixels below it, it is drawn and leaves the frame above it alone.
  for (const int dy : {1, 2}) {
    SCOPED_TRACE(dy);
    TPaintPlotix chart;
    chart.Start();
    double x, y;
    chart.PixelToLayer(1, 150, chart.ChartTop() + dy, x, y);
    TCrossHair& hair = *chart.CrossHair1();
    hair.SetPosX(x);
    hair.SetPosY(y);
    hair.SetColor(clRed);
    hair.SetLineWid(3);
    hair.SetMode(chHoriz);
    const int row = chart.ChartTop() + dy;
    TBitmap& screen = chart.WindowSurface();
    if (dy == 1) {
      EXPECT_EQ(CountPixels(screen, clRed), 0);
    } else {
      EXPECT_EQ(screen.Canvas().Pixel(chart.ChartLeft() + 2, row), clRed);
      EXPECT_EQ(screen.Canvas().Pixel(chart.ChartRight() - 2, row), clRed);
      EXPECT_EQ(screen.Canvas().Pixel(150, chart.ChartTop()), clBlack);
    }
  }
}

TEST(CrossHair, OutsideTheChartOnlyTheBoxIsDrawn) {
  for (const TCrossHMode mode : {chBoth, chBox}) {
    SCOPED_TRACE(mode);
    TPaintPlotix chart;
    chart.Start();
    TCrossHair& hair = *chart.CrossHair2();
    hair.SetLayer(1);
    hair.SetPosX(-0.1);  // in the bottom-left corner of the margins
    hair.SetPosY(-0.1);
    hair.SetColor(clRed);
    hair.SetMode(mode);
    EXPECT_EQ(CountPixels(chart.WindowSurface(), clRed) > 0, mode == chBox);
    if (mode == chBox) {
      int px, py;
      chart.LayerToPixel(1, -0.1, -0.1, px, py);
      EXPECT_EQ(chart.WindowSurface().Canvas().Pixel(px - 1, py - 1), clWhite);  // box filling
      EXPECT_EQ(chart.WindowSurface().Canvas().Pixel(px - 9, py), clRed);
    }
  }
}

TEST(CrossHair, OverlayKeepsThePenAndShowsTheFrame) {
  TPaintPlotix chart;
  chart.Start();
  TPen& pen = chart.ControlBitmap().Canvas().Pen();
  const TColor color = pen.Color();
  const int width = pen.Width();
  chart.CrossHair1()->SetColor(clTeal);
  chart.CrossHair1()->SetLineWid(2);
  chart.CrossHair1()->SetPosX(0.5);
  chart.CrossHair1()->SetPosY(0.5);
  chart.CrossHair1()->SetMode(chVert);
  EXPECT_EQ(pen.Color(), color);
  EXPECT_EQ(pen.Width(), width);
  EXPECT_GT(CountPixels(chart.ControlBitmap(), clTeal), 2 * 130);
  TBitmap& screen = chart.WindowSurface();
  TBitmap& picture = chart.ControlBitmap();
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 280; x += 3) ASSERT_EQ(screen.Canvas().Pixel(x, y), picture.Canvas().Pixel(x, y));
}

TEST(CrossHair, FollowsItsOwnLayer) {
  TPaintPlotix chart;
  chart.Start();
  chart.Scale2Y()->SetRangeHigh(100);
  TCrossHair& hair = *chart.CrossHair2();
  hair.SetPosY(50);
  hair.SetColor(clRed);
  hair.SetMode(chHoriz);
  int px, py;
  chart.LayerToPixel(2, 0, 50, px, py);
  EXPECT_EQ(chart.WindowSurface().Canvas().Pixel(150, py), clRed);
  chart.Scale2Y()->SetRangeHigh(200);
  chart.LayerToPixel(2, 0, 50, px, py);
  EXPECT_EQ(chart.WindowSurface().Canvas().Pixel(150, py), clRed);
  EXPECT_EQ(CountPixels(chart.WindowSurface(), clRed, 150, 0, 151, 200), 1);
}

}  // namespace
