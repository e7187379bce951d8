#pragma once
// The window's two measuring cursors, A and B: vertical lines on the chart's
// first two cross-hairs, in two colours of their own, placed at a time and
// dragged along the time axis as cross-hairs are.

#include <optional>

#include "chart/plot/Plotix.h"

namespace plotix {

class TMeasureCursors {
 public:
  enum TWhich { cuA = 1, cuB = 2 };
  // Red and blue, dashed, so that they stand apart from the series.
  static constexpr TColor ColorA = clRed;
  static constexpr TColor ColorB = clBlue;

  explicit TMeasureCursors(TCustomPlotix& chart) : FChart(chart) {}

  // Puts the cursor at a time of the reference layer, with one repaint.
  void Place(TWhich which, double x);
  // Takes both away, with one repaint; answers whether one was shown.
  bool Remove();
  // The cursor's time, while it is placed.
  std::optional<double> At(TWhich which) const;
  bool Any() const { return At(cuA) || At(cuB); }

  // From the chart's OnMouseDown: a left press within a few pixels of a
  // cursor's line drags that cursor until the release, whatever the mouse
  // action is (it is set aside meanwhile). Answers whether it took the press.
  bool MouseDown(TMouseButton button, int x, int y);
  // From the chart's OnMouseUp: gives the mouse action back.
  bool MouseUp(TMouseButton button);

 private:
  TCrossHair& Hair(TWhich which) const { return *FChart.CrossHair(which); }

  TCustomPlotix& FChart;
  bool FDragging = false;
  TMouseActMode FSavedAction = maNone;
};

}  // namespace plotix
