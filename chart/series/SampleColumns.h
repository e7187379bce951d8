#pragma once
// Samples (x, y) of a data series, stored as two columns of doubles, with the
// index that lets a paint answer a pixel column without visiting its samples.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "chart/series/RangeStats.h"
#include "chart/series/ValueColumn.h"

namespace plotix {

// A column of x values that several sample columns hold at once, as the
// series of one recording share its time column: n samples of k series then
// cost (k + 1) x 8 x n bytes rather than 2k x 8 x n. The column lives as long
// as a handle or a series holds it. Series that append the x it holds next
// share it still; see TSampleColumns::Assign.
class TSharedColumn {
 public:
  // No column; Size is 0.
  TSharedColumn() = default;
  // A copy of `values`; throws std::bad_alloc when memory runs out.
  explicit TSharedColumn(std::span<const double> values);
  // Takes the values without copying them.
  explicit TSharedColumn(TValueColumn&& values);

  explicit operator bool() const { return FColumn != nullptr; }
  // As many values as its longest sharer has samples.
  std::size_t Size() const { return FColumn ? FColumn->Size() : 0; }
  double operator[](std::size_t i) const { return (*FColumn)[i]; }
  // How many series and handles hold it.
  long Holders() const { return FColumn.use_count(); }

 private:
  friend class TSampleColumns;
  explicit TSharedColumn(std::shared_ptr<TValueColumn> column) : FColumn(std::move(column)) {}
  std::shared_ptr<TValueColumn> FColumn;
};

// Samples (x, y) as two columns of doubles (16 bytes a sample), with what the
// reduction needs to answer a pixel column in O(log n): whether x is sorted,
// and a min/max index over blocks of 2^k samples that holds the values
// themselves, so that a query reads no sample, and from blocks of 256 samples
// up the moments of y, for the statistics of a range (about 1.7 bytes a
// sample in all). A sample whose x or y is not finite is a gap.
//
// Columns belong to no chart: they may be filled on any thread (one at a
// time) and then moved into a series (TDataSeries::SetSamples), which costs no
// copy. Columns that share an x column (TSharedColumn) are changed on one
// thread at a time among all of them.
class TSampleColumns {
 public:
  // One node of the index: the smallest and the largest y of its block among
  // the samples with finite x and y (+inf and -inf when there is none).
  struct TBlock {
    double MinY;
    double MaxY;
    bool Empty() const { return MinY > MaxY; }
  };
  // An allocator for blocks whose resize leaves the new ones unwritten, so
  // that their pages are first touched where they are filled, by the threads
  // that index a long column at once.
  template <class T>
  struct TUnwrittenAllocator : std::allocator<T> {
    using value_type = T;
    TUnwrittenAllocator() = default;
    template <class U>
    TUnwrittenAllocator(const TUnwrittenAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
  };
  // One level of the index: its blocks, and a bit for each that holds a gap;
  // from level StatsLevel on also the moments of each block.
  struct TLevel {
    std::vector<TBlock, TUnwrittenAllocator<TBlock>> Blocks;
    std::vector<std::uint64_t> Gaps;
    std::vector<TMoments> Moments;
    std::size_t Size() const { return Blocks.size(); }
    bool HasGap(std::size_t j) const { return (Gaps[j / 64] >> (j % 64)) & 1; }
    void Push(const TBlock& block, bool gap);
    void Resize(std::size_t count);
    std::size_t MemoryBytes() const;
  };
  // The smallest blocks hold 2^BlockBits samples; level k of the index holds
  // blocks of 2^(BlockBits + k) samples, complete blocks only.
  static constexpr int BlockBits = 5;
  // The lowest level with moments: a range's statistics read at most two
  // partial blocks of 2^(BlockBits + StatsLevel) samples one by one.
  static constexpr std::size_t StatsLevel = 3;

  TSampleColumns() = default;
  // The samples, their index and their room move, in constant time; the
  // columns moved from are left empty, without room. Both get a new
  // generation.
  TSampleColumns(TSampleColumns&& other) noexcept;
  TSampleColumns& operator=(TSampleColumns&& other) noexcept;

