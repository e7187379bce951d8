#pragma once
// What the reader found in a recording, as `time-diagram --info` prints it.

#include <string>

#include "recording/RecordingReader.h"

namespace plotix {

// Lines of "what: found": the source's compression and encoding, the
// delimiter, the header, the time column and its form with the zone rule,
// the rows with the first and last time (ISO 8601, UTC with Z for instants),
// each value column with its samples, gaps and missing samples, and the
// columns left out. `recording` is read without converting to local time.
std::string RecordingInfo(const std::string& path, const TRecording& recording);

}  // namespace plotix
