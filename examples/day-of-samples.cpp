// A day of temperature samples, one a second, on a date/time axis: x is the
// day number (whole days, the time of day as the fraction), an hour without
// readings is a gap (NaN), and the axes are fitted to the data. Written as a
// PNG (by default day.png).

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "chart/plotix.h"
#include "platform/DateTime.h"

using namespace plotix;

int main(int argc, char** argv) {
  constexpr int kSamples = 24 * 60 * 60;
  const double day = EncodeDate(2024, 6, 21);
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, 0.15);
  std::vector<double> time(kSamples), celsius(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double hour = i / 3600.0;
    time[i] = day + i / double(kSamples);
    celsius[i] = 17 + 7 * std::sin((hour - 9) / 24 * 2 * std::numbers::pi) + noise(random);
    if (hour >= 13 && hour < 14) celsius[i] = NAN;  // the sensor was offline
  }

  TPlotix chart(nullptr);
  chart.SetBounds(0, 0, 800, 400);
  chart.SetMarginBottom(50);  // room for the date line
  chart.SetGridStyle(gsHorizLines);
  chart.SetGridColor(clSkyBlue);
  chart.Scale1X()->SetLabelType(ftDateTime);  // clock labels with a date line
  chart.Scale1X()->DateFormat().SetDateForTime(dtOnePerDay);
  chart.Scale1Y()->SetCaption("°C");
  chart.CreateWnd();

  chart.BeginUpdate();
  TDataSeries& temperature = chart.AddSeries(1);
  temperature.SetName("outside");
  temperature.SetColor(clMaroon);
  temperature.SetData(time, celsius);
  chart.FitToData(1);  // both ranges, 5 % margin
  chart.SetShowLegend(true);
  chart.EndUpdate();

  chart.SendPaint();
  return chart.WindowSurface().SaveToPng(argc > 1 ? argv[1] : "day.png") ? 0 : 1;
}
