// Data series beside the obvious alternatives, in one run. Run with
// --benchmark_enable_random_interleaving=true and a few repetitions, and
// compare the pairs by their ratio:
//   WalkPaint/plotix : WalkPaint/qcustomplot   the window's chart with a 10^6-sample random walk
//   PanStep/10000000 : PanStep/0                a pan move with 10^7 samples, with its paint
//   PanStep/100000000 : PanStep/0               the same with 10^8 samples
//   PanStep/250000000 : PanStep/100000000       with 2.5 x 10^8 samples against 10^8
//   ZoomStep/N : ZoomStep/0                     a wheel notch in or out with N samples
//                                               (10^8, 2.5 x 10^8), with its paint
//   PanStepGaps/N/1/G : PanStepGaps/N/0/G       a pan move over N samples with gaps, as
//                                               steps beside a line: G 0 a NaN run over a
//                                               quarter of them, G 1 a NaN in 10^4
//   PanStepTwoLayers : PanStep/10000000         the 10^7 samples split over layers 1 and 2
//   PanStepLanes : PanStep/10000000             the same split, shown as two lanes
//   Append2000_autoredraw : Append2000_batched  2000 appends with AutoRedraw, each a
//                                               whole paint, and inside BeginUpdate
//   AppendOne/plotix : AppendOne/qcustomplot    10^6 samples appended one by one
//   SetData/plotix : SetData/memcpy             10^6 samples replaced from two spans
//   SetDataSharedX : SetData/plotix             the same with an x column shared with
//                                               another series, which copies no x
//   SmallSeriesAdd/plotix/4096 : SmallSeriesAdd/qcustomplot/4096
//                                               4096 series of two samples added to a chart
//   SmallSeriesPaint/plotix/4096 : SmallSeriesPaint/qcustomplot/4096
//                                               a paint of the chart holding them
//   RangeStats/index/N : RangeStats/loop/N     the statistics of N of 10^8 samples
//                                               (10^3, 10^6, all), from the index and
//                                               by a plain loop over the same samples
// SmallSeriesAdd also reports the heap and the resident memory a series takes
// in the first addition (glibc's mallinfo2, and /proc/self/status, which
// counts only pages new to the process: run one alone for that figure).
// PanStep/100000000 reports the series' bytes per sample; its peak memory is
// that of the process running it alone (--benchmark_filter=PanStep/100000000).
// DeleteThenSetData/N reports what stays resident of a deleted series of N
// samples appended one by one, against its 16 bytes a sample; its peak, with
// a series of as many set in its place, is that of the process running it
// alone.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "PanSteps.h"
#include "QcpImage.h"
#include "chart/plot/Plotix.h"
#include "platform/Bitmap.h"
#include "tests/plot/WindowChart.h"

using namespace plotix;

namespace {

constexpr int kWidth = 895, kHeight = 462;
constexpr int kWalkSamples = 1000000;
// Layer 1 of the window's chart: a fifth of a day across, 0..10 up.
constexpr double kXHigh = 0.2, kYHigh = 10;

// A random walk across layer 1, reflected to stay inside 0.5..9.5, with steps
// scaled to the count so that every length wanders over the whole height.
class TWalk {
 public:
  explicit TWalk(std::int64_t count) : FCount(count), FStep(20.0 / std::sqrt(double(count))) {}
  void Next(std::int64_t i, double& x, double& y) {
    FState ^= FState << 13;
    FState ^= FState >> 7;
    FState ^= FState << 17;
    FY += FStep * (double(FState >> 11) * 0x1p-53 - 0.5);
    if (FY > 9.5) FY = 19 - FY;
    if (FY < 0.5) FY = 1 - FY;
    x = kXHigh * double(i) / double(FCount);
    y = FY;
  }

