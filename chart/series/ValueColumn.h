#pragma once
// A column of doubles that grows without moving what it holds.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace plotix {

// Like a vector of doubles, for columns of up to billions of values that grow
// at their end, but held in segments of SegmentSize values: growing never
// moves what a whole segment holds, costs at most one segment of unused room,
// and segments of one size are what an allocator reuses best. Only the first
// segment starts short, with room for what Reserve asks or for a few values,
// and grows, at least doubling, until it is whole, moving its values each
// time: a column of two values takes 16 bytes of room, and growing copies
// fewer than 2 x SegmentSize values in all. Values past Size are
// uninitialised.
//
// Whole segments and reserved pieces are mapped from the system rather than
// taken from the heap, so that freeing a column gives its memory back at once:
// a heap keeps freed pieces of that size resident for the next comer. Only a
// short first segment lives on the heap.
class TValueColumn {
 public:
  static constexpr int SegmentBits = 16;
  static constexpr std::size_t SegmentSize = std::size_t{1} << SegmentBits;

  TValueColumn() = default;
  TValueColumn(const TValueColumn&) = delete;
  TValueColumn& operator=(const TValueColumn&) = delete;
  // The values and their room move; the column moved from is left empty,
  // without room.
  TValueColumn(TValueColumn&& other) noexcept;
  TValueColumn& operator=(TValueColumn&& other) noexcept;

  std::size_t Size() const { return FSize; }
  std::size_t Capacity() const { return FCapacity; }
  double operator[](std::size_t i) const { return FSegments[i >> SegmentBits][i & (SegmentSize - 1)]; }
  // Where value i lies; the values after it up to the end of its segment
  // (a multiple of SegmentSize, or Capacity) follow it.
  const double* At(std::size_t i) const {
    return FSegments[i >> SegmentBits] + (i & (SegmentSize - 1));
  }

  // Throws std::bad_alloc and changes nothing when memory runs out.
  void Push(double value) {
    if (FEnd == FLimit) NextSegment(1);
    *FEnd++ = value;
    ++FSize;
  }
  // Room after the last value, up to `count` values but not past the end of
  // a segment: where it starts and how many values fit. The caller fills it
  // and then commits what it filled.
  double* Room(std::size_t count, std::size_t& fits);
  void Commit(std::size_t count) { Resize(FSize + count); }
  // Writes `values` to [at, at + values.size()) of the room, which must lie
  // within Capacity; those past the end count once Commit reaches them.
  // Calls for ranges apart may run on several threads at once.
  void WriteAt(std::size_t at, std::span<const double> values);
  // Appends the values a segment's room at a time; throws std::bad_alloc
  // when memory runs out, keeping those appended before (none are lost when
  // Reserve made room for them first).
  void Append(std::span<const double> values);
  // Room for `count` values in all; many megabytes of it come in one piece,
  // backed by large pages where the system has them.
  void Reserve(std::size_t count);
  // Drops the values from `count` on; the room stays.
  void Truncate(std::size_t count) {
    if (count < FSize) Resize(count);
  }

 private:
  // Moves the end to the next segment when the column is full, growing the
  // first segment towards room for `wanted` more values while it is short,
  // or adding a segment.
  void NextSegment(std::size_t wanted);
  void AddSegment();
  // Moves the values of the short first segment into one of `capacity`
  // values (at most SegmentSize).
  void GrowFirst(std::size_t capacity);
  void Resize(std::size_t count);

  struct TUnmap {
    std::size_t Bytes;
    void operator()(double* p) const;
  };
  using TMapped = std::unique_ptr<double[], TUnmap>;
  // `bytes` of memory from the system, aligned to `alignment` (a multiple of
  // its page size); throws std::bad_alloc when there is none.
  static TMapped Map(std::size_t bytes, std::size_t alignment);

  // Where each segment starts; they lie in FShort and FMapped. A first
  // segment shorter than SegmentSize is the only one.
  std::vector<double*> FSegments;
  std::unique_ptr<double[]> FShort;
  // Single segments, and runs of segments in one piece aligned for large
  // pages.
  std::vector<TMapped> FMapped;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
  // Where the next value goes, and the end of its segment; equal when the
  // segments are full.
  double* FEnd = nullptr;
  double* FLimit = nullptr;
};

}  // namespace plotix
