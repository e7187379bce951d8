// The chart's paint beside the obvious alternatives, in one run. Compare the
// pairs by their ratio:
//   FullPaint/window : Memset/frame          a whole paint of the window's chart
//   FullPaint/window : FullPaint/qcustomplot   the same picture drawn by QCustomPlot
//   PanStep/window : Memset/frame            a pan move of layers 1 and 2, with its paint
//   PanStep/window : PanStep/qcustomplot
//   FullPaint/window/N : Memset/frame/N      the window's chart at 1920 x 1080 and 3840 x 2160
//   WalkPaint/plotix : WalkPaint/qcustomplot 1,000,000 random-walk vertices, every one drawn
//   LineTo/plotix : Polyline/qpainter        the same vertices, the display-list pass alone
//   Append/plotix : Append/vector            1,000,000 appended items
// Run with --benchmark_enable_random_interleaving=true and a few repetitions.
// PLOTIX_BENCH_PICTURES=DIR writes the two pictures of FullPaint there, to
// see that they compare.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PanSteps.h"
#include "QcpImage.h"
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

std::string PicturePath(const char* name) {
  const char* dir = std::getenv("PLOTIX_BENCH_PICTURES");
  return dir ? std::string(dir) + "/" + name : std::string();
}

// Sizes of the window's chart: as stored, full HD and 4K.
int FrameWidth(const benchmark::State& state) { return state.range(0) == 0 ? kWidth : state.range(0) == 1 ? 1920 : 3840; }
int FrameHeight(const benchmark::State& state) { return state.range(0) == 0 ? kHeight : state.range(0) == 1 ? 1080 : 2160; }

void FullPaint_window(benchmark::State& state) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  chart.SetBounds(0, 0, FrameWidth(state), FrameHeight(state));
  for (auto _ : state) {
    chart.SendPaint();
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
  if (const std::string path = PicturePath("plotix.png"); !path.empty() && state.range(0) == 0)
    chart.WindowSurface().SaveToPng(path);
}

// The window's chart panned as the window pans it: each move re-pans layers
// 1 and 2 from the start of the drag and paints once.
void PanStep_window(benchmark::State& state) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  chart.SetMouseAction(maPan);
  chart.SetMouseAffectsLayer(2, true);
  TimePanSteps(state, chart);
}

// What a frame costs at the least: writing each of its pixels once.
void Memset_frame(benchmark::State& state) {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(FrameWidth(state)) * FrameHeight(state));
  int value = 0;
  for (auto _ : state) {
    std::memset(frame.data(), ++value & 0xFF, frame.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}

// The window's chart drawn by QCustomPlot as near as it comes: the same size,
// margins and colours, a date/time axis below, layer 1's value axis at the
// plot's left edge and layer 2's, in maroon, fifty pixels further out, the
// horizontal grid at every value unit, a frame; nothing antialiased, painted
// into an image through its own painter.
struct TQcpWindow : TQcpImage {
  QCPAxis* Y2;

  TQcpWindow() : TQcpImage(kWidth, kHeight, QMargins(100, 20, 20, 40)) {
    Plot.setBackground(QColor(0xC0, 0xDC, 0xC0));
    QCPAxisRect* rect = Plot.axisRect();
    rect->setBackground(Qt::white);
    QSharedPointer<QCPAxisTickerDateTime> clock(new QCPAxisTickerDateTime);
    clock->setDateTimeFormat("hh:mm\ndd-MMM-yyyy");
    clock->setDateTimeSpec(Qt::UTC);
    clock->setTickCount(10);
    Plot.xAxis->setTicker(clock);
    Plot.xAxis->setRange(-2209161600.0, -2209161600.0 + 0.2 * 86400);
    Plot.xAxis->grid()->setVisible(false);
    Plot.yAxis->setRange(0, 10);
    Plot.yAxis->ticker()->setTickCount(10);
    Plot.yAxis->grid()->setPen(QPen(QColor(0xA6, 0xCA, 0xF0), 0));
    Y2 = rect->addAxis(QCPAxis::atLeft);
    Y2->setRange(0, 50);
    Y2->setOffset(50);
    const QPen maroon(QColor(0x80, 0, 0), 0);
    Y2->setBasePen(maroon);
    Y2->setTickPen(maroon);
    Y2->setSubTickPen(maroon);
    Y2->setTickLabelColor(maroon.color());
    Y2->grid()->setVisible(false);
    for (QCPAxis* frame : {Plot.xAxis2, Plot.yAxis2}) {
      frame->setVisible(true);
      frame->setTicks(false);
      frame->setTickLabels(false);
    }
  }
};

void FullPaint_qcustomplot(benchmark::State& state) {
  TQcpWindow window;
  for (auto _ : state) {
    window.Paint();
    benchmark::DoNotOptimize(window.Image.bits());
  }
  if (const std::string path = PicturePath("qcustomplot.png"); !path.empty()) window.Image.save(QString::fromStdString(path));
}

// Moves as PanStep_window does: the time axis and both value axes by the
// pointer's steps, one picture per move.
void PanStep_qcustomplot(benchmark::State& state) {
  TQcpWindow window;
  const QCPRange x = window.Plot.xAxis->range(), y = window.Plot.yAxis->range(), y2 = window.Y2->range();
  int step = 0;
  for (auto _ : state) {
    step = step % 100 + 1;
    const double dx = -step * x.size() / 776, dy = step / 2 * 1.0 / 403;
    window.Plot.xAxis->setRange(x.lower + dx, x.upper + dx);
    window.Plot.yAxis->setRange(y.lower + dy * y.size(), y.upper + dy * y.size());
    window.Y2->setRange(y2.lower + dy * y2.size(), y2.upper + dy * y2.size());
    window.Paint();
    benchmark::DoNotOptimize(window.Image.bits());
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

// The walk as display-list items of the window-sized chart, every vertex
// drawn, in a whole paint.
void WalkPaint_plotix(benchmark::State& state) {
  TBenchPlotix chart(nullptr);
  PrepareWalkChart(chart);
  for (auto _ : state) {
    chart.SendPaint();
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
}

// The walk as a QCustomPlot curve (drawn in the order of its points, like the
// display list, and never thinned out as a graph's adaptive sampling would),
// with the same plot area and ranges.
void WalkPaint_qcustomplot(benchmark::State& state) {
  TQcpImage qcp(kWidth, kHeight, QMargins(20, 20, 20, 20));
  qcp.Plot.xAxis->setRange(0, 1);
  qcp.Plot.yAxis->setRange(0, 1);
  const Walk& walk = RandomWalk();
  QCPCurve* curve = new QCPCurve(qcp.Plot.xAxis, qcp.Plot.yAxis);
  QVector<double> t(kItems);
  for (int i = 0; i < kItems; ++i) t[i] = i;
  curve->setData(t, QVector<double>(walk.X.begin(), walk.X.end()), QVector<double>(walk.Y.begin(), walk.Y.end()),
                 true);
  curve->setPen(QPen(Qt::black, 0));
  for (auto _ : state) {
    qcp.Paint();
    benchmark::DoNotOptimize(qcp.Image.bits());
  }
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

BENCHMARK(FullPaint_window)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memset_frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullPaint_qcustomplot)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanStep_window)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanStep_qcustomplot)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkPaint_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkPaint_qcustomplot)->Unit(benchmark::kMillisecond);
BENCHMARK(LineTo_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(Polyline_qpainter)->Unit(benchmark::kMillisecond);
BENCHMARK(Append_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(Append_vector)->Unit(benchmark::kMillisecond);
