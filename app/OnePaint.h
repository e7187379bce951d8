#pragma once
// Many changes of a chart made with one repaint at the end: painting waits
// while the object lives and is restored as it was when it goes.

#include "chart/plot/Plotix.h"

namespace plotix {

class TOnePaint {
 public:
  explicit TOnePaint(TCustomPlotix& chart) : FChart(chart), FSaved(chart.PaintSuspended()) {
    FChart.SetPaintSuspended(true);
  }
  ~TOnePaint() { FChart.SetPaintSuspended(FSaved); }
  TOnePaint(const TOnePaint&) = delete;
  TOnePaint& operator=(const TOnePaint&) = delete;

 private:
  TCustomPlotix& FChart;
  bool FSaved;
};

}  // namespace plotix
