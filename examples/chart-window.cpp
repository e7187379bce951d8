// A chart in a Qt window: a damped oscillation that the left mouse button
// pans and the wheel zooms. Given a file name, the window is written to it as
// a PNG instead of staying open (how CTest runs it, without a display).

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <memory>

#include "chart/plotix.h"
#include "platform/qt/ControlWidget.h"

using namespace plotix;

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  auto owned = std::make_unique<TPlotix>(nullptr);
  TPlotix& chart = *owned;
  chart.SetBounds(0, 0, 640, 400);  // the widget's size hint
  chart.SetGridStyle(gsLines);
  chart.SetGridColor(clSkyBlue);
  chart.SetLayerRanges(1, 0.0, -1.0, 20.0, 1.0);
  chart.SetMouseAction(maPan);
  chart.SetMouseAffectsLayer(1, true);
  chart.SetWheelZoom(true);

  TDataSeries& wave = chart.AddSeries(1);
  wave.SetName("e^(-x/8) cos 2x");
  wave.SetColor(RGBColor(0x1F, 0x77, 0xB4));
  for (int i = 0; i <= 2000; ++i) {
    const double x = i / 100.0;
    wave.Append(x, std::exp(-x / 8) * std::cos(2 * x));
  }
  chart.SetShowLegend(true);

  QWidget window;
  window.setWindowTitle("Damped oscillation");
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The widget owns the chart and paints it whenever the toolkit asks.
  layout->addWidget(new TControlWidget(std::move(owned), &window));
  window.show();

  if (argc > 1) return window.grab().save(argv[1], "PNG") ? 0 : 1;
  return app.exec();
}
