#include "recording/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "recording/CellReader.h"

namespace plotix {
namespace {

// The text is split into chunks; each thread reads a chunk's text and the
// rows that begin in it, and takes the next. A chunk is a 64th of a thread's
// share of the text, within these bounds: small ones keep what the threads
// hold small, large ones cost less waiting for their turn (1 GB of text on
// 15 threads: 0.10 s in chunks of 256 KiB, 0.08 s in chunks of 1 MiB).
constexpr std::size_t kLeastChunkBytes = std::size_t{256} << 10;
constexpr std::size_t kMostChunkBytes = std::size_t{1} << 20;
// Read past a chunk at first, for the row it cuts off; more is read when
// that row is longer.
constexpr std::size_t kMarginBytes = std::size_t{16} << 10;

// The rows are no longer wanted.
struct TStopped {};

// What a thread read of a chunk: its rows from Begin to End in the text;
// Short when they end before the chunk does (at the end of the text, or
// before a row too long).
struct TChunkRows {
  std::uint64_t Begin = UINT64_MAX;
  std::uint64_t End = 0;
  bool Short = false;
};

class TParallelReader {
 public:
  TParallelReader(const TTextSource& source, const TRecordingShape& shape, std::uint64_t from, std::uint64_t until,
                  TColumns& out)
      : FSource(source), FShape(shape), FFrom(from), FUntil(until), FOut(out),
        FPlacedEnd(from), FPlacedRows(out.Time.size()) {}

  TParallelRows Run(unsigned threads, const std::function<void(std::uint64_t)>& report);

 private:
  // A thread's own text, rows and reader, kept from chunk to chunk: fresh
  // ones would cost a cleared page every 4 KiB of every chunk. Room for a
  // whole segment of rows puts them in memory of their own, which goes back
  // to the system with them.
  struct TWorker {
    std::unique_ptr<char[]> Text;
    TColumns Rows;
    TRowReader Reader;
    TWorker(const TRecordingShape& shape, std::size_t rows, std::size_t textRoom)
        : Text(new char[textRoom]), Rows(shape.Names.size(), rows), Reader(shape, nullptr, nullptr) {}
  };

  void Work(TWorker& worker);
  void Take(TWorker& worker, std::size_t chunk);
  void ReadChunk(TWorker& worker, std::uint64_t at, bool findLineStart, std::uint64_t stop, TChunkRows& rows);
  std::size_t Room() const {
    std::size_t room = FOut.Time.Capacity();
    for (const auto& column : FOut.Values) room = std::min(room, column.Capacity());
    return room;
  }
  // Waits for the chunks before `chunk` to have a place; false when the
  // threads are to end instead.
  bool AwaitTurn(std::size_t chunk);
  void PassTurn(std::size_t chunk) {
    TTurn& turn = FTurns[(chunk + 1) % FTurns.size()];
    {
      std::lock_guard lock(turn.Mutex);
      turn.Chunk = chunk + 1;
    }
    turn.Changed.notify_all();
  }
  // Ends the threads, with the exception being handled when `failed`.
  void End(bool failed);

