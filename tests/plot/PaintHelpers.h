#pragma once
// Small helpers for reading painted charts.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../TestOutput.h"
#include "chart/plot/Plotix.h"

namespace plotix {

// A chart that paints headless and lets tests run the protected passes.
class TPaintPlotix : public TPlotix {
 public:
  explicit TPaintPlotix(TComponent* owner = nullptr) : TPlotix(owner) {}
  using TPlotix::DrawDisplayList;
  using TPlotix::Paint;

  // Window created, layer 1 spanning 0..1 in both directions.
  void Start() {
    CreateWnd();
    Scale1X()->SetRangeHigh(1);
    Scale1Y()->SetRangeHigh(1);
  }
  // Layer coordinates of the chart-area pixel (x, y).
  void AreaToLayer(int x, int y, double& lx, double& ly) const {
    PixelToLayer(1, x + MarginLeft(), y + MarginTop(), lx, ly);
  }
};

inline std::string OutputPath(const std::string& name) { return TestOutputPath(name); }

// Counts the pixels of one colour in a box of a bitmap.
inline int CountPixels(TBitmap& bitmap, TColor color, int x0 = 0, int y0 = 0, int x1 = -1,
                       int y1 = -1) {
  if (x1 < 0) x1 = bitmap.Width();
  if (y1 < 0) y1 = bitmap.Height();
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += bitmap.Canvas().Pixel(x, y) == color;
  return n;
}

}  // namespace plotix
