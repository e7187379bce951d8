// The read-out of the measuring cursors beside the repaint that a cursor's
// drag step costs, in one run. Run with
// --benchmark_enable_random_interleaving=true and a few repetitions, and
// compare the pair by its ratio:
//   ReadOut : DragRepaint   the values at both cursors and the statistics of
//                           A..B of 10 series of 10^6 samples each, written
//                           into the panel's table, beside the repaint of the
//                           window's chart after cursor A moved a pixel
// Each step moves cursor A one pixel further, so that neither side repeats
// the last step's answer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <vector>

#include "app/Measurement.h"
#include "app/MeasurePanel.h"
#include "chart/plot/Plotix.h"
#include "tests/plot/WindowChart.h"

using namespace plotix;

namespace {

constexpr int kSeries = 10;
constexpr std::size_t kSamples = 1000000;

struct TMeasured {
  std::unique_ptr<TPlotix> Chart = std::make_unique<TPlotix>(nullptr);
  int Step = 0;

  TMeasured() {
    LoadWindowChart(*Chart);
    std::vector<double> x(kSamples), y(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i) x[i] = 45000 + double(i) / 86400;
    Chart->BeginUpdate();
    for (int s = 0; s < kSeries; ++s) {
      for (std::size_t i = 0; i < kSamples; ++i) y[i] = s * 10 + 4 * std::sin(double(i) * 1e-4 + s);
      Chart->AddSeries(1).SetData(x, y);
    }
    Chart->EndUpdate();
    Chart->FitToData(1);
    for (const int hair : {1, 2}) {
      Chart->CrossHair(hair)->SetMode(chVert);
      Chart->CrossHair(hair)->SetPosX(45000 + (hair == 1 ? 0.2 : 0.9) * kSamples / 86400);
    }
    Chart->SendPaint();
  }
  // Cursor A a pixel further along, back to the start now and then.
  double NextA() {
    Step = (Step + 1) % 200;
    double x, y;
    Chart->PixelToLayer(1, Chart->ChartLeft() + 100 + Step, Chart->ChartTop(), x, y);
    return x;
  }
};

TMeasured& Measured() {
  static TMeasured measured;
  return measured;
}

void DragRepaint(benchmark::State& state) {
  TMeasured& m = Measured();
  for (auto _ : state) {
    m.Chart->CrossHair1()->SetPosX(m.NextA());
    m.Chart->SendPaint();
    benchmark::DoNotOptimize(m.Chart->WindowSurface().Canvas().Pixel(1, 1));
  }
}
BENCHMARK(DragRepaint)->Unit(benchmark::kMillisecond);

void ReadOut(benchmark::State& state) {
  TMeasured& m = Measured();
  TMeasurePanel panel(nullptr);
  for (auto _ : state) {
    const double a = m.NextA();
    panel.Show(Measure(*m.Chart, a, m.Chart->CrossHair2()->PosX(), ""));
    benchmark::DoNotOptimize(panel.Shown().Table.size());
  }
}
BENCHMARK(ReadOut)->Unit(benchmark::kMillisecond);

}  // namespace