  const TTextSource& FSource;
  const TRecordingShape& FShape;
  const std::uint64_t FFrom, FUntil;
  TColumns& FOut;
  std::size_t FChunkBytes = 0;
  std::size_t FChunks = 0;
  std::atomic<std::size_t> FNext{0};
  std::atomic<bool> FCancelled{false};
  std::atomic<bool> FEnded{false};
  // Whose turn it is to have a place: chunk k waits in FTurns[k % size] for
  // k. The chunks being read lie fewer than the threads apart, so no two
  // wait in one.
  struct TTurn {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::size_t Chunk = SIZE_MAX;
  };
  std::vector<TTurn> FTurns;
  // Written only in turn: where the rows placed end in the text and in
  // FOut, the lines they took.
  std::atomic<std::uint64_t> FPlacedEnd;
  std::size_t FPlacedRows;
  std::int64_t FPlacedLines = 0;
  bool FInstants = false;
  std::mutex FMutex;
  std::condition_variable FChanged;
  // Guarded by FMutex: the chunks whose rows are being copied to their
  // place, why the threads ended, and how many have.
  std::size_t FCopying = 0;
  std::exception_ptr FFailure;
  unsigned FDone = 0;
};

bool TParallelReader::AwaitTurn(std::size_t chunk) {
  TTurn& turn = FTurns[chunk % FTurns.size()];
  std::unique_lock lock(turn.Mutex);
  turn.Changed.wait(lock, [&] { return turn.Chunk == chunk || FEnded; });
  return !FEnded;
}

void TParallelReader::End(bool failed) {
  {
    std::lock_guard lock(FMutex);
    if (failed && !FFailure) FFailure = std::current_exception();
    FEnded = true;
  }
  FChanged.notify_all();
  // Under each turn's lock, so that no thread about to wait misses it.
  for (TTurn& turn : FTurns) {
    { std::lock_guard lock(turn.Mutex); }
    turn.Changed.notify_all();
  }
}

// Reads the rows that begin before `stop` from `at` on, or from the first
// line start after `at` - 1 when `findLineStart`: more text as the last row
// needs it, to kMaxRowBytes. Where they begin is in `rows` before a row is
// read, for a refusal to tell.
void TParallelReader::ReadChunk(TWorker& worker, std::uint64_t at, bool findLineStart, std::uint64_t stop,
                                TChunkRows& rows) {
  rows = TChunkRows{};
  const std::uint64_t readFrom = findLineStart ? at - 1 : at;
  char* const text = worker.Text.get();
  std::size_t have = 0;
  bool atEnd = false;
  // Reads up to `wanted` more bytes; false when none came or none fit.
  const auto more = [&](std::size_t wanted) {
    wanted = std::min(wanted, FChunkBytes + kMaxRowBytes - have);
    if (wanted == 0 || atEnd) return false;
    const std::size_t got = FSource.ReadAt(readFrom + have, text + have, wanted);
    have += got;
    atEnd = got < wanted;
    return got > 0;
  };
  more(std::max<std::uint64_t>(stop, readFrom) - readFrom + kMarginBytes);
  const char* begin = text;
  if (findLineStart) {
    const void* lineEnd;
    while (!(lineEnd = std::memchr(text, '\n', have)))
      if (!more(have)) {
        rows = {at, at, true};
        return;
      }
    begin = static_cast<const char*>(lineEnd) + 1;
  }
  rows.Begin = readFrom + static_cast<std::uint64_t>(begin - text);
  TRowReader& reader = worker.Reader;
  reader.FP = reader.FLineStart = begin;
  reader.FLine = 1;
  reader.Instants = false;
  reader.FFinal = false;
  reader.FRefuseQuotes = findLineStart;
  worker.Rows.Truncate(0);
  // Rows that begin before the limit; it may lie before the first of them.
  const char* const limit = text + std::max(begin - text, static_cast<std::ptrdiff_t>(stop - readFrom));
  for (;;) {
    const char* soft = AfterLastLineEnd(reader.FP, text + have);
    reader.FEnd = soft ? soft : reader.FP;
    try {
      reader.ReadRows(worker.Rows, limit, [this] {
        if (FCancelled.load(std::memory_order_relaxed)) throw TStopped();
      });
      if (reader.FP >= limit) break;
    } catch (const TNeedMoreText&) {
      // A quoted cell that runs past the text read: its row again, with more.
      worker.Rows.Truncate(reader.RowCount);
      reader.FP = reader.FLineStart = reader.RowStart;
      reader.FLine = reader.RowLine;
    }
    if (!more(have)) {
      rows.Short = true;
      break;
    }
  }
  rows.End = readFrom + static_cast<std::uint64_t>(reader.FP - text);
}

// Reads chunk `chunk` where its rows seem to begin, then waits for the
// chunks before it to have a place: when they end where it begins, its rows
// go after theirs; otherwise it is read again from where they end. Its rows
// are then copied to their place while the next chunk is placed.
void TParallelReader::Take(TWorker& worker, std::size_t chunk) {
  const std::uint64_t start = FFrom + chunk * FChunkBytes;
  const std::uint64_t stop = std::min<std::uint64_t>(start + FChunkBytes, FUntil);
  TChunkRows rows;
  bool read = false;
  std::optional<TRefusal> refusal;
  try {
    ReadChunk(worker, start, chunk > 0, stop, rows);
    read = true;
  } catch (const TStopped&) {
    return;
  } catch (const TRefusal& r) {
    refusal = r;
  } catch (...) {
    // A quoted cell, or anything else: read again in turn, which tells.
  }

  if (!AwaitTurn(chunk)) return;
  if (refusal && rows.Begin == FPlacedEnd) {
    refusal->Line += FPlacedLines;
    try {
      throw *refusal;
    } catch (...) {
      End(true);
    }
    return;
  }
  if (!read || rows.Begin != FPlacedEnd) {
    try {
      ReadChunk(worker, FPlacedEnd, false, stop, rows);
    } catch (const TStopped&) {
      return;
    } catch (TRefusal& r) {
      r.Line += FPlacedLines;
      End(true);
      return;
    } catch (...) {
      End(true);
      return;
    }
  }
  const std::size_t count = worker.Rows.Time.size();
  const std::size_t at = FPlacedRows;
  if (at + count > Room()) {
    // More rows than the room guessed: grown while no rows are copied.
    {
      std::unique_lock lock(FMutex);
      FChanged.wait(lock, [&] { return FCopying == 0; });
    }
    try {
      FOut.Reserve(std::max(at + count, Room() + Room() / 4));
    } catch (...) {
      End(true);
      return;
    }
  }
  FPlacedRows += count;
  FPlacedEnd = rows.End;
  FPlacedLines += worker.Reader.FLine - 1;
  FInstants = FInstants || worker.Reader.Instants;
  {
    std::lock_guard lock(FMutex);
    ++FCopying;
  }
  if (rows.Short) End(false);
  else PassTurn(chunk);
  FOut.Time.WriteAt(at, worker.Rows.Time);
  for (std::size_t c = 0; c < FOut.Values.size(); ++c) FOut.Values[c].WriteAt(at, worker.Rows.Values[c]);
  bool none;
  {
    std::lock_guard lock(FMutex);
    none = --FCopying == 0;
  }
  if (none) FChanged.notify_all();
}

void TParallelReader::Work(TWorker& worker) {
  try {
    for (;;) {
      const std::size_t chunk = FNext++;
      if (chunk >= FChunks || FEnded) break;
      Take(worker, chunk);
    }
  } catch (...) {
    End(true);
  }
  std::lock_guard lock(FMutex);
  ++FDone;
  FChanged.notify_all();
}

TParallelRows TParallelReader::Run(unsigned threads, const std::function<void(std::uint64_t)>& report) {
  FChunkBytes = std::clamp<std::size_t>((FUntil - FFrom) / threads / 64, kLeastChunkBytes, kMostChunkBytes);
  FChunks = (FUntil - FFrom + FChunkBytes - 1) / FChunkBytes;
  const std::size_t rowsPerChunk =
      FShape.BytesPerRow ? (FChunkBytes + kMarginBytes) / FShape.BytesPerRow * 9 / 8 + 16 : 0;
  FTurns = std::vector<TTurn>(threads + 1);
  FTurns[0].Chunk = 0;
  std::vector<std::unique_ptr<TWorker>> workers;
  for (unsigned k = 0; k < threads; ++k)
    workers.push_back(std::make_unique<TWorker>(FShape, std::max(rowsPerChunk, TValueColumn::SegmentSize),
                                                FChunkBytes + kMaxRowBytes));
  {
    std::vector<std::jthread> running;
    try {
      for (auto& worker : workers) running.emplace_back([this, &worker] { Work(*worker); });
      std::unique_lock lock(FMutex);
      while (FDone < running.size()) {
        FChanged.wait_for(lock, std::chrono::milliseconds(10), [&] { return FDone == running.size(); });
        const std::uint64_t end = FPlacedEnd;
        lock.unlock();
        report(end);
        lock.lock();
      }
    } catch (...) {
      FCancelled = true;
      End(false);
      throw;
    }
  }
  if (FFailure) std::rethrow_exception(FFailure);
  FOut.Time.Extend(FPlacedRows);
  for (auto& column : FOut.Values) column.Extend(FPlacedRows);
  return {FPlacedEnd, FPlacedLines, FInstants};
}

}  // namespace

TParallelRows ReadRowsInParallel(const TTextSource& source, const TRecordingShape& shape, std::uint64_t from,
                                 std::uint64_t until, unsigned threads, TColumns& out,
                                 const std::function<void(std::uint64_t)>& report) {
  return TParallelReader(source, shape, from, until, out).Run(std::max(threads, 1u), report);
}

}  // namespace plotix
