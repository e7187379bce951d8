#pragma once
// A column of a recording, filled as its rows are read and handed to a
// series without a copy.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "chart/series/ValueColumn.h"

namespace plotix {

// The values of one column in segments (ValueColumn.h): growing never copies
// what was read, and a series takes the values as they lie (Take). Reads like
// a vector of doubles (size, indexing, iteration), so that what looks at a
// recording need not know how it is held.
class TRecordingColumn {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = const double*;
    using reference = double;

    const_iterator() = default;
    const_iterator(const TValueColumn* column, std::size_t i) : FColumn(column), FI(i) {}
    double operator*() const { return (*FColumn)[FI]; }
    const_iterator& operator++() {
      ++FI;
      return *this;
    }
    const_iterator operator++(int) { return {FColumn, FI++}; }
    bool operator==(const const_iterator& other) const { return FI == other.FI; }

   private:
    const TValueColumn* FColumn = nullptr;
    std::size_t FI = 0;
  };

  std::size_t size() const { return FColumn.Size(); }
  bool empty() const { return FColumn.Size() == 0; }
  double operator[](std::size_t i) const { return FColumn[i]; }
  double front() const { return FColumn[0]; }
  double back() const { return FColumn[FColumn.Size() - 1]; }
  const_iterator begin() const { return {&FColumn, 0}; }
  const_iterator end() const { return {&FColumn, FColumn.Size()}; }

  // Throws std::bad_alloc and changes nothing when memory runs out.
  void Push(double value) { FColumn.Push(value); }
  void Reserve(std::size_t count) { FColumn.Reserve(count); }
  void Truncate(std::size_t count) { FColumn.Truncate(count); }
  std::size_t Capacity() const { return FColumn.Capacity(); }
  // Copies the values of `part` to [at, at + part.size()) of the room; see
  // TValueColumn::WriteAt.
  void WriteAt(std::size_t at, const TRecordingColumn& part) {
    part.ForEachRun(0, part.size(), [&](const double* p, std::size_t n) {
      FColumn.WriteAt(at, std::span<const double>(p, n));
      at += n;
    });
  }
  // Makes the first `count` values of the room (at least size()) the
  // column's, those written by WriteAt.
  void Extend(std::size_t count) { FColumn.Commit(count - FColumn.Size()); }
  // Copies the values of `other` to the end, a segment's run at a time.
  void Append(const TRecordingColumn& other) {
    other.ForEachRun(0, other.size(), [this](const double* p, std::size_t n) {
      FColumn.Append(std::span<const double>(p, n));
    });
  }
  // Calls f(first, count) for the values [from, to) in runs that lie one
  // after another in memory; two columns split the same range alike.
  template <class F>
  void ForEachRun(std::size_t from, std::size_t to, F&& f) const {
    while (from < to) {
      const std::size_t segmentEnd = (from / TValueColumn::SegmentSize + 1) * TValueColumn::SegmentSize;
      const std::size_t stop = segmentEnd < to ? segmentEnd : to;
      f(FColumn.At(from), stop - from);
      from = stop;
    }
  }
  const TValueColumn& Column() const { return FColumn; }
  // The values, leaving the column empty.
  TValueColumn Take() { return std::exchange(FColumn, TValueColumn()); }

 private:
  TValueColumn FColumn;
};

}  // namespace plotix