  // Amortised constant time; a NaN x leaves the sortedness alone. Running
  // out of memory throws and changes nothing.
  void Append(double x, double y) {
    // A shared x column may hold this x already, or other x.
    if (FSharedX) {
      AppendShared(x, y);
      return;
    }
    const std::size_t count = Count();
    FOwnX.Push(x);
    try {
      FY.Push(y);
      if (Count() % (std::size_t{1} << BlockBits) == 0) Extend();
    } catch (...) {
      Truncate(count, count);
      throw;
    }
    if (x < FLastX) FSortedX = false;
    FLastX = x == x ? x : FLastX;
  }
  // Mismatched lengths throw std::invalid_argument and change nothing;
  // running out of memory throws std::bad_alloc and changes nothing either.
  //
  // With a shared x column, appending keeps sharing it while the x appended
  // are those it holds next, or while the column ends with this series' last
  // sample (the new x then go onto it for the other series to meet): series
  // that append the same rows one after another, as a followed recording
  // does, keep one x column, and the second and later ones copy no x. Other
  // x part this series from the column: it copies the x of its samples once
  // and owns them from then on. The other sharers' samples never change.
  void Append(std::span<const double> x, std::span<const double> y);
  void Assign(std::span<const double> x, std::span<const double> y);
  // The samples (x[i], y[i]), with x held in common with whatever else holds
  // it: the series copies no x. Lengths that differ throw
  // std::invalid_argument; either error changes nothing.
  void Assign(const TSharedColumn& x, std::span<const double> y);
  // The same, taking the y values as they are: only the index is built, on
  // several threads for long columns. Either error leaves y as it was.
  // `goOn`, when given, is asked on the calling thread after every million
  // samples or so: when it answers false the series is left empty, y as it
  // was, and the call answers false.
  bool Assign(const TSharedColumn& x, TValueColumn&& y, const std::function<bool()>& goOn = {});
  // This series' x as a column to share with others (Assign), without
  // copying it; the series goes on holding it.
  TSharedColumn ShareX();
  // Whether the x column is held by anything else too.
  bool SharesX() const { return FSharedX && FSharedX.use_count() > 1; }
  // Room for `count` samples in all, index included, so that appending up to
  // them allocates nothing more; throws std::bad_alloc when memory runs out.
  void Reserve(std::size_t count);
  // Keeps the room of the columns it owns for the samples that follow; a
  // shared x column is let go.
  void Clear();
  std::size_t Count() const { return FY.Size(); }
  double X(std::size_t i) const { return (*FXColumn)[i]; }
  double Y(std::size_t i) const { return FY[i]; }
  // x never decreases over the samples whose x is not NaN.
  bool SortedX() const { return FSortedX; }
  // The extent of the finite samples (on a logarithmic axis only of those
  // above 1e-100, per axis); false when there is none. With sorted x and
  // neither axis logarithmic it costs O(log n) and the gaps at the end;
  // otherwise it looks at every sample.
  bool Extent(bool xLogarithmic, bool yLogarithmic, double& xLow, double& xHigh, double& yLow,
              double& yHigh) const;
  // The first sample from i on whose x and y are finite, or Count(); skips
  // runs without one by the index, in O(log n).
  std::size_t NextFinite(std::size_t i) const;

  // ---- Cursors and ranges ----
  //
  // Answers in x, whatever the axis shows: a reversed axis gives its range
  // with x0 > x1, a logarithmic one its x as they are. With sorted x they
  // cost O(log n) (a run of samples with a NaN x that a search lands in
  // costs its length as well); with unsorted x they look at every sample.

  // The sample at or before x: with sorted x the last sample whose x is at
  // most x, skipping those whose x is NaN; with unsorted x the one whose x is
  // the largest not above x, the last of equals. None before the first
  // sample, for NaN x and for empty columns.
  std::optional<std::size_t> IndexAtOrBefore(double x) const;
  // The y of that sample; NaN without one, and when its x or y is not finite
  // (a gap).
  double ValueAt(double x) const;
  // The statistics of the samples with x in [x0, x1] (bounds in either
  // order; a NaN bound gives an empty range).
  TRangeStats RangeStats(double x0, double x1) const;

  // Changes whenever samples already held change or go (appending leaves it),
  // and differs between any two columns that were ever changed: what was
  // learnt from samples with the same generation still holds.
  std::uint64_t Generation() const { return FGeneration; }
  // Bytes held, index included (for the benchmarks' bytes per sample); a
  // shared x column counts in full.
  std::size_t MemoryBytes() const;

