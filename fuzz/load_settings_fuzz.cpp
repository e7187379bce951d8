// libFuzzer entry point: arbitrary bytes as a settings document for a date
// format and for a font. Besides the sanitizers, it checks the reader's own
// promises: a refused document changes nothing, and settings that were
// accepted are written so that they read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  Check<plotix::TDTLabel>(document);
  Check<plotix::TFont>(document);
  return 0;
}
