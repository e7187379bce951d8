#pragma once
// Reads a recording, a CSV file of a time column and value columns, into
// columns of doubles.
//
// The format: values separated by comma, semicolon or tab (found from the
// first lines), quoted as in RFC 4180, UTF-8 with or without a byte-order
// mark, LF or CRLF line ends, and an optional header row (the first row is a
// header when its first cell is neither a time nor a number). The first column
// holds ISO 8601 dates or date-times, or plain numbers; the others hold numbers
// with a decimal point (or a decimal comma in semicolon-separated files), and
// an empty cell or NaN is a gap. Blank lines are skipped; rows stay in file
// order. Anything else is refused with the place and what was expected: a
// read either returns the whole recording or throws.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plotix {

// How a first column of plain numbers is read (the command line's
// --time-unit s|ms|days): as plain numbers, or as Unix seconds, Unix
// milliseconds or day numbers of the date/time axis.
enum class TTimeUnit { Plain, UnixSeconds, UnixMilliseconds, Days };

struct TRecording {
  // One per value column: its header cell, or "Column N" (N counting the
  // file's columns from 1, the time being column 1) without a header.
  std::vector<std::string> Names;
  // The first column: day numbers of the date/time axis when DateTime (days
  // since 1899-12-30 00:00, the time of day as the fraction; date-times with
  // an offset converted to UTC, without one taken as written), else the plain
  // numbers.
  std::vector<double> Time;
  // One per value column, as long as Time; NaN for a gap.
  std::vector<std::vector<double>> Values;
  bool DateTime = false;
};

struct TReadOptions {
  TTimeUnit TimeUnit = TTimeUnit::Plain;
  // Called now and then on the calling thread (every MiB or so, and with 1 at
  // the end) with the part of the text read, 0..1; answering false cancels
  // the read.
  std::function<bool(double)> Progress;
  // Threads that read parts of a long text at once (texts of a few MiB, without
  // quoted cells after the first row): 0 for as many as the machine has, at
  // most 8; 1 reads on the calling thread alone. The result is the same.
  unsigned Threads = 0;
};

// The longest line a recording may have; longer ones are refused, so that a
// file without line ends cannot make the reader hold unbounded text.
inline constexpr std::size_t MaxRecordingLineBytes = std::size_t{1} << 20;

// "FILE:LINE:COLUMN: what was expected, found "the text"" for a cell (LINE
// where the cell starts, COLUMN the cell's number from 1), "FILE: reason" for
// the whole file; FILE is the path as given.
class ERecordingError : public std::runtime_error {
  using runtime_error::runtime_error;
};

// Thrown when the Progress callback answered false.
class ERecordingCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// Reads the file into memory once and parses it, parts of a long file on
// several threads; a file that another program shortens meanwhile is read as
// far as it still goes.
TRecording ReadRecording(const std::string& path, const TReadOptions& options = {});

// The same over text in memory, `name` standing for FILE in messages.
TRecording ReadRecordingText(std::string_view text, const std::string& name,
                             const TReadOptions& options = {});

}  // namespace plotix
