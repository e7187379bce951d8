#pragma once
// A chart that counts the paints that get as far as drawing.

#include "chart/plot/Plotix.h"

namespace plotix {

class TCountingPlotix : public TPlotix {
 public:
  using TPlotix::TPlotix;
  int Paints = 0;

 protected:
  void DrawChartWindow(TCanvas&, int, int) override { ++Paints; }
};

}  // namespace plotix
