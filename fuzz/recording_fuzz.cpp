// Reads arbitrary text as a recording. The first byte chooses the time unit
// and after how many progress reports the read is cancelled; the rest is the
// text. The reader must either refuse with a message that names the file or
// return whole columns: as many values in each as there are times, a name for
// each, and times that are numbers (on the date/time axis, inside its years).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "recording/RecordingReader.h"

using namespace plotix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TReadOptions options;
  options.TimeUnit = static_cast<TTimeUnit>(data[0] & 3);
  const int cancelAfter = data[0] >> 2 & 3;  // 0: never
  int reports = 0;
  if (cancelAfter) options.Progress = [&](double part) {
    if (!(part >= 0 && part <= 1)) std::abort();
    return ++reports < cancelAfter;
  };
  const std::string name = "fuzz.csv";
  try {
    const TRecording r =
        ReadRecordingText(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), name, options);
    if (r.Names.empty() || r.Names.size() != r.Values.size() || r.Time.empty()) std::abort();
    for (const auto& column : r.Values)
      if (column.size() != r.Time.size()) std::abort();
    for (const double t : r.Time) {
      if (!std::isfinite(t)) std::abort();
      if (r.DateTime && !(t >= FirstDateTimeDay && t < LastDateTimeDay + 1)) std::abort();
    }
    for (const auto& column : r.Values)
      for (const double v : column)
        if (std::isinf(v)) std::abort();
  } catch (const ERecordingError& e) {
    if (std::string_view(e.what()).substr(0, name.size() + 1) != name + ":") std::abort();
  } catch (const ERecordingCancelled&) {
  }
  return 0;
}
