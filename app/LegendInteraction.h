#pragma once
// What the pointer does on a chart's legend: a left click on a series' row
// shows or hides that series, a row whose name is shortened shows the whole
// name in a tooltip, and a context menu can ask which series a row names.
// The window calls it from its chart's mouse handlers; it sets none itself.

#include <QObject>
#include <QWidget>

#include "chart/plot/Plotix.h"

namespace plotix {

class TLegendInteraction : public QObject {
 public:
  // `widget` shows `chart`, one widget pixel to a control pixel.
  TLegendInteraction(TCustomPlotix& chart, QWidget& widget);
  ~TLegendInteraction() override;
  TLegendInteraction(const TLegendInteraction&) = delete;
  TLegendInteraction& operator=(const TLegendInteraction&) = delete;

  // From the chart's OnMouseDown. A left press on the legend is taken: it
  // pans, zooms and drags nothing until its release. Answers whether it was
  // taken, so that the window starts no gesture of its own.
  bool MouseDown(TMouseButton button, int x, int y);
  // From the chart's OnMouseUp. The release of a taken press on the row it
  // went down on shows or hides that row's series (one repaint). Answers
  // whether the press was taken.
  bool MouseUp(TMouseButton button, int x, int y);
  // From the chart's OnMouseMove: shows the whole name of a shortened row
  // under the pointer in a tooltip, and hides it elsewhere.
  void MouseMove(int x, int y);
  // From the chart's OnMouseLeave.
  void MouseLeave();

  // The series whose row is at a control pixel, or -1.
  int SeriesAt(int x, int y) const;

 protected:
  // The widget's own tooltip event would hide the name while the pointer rests.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowName(int x, int y);
  void HideName();
  // Gives the chart back the mouse action a taken press set aside.
  void EndPress();

  TCustomPlotix& FChart;
  QWidget& FWidget;
  // The row a taken press went down on, while the button is held.
  bool FPressed = false;
  int FPressedRow = TCustomPlotix::LegendNoRow;
  TMouseActMode FSavedAction = maNone;
  // The series whose whole name the tooltip shows, or -1.
  int FNameShown = -1;
};

}  // namespace plotix
