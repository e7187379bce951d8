#include "recording/RecordingReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <new>
#include <stop_token>
#include <thread>

#include "platform/LargePages.h"
#include "platform/Threads.h"
#include "recording/CellReader.h"
#include "recording/GrowingFile.h"
#include "recording/ParallelRows.h"
#include "recording/RecordingShape.h"
#include "recording/RowReader.h"
#include "recording/TextSource.h"

namespace plotix {
namespace {

// The text is read in pieces of about this size; the rows of a piece that
// the piece cuts off are read with the next one.
constexpr std::size_t kPieceBytes = std::size_t{8} << 20;
// A piece is split into parts read on threads of their own, each at least
// this long.
constexpr std::size_t kPartBytes = std::size_t{1} << 20;
constexpr unsigned kMostThreads = 8;
// A text that can be read anywhere is read on threads that each read their
// own chunks of it, from after the first piece on, when this much is left:
// unless told how many, a thread for every kParallelBytesEach of it (at
// least 2, at most kMostParallelThreads), so that what the threads hold
// stays small beside a short text's columns.
constexpr std::uint64_t kLeastParallelBytes = std::uint64_t{4} << 20;
constexpr std::uint64_t kParallelBytesEach = std::uint64_t{8} << 20;
constexpr unsigned kMostParallelThreads = 16;

// A part read on a thread of its own is no longer wanted.
struct TPartStopped {};

// The rows of a part of a piece, read on a thread of its own.
struct TPart {
  const char* Begin;
  const char* End;
};

class TRecordingReader {
 public:
  TRecordingReader(TTextSource& source, const TReadOptions& options)
      : FSource(source),
        FOptions(options),
        FThreads(options.Threads ? options.Threads : MachineThreads()) {}

  TRecording Read();

 private:
  void Fill(std::size_t upTo);
  void ReportProgress() {
    if (FOptions.Progress && !FOptions.Progress(FSource.Fraction())) throw ERecordingCancelled();
  }
  void ReadPiece(const char* begin, const char* end, bool final);
  std::vector<TPart> Split(const char* begin, const char* end) const;
  using TClock = std::chrono::steady_clock;
  void Balance(TClock::time_point start, TClock::time_point done, const std::vector<TPart>& parts);
  void ReadParts(const std::vector<TPart>& parts);
  void ReserveByFirstPiece();
  void ReadRestInParallel(std::uint64_t size);
  std::size_t ExpectedRows(std::size_t bytes) const {
    const std::size_t rows = FShape.BytesPerRow ? bytes / FShape.BytesPerRow : 0;
    return rows + rows / 32 + 16;
  }

