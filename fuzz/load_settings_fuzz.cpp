// libFuzzer entry point: arbitrary bytes as a settings document for a date
// format, a font and a whole chart. Besides the sanitizers, it checks the
// reader's own promises: a refused document changes nothing, whether the
// reader, a setter or the chart's own check refuses it, and settings that were
// accepted are written so that they read back the same. A chart that took the
// settings is brought up and painted, which must not raise: so any range or
// layout a document can reach is drawn once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/plot/Plotix.h"
#include "chart/scale/DTLabel.h"
#include "platform/Font.h"
#include "platform/Settings.h"

namespace {

template <class T>
void Check(std::string_view document) {
  T object;
  const std::string before = plotix::SaveSettings(object);
  try {
    plotix::LoadSettings(object, document);
  } catch (const plotix::ESettingsError&) {
    if (plotix::SaveSettings(object) != before) std::abort();
    return;
  }
  const std::string saved = plotix::SaveSettings(object);
  T copy;
  plotix::LoadSettings(copy, saved);
  if (plotix::SaveSettings(copy) != saved) std::abort();
}

void CheckChart(std::string_view document) {
  plotix::TPlotix chart(nullptr);
  const std::string before = plotix::SaveSettings(chart);
  chart.BeginLoading();
  try {
    plotix::LoadSettings(chart, document);
  } catch (const plotix::ESettingsError&) {
    if (plotix::SaveSettings(chart) != before) std::abort();
    return;
  }
  chart.Loaded();
  chart.CreateWnd();
  chart.SendPaint();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  Check<plotix::TDTLabel>(document);
  Check<plotix::TFont>(document);
  CheckChart(document);
  return 0;
}
