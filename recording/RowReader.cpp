/*
 * Turns one row of text at a time into an entry in the time column and one in each value column.
 * ReadRow walks the shape's kinds in file order and hands cells to ReadValue or ReadTime, which
 * first try to parse in place at FP and otherwise fall back to ReadNeededCell with ParseValue or
 * ParseTime. Each cell read returns whether the row goes on, and that flag decides how short rows
 * and surplus cells are handled.
 */
#include "recording/RowReader.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <limits>
#include <system_error>

namespace plotix {

void TRowReader::ReadRow(TColumns& out) {
  const std::int64_t rowLine = FLine;
  const int columns = static_cast<int>(FShape.Columns());
  TCell cell;
  double time = 0;
  std::size_t value = 0;
  bool more = true;
  for (int c = 1; c <= columns; ++c) {
    if (!more) {
      // ReadValue's direct path skips the check in ReadNeededCell, so a row that ends too early is
      // also caught here. With 5 columns and the time in the first, a row of 2 cells passes and
      // columns 3 to 5 are filled; a row of 1 cell is refused.
      if (!MayEndAfter(c - 1)) CellsMissing(rowLine, c, columns);
      for (; c <= columns; ++c)
        if (FShape.Kinds[c - 1] == TRecordingShape::kValue) out.Values[value++].Push(FShape.Empty);
      break;
    }
    switch (FShape.Kinds[c - 1]) {
      case TRecordingShape::kValue: {
        double v;
        more = ReadValue(v, cell, c, columns);
        out.Values[value++].Push(v);
        break;
      }
      case TRecordingShape::kTime:
        more = ReadTime(time, cell, c, columns);
        break;
      case TRecordingShape::kTimeOfDay: {
        more = ReadNeededCell(cell, c, columns);
        const auto fraction = FShape.TimeOfDayForm->Parse(Trimmed(cell.Text));
        if (!fraction)
          Fail(cell.Line, c,
               "expected a time of day of the form " + Unquoted(Quoted(FShape.TimeOfDayForm->Describe())) +
                   ", found " + Quoted(cell.Text));
        time += *fraction;
        break;
      }
      case TRecordingShape::kSkipped:
        // The text is not used, but the cell must be read to get past it and to notice a row that
        // ends here.
        more = ReadNeededCell(cell, c, columns);
        break;
    }
  }
  // Pushed after the last column, so a refusal in a cell leaves Values possibly one longer than
  // Time. RowCount, taken before the row, is the length to truncate back to.
  out.Time.Push(time);
  // A delimiter at the end of a row leaves an empty cell, which is no column.
  while (more) {
    more = ReadCell(cell, columns + 1);
    if (!Trimmed(cell.Text).empty())
      Fail(cell.Line, columns + 1,
           "expected the end of the row after " + std::to_string(columns) + " cells, found " + Quoted(cell.Text));
  }
}

// A value cell: a plain number ended by the delimiter or the row end is read
// straight from the text; anything else (quotes, blanks, gaps, a decimal
// comma, errors) as a cell.
bool TRowReader::ReadValue(double& value, TCell& cell, int column, int columns) {
  if (FP != FEnd && *FP != '"') {
    const auto r = fast_float::from_chars(FP, FEnd, value);
    // from_chars also accepts "inf" and "nan", which isfinite sends to the cell path. So does a
    // number that stops short of the cell's end, such as 1,5 between semicolons.
    if (r.ec == std::errc() && r.ptr != FP && std::isfinite(value) && CellEndsAt(r.ptr) &&
        static_cast<std::size_t>(r.ptr - FLineStart) <= MaxRecordingLineBytes)
      return EndCell(r.ptr);
  }
  const bool more = ReadNeededCell(cell, column, columns);
  value = ParseValue(cell, column);
  return more;
}

double TRowReader::ParseValue(const TCell& cell, int column) const {
  const std::string_view s = Trimmed(cell.Text);
  // The same value that ReadRow fills short rows with; a gap word below gives NaN whatever Empty
  // is.
  if (s.empty()) return FShape.Empty;
  if (const auto v = ParseNumber(s, FShape.DecimalComma)) return *v;
  if (IsGapText(s)) return std::numeric_limits<double>::quiet_NaN();
  Fail(cell.Line, column, "expected a number, found " + Quoted(cell.Text));
}

// An ISO 8601 date-time followed by the delimiter is read straight from the
// text; anything else as a cell.
bool TRowReader::ReadTime(double& time, TCell& cell, int column, int columns) {
  if (FShape.Form && FShape.Form->IsIso() && FP != FEnd && *FP != '"') {
    std::size_t used;
    bool instant = false;
    const auto day =
        ParseIsoDateTime(std::string_view(FP, std::min<std::size_t>(FEnd - FP, 64)), &used, &FMemo, &instant);
    // The bound on used comes first so that FP[used] stays inside the text. A time ended by the
    // line end takes the cell path.
    if (day && used < static_cast<std::size_t>(FEnd - FP) && FP[used] == FDelimiter) {
      time = Instant(*day, instant, std::string_view(FP, used), FLine, column);
      return EndCell(FP + used);
    }
  }
  const bool more = ReadNeededCell(cell, column, columns);
  time = ParseTime(cell, column);
  return more;
}

double TRowReader::ParseTime(const TCell& cell, int column) {
  const std::string_view s = Trimmed(cell.Text);
  if (!FShape.UnreadableTime.empty()) Fail(cell.Line, column, FShape.UnreadableTime + ", found " + Quoted(cell.Text));
  if (FShape.Form) {
    bool instant = false;
    const auto day = FShape.Form->IsIso() ? ParseIsoDateTime(s, nullptr, &FMemo, &instant)
                                          : FShape.Form->Parse(s, &instant);
    if (!day) {
      const std::string expected = FShape.Form->IsIso() ? "an ISO 8601 date or date-time"
                                                        : "a date or date-time of the form " +
                                                              Unquoted(Quoted(FShape.Form->Describe()));
      Fail(cell.Line, column, "expected " + expected + ", found " + Quoted(cell.Text));
    }
    return Instant(*day, instant, cell.Text, cell.Line, column);
  }
  const auto v = ParseNumber(s, false);
  if (!v) Fail(cell.Line, column, "expected a number, found " + Quoted(cell.Text));
  if (FShape.TimeUnit == TTimeUnit::Plain) return *v;
  const double day = FShape.TimeUnit == TTimeUnit::UnixSeconds        ? DateTimeFromUnixSeconds(*v)
                     : FShape.TimeUnit == TTimeUnit::UnixMilliseconds ? DateTimeFromUnixMilliseconds(*v)
                                                                      : *v;
  // Written as a negated range so that NaN is refused too. The upper bound is exclusive:
  // LastDateTimeDay + 0.75 passes, LastDateTimeDay + 1 does not.
  if (!(day >= FirstDateTimeDay && day < LastDateTimeDay + 1))
    Fail(cell.Line, column, "expected a time within the years 0001 to 9999, found " + Quoted(cell.Text));
  return day;
}

}  // namespace plotix
