#pragma once
// Following a recording as another program appends rows to it: the read
// goes on from where the last one ended, with the shape that read found, and
// takes only the bytes appended since.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recording/RecordingReader.h"
#include "recording/RecordingShape.h"
#include "recording/TextSource.h"

namespace plotix {

struct TRecordingContinuation {
  std::string Path;
  // The file as the read opened it: device, inode, size; where its text
  // starts and how its line ends read.
  TTextSource::TFilePlace File;
  // The byte of the file just past the last row read whole, line end
  // included, and the line that starts there (lines counted from 1 at the
  // start of the file).
  std::uint64_t Offset = 0;
  std::int64_t Line = 1;
  // How the rows read: delimiter, decimal comma, header, time column, its
  // form and zone, value columns and those left out.
  TRecordingShape Shape;
  // The recording dropped the shape's last value column, a column without a
  // name that held nothing.
  bool DroppedLastColumn = false;
  // The text of a last row that the read took from a line without its line
  // end (not when TReadOptions::Following): its samples are shown, so the
  // line, once ended as it was, is not read again.
  std::string Unended;
  // Why the file cannot be followed ("PATH: ..."), or empty.
  std::string Unfollowable;
};

// Rows read from a followed file, as TRecording's columns: the time, and one
// column per value column of the recording (NaN for a gap, MissingSample for
// a sample the column does not have).
struct TAppendedRows {
  TRecordingColumn Time;
  std::vector<TRecordingColumn> Values;
};

enum class TFollowed {
  Nothing,   // no new rows (maybe a line begun, or comments)
  Rows,      // new rows in the columns
  ReadAnew,  // the file shrank, was replaced, or changed what was read: read it anew
  Vanished,  // no file under the path any more
};

// The most bytes one call of ReadAppendedRows takes; the rest waits for the
// next call.
inline constexpr std::size_t FollowPieceBytes = std::size_t{8} << 20;

// Reads the rows appended to the file since `at` into `rows` (emptied first)
// and moves `at` past them. A last line without its line end is left for
// the next call, as is a quoted cell that the text cuts off; a CR LF cut
// between its bytes waits for its LF. Refuses as the whole-file reader does,
// with ERecordingError and the place ("PATH:LINE:COLUMN: ..."): a bad cell,
// a zero byte (a binary file), a line longer than 1 MiB; and a file that
// cannot be followed (compressed, UTF-16) with at.Unfollowable. After a
// refusal `at` stays where it was.
TFollowed ReadAppendedRows(TRecordingContinuation& at, TAppendedRows& rows,
                           std::size_t most = FollowPieceBytes);

}  // namespace plotix