 private:
  std::int64_t FCount;
  double FStep;
  std::uint64_t FState = 88172645463325252u;
  double FY = 5;
};

struct TColumns {
  std::vector<double> X, Y;
};

const TColumns& WalkColumns() {
  static const TColumns columns = [] {
    TColumns c;
    c.X.resize(kWalkSamples);
    c.Y.resize(kWalkSamples);
    TWalk walk(kWalkSamples);
    for (int i = 0; i < kWalkSamples; ++i) walk.Next(i, c.X[i], c.Y[i]);
    return c;
  }();
  return columns;
}

// The window's chart with one series on layer 1 holding a walk of the given
// length, appended in blocks as a recording arrives, so that no second copy
// of the samples is ever held.
// `gap` tells which samples lose their y.
template <class Gap = bool (*)(std::int64_t)>
std::unique_ptr<TPlotix> WindowChartWithWalk(
    std::int64_t count, Gap gap = [](std::int64_t) { return false; }) {
  auto chart = std::make_unique<TPlotix>(nullptr);
  LoadWindowChart(*chart);
  if (count == 0) return chart;
  TDataSeries& series = chart->AddSeries(1);
  series.SetColor(clNavy);
  constexpr std::int64_t kBlock = 1 << 16;
  std::vector<double> x(kBlock), y(kBlock);
  TWalk walk(count);
  chart->BeginUpdate();
  for (std::int64_t first = 0; first < count; first += kBlock) {
    const std::int64_t n = std::min(kBlock, count - first);
    for (std::int64_t i = 0; i < n; ++i) {
      walk.Next(first + i, x[i], y[i]);
      if (gap(first + i)) y[i] = std::nan("");
    }
    series.Append(std::span<const double>(x.data(), n), std::span<const double>(y.data(), n));
  }
  chart->EndUpdate();
  return chart;
}

// QCustomPlot as the window's chart: plot area where the chart area is, the
// ranges of layer 1, nothing antialiased, painted into an image through its
// own painter.
struct TQcpLikeWindow : TQcpImage {
  TQcpLikeWindow() : TQcpImage(kWidth, kHeight, QMargins(100, 20, 20, 40)) {
    Plot.xAxis->setRange(0, kXHigh);
    Plot.yAxis->setRange(0, kYHigh);
  }
};

void TimePaints(benchmark::State& state, TPlotix& chart) {
  for (auto _ : state) {
    chart.SendPaint();
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
}

void TimePaints(benchmark::State& state, TQcpImage& qcp) {
  for (auto _ : state) {
    qcp.Paint();
    benchmark::DoNotOptimize(qcp.Image.bits());
  }
}

void WalkPaint_plotix(benchmark::State& state) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  const TColumns& walk = WalkColumns();
  TDataSeries& series = chart.AddSeries(1);
  series.SetColor(clNavy);
  series.SetData(walk.X, walk.Y);
  TimePaints(state, chart);
}

// The same picture drawn by QCustomPlot, one graph with its default adaptive
// sampling.
void WalkPaint_qcustomplot(benchmark::State& state) {
  TQcpLikeWindow qcp;
  const TColumns& walk = WalkColumns();
  QCPGraph* graph = qcp.Plot.addGraph();
  graph->setAdaptiveSampling(true);
  graph->setPen(QPen(Qt::darkBlue, 0));
  graph->setData(QVector<double>(walk.X.begin(), walk.X.end()),
                 QVector<double>(walk.Y.begin(), walk.Y.end()), true);
  TimePaints(state, qcp);
}

// The window's chart panned as the window pans it (layers 1 and 2 from the
// start of the drag, one paint per move), with a walk of state.range(0)
// samples on layer 1. The charts stay built across repetitions.
TPlotix& PannedWalkChart(std::int64_t samples) {
  static std::map<std::int64_t, std::unique_ptr<TPlotix>> charts;
  std::unique_ptr<TPlotix>& chart = charts[samples];
  if (!chart) {
    chart = WindowChartWithWalk(samples);
    chart->SetMouseAction(maPan);
    chart->SetMouseAffectsLayer(2, true);
  }
  return *chart;
}

void PanStep(benchmark::State& state) {
  TPlotix& chart = PannedWalkChart(state.range(0));
  TimePanSteps(state, chart);
  if (chart.SeriesCount() > 0) {
    const TDataSeries& series = chart.Series(0);
    state.counters["bytes_per_sample"] =
        double(series.Samples().MemoryBytes()) / double(std::max<std::size_t>(series.Count(), 1));
  }
}

// A wheel notch on the chart of PanStep, in or out about the point of the
// pan's drag.
void ZoomStep(benchmark::State& state) { TimeZoomSteps(state, PannedWalkChart(state.range(0))); }

// The pan step of PanStep with gaps in the walk (state.range(2): 0 a NaN run
// over the second quarter of the samples, 1 a NaN every 10^4 samples), drawn
// as a line (state.range(1) 0) or as steps (1). Line and steps share a chart.
void PanStepGaps(benchmark::State& state) {
  static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<TPlotix>> charts;
  const std::int64_t count = state.range(0), pattern = state.range(2);
  std::unique_ptr<TPlotix>& chart = charts[{count, pattern}];
  if (!chart) {
    chart = WindowChartWithWalk(count, [count, pattern](std::int64_t i) {
      return pattern == 0 ? i >= count / 4 && i < count / 2 : i % 10000 == 5000;
    });
    chart->SetMouseAction(maPan);
    chart->SetMouseAffectsLayer(2, true);
  }
  chart->Series(0).SetKind(state.range(1) ? skSteps : skLine);
  TimePanSteps(state, *chart);
}

// The pan step of PanStep/10000000 with the walk split over two series: on
// layers 1 and 2 (two value axes), and in two lanes.
void PanStepSplit(benchmark::State& state, bool lanes) {
  static std::map<bool, std::unique_ptr<TPlotix>> charts;
  std::unique_ptr<TPlotix>& chart = charts[lanes];
  if (!chart) {
    constexpr std::int64_t kCount = 10000000;
    chart = WindowChartWithWalk(kCount);
    // Every other sample to a second series on layer 2, whose x range is layer 1's.
    TDataSeries& first = chart->Series(0);
    std::vector<double> x1, y1, x2, y2;
    for (std::size_t i = 0; i < first.Count(); ++i) {
      (i % 2 ? x2 : x1).push_back(first.X(i));
      (i % 2 ? y2 : y1).push_back(first.Y(i));
    }
    chart->BeginUpdate();
    first.SetData(x1, y1);
    TDataSeries& second = chart->AddSeries(2);
    second.SetColor(clMaroon);
    second.SetData(x2, y2);
    chart->SetLayerRanges(2, chart->Scale1X()->RangeLow(), 0, chart->Scale1X()->RangeHigh(), 20);
    chart->SetLanes(lanes);
    chart->EndUpdate();
    chart->SetMouseAction(maPan);
    chart->SetMouseAffectsLayer(2, true);
  }
  TimePanSteps(state, *chart);
}
void PanStepTwoLayers(benchmark::State& state) { PanStepSplit(state, false); }
void PanStepLanes(benchmark::State& state) { PanStepSplit(state, true); }

// 2000 samples appended one at a time to the window's chart with AutoRedraw,
// each a whole paint, beside the same inside BeginUpdate/EndUpdate.
void AppendRepaints(benchmark::State& state, bool batched) {
  auto chart = std::make_unique<TPlotix>(nullptr);
  LoadWindowChart(*chart);
  chart->SetAutoRedraw(true);
  TDataSeries& series = chart->AddSeries(1);
  TWalk walk(2000);
  for (auto _ : state) {
    series.Clear();
    if (batched) chart->BeginUpdate();
    for (int i = 0; i < 2000; ++i) {
      double x, y;
      walk.Next(i, x, y);
      series.Append(x, y);
    }
    if (batched) chart->EndUpdate();
    benchmark::DoNotOptimize(chart->WindowSurface().Bits());
  }
}
void Append2000_autoredraw(benchmark::State& state) { AppendRepaints(state, false); }
void Append2000_batched(benchmark::State& state) { AppendRepaints(state, true); }

// Appending into a series emptied before, whose memory is in place: the
// fresh pages of a first fill cost the same for both (16 bytes a sample), and
// on a virtual machine their faults would drown what appending costs.
void AppendOne_plotix(benchmark::State& state) {
  const TColumns& walk = WalkColumns();
  TPlotix chart(nullptr);
  TDataSeries& series = chart.AddSeries(1);
  for (auto _ : state) {
    chart.BeginUpdate();
    series.Clear();
    for (int i = 0; i < kWalkSamples; ++i) series.Append(walk.X[i], walk.Y[i]);
    chart.EndUpdate();
    benchmark::DoNotOptimize(series.Count());
  }
}

void AppendOne_qcustomplot(benchmark::State& state) {
  const TColumns& walk = WalkColumns();
  QCustomPlot plot;
  QCPGraph* graph = plot.addGraph();
  for (auto _ : state) {
    graph->data()->clear();
    for (int i = 0; i < kWalkSamples; ++i) graph->addData(walk.X[i], walk.Y[i]);
    benchmark::DoNotOptimize(graph->dataCount());
  }
}

// Replacing the samples of a series that already holds as many.
void SetData_plotix(benchmark::State& state) {
  const TColumns& walk = WalkColumns();
  TPlotix chart(nullptr);
  TDataSeries& series = chart.AddSeries(1);
  series.SetData(walk.X, walk.Y);
  for (auto _ : state) {
    series.SetData(walk.X, walk.Y);
    benchmark::DoNotOptimize(series.Count());
  }
}

void SetData_memcpy(benchmark::State& state) {
  const TColumns& walk = WalkColumns();
  std::vector<double> x(kWalkSamples), y(kWalkSamples);
  for (auto _ : state) {
    std::memcpy(x.data(), walk.X.data(), kWalkSamples * sizeof(double));
    std::memcpy(y.data(), walk.Y.data(), kWalkSamples * sizeof(double));
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}

void SetDataSharedX(benchmark::State& state) {
  const TColumns& walk = WalkColumns();
  TPlotix chart(nullptr);
  chart.AddSeries(1).SetData(walk.X, walk.Y);
  const TSharedColumn x = chart.Series(0).ShareX();
  TDataSeries& series = chart.AddSeries(1);
  series.SetData(x, walk.Y);
  for (auto _ : state) {
    series.SetData(x, walk.Y);
    benchmark::DoNotOptimize(series.Count());
  }
}

// A recording of thousands of columns and two rows: as many series of two
// samples each across layer 1, at heights spread over it.
constexpr double kSmallSeriesX[] = {0, kXHigh};
double SmallSeriesY(std::int64_t series, int sample) {
  const double golden = 0.6180339887498949;
  return 0.5 + 9 * std::fmod(double(2 * series + sample) * golden, 1.0);
}

void AddSmallSeries(TPlotix& chart, std::int64_t count) {
  chart.BeginUpdate();
  for (std::int64_t k = 0; k < count; ++k) {
    const double y[] = {SmallSeriesY(k, 0), SmallSeriesY(k, 1)};
    chart.AddSeries(1).SetData(kSmallSeriesX, y);
  }
  chart.EndUpdate();
}

void AddSmallGraphs(QCustomPlot& plot, std::int64_t count) {
  const QVector<double> x(std::begin(kSmallSeriesX), std::end(kSmallSeriesX));
  for (std::int64_t k = 0; k < count; ++k)
    plot.addGraph()->setData(x, {SmallSeriesY(k, 0), SmallSeriesY(k, 1)}, true);
}

std::size_t HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

void DeleteThenSetData(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = static_cast<double>(i);
    y[i] = std::sin(static_cast<double>(i) * 1e-3);
  }
  double kept = 0;
  for (auto _ : state) {
    TPlotix chart(nullptr);
    chart.BeginUpdate();
    TDataSeries& series = chart.AddSeries(1);
    for (std::size_t i = 0; i < n; ++i) series.Append(x[i], y[i]);
    const double built = double(ResidentBytes());
    const double columns = double(series.Samples().MemoryBytes());
    chart.DeleteSeries(0);
    kept = (double(ResidentBytes()) - (built - columns)) / columns;
    chart.AddSeries(1).SetData(x, y);
    chart.EndUpdate();
    benchmark::DoNotOptimize(chart.Series(0).Count());
  }
  state.counters["kept_of_deleted"] = kept;
}

// Runs `add` on a fresh `make()` each iteration, timing only the addition, and
// reports what the first addition of the process took per series: later ones
// reuse the pages freed before.
template <class Make, class Add>
void TimeAddition(benchmark::State& state, Make make, Add add) {
  struct TBytes {
    double Heap, Resident;
  };
  static std::map<std::int64_t, TBytes> first;  // by series count
  const std::int64_t count = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto target = make();
    const std::size_t heap = HeapBytes(), resident = ResidentBytes();
    state.ResumeTiming();
    add(*target, count);
    state.PauseTiming();
    if (!first.contains(count))
      first[count] = {(double(HeapBytes()) - double(heap)) / double(count),
                      (double(ResidentBytes()) - double(resident)) / double(count)};
    target.reset();
    state.ResumeTiming();
  }
  state.counters["heap_per_series"] = first[count].Heap;
  state.counters["resident_per_series"] = first[count].Resident;
}

