#pragma once
// Reads a recording, a CSV file of a time column and value columns, into
// columns of doubles.
//
// The stages a byte passes through: the source (TextSource.h: a regular file
// or bytes in memory, decompressed and transcoded to UTF-8, in pieces), the
// tokenizer (CellReader.h: cells, quotes and lines), the shape of the file
// found from its first rows (RecordingShape.h: delimiter, header, time column
// and its form, columns left out; TimeForm.h reads the forms of time), and
// the assembly of the rows into columns here, a piece at a time, parts of a
// piece on threads of their own. Plain UTF-8 text past its first piece is
// read by threads that each read their own chunks of it and write their rows
// straight into the columns (ParallelRows.h). Anything the reader cannot
// read is refused with the place and what was expected: a read either
// returns the whole recording or throws.

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "recording/RecordingColumn.h"
#include "recording/TimeForm.h"

namespace plotix {

// How a time column of plain numbers is read (the command line's
// --time-unit s|ms|days): as plain numbers, or as Unix seconds, Unix
// milliseconds or day numbers of the date/time axis.
enum class TTimeUnit { Plain, UnixSeconds, UnixMilliseconds, Days };

// What an empty value cell means: a sample the column does not have (its line
// joins the samples around it), or a gap in the line, as a written NaN is.
enum class TEmptyCells { Missing, Gap };

// The value an empty cell reads as under TEmptyCells::Missing: a NaN of its
// own, told from a gap's NaN by IsMissingSample.
inline constexpr double MissingSample = std::bit_cast<double>(std::uint64_t{0x7FF80000000E3917});
inline bool IsMissingSample(double v) { return std::bit_cast<std::uint64_t>(v) == 0x7FF80000000E3917; }

// Where a read of a file ended and how it read, to read the rows appended
// since (GrowingFile.h).
struct TRecordingContinuation;

struct TRecording {
  // One per value column: its header cell, or "Column N" (N counting the
  // file's columns from 1) without a header.
  std::vector<std::string> Names;
  // The time column: day numbers of the date/time axis when DateTime (days
  // since 1899-12-30 00:00, the time of day as the fraction; instants, times
  // written with an offset or Z, in UTC or in local time as asked, others as
  // written), else the plain numbers.
  TRecordingColumn Time;
  // One per value column, as long as Time; NaN for a gap, MissingSample for
  // a sample the column does not have.
  std::vector<TRecordingColumn> Values;
  bool DateTime = false;

  // What the reader found, for --info and the window's notices.
  char Delimiter = ',';
  bool HasHeader = false;
  // The time column's name (as Names), its number counted from 1, and its
  // form: "ISO 8601", a strptime-style format such as "%d.%m.%Y %H:%M", with
  // " + %H:%M:%S" and the next column's name when a column of times of day
  // follows a column of dates; or "Unix seconds", "Unix milliseconds", "day
  // numbers", "numbers".
  std::string TimeColumnName;
  int TimeColumnNumber = 1;
  std::string TimeForm;
  // Whether the times were written with an offset or Z, and then whether
  // Time holds them in the machine's local time (TReadOptions::LocalTime).
  bool Instants = false;
  bool LocalTime = false;
  // Columns left out, each with why ("\"weather\" (column 5): words, not numbers").
  std::vector<std::string> LeftOut;
  // What the source was: "gzip"..., "" for none; "UTF-8", "UTF-16LE"...
  std::string Compression;
  std::string Encoding;

  // For a file (not for text in memory): where the read ended, to follow
  // the file as it grows.
  std::shared_ptr<const TRecordingContinuation> Continuation;
};

struct TReadOptions {
  TTimeUnit TimeUnit = TTimeUnit::Plain;
  // The time column by its header name or its number counted from 1 (the
  // command line's --time-column); empty: the first column whose cells read
  // as dates or date-times, else the first column of numbers.
  std::string TimeColumn;
  // The order of numeric dates that the data leave open (--date-order).
  TDateFieldOrder DateOrder = TDateFieldOrder::MonthFirst;
  // A strptime-style format of the time column (--time-format), see
  // TTimeForm::Compile; empty to recognise the form from the first rows.
  std::string TimeFormat;
  TEmptyCells EmptyCells = TEmptyCells::Missing;
  // Instants shown in the machine's local time zone rather than in UTC.
  bool LocalTime = false;
  // Called now and then on the calling thread (every MiB or so, and with 1 at
  // the end) with the part of the input read, 0..1; answering false cancels
  // the read.
  std::function<bool(double)> Progress;
  // Threads that read parts of a long text at once: 0 for as many as the
  // machine runs at once (at most 8 on the parts of a piece; on the chunks
  // of plain text one for every 8 MiB of it, at most 16); 1 reads on the
  // calling thread alone. The result, and the first refusal, are the same.
  unsigned Threads = 0;
  // The file is followed as it grows: a last line without its line end is
  // left for the follow to read once it has ended, instead of being read as
  // a row that the rest of the line would change.
  bool Following = false;
};

// The most value columns a recording may have; more are refused.
inline constexpr std::size_t MaxRecordingColumns = 4096;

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

// Reads the file in pieces of a few MiB, parts of each on several threads
// (a plain file past its first piece in chunks that threads read on their own);
// anything but a regular file is refused before it is read, and a file that
// another program shortens meanwhile is read as far as it still goes.
TRecording ReadRecording(const std::string& path, const TReadOptions& options = {});

// The same over text in memory, `name` standing for FILE in messages.
TRecording ReadRecordingText(std::string_view text, const std::string& name,
                             const TReadOptions& options = {});

}  // namespace plotix
