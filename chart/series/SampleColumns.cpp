#include "chart/series/SampleColumns.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Threads.h"

namespace plotix {
namespace {

using TBlock = TSampleColumns::TBlock;
// Must be a multiple of four, since the SSE2 scan takes four samples per turn with no remainder
// loop.
constexpr std::size_t BlockSize = std::size_t{1} << TSampleColumns::BlockBits;

constexpr double Inf = std::numeric_limits<double>::infinity();

// With Gap set, some sample of the block is not finite, and Block covers just those whose x and y
// both are.
struct TIndexed {
  TBlock Block;
  bool Gap;
};

struct TScan {
  TBlock Block;
  bool Finite;
  // The smallest difference of an x from the one before it (or from `lastX`).
  double Step;
};

// One block of samples in a single pass: whether all is finite (x - x is 0
// exactly for finite x), the extremes of y, and the smallest step of x; with
// CopyX and CopyY, the samples copied to toX and toY on the way. The extremes
// and the step mean something only for a finite block.
template <bool CopyX, bool CopyY>
TScan ScanBlock(const double* x, const double* y, double* toX, double* toY, double lastX) {
#if defined(__SSE2__)
  // Two vectors of two lanes each, so that no operation waits for the one before.
  __m128d lo0 = _mm_set1_pd(y[0]), lo1 = lo0, hi0 = lo0, hi1 = lo0;
  __m128d bad0 = _mm_setzero_pd(), bad1 = bad0;
  __m128d step0 = _mm_set1_pd(Inf), step1 = step0;
  for (std::size_t i = 0; i < BlockSize; i += 4) {
    const __m128d x0 = _mm_loadu_pd(x + i), x1 = _mm_loadu_pd(x + i + 2);
    const __m128d y0 = _mm_loadu_pd(y + i), y1 = _mm_loadu_pd(y + i + 2);
    if constexpr (CopyX) {
      _mm_storeu_pd(toX + i, x0);
      _mm_storeu_pd(toX + i + 2, x1);
    }
    if constexpr (CopyY) {
      _mm_storeu_pd(toY + i, y0);
      _mm_storeu_pd(toY + i + 2, y1);
    }
    bad0 = _mm_add_pd(bad0, _mm_add_pd(_mm_sub_pd(x0, x0), _mm_sub_pd(y0, y0)));
    bad1 = _mm_add_pd(bad1, _mm_add_pd(_mm_sub_pd(x1, x1), _mm_sub_pd(y1, y1)));
    lo0 = _mm_min_pd(lo0, y0);
    lo1 = _mm_min_pd(lo1, y1);
    hi0 = _mm_max_pd(hi0, y0);
    hi1 = _mm_max_pd(hi1, y1);
    if (i + 4 < BlockSize) {
      step0 = _mm_min_pd(step0, _mm_sub_pd(_mm_loadu_pd(x + i + 1), x0));
      step1 = _mm_min_pd(step1, _mm_sub_pd(_mm_loadu_pd(x + i + 3), x1));
    }
  }
  double lanes[2], bad[2], los[2], his[2];
  _mm_storeu_pd(lanes, _mm_min_pd(step0, step1));
  _mm_storeu_pd(bad, _mm_add_pd(bad0, bad1));
  _mm_storeu_pd(los, _mm_min_pd(lo0, lo1));
  _mm_storeu_pd(his, _mm_max_pd(hi0, hi1));
  double step = std::min({lanes[0], lanes[1], x[0] - lastX});
  for (std::size_t i = BlockSize - 4; i + 1 < BlockSize; ++i) step = std::min(step, x[i + 1] - x[i]);
  return {{std::min(los[0], los[1]), std::max(his[0], his[1])}, bad[0] + bad[1] == 0, step};
#else
  TBlock b{y[0], y[0]};
  double bad = 0, step = x[0] - lastX;
  for (std::size_t i = 0; i < BlockSize; ++i) {
    if constexpr (CopyX) toX[i] = x[i];
    if constexpr (CopyY) toY[i] = y[i];
    bad += (x[i] - x[i]) + (y[i] - y[i]);
    b.MinY = std::min(b.MinY, y[i]);
    b.MaxY = std::max(b.MaxY, y[i]);
    if (i > 0) step = std::min(step, x[i] - x[i - 1]);
  }
  return {b, bad == 0, step};
#endif
}

// The block of samples from `first` (a block never crosses the end of a
// segment).
TIndexed IndexBlock(const TValueColumn& xs, const TValueColumn& ys, std::size_t first) {
  const double* x = xs.At(first);
  const double* y = ys.At(first);
  const TScan scan = ScanBlock<false, false>(x, y, nullptr, nullptr, -Inf);
  if (scan.Finite) return {scan.Block, false};
  TBlock b{Inf, -Inf};
  for (std::size_t i = 0; i < BlockSize; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    b.MinY = std::min(b.MinY, y[i]);
    b.MaxY = std::max(b.MaxY, y[i]);
  }
  return {b, true};
}

// Calls run(p, n) for the values [from, to) of `column`, a piece that lies in
// one segment at a time.
template <class Run>
void ForRuns(const TValueColumn& column, std::size_t from, std::size_t to, Run run) {
  while (from < to) {
    const std::size_t n =
        std::min(to - from, TValueColumn::SegmentSize - from % TValueColumn::SegmentSize);
    if (!run(column.At(from), n)) return;
    from += n;
  }
}

}  // namespace

TSharedColumn::TSharedColumn(std::span<const double> values)
    : FColumn(std::make_shared<TValueColumn>()) {
  FColumn->Reserve(values.size());
  FColumn->Append(values);
}

TSharedColumn::TSharedColumn(TValueColumn&& values)
    : FColumn(std::make_shared<TValueColumn>(std::move(values))) {}

void TSampleColumns::TLevel::Push(const TBlock& block, bool gap) {
  // The gap flags are packed 64 to a word, and Blocks.size() is the index of the new block until
  // it is pushed. Block 70, for example, gets bit 6 of the second word.
  if (Blocks.size() % 64 == 0) Gaps.push_back(0);
  Gaps.back() |= std::uint64_t{gap} << (Blocks.size() % 64);
  Blocks.push_back(block);
}

void TSampleColumns::TLevel::Resize(std::size_t count) {
  // Moments may be one block short of Blocks after running out of memory.
  if (count < Moments.size()) Moments.resize(count);
  if (count >= Blocks.size()) return;
  Blocks.resize(count);
  Gaps.resize((count + 63) / 64);
  if (count % 64 != 0) Gaps.back() &= (std::uint64_t{1} << (count % 64)) - 1;
}

std::size_t TSampleColumns::TLevel::MemoryBytes() const {
  return Blocks.capacity() * sizeof(TBlock) + Gaps.capacity() * sizeof(std::uint64_t) +
         Moments.capacity() * sizeof(TMoments);
}

TSampleColumns::TSampleColumns(TSampleColumns&& other) noexcept { *this = std::move(other); }

TSampleColumns& TSampleColumns::operator=(TSampleColumns&& other) noexcept {
  if (this == &other) return *this;
  FOwnX = std::move(other.FOwnX);
  FSharedX = std::exchange(other.FSharedX, {});
  FXColumn = FSharedX ? FSharedX.get() : &FOwnX;
  other.FXColumn = &other.FOwnX;
  FY = std::move(other.FY);
  FLevels = std::exchange(other.FLevels, {});
  FSortedX = std::exchange(other.FSortedX, true);
  FLastX = std::exchange(other.FLastX, -Inf);
  // The samples each held went, which is what a new generation says.
  FGeneration = NewGeneration();
  other.FGeneration = NewGeneration();
  return *this;
}

// The counter is shared by all columns and starts at 1, so two objects never carry the same number
// from here, even after a move.
std::uint64_t TSampleColumns::NewGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void TSampleColumns::Check(std::size_t x, std::size_t y) const {
  if (x != y)
    throw std::invalid_argument("sample columns of different lengths: " + std::to_string(x) +
                                " x values, " + std::to_string(y) + " y values");
}

void TSampleColumns::Append(std::span<const double> x, std::span<const double> y) {
  Check(x.size(), y.size());
  const std::size_t count = Count();
  const bool sorted = FSortedX;
  const double lastX = FLastX;
  const std::size_t held = HeldX(x);
  const std::size_t xCount = FXColumn->Size();
  try {
    AppendUnchecked(nullptr, y.first(held));
    AppendUnchecked(x.data() + held, y.subspan(held));
  } catch (...) {
    Truncate(count, xCount);
    FSortedX = sorted;
    FLastX = lastX;
    throw;
  }
}

void TSampleColumns::Assign(std::span<const double> x, std::span<const double> y) {
  Check(x.size(), y.size());
  // The room first, beside the samples held, so that running out of memory
  // leaves them as they were; filling reserved room allocates nothing. The x
  // go into a column of this series' own, whatever it shared before.
  ReserveYAndIndex(x.size());
  FOwnX.Reserve(x.size());
  Clear();
  try {
    AppendUnchecked(x.data(), y);
  } catch (...) {
    Clear();
    throw;
  }
}

bool TSampleColumns::Assign(const TSharedColumn& x, TValueColumn&& y, const std::function<bool()>& goOn) {
  Check(x.Size(), y.Size());
  ReserveIndex(y.Size());
  std::shared_ptr<TValueColumn> column = x.FColumn;
  Clear();
  if (!column) return true;
  FSharedX = std::move(column);
  FXColumn = FSharedX.get();
  FY = std::move(y);
  FOwnX = TValueColumn();
  // The index has its room; what else indexing takes is small.
  bool done;
  try {
    done = IndexAll(goOn);
  } catch (...) {
    y = std::move(FY);
    Clear();
    throw;
  }
  if (done) return true;
  y = std::move(FY);
  Clear();
  return false;
}

bool TSampleColumns::IndexAll(const std::function<bool()>& goOn) {
  const std::size_t count = Count();
  // Levels 0 to `parallel` are built a part of the samples at a time, each
  // part on one thread with all its levels: a part holds whole words of gap
  // bits of each of them. The few blocks above follow on this thread.
  constexpr int PartBits = 20;
  constexpr std::size_t PartSize = std::size_t{1} << PartBits;
  constexpr std::size_t parallel = PartBits - BlockBits - 6;
  std::size_t levels = 0;
  while (count >> (BlockBits + levels) > 0) ++levels;
  for (std::size_t k = 0; k < levels; ++k) {
    TLevel& level = k < FLevels.size() ? FLevels[k] : FLevels.emplace_back();
    const std::size_t blocks = count >> (BlockBits + k);
    level.Blocks.resize(blocks);
    level.Gaps.assign((blocks + 63) / 64, 0);
    if (k >= StatsLevel) level.Moments.resize(blocks);
  }
  // Block j of level k, from the samples or from the two blocks below it.
  const auto build = [this](std::size_t k, std::size_t j) {
    TLevel& level = FLevels[k];
    TBlock block;
    bool gap;
    if (k == 0) {
      const TIndexed indexed = IndexBlock(*FXColumn, FY, j * BlockSize);
      block = indexed.Block;
      gap = indexed.Gap;
    } else {
      TMoments moments;
      block = UpperBlock(k, j, gap, moments);
      if (k >= StatsLevel) level.Moments[j] = moments;
    }
    level.Blocks[j] = block;
    if (gap) level.Gaps[j / 64] |= std::uint64_t{1} << (j % 64);
  };
  // Each part's sortedness, and its first and last x that is not NaN.
  struct TPart {
    bool Sorted = true;
    double First = std::numeric_limits<double>::quiet_NaN();
    double Last = -Inf;
  };
  const std::size_t parts = (count + PartSize - 1) / PartSize;
  std::vector<TPart> notes(parts);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  // The parts of one thread; this one asks goOn after each of its own.
  const auto work = [&](bool asking) {
    for (std::size_t p; !stopped && (p = next++) < parts;) {
      const std::size_t from = p * PartSize, to = std::min(count, from + PartSize);
      TPart& note = notes[p];
      ForRuns(*FXColumn, from, to, [&](const double* x, std::size_t n) {
        NoteX({x, n}, note.Sorted, note.Last);
        if (std::isnan(note.First))
          for (std::size_t i = 0; i < n && std::isnan(note.First); ++i) note.First = x[i];
        return true;
      });
      for (std::size_t k = 0; k < levels && k <= parallel; ++k)
        for (std::size_t j = from >> (BlockBits + k); j < std::min(FLevels[k].Size(), to >> (BlockBits + k)); ++j)
          build(k, j);
      if (asking && goOn && !goOn()) stopped = true;
    }
  };
  // Long columns on as many threads as the machine runs at once, each with
  // many parts.
  RunOnThreads(std::min<std::size_t>({MachineThreads(), 16, parts / 4}), work);
  if (stopped) return false;
  for (std::size_t k = parallel + 1; k < levels; ++k)
    for (std::size_t j = 0; j < FLevels[k].Size(); ++j) build(k, j);
  for (const TPart& note : notes) {
    if (std::isnan(note.First)) continue;
    FSortedX = FSortedX && note.Sorted && !(note.First < FLastX);
    FLastX = note.Last;
  }
  return true;
}

void TSampleColumns::Assign(const TSharedColumn& x, std::span<const double> y) {
  Check(x.Size(), y.size());
  ReserveYAndIndex(y.size());
  // Held before Clear, which may let go of the same column.
  std::shared_ptr<TValueColumn> column = x.FColumn;
  Clear();
  if (!column) return;
  FSharedX = std::move(column);
  FXColumn = FSharedX.get();
  try {
    AppendUnchecked(nullptr, y);
  } catch (...) {
    Clear();
    throw;
  }
  FOwnX = TValueColumn();
}

TSharedColumn TSampleColumns::ShareX() {
  if (FSharedX) {
    if (FSharedX->Size() != Count()) PartX();
    if (FSharedX) return TSharedColumn(FSharedX);
  }
  auto shared = std::make_shared<TValueColumn>(std::move(FOwnX));
  FSharedX = shared;
  FXColumn = FSharedX.get();
  return TSharedColumn(std::move(shared));
}

std::size_t TSampleColumns::HeldX(std::span<const double> x) {
  const std::size_t count = Count(), size = FXColumn->Size();
  if (size == count || x.empty()) return 0;
  // Compared bit for bit, so that a NaN meets itself.
  const std::size_t overlap = std::min(x.size(), size - count);
  std::size_t same = 0;
  ForRuns(*FXColumn, count, count + overlap, [&](const double* p, std::size_t n) {
    if (std::memcmp(p, x.data() + same, n * sizeof(double)) != 0) return false;
    same += n;
    return true;
  });
  if (same == overlap) return overlap;
  PartX();
  return 0;
}

void TSampleColumns::PartX() {
  const std::size_t count = Count();
  if (FSharedX.use_count() == 1) {
    FXColumn->Truncate(count);
    return;
  }
  TValueColumn own;
  own.Reserve(count);
  ForRuns(*FXColumn, 0, count, [&](const double* p, std::size_t n) {
    own.Append(std::span<const double>(p, n));
    return true;
  });
  FOwnX = std::move(own);
  FSharedX.reset();
  FXColumn = &FOwnX;
}

void TSampleColumns::Reserve(std::size_t count) {
  ReserveYAndIndex(count);
  FXColumn->Reserve(count);
}

void TSampleColumns::ReserveYAndIndex(std::size_t count) {
  // No address space holds more, and the bytes of more would wrap around.
  if (count > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(double))
    throw std::bad_alloc();
  FY.Reserve(count);
  ReserveIndex(count);
}

void TSampleColumns::ReserveIndex(std::size_t count) {
  std::size_t k = 0;
  for (std::size_t blocks = count / BlockSize; blocks > 0; blocks /= 2, ++k) {
    TLevel& level = k < FLevels.size() ? FLevels[k] : FLevels.emplace_back();
    level.Blocks.reserve(blocks);
    level.Gaps.reserve((blocks + 63) / 64);
    if (k >= StatsLevel) level.Moments.reserve(blocks);
  }
}

void TSampleColumns::AppendUnchecked(const double* x, std::span<const double> y) {
  for (std::size_t done = 0; done < y.size();) {
    // As much as fits in the segments in use, where both columns end alike.
    std::size_t fits = 0;
    double* const toY = FY.Room(y.size() - done, fits);
    const std::size_t at = Count();
    double* const toX = x ? FXColumn->Room(fits, fits) : nullptr;
    const double* const px = x ? x + done : FXColumn->At(at);
    const double* const py = y.data() + done;
    // Copied as they are up to the end of a block begun before, and after
    // the last whole block; whole blocks are copied and indexed in one pass.
    const std::size_t head = std::min(fits, (BlockSize - at % BlockSize) % BlockSize);
    const std::size_t blocks = (fits - head) / BlockSize;
    const std::size_t tail = head + blocks * BlockSize;
    if (toX) std::copy_n(px, head, toX);
    std::copy_n(py, head, toY);
    Commit({px, head}, !toX);
    Extend();
    AppendBlocks(px + head, py + head, toX ? toX + head : nullptr, toY + head, blocks);
    if (toX) std::copy(px + tail, px + fits, toX + tail);
    std::copy(py + tail, py + fits, toY + tail);
    Commit({px + tail, fits - tail}, !toX);
    done += fits;
  }
  Extend();
}

void TSampleColumns::Commit(std::span<const double> x, bool heldX) {
  if (x.empty()) return;
  if (!heldX) FXColumn->Commit(x.size());
  FY.Commit(x.size());
  NoteX(x);
}

void TSampleColumns::AppendBlocks(const double* x, const double* y, double* toX, double* toY,
                                  std::size_t blocks) {
  if (blocks == 0) return;
  if (FLevels.empty()) FLevels.emplace_back();
  TLevel& bottom = FLevels[0];
  for (std::size_t b = 0; b < blocks; ++b) {
    const TScan scan = toX ? ScanBlock<true, true>(x, y, toX, toY, FLastX)
                           : ScanBlock<false, true>(x, y, toX, toY, FLastX);
    if (toX) FXColumn->Commit(BlockSize);
    FY.Commit(BlockSize);
    if (scan.Finite) {
      if (scan.Step < 0) FSortedX = false;
      FLastX = x[BlockSize - 1];
      bottom.Push(scan.Block, false);
    } else {
      NoteX({x, BlockSize});
      const TIndexed indexed = IndexBlock(*FXColumn, FY, bottom.Size() * BlockSize);
      bottom.Push(indexed.Block, indexed.Gap);
    }
    x += BlockSize;
    y += BlockSize;
    if (toX) toX += BlockSize;
    toY += BlockSize;
  }
}

void TSampleColumns::Truncate(std::size_t count, std::size_t xCount) noexcept {
  FGeneration = NewGeneration();
  FXColumn->Truncate(xCount);
  FY.Truncate(count);
  for (std::size_t k = 0; k < FLevels.size(); ++k) FLevels[k].Resize(count >> (BlockBits + k));
}

void TSampleColumns::NoteX(std::span<const double> x, bool& sorted, double& lastX) {
  // Branch-free first; only a piece with a NaN needs the careful pass.
  const double* p = x.data();
  unsigned nan = 0, backwards = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    nan |= p[i] != p[i];
    backwards |= p[i + 1] < p[i];
  }
  if (nan == 0 && !std::isnan(x.back())) {
    sorted = sorted && !backwards && !(x.front() < lastX);
    lastX = x.back();
    return;
  }
  for (const double v : x) {
    if (std::isnan(v)) continue;
    if (v < lastX) sorted = false;
    lastX = v;
  }
}