void SmallSeriesAdd_plotix(benchmark::State& state) {
  TimeAddition(
      state,
      [] {
        auto chart = std::make_unique<TPlotix>(nullptr);
        LoadWindowChart(*chart);
        chart->SetAutoRedraw(false);  // the paint is timed on its own
        return chart;
      },
      [](TPlotix& chart, std::int64_t count) { AddSmallSeries(chart, count); });
}

void SmallSeriesAdd_qcustomplot(benchmark::State& state) {
  TimeAddition(
      state, [] { return std::make_unique<QCustomPlot>(); },
      [](QCustomPlot& plot, std::int64_t count) { AddSmallGraphs(plot, count); });
}

void SmallSeriesPaint_plotix(benchmark::State& state) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  AddSmallSeries(chart, state.range(0));
  TimePaints(state, chart);
}

void SmallSeriesPaint_qcustomplot(benchmark::State& state) {
  TQcpLikeWindow qcp;
  AddSmallGraphs(qcp.Plot, state.range(0));
  TimePaints(state, qcp);
}

// 10^8 samples of a walk, appended in blocks as a recording arrives.
constexpr std::int64_t kStatsSamples = 100000000;
const TSampleColumns& StatsColumns() {
  static const TSampleColumns columns = [] {
    TSampleColumns c;
    constexpr std::int64_t kBlock = 1 << 16;
    std::vector<double> x(kBlock), y(kBlock);
    TWalk walk(kStatsSamples);
    for (std::int64_t first = 0; first < kStatsSamples; first += kBlock) {
      const std::int64_t n = std::min(kBlock, kStatsSamples - first);
      for (std::int64_t i = 0; i < n; ++i) walk.Next(first + i, x[i], y[i]);
      c.Append(std::span<const double>(x.data(), n), std::span<const double>(y.data(), n));
    }
    return c;
  }();
  return columns;
}