  // The index, for the reduction: Levels()[k].Blocks[j] covers the samples
  // [j << (BlockBits + k), (j + 1) << (BlockBits + k)).
  const std::vector<TLevel>& Levels() const { return FLevels; }
  // The first i of [from, to) for which hit(i), or to. Blocks of the index
  // for which mayHold(level, j) answers false are skipped whole, climbing to
  // larger blocks along a run of them and back down at its end.
  template <class MayHold, class Hit>
  std::size_t FirstWhere(std::size_t from, std::size_t to, MayHold mayHold, Hit hit) const {
    std::size_t i = from, level = 0;
    while (i < to) {
      const std::size_t size = std::size_t{1} << (BlockBits + level);
      const std::size_t j = i / size;
      if (level < FLevels.size() && j < FLevels[level].Size() && !mayHold(FLevels[level], j)) {
        i = (j + 1) * size;
        if (level + 1 < FLevels.size() && i % (2 * size) == 0) ++level;
        continue;
      }
      if (level > 0) {
        --level;
        continue;
      }
      for (const std::size_t stop = std::min(to, (j + 1) * size); i < stop; ++i)
        if (hit(i)) return i;
    }
    return to;
  }
  // The x column may hold more values than Count() when it is shared.
  const TValueColumn& XColumn() const { return *FXColumn; }
  const TValueColumn& YColumn() const { return FY; }

 private:
  static std::uint64_t NewGeneration();
  void Check(std::size_t x, std::size_t y) const;
  // Appends y with the x at `x`, or with the x the x column holds from
  // Count() on when `x` is null.
  void AppendUnchecked(const double* x, std::span<const double> y);
  // Readies the x column for appending `x`: answers how many of them it
  // holds already from Count() on; when it holds others, this series parts
  // from it (or, when nothing else holds it, drops them).
  std::size_t HeldX(std::span<const double> x);
  // Lets go of the x values the shared column holds beyond this series'
  // samples: drops them when nothing else holds the column, else moves to an
  // x column of its own, a copy of this series' x.
  void PartX();
  void ReserveYAndIndex(std::size_t count);
  void ReserveIndex(std::size_t count);
  // One sample onto a shared x column, out of line: taking the addresses of
  // Append's arguments would keep them in memory on the common path.
  void AppendShared(double x, double y);
  // Makes the samples just written after the last part of the columns; the
  // index follows at the next Extend. `heldX` when x was in its column before.
  void Commit(std::span<const double> x, bool heldX);
  // Copies whole blocks of samples into the room of the columns (x only when
  // toX is not null) and indexes them in the same pass.
  void AppendBlocks(const double* x, const double* y, double* toX, double* toY,
                    std::size_t blocks);
  // Keeps the sortedness up to date with x values just appended.
  void NoteX(std::span<const double> x) { NoteX(x, FSortedX, FLastX); }
  // The same for a sortedness and last x that is not NaN of its own.
  static void NoteX(std::span<const double> x, bool& sorted, double& lastX);
  // Indexes all samples of columns without an index, on several threads
  // when they are long; false when `goOn` (see Assign) answered false.
  bool IndexAll(const std::function<bool()>& goOn);
  // Indexes the blocks completed by samples added since the last call.
  void Extend();
  // Block j of level k > 0, from the two blocks below it: its extremes, its
  // gap bit, and from StatsLevel on its moments (left alone below).
  TBlock UpperBlock(std::size_t k, std::size_t j, bool& gap, TMoments& moments) const;
  // Drops the samples from `count` on, and the index of their blocks; the x
  // column keeps `xCount` values (what it held before an append, which the
  // other sharers may use).
  void Truncate(std::size_t count, std::size_t xCount) noexcept;
  // The moments of the samples [first, first + count), which lie in one
  // segment; `gap` tells whether any of them is a gap.
  TMoments BlockMoments(std::size_t first, std::size_t count, bool gap) const;
  // The first sample from i on whose x is not NaN (all of its x must be held
  // for the other x to be sorted), or `to`.
  std::size_t NextWithX(std::size_t i, std::size_t to) const;
  // With sorted x: the first sample from which every x that is not NaN is at
  // least x (above x with `after`).
  std::size_t SortedBound(double x, bool after) const;
  TRangeStats SortedRangeStats(double x0, double x1) const;
  TRangeStats UnsortedRangeStats(double x0, double x1) const;

  // The x column in use: FOwnX, or the one FSharedX holds.
  TValueColumn* FXColumn = &FOwnX;
  TValueColumn FOwnX;
  std::shared_ptr<TValueColumn> FSharedX;
  TValueColumn FY;
  std::vector<TLevel> FLevels;
  std::uint64_t FGeneration = NewGeneration();
  bool FSortedX = true;
  // The last x that is not NaN, -inf before the first.
  double FLastX = -std::numeric_limits<double>::infinity();
};

}  // namespace plotix
