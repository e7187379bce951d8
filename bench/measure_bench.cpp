// The read-out of the measuring cursors beside the repaint that a cursor's
// drag step costs, in one run. Run with
// --benchmark_enable_random_interleaving=true and a few repetitions, and
// compare the pair by its ratio:
//   ReadOut/N : DragRepaint/N   the values at both cursors and the statistics
//                           of A..B of N series (10 of 10^6 samples each, or
//                           4096 of 1000, as a file of as many columns as a
//                           recording may have), written into the panel's
//                           table, beside the repaint of the window's chart
//                           after cursor A moved a pixel
// Each step moves cursor A one pixel further, so that neither side repeats
// the last step's answer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/Measurement.h"
#include "app/MeasurePanel.h"
#include "chart/plot/Plotix.h"
#include "tests/plot/WindowChart.h"

using namespace plotix;

namespace {

struct TMeasured {
  std::unique_ptr<TPlotix> Chart = std::make_unique<TPlotix>(nullptr);
  int Step = 0;

  explicit TMeasured(int series) {
    const std::size_t samples = series > 10 ? 1000 : 1000000;
    LoadWindowChart(*Chart);
    std::vector<double> x(samples), y(samples);
    for (std::size_t i = 0; i < samples; ++i) x[i] = 45000 + double(i) / 86400;
    Chart->BeginUpdate();
    for (int s = 0; s < series; ++s) {
      for (std::size_t i = 0; i < samples; ++i) y[i] = s * 10 + 4 * std::sin(double(i) * 1e-4 + s);
      Chart->AddSeries(1).SetData(x, y);
    }
    Chart->EndUpdate();
    Chart->FitToData(1);
    for (const int hair : {1, 2}) {
      Chart->CrossHair(hair)->SetMode(chVert);
      Chart->CrossHair(hair)->SetPosX(45000 + (hair == 1 ? 0.2 : 0.9) * samples / 86400);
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

TMeasured& Measured(int series) {
  static std::map<int, std::unique_ptr<TMeasured>> measured;
  auto& m = measured[series];
  if (!m) m = std::make_unique<TMeasured>(series);
  return *m;
}

void DragRepaint(benchmark::State& state) {
  TMeasured& m = Measured(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    m.Chart->CrossHair1()->SetPosX(m.NextA());
    m.Chart->SendPaint();
    benchmark::DoNotOptimize(m.Chart->WindowSurface().Canvas().Pixel(1, 1));
  }
}
BENCHMARK(DragRepaint)->Arg(10)->Arg(4096)->Unit(benchmark::kMillisecond);

void ReadOut(benchmark::State& state) {
  TMeasured& m = Measured(static_cast<int>(state.range(0)));
  TMeasurePanel panel(nullptr);
  for (auto _ : state) {
    const double a = m.NextA();
    panel.Show(Measure(*m.Chart, a, m.Chart->CrossHair2()->PosX(), ""));
    benchmark::DoNotOptimize(panel.Shown().Table.size());
  }
}
BENCHMARK(ReadOut)->Arg(10)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