// The first sample of the i-th range of `length` samples: spread over the
// columns, off the edges of the index's blocks.
std::size_t StatsStart(std::size_t i, std::size_t length) {
  const std::size_t room = kStatsSamples - length + 1;
  return (i * 2654435761u + 37) % room;
}

void RangeStats_index(benchmark::State& state) {
  const TSampleColumns& c = StatsColumns();
  const auto length = static_cast<std::size_t>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t first = StatsStart(i++ % 64, length);
    benchmark::DoNotOptimize(c.RangeStats(c.X(first), c.X(first + length - 1)));
  }
  state.counters["index_bytes_per_sample"] =
      double(c.MemoryBytes()) / double(c.Count()) - 2 * sizeof(double);
}

// What a caller would write without the index: one pass over the samples of
// the range, a segment of the columns at a time, with plain sums.
void RangeStats_loop(benchmark::State& state) {
  const TSampleColumns& c = StatsColumns();
  const auto length = static_cast<std::size_t>(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t first = StatsStart(i++ % 64, length), end = first + length;
    std::size_t count = 0, at = first, minAt = 0, maxAt = 0;
    double low = INFINITY, high = -INFINITY, sum = 0, squares = 0;
    while (at < end) {
      const std::size_t stop =
          std::min(end, (at / TValueColumn::SegmentSize + 1) * TValueColumn::SegmentSize);
      const double* x = c.XColumn().At(at);
      const double* y = c.YColumn().At(at);
      for (std::size_t k = 0; k < stop - at; ++k) {
        if (!std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
        ++count;
        sum += y[k];
        squares += y[k] * y[k];
        if (y[k] < low) low = y[k], minAt = at + k;
        if (y[k] > high) high = y[k], maxAt = at + k;
      }
      at = stop;
    }
    benchmark::DoNotOptimize(count + minAt + maxAt);
    benchmark::DoNotOptimize(sum + squares + low + high);
  }
}

}  // namespace

