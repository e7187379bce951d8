/*
 * Places the cursors A and B as vertical cross-hairs and lets a left press near one drag it. The
 * cross-hairs themselves hold the state: At reads the place from them, and a mode of chOff means
 * not placed. MouseDown swaps the chart's mouse action for maDragCrossH and MouseUp puts the saved
 * one back.
 */
#include "app/MeasureCursors.h"

#include <cstdlib>

#include "app/OnePaint.h"

namespace plotix {
namespace {

// How near a press must be to a cursor's line to take it.
constexpr int Reach = 4;

}  // namespace

void TMeasureCursors::Place(TWhich which, double x) {
  TOnePaint paint(FChart);
  TCrossHair& hair = Hair(which);
  const int layer = FChart.ReferenceLayer();
  hair.SetLayer(layer);
  hair.SetColor(which == cuA ? ColorA : ColorB);
  hair.SetLineType(psDash);
  hair.SetLineWid(1);
  hair.SetPosX(x);
  hair.SetPosY(FChart.YScaleProps(layer)->RangeLow());
  hair.SetMode(chVert);
}

bool TMeasureCursors::Remove() {
  if (!Any()) return false;
  TOnePaint paint(FChart);
  Hair(cuA).SetMode(chOff);
  Hair(cuB).SetMode(chOff);
  return true;
}

std::optional<double> TMeasureCursors::At(TWhich which) const {
  const TCrossHair& hair = Hair(which);
  if (hair.Mode() == chOff) return std::nullopt;
  return hair.PosX();
}

bool TMeasureCursors::MouseDown(TMouseButton button, int x, int y) {
  // A second press during a drag is refused, or it would save maDragCrossH as the action to
  // restore.
  if (button != mbLeft || FDragging) return false;
  // A is tried first, so it wins where both lines are within reach. A line at pixel 100 takes
  // presses from 96 to 104.
  for (const TWhich which : {cuA, cuB}) {
    if (!At(which)) continue;
    const TCrossHair& hair = Hair(which);
    int px, py;
    FChart.LayerToPixel(hair.Layer(), hair.PosX(), hair.PosY(), px, py);
    if (std::abs(static_cast<long long>(px) - x) > Reach || y < FChart.ChartTop() ||
        y > FChart.ChartBottom())
      continue;
    FDragging = true;
    FSavedAction = FChart.MouseAction();
    FChart.SetMouseAction(maDragCrossH);
    return true;
  }
  return false;
}

bool TMeasureCursors::MouseUp(TMouseButton button) {
  if (button != mbLeft || !FDragging) return false;
  FDragging = false;
  FChart.SetMouseAction(FSavedAction);
  return true;
}

}  // namespace plotix
