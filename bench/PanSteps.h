#pragma once
// The pan step the benchmarks time: one drag, a move (and its paint) per
// iteration, up to 100 pixels right and 50 down and back.

#include <benchmark/benchmark.h>

#include "chart/plot/Plotix.h"

inline void TimePanSteps(benchmark::State& state, plotix::TPlotix& chart) {
  using namespace plotix;
  chart.SendMouseDown(mbLeft, {ssLeft}, 400, 200);
  chart.SendMouseMove({ssLeft}, 400, 200);
  int step = 0;
  for (auto _ : state) {
    step = step % 100 + 1;
    chart.SendMouseMove({ssLeft}, 400 + step, 200 + step / 2);
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
  chart.SendMouseUp(mbLeft, {ssLeft}, 400, 200);
}