BENCHMARK(WalkPaint_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkPaint_qcustomplot)->Unit(benchmark::kMillisecond);
BENCHMARK(PanStep)->Arg(0)->Arg(10000000)->Arg(100000000)->Arg(250000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZoomStep)->Arg(0)->Arg(100000000)->Arg(250000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanStepGaps)
    ->ArgsProduct({{10000000}, {0, 1}, {0, 1}})
    ->ArgsProduct({{100000000}, {0, 1}, {0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PanStepTwoLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanStepLanes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Append2000_autoredraw)->Unit(benchmark::kMillisecond);
BENCHMARK(Append2000_batched)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendOne_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendOne_qcustomplot)->Unit(benchmark::kMillisecond);
BENCHMARK(SetData_plotix)->Unit(benchmark::kMillisecond);
BENCHMARK(SetData_memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(SetDataSharedX)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteThenSetData)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallSeriesAdd_plotix)->Arg(4096)->Arg(100000)->Unit(benchmark::kMillisecond);
// Adding a graph to QCustomPlot costs in proportion to the graphs it holds:
// 100000 of them would take many minutes.
BENCHMARK(SmallSeriesAdd_qcustomplot)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallSeriesPaint_plotix)->Arg(4096)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallSeriesPaint_qcustomplot)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(RangeStats_index)->Arg(1000)->Arg(1000000)->Arg(kStatsSamples)->Unit(benchmark::kMicrosecond);
BENCHMARK(RangeStats_loop)->Arg(1000)->Arg(1000000)->Arg(kStatsSamples)->Unit(benchmark::kMicrosecond);
