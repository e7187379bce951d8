#pragma once
// What the screen shows of a chart's series, for the window's tests.

#include <QImage>
#include <QWidget>

#include "chart/plot/Plotix.h"

// A chart colour as the screen shows it.
inline QRgb ScreenColor(plotix::TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Whether the series' colour is on screen within a pixel of a point of its
// layer. (A line leaves out its last point: tests look between samples.)
inline bool DrawnNear(QWidget& widget, const plotix::TCustomPlotix& chart, int series, double x,
                      double y) {
  const QImage shown = widget.grab().toImage();
  int px, py;
  chart.LayerToPixel(chart.Series(series).Layer(), x, y, px, py);
  const QRgb want = ScreenColor(chart.Series(series).Color());
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (shown.valid(px + dx, py + dy) && shown.pixel(px + dx, py + dy) == want) return true;
  return false;
}
