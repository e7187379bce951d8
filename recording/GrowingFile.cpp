#include "recording/GrowingFile.h"

#include <algorithm>
#include <cmath>

#include "recording/CellReader.h"
#include "recording/RowReader.h"

namespace plotix {
namespace {

[[noreturn]] void Refuse(const TRecordingContinuation& at, const TRefusal& refusal) {
  throw ERecordingError(at.Path + ":" + std::to_string(refusal.Line) + ":" + std::to_string(refusal.Column) + ": " +
                        refusal.Reason);
}

// Where the text ends the shown row of at.Unended once its line has ended as
// it was: past its line end; nothing when the line is not ended yet;
// `changed` when the line went on or was written anew.
const char* PastUnended(const TRecordingContinuation& at, std::string_view text, bool& changed) {
  const std::string& row = at.Unended;
  changed = false;
  if (text.size() <= row.size()) {
    changed = row.compare(0, text.size(), text) != 0;
    return nullptr;
  }
  changed = text.compare(0, row.size(), row) != 0;
  if (changed) return nullptr;
  const char* p = text.data() + row.size();
  const char* end = text.data() + text.size();
  if (*p == '\n') return p + 1;
  // A CR that may be the first half of a CR LF waits for the next byte.
  if (*p == '\r' && p + 1 == end) return nullptr;
  if (*p == '\r' && p[1] == '\n') return p + 2;
  changed = true;
  return nullptr;
}

}  // namespace

TFollowed ReadAppendedRows(TRecordingContinuation& at, TAppendedRows& rows, std::size_t most) {
  rows.Time = {};
  rows.Values.clear();
  if (!at.Unfollowable.empty()) throw ERecordingError(at.Unfollowable);
  // Room for the longest line and its line end, so that a line the reader
  // would take always fits in one call.
  most = std::max(most, MaxRecordingLineBytes + 2);
  std::string bytes;
  std::uint64_t size = 0;
  const auto look = [&](std::uint64_t offset, std::size_t n) {
    switch (FollowFile(at.Path, at.File, offset, n, bytes, size)) {
      case TFileChange::Vanished:
        return TFollowed::Vanished;
      case TFileChange::Replaced:
        return TFollowed::ReadAnew;
      case TFileChange::Same:
        return TFollowed::Nothing;
      case TFileChange::Grown:
        break;
    }
    return TFollowed::Rows;
  };
  // The shown row of a line without its end: a file now shorter than it is
  // another file, one just as long has nothing new.
  if (!at.Unended.empty())
    if (const TFollowed found = look(at.Offset + at.Unended.size(), 1); found != TFollowed::Rows) return found;
  if (const TFollowed found = look(at.Offset, most); found != TFollowed::Rows) return found;
  if (at.File.CrOnly) std::replace(bytes.begin(), bytes.end(), '\r', '\n');
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  std::int64_t line = at.Line;
  if (!at.Unended.empty()) {
    bool changed;
    const char* past = PastUnended(at, bytes, changed);
    if (changed) return TFollowed::ReadAnew;
    if (!past) return TFollowed::Nothing;
    line += 1 + std::count(at.Unended.begin(), at.Unended.end(), '\n');
    begin = past;
  }
  const char* soft = AfterLastLineEnd(begin, end);
  TColumns columns(at.Shape.Names.size(), 0);
  TRowReader reader(at.Shape, begin, soft ? soft : begin);
  reader.FLine = line;
  reader.FFinal = false;
  try {
    CheckText(begin, end, line);
    if (!soft) {
      if (size - at.Offset > MaxRecordingLineBytes) reader.LineTooLong(1);
    } else {
      try {
        reader.ReadRows(columns, soft, [] {});
      } catch (const TNeedMoreText&) {
        columns.Truncate(reader.RowCount);
        reader.FP = reader.FLineStart = reader.RowStart;
        reader.FLine = reader.RowLine;
        // A row that does not end within a whole piece is too long to wait for.
        if (reader.FP == begin && bytes.size() == most)
          TCellReader::Fail(reader.FLine, 1, "expected a row of at most 8 MiB, found a longer one");
      }
    }
  } catch (const TRefusal& refusal) {
    Refuse(at, refusal);
  }
  if (at.DroppedLastColumn) {
    // A value in the column the first read dropped for holding none: what is
    // shown no longer matches the file.
    const TRecordingColumn& last = columns.Values.back();
    if (!std::all_of(last.begin(), last.end(), [](double v) { return std::isnan(v); })) return TFollowed::ReadAnew;
    columns.Values.pop_back();
  }
  at.Offset += static_cast<std::uint64_t>(reader.FP - bytes.data());
  at.Line = reader.FLine;
  at.File.Size = size;
  at.Unended.clear();
  rows.Time = std::move(columns.Time);
  rows.Values = std::move(columns.Values);
  return rows.Time.empty() ? TFollowed::Nothing : TFollowed::Rows;
}

}  // namespace plotix
