#pragma once
// The samples of a time range written back to a CSV file that the reader
// reads to the same samples.

#include <optional>
#include <string>

namespace plotix {

class TCustomPlotix;

// Writes the shown series' samples with from <= x <= to: a header of "time"
// and the series' names, then a row for each time any of them has a sample
// at, in time order, with an empty cell where a series has none (the reader
// joins its line there) and "NaN" for a gap. Values are written to the digit
// that reads back to the same double. Times of a date/time axis are written
// in ISO 8601 to the millisecond (times read from a file to the millisecond
// read back the same), others as numbers to the last digit. Answers why it
// could not write the file; a file half written is removed.
std::optional<std::string> SaveRangeCsv(const TCustomPlotix& chart, const std::string& path,
                                        double from, double to, bool dateTime);

}  // namespace plotix
