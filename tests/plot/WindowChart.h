#pragma once
// The main window's chart, brought up as the window brings it up: the
// window's font, the stored chart settings between the start and the end of
// loading, then the chart's window.

#include <fstream>
#include <sstream>
#include <string>

#include "chart/plot/Plotix.h"
#include "platform/Settings.h"

namespace plotix {

// The window's stored chart settings, the document the program embeds.
inline std::string WindowChartSettings() {
  std::ifstream in(std::string(PLOTIX_APP_DIR) + "/Plotix1.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void LoadWindowChart(TPlotix& chart, const std::string& settings = WindowChartSettings()) {
  TFont windowFont;
  windowFont.SetName("MS Sans Serif");
  windowFont.SetHeight(-13);
  windowFont.SetColor(clWindowText);
  chart.BeginLoading();
  chart.SetFont(windowFont);
  LoadSettings(chart, settings);
  chart.Loaded();
  chart.CreateWnd();
}

}  // namespace plotix
