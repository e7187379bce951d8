/*
 * Turns presses, moves and tooltip events on the chart's legend into a series shown or hidden and
 * a tooltip with its whole name. A taken press sets the chart's mouse action to maNone and keeps
 * the old one; MouseUp, the next MouseDown or the destructor gives it back through EndPress.
 * FNameShown remembers whether a name is up, so that HideName leaves other tooltips alone.
 */
#include "app/LegendInteraction.h"

#include <QHelpEvent>
#include <QToolTip>

namespace plotix {

namespace {

// Right and Bottom are outside: a box from 10 to 20 holds the pixels 10 to 19.
bool InBox(const TRect& box, int x, int y) {
  return x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
}

}  // namespace

TLegendInteraction::TLegendInteraction(TCustomPlotix& chart, QWidget& widget)
    : FChart(chart), FWidget(widget) {
  FWidget.installEventFilter(this);
}

// While a press is held EndPress still sets the chart's mouse action, so the chart must outlive
// this object.
TLegendInteraction::~TLegendInteraction() {
  HideName();
  EndPress();
}

bool TLegendInteraction::MouseDown(TMouseButton button, int x, int y) {
  // A release that never came (the window lost the pointer) ends here.
  EndPress();
  if (button != mbLeft || !InBox(FChart.LegendBox(), x, y)) return false;
  FPressed = true;
  FPressedRow = FChart.LegendRowAt(x, y);
  // The chart would take the press's moves for a pan, a band or a drag.
  FSavedAction = FChart.MouseAction();
  FChart.SetMouseAction(maNone);
  HideName();
  return true;
}

bool TLegendInteraction::MouseUp(TMouseButton button, int x, int y) {
  if (button != mbLeft || !FPressed) return false;
  // Copied first, since EndPress resets FPressedRow.
  const int row = FPressedRow;
  EndPress();
  // A press on the legend beside the series' rows, or a release on another row, changes no series
  // but still counts as taken.
  if (row >= 0 && row < FChart.SeriesCount() && FChart.LegendRowAt(x, y) == row) {
    TDataSeries& series = FChart.Series(row);
    series.SetVisible(!series.Visible());
  }
  return true;
}

void TLegendInteraction::EndPress() {
  if (!FPressed) return;
  FPressed = false;
  FPressedRow = TCustomPlotix::LegendNoRow;
  FChart.SetMouseAction(FSavedAction);
}

void TLegendInteraction::MouseMove(int x, int y) {
  if (FPressed) return;
  ShowName(x, y);
}

void TLegendInteraction::MouseLeave() { HideName(); }

int TLegendInteraction::SeriesAt(int x, int y) const {
  const int row = FChart.LegendRowAt(x, y);
  return row >= 0 && row < FChart.SeriesCount() ? row : -1;
}

void TLegendInteraction::ShowName(int x, int y) {
  const int series = SeriesAt(x, y);
  if (series < 0 || !FChart.LegendNameShortened(series)) {
    HideName();
    return;
  }
  FNameShown = series;
  QToolTip::showText(FWidget.mapToGlobal(QPoint(x, y)),
                     QString::fromStdString(FChart.Series(series).Name()), &FWidget);
}

void TLegendInteraction::HideName() {
  if (FNameShown < 0) return;
  FNameShown = -1;
  QToolTip::hideText();
}

bool TLegendInteraction::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &FWidget && event->type() == QEvent::ToolTip) {
    const QPoint p = static_cast<QHelpEvent*>(event)->pos();
    const int series = SeriesAt(p.x(), p.y());
    if (series >= 0 && FChart.LegendNameShortened(series)) {
      ShowName(p.x(), p.y());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace plotix
