#pragma once
// The rows of a long text that can be read anywhere (plain UTF-8 in a file
// or in memory), read a chunk at a time by threads that each read their own
// chunks' text, and written in order straight into the recording's columns:
// no thread reads the whole text or copies all the rows.

#include <cstdint>
#include <functional>

#include "recording/RecordingShape.h"
#include "recording/RowReader.h"
#include "recording/TextSource.h"

namespace plotix {

// Where the rows read end in the text, the lines they took, and whether a
// time among them was written with an offset.
struct TParallelRows {
  std::uint64_t End;
  std::int64_t Lines;
  bool Instants;
};

// Reads the rows of `source`'s text (which ReadsAnywhere) that begin in
// [from, until), `from` being the start of a line, into `out` after its rows,
// on `threads` threads. The rows and the first refusal are those of reading
// the text in order: a chunk whose first row its thread could not know (a
// quoted cell before it may hold line ends) is read again in turn. Ends
// early, before a row that the text ends without a line end and before one
// longer than 8 MiB, and answers where. Throws TRefusal with the line
// counted from 1 at `from`. `report` is called on this thread about every
// 10 ms with where the rows taken so far end; what it throws stops the
// threads and goes on. `out` gains rows only when the call returns.
TParallelRows ReadRowsInParallel(const TTextSource& source, const TRecordingShape& shape, std::uint64_t from,
                                 std::uint64_t until, unsigned threads, TColumns& out,
                                 const std::function<void(std::uint64_t)>& report);

}  // namespace plotix
