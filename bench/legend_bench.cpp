// The legend beside the obvious alternatives, in one run: a paint of the
// window's chart with 30 series of 100 or 10^4 samples each and a legend of
// 30 rows.
// Compare by their ratio:
//   Paint/fewest-covered : Paint/in-corner   counting the series' pixels under four boxes
//   Paint/beside : Paint/in-corner           laying the legend out before the control
//   Paint/in-corner : Paint/no-legend        what the legend costs at all
// Run with --benchmark_enable_random_interleaving=true and a few repetitions.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/plot/Plotix.h"
#include "tests/plot/WindowChart.h"

using namespace plotix;

namespace {

constexpr int kSeries = 30;

void Paint(benchmark::State& state, bool legend, TLegendPlacement placement) {
  TPlotix chart(nullptr);
  LoadWindowChart(chart);
  chart.SetBounds(0, 0, 895, 462);
  chart.BeginUpdate();
  chart.SetLayerRanges(1, 0, 0, 1, 2);
  const int samples = static_cast<int>(state.range(0));
  for (int k = 0; k < kSeries; ++k) {
    std::vector<double> x(samples), y(samples);
    for (int i = 0; i < samples; ++i) {
      x[i] = static_cast<double>(i) / samples;
      y[i] = 1 + std::sin(x[i] * 20 + k * 0.3) * (0.2 + k / 40.0);
    }
    TDataSeries& s = chart.AddSeries(1);
    s.SetData(x, y);
    s.SetColor(static_cast<TColor>(0x203040 + k * 0x050301));
    s.SetName("sensor " + std::to_string(k + 1));
  }
  chart.SetShowLegend(legend);
  chart.SetLegendPlacement(placement);
  chart.EndUpdate();
  for (auto _ : state) chart.SendPaint();
}

void Paint_no_legend(benchmark::State& state) { Paint(state, false, lpInCorner); }
void Paint_in_corner(benchmark::State& state) { Paint(state, true, lpInCorner); }
void Paint_fewest_covered(benchmark::State& state) { Paint(state, true, lpFewestCovered); }
void Paint_beside(benchmark::State& state) { Paint(state, true, lpBeside); }

}  // namespace

BENCHMARK(Paint_no_legend)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_in_corner)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_fewest_covered)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_beside)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
