// The chart's paint beside the obvious alternatives, in one run. Compare the
// pairs by their ratio:
//   FullPaint/window : Fill/surface        a whole paint of the window's chart
//   PanStep/window : Fill/surface          a pan move of layers 1 and 2, with its paint
//   LineTo/plotix : Polyline/qpainter      1,000,000 random-walk vertices
//   Append/plotix : Append/vector          1,000,000 appended items

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <memory>
#include <random>
#include <vector>

#include "chart/plot/Plotix.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "tests/plot/WindowChart.h"

using namespace plotix;

namespace {

constexpr int kWidth = 895, kHeight = 462;
constexpr int kItems = 1000000;
constexpr int kRun = 200;

// A chart whose display-list pass can be run on its own.
class TBenchPlotix : public TPlotix {
 public:
  using TPlotix::TPlotix;
  using TPlotix::DrawDisplayList;
};

void FullPaint_window(benchmark::State& state) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  for (auto _ : state) {
    chart.SendPaint();
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
}

// The window's chart panned as the window pans it: each move re-pans layers
// 1 and 2 from the start of the drag and paints once.
void PanStep_window(benchmark::State& state) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  chart.SetMouseAction(maPan);
  chart.SetMouseAffectsLayer(2, true);
  chart.SendMouseDown(mbLeft, {ssLeft}, 400, 200);
  chart.SendMouseMove({ssLeft}, 400, 200);
  int step = 0;
  for (auto _ : state) {
    step = step % 100 + 1;
    chart.SendMouseMove({ssLeft}, 400 + step, 200 + step / 2);
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
}

void Fill_surface(benchmark::State& state) {
  TBitmap surface(kWidth, kHeight);
  TCanvas& canvas = surface.Canvas();
  canvas.Brush().SetColor(clMoneyGreen);
  for (auto _ : state) {
    canvas.FillRect({0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(surface.Bits());
  }
}

// A random walk over layer 1 (0..1 both ways) of the window-sized chart.
struct Walk {
  std::vector<double> X, Y;
};

const Walk& RandomWalk() {
  static const Walk walk = [] {
    std::mt19937 rng(1);
    std::normal_distribution<double> step(0, 0.01);
    Walk w;
    w.X.reserve(kItems);
    w.Y.reserve(kItems);
    double x = 0.5, y = 0.5;
    for (int i = 0; i < kItems; ++i) {
      x = std::clamp(x + step(rng), 0.0, 1.0);
      y = std::clamp(y + step(rng), 0.0, 1.0);
      w.X.push_back(x);
      w.Y.push_back(y);
    }
    return w;
  }();
  return walk;
}

void PrepareWalkChart(TBenchPlotix& chart) {
  chart.SetBounds(0, 0, kWidth, kHeight);
  chart.CreateWnd();
  chart.Scale1X()->SetRangeHigh(1);
  chart.Scale1Y()->SetRangeHigh(1);
  const Walk& walk = RandomWalk();
  chart.BeginUpdate();
  chart.AddMoveTo(1, walk.X[0], walk.Y[0]);
  for (int i = 1; i < kItems; ++i) chart.AddLineTo(1, walk.X[i], walk.Y[i]);
  chart.EndUpdate();
}

void LineTo_plotix(benchmark::State& state) {
  TBenchPlotix chart(nullptr);
  PrepareWalkChart(chart);
  TBitmap& area = chart.ChartAreaBitmap();
  for (auto _ : state) {
    chart.DrawDisplayList(area.Canvas(), 0, 0, false, 0);
    benchmark::DoNotOptimize(area.Bits());
  }
}

void Polyline_qpainter(benchmark::State& state) {
  TBenchPlotix chart(nullptr);
  PrepareWalkChart(chart);
  const Walk& walk = RandomWalk();
  std::vector<QPoint> points;
  points.reserve(kItems);
  for (int i = 0; i < kItems; ++i) {
    int px, py;
    chart.LayerToPixel(1, walk.X[i], walk.Y[i], px, py);
    points.emplace_back(px - chart.MarginLeft(), py - chart.MarginTop());
  }
  QImage image(chart.ChartAreaBitmap().Width(), chart.ChartAreaBitmap().Height(),
               QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    // Runs of 200 points, each starting where the last ended.
    for (int first = 0; first + 1 < kItems; first += kRun - 1)
      painter.drawPolyline(points.data() + first, std::min(kRun, kItems - first));
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}

void Append_plotix(benchmark::State& state) {
  const Walk& walk = RandomWalk();
  for (auto _ : state) {
    state.PauseTiming();
    auto chart = std::make_unique<TPlotix>(nullptr);
    chart->SetAllocSize(1000);
    state.ResumeTiming();
    chart->BeginUpdate();
    for (int i = 0; i < kItems; ++i) chart->AddLineTo(1, walk.X[i], walk.Y[i]);
    chart->EndUpdate();
    benchmark::DoNotOptimize(chart->Items()[kItems - 1]);
    state.PauseTiming();
    chart.reset();
    state.ResumeTiming();
  }
}

void Append_vector(benchmark::State& state) {
  const Walk& walk = RandomWalk();
  TDrawItem item;
  item.Kind = ikLineTo;
  for (auto _ : state) {
    std::vector<TDrawItem> items;
    for (int i = 0; i < kItems; ++i) {
      item.X1 = walk.X[i];
      item.Y1 = walk.Y[i];
      items.push_back(item);
    }
    benchmark::DoNotOptimize(items.back());
    state.PauseTiming();
    items = {};
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(FullPaint_window)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanStep_window)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill_surface)->Unit(benchmark::kMicrosecond);
BENCHMARK(LineTo_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(Polyline_qpainter)->Unit(benchmark::kMillisecond);
BENCHMARK(Append_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(Append_vector)->Unit(benchmark::kMillisecond);
