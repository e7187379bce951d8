#pragma once
// The shape of a recording, found from its first lines: the delimiter,
// whether the first row is a header, which column holds the time and in what
// form, which columns hold values and which are left out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recording/RecordingReader.h"
#include "recording/TimeForm.h"

namespace plotix {

struct TRecordingShape {
  // What each of the file's columns is read as.
  enum TKind : std::uint8_t {
    kValue,      // a value column of the recording
    kTime,       // the time
    kTimeOfDay,  // the time of day that completes the date of the time column before it
    kSkipped,    // left out: words, a second column of dates, a trailing empty column
  };

  char Delimiter = ',';
  bool DecimalComma = false;
  bool HasHeader = false;
  std::vector<TKind> Kinds;
  // Of the value columns, in file order.
  std::vector<std::string> Names;
  // The time column: its number from 0, and how it is read. Numbers
  // (converted by the time unit) unless Form is set.
  std::size_t TimeColumn = 0;
  std::optional<TTimeForm> Form;
  std::optional<TTimeForm> TimeOfDayForm;
  // When the first rows show dates that no form reads: what every time cell
  // is refused with.
  std::string UnreadableTime;
  TTimeUnit TimeUnit = TTimeUnit::Plain;
  // Instants are converted to the machine's local time as they are read.
  bool LocalTime = false;
  // The last column is a value column without a name: dropped when it
  // holds nothing, as a delimiter at the end of every row leaves it.
  bool TrailingUnnamed = false;
  // What an empty value cell reads as.
  double Empty = MissingSample;
  // The mean bytes of the first rows, for reserving columns.
  std::size_t BytesPerRow = 0;

  // Filled in for TRecording.
  std::string TimeColumnName;
  std::string TimeFormDescription;
  std::vector<std::string> LeftOut;

  std::size_t Columns() const { return Kinds.size(); }
  bool DateTime() const { return Form.has_value() || TimeUnit != TTimeUnit::Plain; }
};

// The shape of the text [begin, end), which starts at the first byte of the
// file (after a byte-order mark) and holds whole lines, as many as the first
// piece read; `final` when it is the whole file. Sets *firstRow and *firstLine
// to the first data row and its line. Throws TRefusal.
TRecordingShape FindRecordingShape(const char* begin, const char* end, bool final, const TReadOptions& options,
                                   const char** firstRow, std::int64_t* firstLine);

// Refuses what is plainly not text: a zero byte in [p, end), whose line is
// counted from `line` at p.
void CheckText(const char* p, const char* end, std::int64_t line);

}  // namespace plotix
