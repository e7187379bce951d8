#pragma once
// The samples of a time range written back to a CSV file that the reader
// reads to the same samples.

#include <optional>
#include <string>

#include "recording/RecordingReader.h"
#include "recording/RecordingShape.h"
#include "recording/TimeForm.h"

namespace plotix {

class TCustomPlotix;

// How the time column is written: as the recording was read.
struct TTimeWriting {
  // Day numbers of dates: in this form, else (or where the form cannot
  // write a time, as a form with an offset) in ISO 8601.
  bool DateTime = false;
  std::optional<TTimeForm> Form;
  // Day numbers that were read as numbers: in this unit (Unix seconds or
  // milliseconds to the microsecond, day numbers); plain numbers as they are.
  TTimeUnit Unit = TTimeUnit::Plain;
};

// The writing of the time of a recording read in `shape`.
TTimeWriting TimeWritingOf(const TRecordingShape& shape);

// Writes the shown series' samples with from <= x <= to: a header of "time"
// and the series' names, then a row for each time any of them has a sample
// at, in time order, with an empty cell where a series has none (the reader
// joins its line there) and "NaN" for a gap. Values are written to the digit
// that reads back to the same double, times as `timeWriting` says, to the
// millisecond (times read from a file to the millisecond read back the
// same). Answers why it could not write the file; a file half written is
// removed.
std::optional<std::string> SaveRangeCsv(const TCustomPlotix& chart, const std::string& path,
                                        double from, double to, const TTimeWriting& timeWriting);

}  // namespace plotix