  TTextSource& FSource;
  const TReadOptions& FOptions;
  // Threads asked for, or as many as the machine runs at once.
  const unsigned FThreads;
  // The text read and not yet taken: [0, FHave) of FBuffer.
  std::unique_ptr<char[]> FBuffer;
  // As large as a piece and the longest row, or as the text when that is
  // known to be smaller; grown when a row needs it.
  std::size_t FCapacity = kPieceBytes + kMaxRowBytes;
  std::size_t FHave = 0;
  // The text dropped from the front of the buffer so far.
  std::uint64_t FTaken = 0;
  bool FEndOfText = false;
  // Where the rows that end with a line end end, in the text, and the
  // line there; the text of a last row without its line end.
  std::uint64_t FEndOffset = 0;
  std::int64_t FEndLine = 1;
  std::string FUnended;
  TRecordingShape FShape;
  std::unique_ptr<TRowReader> FRows;
  std::unique_ptr<TColumns> FColumns;
  std::vector<std::unique_ptr<TColumns>> FPartColumns;
  // The part of a piece this thread reads itself, which also reads the text
  // and gathers the rows: smaller than the others' by as much as that takes.
  double FShare = 0.5;
  // When the threads last ended reading a piece.
  std::optional<TClock::time_point> FLastJoined;
};

// Tops the buffer up from the source to `upTo` bytes (at most its capacity),
// a MiB at a time, so that a cancel is seen while reading too. A piece is
// read into the front of the buffer; the rest is there for a row that runs
// past it, and costs no memory until one does.
void TRecordingReader::Fill(std::size_t upTo) {
  upTo = std::min(upTo, FCapacity);
  while (FHave < upTo && !FEndOfText) {
    const std::size_t got = FSource.Read(FBuffer.get() + FHave, std::min(upTo - FHave, kProgressBytes));
    FEndOfText = got == 0;
    FHave += got;
    ReportProgress();
  }
}

// Without the text's size (compressed or transcoded text), the rows of the
// first piece and the part of the input it took tell how many to expect, so
// that the columns need not grow by copying; up to a bound, past which they
// grow as they must.
void TRecordingReader::ReserveByFirstPiece() {
  constexpr double kMostRows = double{1 << 26};
  const double fraction = FSource.Fraction();
  if (!(fraction > 0)) return;
  const double rows = static_cast<double>(FColumns->Time.size()) / fraction * 1.0625 + 16;
  try {
    FColumns->Reserve(static_cast<std::size_t>(std::min(rows, kMostRows)));
  } catch (const std::bad_alloc&) {
  }
}

// Reads the rows from the start of the buffer to the end of the text as it
// was opened on threads that read their own chunks of it, and goes on after
// them: with the rest, if the file grew, and with a last row that the text
// ends without a line end or that is too long for them.
void TRecordingReader::ReadRestInParallel(std::uint64_t size) {
  const double before = FSource.Fraction();
  const auto report = [&](std::uint64_t end) {
    const double fraction = std::max(before, static_cast<double>(end) / static_cast<double>(size));
    if (FOptions.Progress && !FOptions.Progress(fraction)) throw ERecordingCancelled();
  };
  TParallelRows rows;
  try {
    // As many as asked for; else one for every kParallelBytesEach.
    std::uint64_t threads = std::min(FThreads, kMostParallelThreads);
    if (FOptions.Threads == 0) threads = std::max<std::uint64_t>(2, std::min(threads, (size - FTaken) / kParallelBytesEach));
    rows = ReadRowsInParallel(FSource, FShape, FTaken, size, static_cast<unsigned>(threads), *FColumns, report);
  } catch (TRefusal& refusal) {
    refusal.Line += FRows->FLine - 1;
    throw;
  }
  FRows->FLine += rows.Lines;
  FRows->Instants = FRows->Instants || rows.Instants;
  FSource.SkipTo(rows.End);
  FTaken = rows.End;
  FHave = 0;
}

// Splits [begin, end) at line ends into parts for the threads, each at least
// kPartBytes long; none when the text is too short to be worth it.
std::vector<TPart> TRecordingReader::Split(const char* begin, const char* end) const {
  const std::size_t size = end - begin;
  const std::size_t count = std::min<std::size_t>(std::min(FThreads, kMostThreads), size / kPartBytes);
  std::vector<TPart> parts;
  if (count < 2) return parts;
  // This thread's part is FShare of the piece, the others share the rest.
  const double share = std::min(FShare, 1.0 / static_cast<double>(count));
  const auto first = static_cast<std::size_t>(static_cast<double>(size) * share);
  const char* from = begin;
  for (std::size_t k = 1; k < count; ++k) {
    const char* target = begin + first + (size - first) / (count - 1) * (k - 1);
    if (target < from) continue;
    const auto lineEnd = static_cast<const char*>(std::memchr(target, '\n', end - target));
    if (!lineEnd || lineEnd + 1 == end) break;
    parts.push_back({from, lineEnd + 1});
    from = lineEnd + 1;
  }
  parts.push_back({from, end});
  return parts;
}

// Sets this thread's share of the next piece so that its part and what it
// does besides (gathering the rows and reading the text: the time from the
// end of the last piece's parts to the start of this one's) take as long as
// the others' parts, going by the pace of this piece.
void TRecordingReader::Balance(TClock::time_point start, TClock::time_point done, const std::vector<TPart>& parts) {
  if (!FLastJoined) return;
  const double mine = std::chrono::duration<double>(done - start).count();
  const double besides = std::chrono::duration<double>(start - *FLastJoined).count();
  const double bytes = static_cast<double>(parts[0].End - parts[0].Begin);
  const double total = static_cast<double>(parts.back().End - parts[0].Begin);
  if (!(mine > 0) || !(bytes > 0)) return;
  // Seconds for the whole piece at this thread's pace.
  const double piece = mine * total / bytes;
  const double n = static_cast<double>(parts.size());
  const double wanted = (piece - (n - 1) * besides) / (n * piece);
  FShare = std::clamp(0.5 * FShare + 0.5 * wanted, 0.05, 1.0 / n);
}

// Reads the first part here and the others on threads of their own, then
// takes the others' rows in order. A part counts only when the rows before
// it ended where it begins and it met no quoted cell; otherwise it is read
// here, row after row, from where the rows before it ended. So the rows and
// the first refusal are those of reading the whole piece here.
void TRecordingReader::ReadParts(const std::vector<TPart>& parts) {
  TRowReader& rows = *FRows;
  const std::size_t n = parts.size();
  std::vector<std::unique_ptr<TRowReader>> readers(n);
  // The parts' columns are kept from piece to piece: fresh ones would cost a
  // page fault and a cleared page every 4 KiB of every piece. Room for a
  // whole segment at least puts them in memory of their own, which goes back
  // to the system with them rather than staying in the heap.
  std::vector<std::unique_ptr<TColumns>>& columns = FPartColumns;
  if (columns.size() < n) columns.resize(n);
  std::vector<std::exception_ptr> failures(n);
  for (std::size_t k = 1; k < n; ++k) {
    readers[k] = std::make_unique<TRowReader>(FShape, parts[k].Begin, parts[k].End);
    readers[k]->FRefuseQuotes = true;
    if (!columns[k])
      columns[k] = std::make_unique<TColumns>(
          FShape.Names.size(), std::max(ExpectedRows(parts[k].End - parts[k].Begin), TValueColumn::SegmentSize));
    columns[k]->Truncate(0);
  }
  const auto progress = [this] { ReportProgress(); };
  {
    // Left by an exception, the threads are asked to stop, and joined.
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < n; ++k)
      threads.emplace_back([&, k](std::stop_token stop) {
        try {
          readers[k]->ReadRows(*columns[k], parts[k].End, [&stop] {
            if (stop.stop_requested()) throw TPartStopped();
          });
        } catch (...) {
          failures[k] = std::current_exception();
        }
      });
    const auto start = TClock::now();
    rows.ReadRows(*FColumns, parts[0].End, progress);
    const auto done = TClock::now();
    for (auto& thread : threads) thread.join();
    Balance(start, done, parts);
    FLastJoined = TClock::now();
  }
  for (std::size_t k = 1; k < n; ++k) {
    const TPart& part = parts[k];
    if (rows.FP == part.Begin && !failures[k]) {
      FColumns->Append(*columns[k]);
      rows.FLine += readers[k]->FLine - 1;
      rows.FP = rows.FLineStart = part.End;
      rows.Instants = rows.Instants || readers[k]->Instants;
      continue;
    }
    if (rows.FP == part.Begin) {
      try {
        std::rethrow_exception(failures[k]);
      } catch (TRefusal& refusal) {
        refusal.Line += rows.FLine - 1;
        throw;
      } catch (const TQuoteInPart&) {
      }
    }
    if (rows.FP < part.End) rows.ReadRows(*FColumns, part.End, progress);
  }
}

// Reads the rows of [begin, end), which ends at a line end unless `final`;
// leaves the main reader where the rows read end, before a row that runs past
// the end.
void TRecordingReader::ReadPiece(const char* begin, const char* end, bool final) {
  TRowReader& rows = *FRows;
  rows.FP = rows.FLineStart = begin;
  rows.FEnd = end;
  rows.FFinal = final;
  try {
    const std::vector<TPart> parts = Split(begin, end);
    if (parts.empty()) rows.ReadRows(*FColumns, end, [this] { ReportProgress(); });
    else ReadParts(parts);
  } catch (const TNeedMoreText&) {
    FColumns->Truncate(rows.RowCount);
    rows.FP = rows.FLineStart = rows.RowStart;
    rows.FLine = rows.RowLine;
  }
}

TRecording TRecordingReader::Read() {
  const auto size = FSource.TextBytes();
  if (size) FCapacity = std::min<std::uint64_t>(FCapacity, *size + 4096);
  FBuffer.reset(new char[FCapacity]);
  AdviseLargePages(FBuffer.get(), FCapacity);
  Fill(kPieceBytes);
  const char* position;
  std::int64_t line;
  // The first rows a piece cuts off are cut off for the shape too: a first
  // row longer than a piece is refused as too long.
  for (;;) {
    try {
      FShape = FindRecordingShape(FBuffer.get(), FBuffer.get() + FHave, FEndOfText, FOptions, &position, &line);
      break;
    } catch (const TNeedMoreText&) {
      if (FEndOfText || FHave == FCapacity)
        throw TRefusal{0, 0, "expected a header and first rows of at most 16 MiB, found longer ones"};
      Fill(FCapacity);
    }
  }
  FRows = std::make_unique<TRowReader>(FShape, position, position);
  FRows->FLine = line;
  FColumns = std::make_unique<TColumns>(FShape.Names.size(), size ? ExpectedRows(*size) : 0);
  for (bool first = true;; first = false) {
    const char* begin = position;
    const char* have = FBuffer.get() + FHave;
    const char* soft = AfterLastLineEnd(begin, have);
    if (FEndOfText) {
      // The rows that end with a line end first, so that a follow knows
      // where they end; then the last one, unless it waits for the follow.
      ReadPiece(begin, soft ? soft : begin, false);
      FEndOffset = FTaken + static_cast<std::uint64_t>(FRows->FP - FBuffer.get());
      FEndLine = FRows->FLine;
      const char* rest = FRows->FP;
      const std::size_t rows = FColumns->Time.size();
      if (rest != have && !FOptions.Following) {
        ReadPiece(rest, have, true);
        if (FColumns->Time.size() > rows) FUnended.assign(rest, have);
      }
      break;
    }
    // A whole buffer without a line end holds a line too long, which its row refuses.
    ReadPiece(begin, soft ? soft : have, false);
    if (first && !size) ReserveByFirstPiece();
    const std::size_t taken = FRows->FP - FBuffer.get();
    // A piece that ended no row fills the whole buffer, for the long row.
    const std::size_t next = taken == 0 ? FCapacity : kPieceBytes;
    if (taken == 0 && FHave == FCapacity) {
      if (FCapacity == kPieceBytes + kMaxRowBytes)
        TCellReader::Fail(FRows->FLine, 1, "expected a row of at most 8 MiB, found a longer one");
      // A file that grew past the size it had: room for its rows.
      FCapacity = kPieceBytes + kMaxRowBytes;
      std::unique_ptr<char[]> larger(new char[FCapacity]);
      std::memcpy(larger.get(), FBuffer.get(), FHave);
      FBuffer = std::move(larger);
    } else {
      std::memmove(FBuffer.get(), FBuffer.get() + taken, FHave - taken);
      FHave -= taken;
      FTaken += taken;
    }
    position = FBuffer.get();
    if (size && FThreads > 1 && FSource.ReadsAnywhere() && *size > FTaken + kLeastParallelBytes)
      ReadRestInParallel(*size);
    Fill(next);
  }
  FBuffer.reset();

  TRecording r;
  auto continuation = std::make_shared<TRecordingContinuation>();
  if (FSource.FilePlace()) continuation->Shape = FShape;
  r.Names = std::move(FShape.Names);
  r.Time = std::move(FColumns->Time);
  r.Values = std::move(FColumns->Values);
  // A delimiter at the end of every row, the header's too, leaves a last
  // column without a name or a value.
  if (FShape.TrailingUnnamed && r.Values.size() > 1 &&
      std::all_of(r.Values.back().begin(), r.Values.back().end(), [](double v) { return std::isnan(v); })) {
    r.Values.pop_back();
    r.Names.pop_back();
    continuation->DroppedLastColumn = true;
  }
  r.DateTime = FShape.DateTime();
  r.Delimiter = FShape.Delimiter;
  r.HasHeader = FShape.HasHeader;
  r.TimeColumnName = FShape.TimeColumnName;
  r.TimeColumnNumber = static_cast<int>(FShape.TimeColumn) + 1;
  r.TimeForm = FShape.TimeFormDescription;
  r.Instants = FRows->Instants;
  r.LeftOut = std::move(FShape.LeftOut);
  r.Compression = FSource.Compression();
  r.Encoding = FSource.Encoding();
  r.LocalTime = r.Instants && FOptions.LocalTime;
  if (const auto place = FSource.FilePlace()) {
    continuation->Path = FSource.Name();
    continuation->File = *place;
    continuation->Offset = place->TextStart + FEndOffset;
    continuation->Line = FEndLine;
    continuation->Unended = std::move(FUnended);
    if (!r.Compression.empty())
      continuation->Unfollowable = FSource.Name() + ": compressed with " + r.Compression + ", which cannot be followed";
    else if (r.Encoding != "UTF-8")
      continuation->Unfollowable = FSource.Name() + ": " + r.Encoding + " text, which cannot be followed; only UTF-8 can";
    r.Continuation = std::move(continuation);
  }
  if (FOptions.Progress && !FOptions.Progress(1.0)) throw ERecordingCancelled();
  return r;
}

TRecording ReadSource(TTextSource& source, const TReadOptions& options) {
  try {
    return TRecordingReader(source, options).Read();
  } catch (const TRefusal& refusal) {
    if (refusal.Line == 0) throw ERecordingError(source.Name() + ": " + refusal.Reason);
    throw ERecordingError(source.Name() + ":" + std::to_string(refusal.Line) + ":" + std::to_string(refusal.Column) +
                          ": " + refusal.Reason);
  }
}

}  // namespace

TRecording ReadRecording(const std::string& path, const TReadOptions& options) {
  return ReadSource(*TTextSource::OpenFile(path), options);
}

TRecording ReadRecordingText(std::string_view text, const std::string& name, const TReadOptions& options) {
  return ReadSource(*TTextSource::FromBytes(text, name), options);
}

}  // namespace plotix
