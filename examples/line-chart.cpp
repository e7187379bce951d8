// A sine curve as a data series, a mark and a text on the display list, and a
// legend, painted headless and written as a PNG (by default chart.png).

#include <cmath>
#include <numbers>

#include "chart/plotix.h"

using namespace plotix;

int main(int argc, char** argv) {
  TPlotix chart(nullptr);
  chart.SetBounds(0, 0, 640, 400);
  chart.SetGridStyle(gsHorizLines);
  chart.SetGridColor(clSkyBlue);
  chart.SetLayerRanges(1, 0.0, -1.0, 10.0, 1.0);  // layer 1: x 0..10, y -1..1
  chart.CreateWnd();                              // painting starts with the window

  chart.BeginUpdate();  // many changes, one repaint
  TDataSeries& sine = chart.AddSeries(1);
  sine.SetName("sin x");
  sine.SetColor(clNavy);
  for (int i = 0; i <= 100; ++i) sine.Append(i / 10.0, std::sin(i / 10.0));
  chart.SetShowLegend(true);
  chart.SetDataColor(clRed);
  chart.AddMark(1, std::numbers::pi / 2, 1.0, 24);  // a filled circle
  chart.AddText(1, std::numbers::pi / 2, 0.85, "peak", 9);
  chart.EndUpdate();

  chart.SendPaint();
  return chart.WindowSurface().SaveToPng(argc > 1 ? argv[1] : "chart.png") ? 0 : 1;
}
