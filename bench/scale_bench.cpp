// The scales of a chart painted as the chart paints them, beside one fill of
// the chart's bitmap, in one run. Compare Scales32/plotix : Fill/plotix, and
// RecordingAxes/avoid:1 : RecordingAxes/avoid:0 for what keeping labels
// apart costs on the axes of a recording (a month of dates, values in the
// thousands, both crowded at the step their ranges ask for).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "chart/scale/Scale.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

using namespace plotix;

namespace {

constexpr int kWidth = 895, kHeight = 462;
// The chart's standard layout: margins around the chart area, no shadow.
constexpr int kMarginLeft = 50, kMarginRight = 20, kMarginTop = 20, kMarginBottom = 40;
constexpr int kLayers = 16;

// 16 X and 16 Y scales as large as the chart, transparent, drawing on the
// chart's bitmap; only layer 1 shows its pair: an X axis under the chart area
// and a Y axis left of it.
struct ChartScales {
  TBitmap bitmap{kWidth, kHeight};
  std::vector<std::unique_ptr<TScale>> scales;

  ChartScales() {
    for (bool horizontal : {true, false})
      for (int layer = 1; layer <= kLayers; ++layer) {
        auto s = std::make_unique<TScale>(nullptr);
        s->SetDrawOnTarget(true);
        s->SetTargetCanvas(&bitmap.Canvas(), 0, 0);
        s->SetTransparent(true);
        s->SetFrameStyle(fsNone);
        s->SetBounds(0, 0, kWidth, kHeight);
        if (horizontal) {
          s->SetScaleType(sctXT);
          s->SetMarginTop(kHeight - kMarginBottom);
          s->SetMarginLeft(kMarginLeft);
          s->SetMarginRight(kMarginRight - 1);
          s->SetRangeHigh(0.2);
          s->SetMinTicks(6);
        } else {
          s->SetScaleType(sctYR);
          s->SetMarginRight(kWidth - kMarginLeft - 1);
          s->SetMarginTop(kMarginTop);
          s->SetMarginBottom(kMarginBottom - 1);
          s->SetRangeHigh(10);
          s->SetMinTicks(5);
        }
        s->SetVisible(layer == 1);
        scales.push_back(std::move(s));
      }
  }
};

void Scales32_plotix(benchmark::State& state) {
  ChartScales chart;
  for (auto _ : state) {
    for (auto& scale : chart.scales) scale->ForceRedraw();
    benchmark::DoNotOptimize(chart.bitmap.Bits());
  }
}

void RecordingAxes(benchmark::State& state) {
  ChartScales chart;
  TScale& x = *chart.scales[0];
  TScale& y = *chart.scales[kLayers];
  x.SetLabelType(ftDateTime);
  x.SetRangeHigh(45382);  // 31 March 2024, and from ...
  x.SetRangeLow(45352);   // ... 1 March
  x.SetMinTicks(10);
  y.SetRangeHigh(5200);
  y.SetMinTicks(10);
  for (TScale* s : {&x, &y}) s->SetAvoidLabelOverlap(state.range(0) != 0);
  for (auto _ : state) {
    x.ForceRedraw();
    y.ForceRedraw();
    benchmark::DoNotOptimize(chart.bitmap.Bits());
  }
}

void Fill_plotix(benchmark::State& state) {
  TBitmap bmp(kWidth, kHeight);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(clBtnFace);
  for (auto _ : state) {
    c.FillRect({0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

}  // namespace

BENCHMARK(Scales32_plotix);
BENCHMARK(Fill_plotix);
BENCHMARK(RecordingAxes)->ArgName("avoid")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