inline TSampleColumns::TBlock TSampleColumns::UpperBlock(std::size_t k, std::size_t j, bool& gap,
                                                         TMoments& moments) const {
  const TLevel& lower = FLevels[k - 1];
  const TBlock &a = lower.Blocks[2 * j], &b = lower.Blocks[2 * j + 1];
  gap = lower.HasGap(2 * j) || lower.HasGap(2 * j + 1);
  if (k == StatsLevel) {
    const std::size_t size = std::size_t{1} << (BlockBits + StatsLevel);
    moments = BlockMoments(j * size, size, gap);
  } else if (k > StatsLevel) {
    moments = lower.Moments[2 * j];
    moments.Merge(lower.Moments[2 * j + 1]);
  }
  return {std::min(a.MinY, b.MinY), std::max(a.MaxY, b.MaxY)};
}

void TSampleColumns::Extend() {
  const std::size_t blocks = Count() / BlockSize;
  // Columns shorter than a block keep no index at all.
  if (blocks == 0) return;
  if (FLevels.empty()) FLevels.emplace_back();
  while (FLevels[0].Size() < blocks) {
    const TIndexed b = IndexBlock(*FXColumn, FY, FLevels[0].Size() * BlockSize);
    FLevels[0].Push(b.Block, b.Gap);
  }
  for (std::size_t k = 0; FLevels[k].Size() >= 2; ++k) {
    if (k + 1 == FLevels.size()) FLevels.emplace_back();
    const TLevel& lower = FLevels[k];
    TLevel& upper = FLevels[k + 1];
    // Every level was complete before, so one that gains nothing leaves the
    // ones above as they are.
    if (2 * upper.Size() + 2 > lower.Size()) break;
    while (2 * upper.Size() + 2 <= lower.Size()) {
      bool gap;
      TMoments moments;
      const TBlock block = UpperBlock(k + 1, upper.Size(), gap, moments);
      if (k + 1 >= StatsLevel) upper.Moments.push_back(moments);
      upper.Push(block, gap);
    }
  }
}

