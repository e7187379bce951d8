#pragma once
// The pan and zoom steps the benchmarks time: one drag, a move (and its
// paint) per iteration, up to 100 pixels right and 50 down and back; a wheel
// notch (and its paint) per iteration, four in and four out.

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

inline void TimeZoomSteps(benchmark::State& state, plotix::TPlotix& chart) {
  using namespace plotix;
  const bool wheel = chart.WheelZoom();
  chart.SetWheelZoom(true);
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 8;
    chart.SendMouseWheel({}, step < 4 ? 120 : -120, {400, 200});
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
  chart.SetWheelZoom(wheel);
}
