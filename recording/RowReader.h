#pragma once
// The assembly of rows into columns, once the shape of a recording is known:
// a row's cells read as its time and its values, with the place of each
// refusal. Read by the whole-file reader a piece at a time, and by the reader
// of rows appended to a followed file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "recording/CellReader.h"
#include "recording/RecordingColumn.h"
#include "recording/RecordingShape.h"
#include "recording/TimeForm.h"

namespace plotix {

// Progress is reported about this often, in bytes of text.
inline constexpr std::size_t kProgressBytes = std::size_t{1} << 20;
// The longest row, quoted cells with line ends included, that a read takes
// from one piece of text into the next; a longer one is refused.
inline constexpr std::size_t kMaxRowBytes = std::size_t{8} << 20;

struct TColumns {
  TRecordingColumn Time;
  std::vector<TRecordingColumn> Values;

  TColumns(std::size_t values, std::size_t rows) : Values(values) { Reserve(rows); }
  // Room that is never written costs no memory: a guess too large is cheap.
  void Reserve(std::size_t rows) {
    Time.Reserve(rows);
    for (auto& v : Values) v.Reserve(rows);
  }
  // Drops the rows from `rows` on, and the cells of a row read in part.
  void Truncate(std::size_t rows) {
    Time.Truncate(rows);
    for (auto& v : Values) v.Truncate(rows);
  }
  // Copies the rows of `part` to the end and empties it, keeping its room.
  void Append(TColumns& part) {
    Time.Append(part.Time);
    for (std::size_t c = 0; c < Values.size(); ++c) Values[c].Append(part.Values[c]);
    part.Truncate(0);
  }
};

// Reads rows of a recording whose shape is known into columns.
class TRowReader : public TCellReader {
 public:
  TRowReader(const TRecordingShape& shape, const char* begin, const char* end)
      : TCellReader(begin, end, shape.Delimiter), FShape(shape) {}

  // Reads the rows that begin before `limit` into `out`, calling `progress`
  // every MiB or so; the last row may end past the limit.
  template <class TProgress>
  void ReadRows(TColumns& out, const char* limit, TProgress&& progress) {
    const char* nextProgress = FP + kProgressBytes;
    while (FP < limit) {
      RowStart = FP;
      RowLine = FLine;
      RowCount = out.Time.size();
      if (!SkipNonRows(FFinal) || FP >= limit) break;
      ReadRow(out);
      if (FP >= nextProgress) {
        progress();
        nextProgress = FP + kProgressBytes;
      }
    }
  }

  // Whether a time was written with an offset or Z.
  bool Instants = false;
  // Where the row being read began, to read it again with more text.
  const char* RowStart = nullptr;
  std::int64_t RowLine = 0;
  std::size_t RowCount = 0;

 private:
  void ReadRow(TColumns& out);
  // The cell for column `column` of `columns`; a row that ends before the
  // columns do is refused before its last cell is read, unless it may be short.
  bool ReadNeededCell(TCell& cell, int column, int columns) {
    const bool more = ReadCell(cell, column);
    if (!more && column < columns && !MayEndAfter(column)) CellsMissing(cell.Line, column + 1, columns);
    return more;
  }
  // Whether a row may end after `cells` cells, the rest read as empty: as
  // writers leave empty cells out at the end of a row. It must hold the time,
  // and more than one cell: a row of one cell tells of another delimiter.
  bool MayEndAfter(int cells) const {
    const auto last = static_cast<int>(FShape.TimeColumn) + (FShape.TimeOfDayForm ? 1 : 0);
    return cells >= 2 && last < cells;
  }
  [[noreturn]] static void CellsMissing(std::int64_t line, int column, int columns) {
    Fail(line, column, "expected " + std::to_string(columns) + " cells, found " + std::to_string(column - 1));
  }
  // A time read: an instant (written with an offset) in local time when asked.
  double Instant(double day, bool instant, std::string_view text, std::int64_t line, int column) {
    if (!instant) return day;
    Instants = true;
    if (!FShape.LocalTime) return day;
    const double local = FZone.FromUtc(day);
    if (!(local >= FirstDateTimeDay && local < LastDateTimeDay + 1))
      Fail(line, column, "expected a time within the years 0001 to 9999 in local time, found " + Quoted(text));
    return local;
  }
  bool ReadValue(double& value, TCell& cell, int column, int columns);
  bool ReadTime(double& time, TCell& cell, int column, int columns);
  double ParseTime(const TCell& cell, int column);
  double ParseValue(const TCell& cell, int column) const;

  const TRecordingShape& FShape;
  TDateMemo FMemo;
  TLocalZone FZone;
};


// One past the last LF in [begin, end), or nothing.
inline const char* AfterLastLineEnd(const char* begin, const char* end) {
  for (const char* p = end; p != begin; --p)
    if (p[-1] == '\n') return p;
  return nullptr;
}


}  // namespace plotix