void TSampleColumns::AppendShared(double x, double y) {
  Append(std::span<const double>(&x, 1), std::span<const double>(&y, 1));
}

void TSampleColumns::Clear() {
  FGeneration = NewGeneration();
  FSharedX.reset();
  FXColumn = &FOwnX;
  FOwnX.Truncate(0);
  FY.Truncate(0);
  // The room stays, for samples to come.
  for (TLevel& level : FLevels) level.Resize(0);
  FSortedX = true;
  FLastX = -std::numeric_limits<double>::infinity();
}

std::size_t TSampleColumns::NextFinite(std::size_t i) const {
  return FirstWhere(
      i, Count(), [](const TLevel& level, std::size_t j) { return !level.Blocks[j].Empty(); },
      [this](std::size_t k) { return std::isfinite(X(k)) && std::isfinite(FY[k]); });
}

bool TSampleColumns::Extent(bool xLogarithmic, bool yLogarithmic, double& xLow, double& xHigh,
                            double& yLow, double& yHigh) const {
  constexpr double LogFloor = 1e-100;
  if (FSortedX && !xLogarithmic && !yLogarithmic) {
    // The first and the last finite sample hold the smallest and the largest
    // x, and the index the smallest and largest y.
    const std::size_t first = NextFinite(0);
    if (first == Count()) return false;
    std::size_t last = Count() - 1;
    while (!std::isfinite(X(last)) || !std::isfinite(FY[last])) --last;
    const TRangeStats all = RangeStats(X(first), X(last));
    xLow = X(first);
    xHigh = X(last);
    yLow = all.Min;
    yHigh = all.Max;
    return true;
  }
  bool any = false;
  for (std::size_t i = 0; i < Count(); ++i) {
    const double x = X(i), y = FY[i];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if ((xLogarithmic && !(x > LogFloor)) || (yLogarithmic && !(y > LogFloor))) continue;
    if (!any) {
      xLow = xHigh = x;
      yLow = yHigh = y;
      any = true;
      continue;
    }
    xLow = std::min(xLow, x);
    xHigh = std::max(xHigh, x);
    yLow = std::min(yLow, y);
    yHigh = std::max(yHigh, y);
  }
  return any;
}

std::size_t TSampleColumns::MemoryBytes() const {
  std::size_t bytes = sizeof(*this) + (FOwnX.Capacity() + (FSharedX ? FSharedX->Capacity() : 0) + FY.Capacity()) * sizeof(double) +
                      FLevels.capacity() * sizeof(TLevel);
  for (const TLevel& level : FLevels) bytes += level.MemoryBytes();
  return bytes;
}

}  // namespace plotix
