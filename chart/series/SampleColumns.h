#pragma once
// Samples (x, y) of a data series, stored as two columns of doubles, with the
// index that lets a paint answer a pixel column without visiting its samples.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "chart/series/RangeStats.h"
#include "chart/series/ValueColumn.h"

namespace plotix {

// Samples (x, y) as two columns of doubles (16 bytes a sample), with what the
// reduction needs to answer a pixel column in O(log n): whether x is sorted,
// and a min/max index over blocks of 2^k samples that holds the values
// themselves, so that a query reads no sample, and from blocks of 256 samples
// up the moments of y, for the statistics of a range (about 1.7 bytes a
// sample in all). A sample whose x or y is not finite is a gap.
//
// Columns belong to no chart: they may be filled on any thread (one at a
// time) and then moved into a series (TDataSeries::SetSamples), which costs no
// copy.
class TSampleColumns {
 public:
  // One node of the index: the smallest and the largest y of its block among
  // the samples with finite x and y (+inf and -inf when there is none).
  struct TBlock {
    double MinY;
    double MaxY;
    bool Empty() const { return MinY > MaxY; }
  };
  // One level of the index: its blocks, and a bit for each that holds a gap;
  // from level StatsLevel on also the moments of each block.
  struct TLevel {
    std::vector<TBlock> Blocks;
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
    FX.Push(x);
    try {
      FY.Push(y);
      if (FX.Size() % (std::size_t{1} << BlockBits) == 0) Extend();
    } catch (...) {
      Truncate(FX.Size() - 1);
      throw;
    }
    if (x < FLastX) FSortedX = false;
    FLastX = x == x ? x : FLastX;
  }
  // Mismatched lengths throw std::invalid_argument and change nothing;
  // running out of memory throws std::bad_alloc and changes nothing either.
  void Append(std::span<const double> x, std::span<const double> y);
  void Assign(std::span<const double> x, std::span<const double> y);
  // Room for `count` samples in all, index included, so that appending up to
  // them allocates nothing more; throws std::bad_alloc when memory runs out.
  void Reserve(std::size_t count);
  void Clear();
  std::size_t Count() const { return FX.Size(); }
  double X(std::size_t i) const { return FX[i]; }
  double Y(std::size_t i) const { return FY[i]; }
  // x never decreases over the samples whose x is not NaN.
  bool SortedX() const { return FSortedX; }
  // The extent of the finite samples (on a logarithmic axis only of those
  // above 1e-100, per axis); false when there is none.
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
  // Bytes held, index included (for the benchmarks' bytes per sample).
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
  const TValueColumn& XColumn() const { return FX; }
  const TValueColumn& YColumn() const { return FY; }

 private:
  static std::uint64_t NewGeneration();
  void Check(std::size_t x, std::size_t y) const;
  void AppendUnchecked(std::span<const double> x, std::span<const double> y);
  // Makes the samples just written after the last part of the columns; the
  // index follows at the next Extend.
  void Commit(std::span<const double> x);
  // Copies whole blocks of samples into the room of the columns and indexes
  // them in the same pass.
  void AppendBlocks(const double* x, const double* y, double* toX, double* toY,
                    std::size_t blocks);
  // Keeps the sortedness up to date with x values just appended.
  void NoteX(std::span<const double> x);
  // Indexes the blocks completed by samples added since the last call.
  void Extend();
  // Drops the samples from `count` on, and the index of their blocks.
  void Truncate(std::size_t count) noexcept;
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

  TValueColumn FX;
  TValueColumn FY;
  std::vector<TLevel> FLevels;
  std::uint64_t FGeneration = NewGeneration();
  bool FSortedX = true;
  // The last x that is not NaN, -inf before the first.
  double FLastX = -std::numeric_limits<double>::infinity();
};

}  // namespace plotix
