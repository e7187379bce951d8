// The chart on a screen the desktop scales 2x: CTest runs this program with
// QT_SCALE_FACTOR=2 on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>

#include "chart/plotix.h"
#include "platform/qt/ControlWidget.h"

using namespace plotix;

namespace {

std::unique_ptr<TPlotix> MakeChart() {
  auto chart = std::make_unique<TPlotix>(nullptr);
  chart->SetBounds(0, 0, 320, 200);
  chart->SetGridStyle(gsHorizDotLines);
  chart->SetLayerRanges(1, 0.0, -1.0, 10.0, 1.0);
  TDataSeries& wave = chart->AddSeries(1);
  wave.SetName("sin x");
  for (int i = 0; i <= 500; ++i) wave.Append(i / 50.0, std::sin(i / 50.0));
  chart->SetShowLegend(true);
  chart->AddText(1, 5.0, 0.5, "Zeit", 9);
  return chart;
}

// The chart painted headless at a pixel ratio.
QImage Headless(int ratio) {
  std::unique_ptr<TPlotix> chart = MakeChart();
  chart->SetPixelRatio(ratio);
  chart->CreateWnd();
  chart->SendPaint();
  const TBitmap& surface = chart->WindowSurface();
  return QImage(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
                surface.Width() * 4, QImage::Format_RGB32)
      .copy();
}

TEST(ScaledScreen, TheWidgetShowsTheChartDrawnAtTheScreensPixels) {
  QWidget window;
  ASSERT_EQ(window.devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
  auto owned = MakeChart();
  TPlotix& chart = *owned;
  auto* widget = new TControlWidget(std::move(owned), &window);
  window.resize(320, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  EXPECT_EQ(chart.PixelRatio(), 2);
  EXPECT_EQ(widget->size(), QSize(320, 200)) << "sizes stay in widget pixels";
  const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage sharp = Headless(2);
  ASSERT_EQ(shown.size(), QSize(640, 400));
  ASSERT_EQ(sharp.size(), shown.size());
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != sharp.pixel(x, y);
  EXPECT_EQ(differing, 0) << "the screen shows the surface pixel for pixel";

  // The picture of ratio 1 blown up, but for the finer detail of the text
  // and the curve: every measure of the chart doubled.
  const QImage blownUp = Headless(1).scaled(640, 400);
  int finer = 0;
  for (int y = 0; y < sharp.height(); ++y)
    for (int x = 0; x < sharp.width(); ++x) finer += blownUp.pixel(x, y) != sharp.pixel(x, y);
  EXPECT_GT(finer, 0);
  EXPECT_LT(finer, sharp.width() * sharp.height() / 25) << "more than detail differs";
}

}  // namespace
