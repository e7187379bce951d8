/*
 * Stores a growing run of doubles in equal segments, so that an index splits into a segment number
 * and an offset. Writing goes through a cursor, FEnd up to FLimit; when the two meet, NextSegment
 * finds or makes room, and Resize works the cursor out again from size and capacity. FSegments
 * holds plain pointers for lookup while FShort and FMapped own the memory behind them, so they
 * must change together.
 */
#include "chart/series/ValueColumn.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "platform/LargePages.h"

namespace plotix {
namespace {

// The room of a first segment begun by a single value.
constexpr std::size_t FirstRoom = 8;

constexpr std::size_t SegmentBytes = TValueColumn::SegmentSize * sizeof(double);

std::size_t PageBytes() {
  static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

}  // namespace

// Bytes spans the whole mapping, so a piece of several segments goes back in one call.
void TValueColumn::TUnmap::operator()(double* p) const { munmap(p, Bytes); }

TValueColumn::TMapped TValueColumn::Map(std::size_t bytes, std::size_t alignment) {
  // Over-mapped by the alignment and trimmed to it on both sides.
  const std::size_t extra = alignment > PageBytes() ? alignment : 0;
  void* const mapped =
      mmap(nullptr, bytes + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
  // Counted in pages, with an alignment of 512 and begin at page 700, aligned is page 1024: the
  // 324 pages before it and the 188 after the wanted bytes are given back.
  const std::uintptr_t aligned = extra ? (begin + alignment - 1) & ~(alignment - 1) : begin;
  if (aligned > begin) munmap(mapped, aligned - begin);
  if (const std::size_t after = begin + bytes + extra - (aligned + bytes); after > 0)
    munmap(reinterpret_cast<void*>(aligned + bytes), after);
  return TMapped(reinterpret_cast<double*>(aligned), TUnmap{bytes});
}

TValueColumn::TValueColumn(TValueColumn&& other) noexcept { *this = std::move(other); }

TValueColumn& TValueColumn::operator=(TValueColumn&& other) noexcept {
  if (this == &other) return *this;
  // The values stay where they are, so the segment pointers and the cursor taken over remain
  // valid.
  FSegments = std::exchange(other.FSegments, {});
  FShort = std::exchange(other.FShort, {});
  FMapped = std::exchange(other.FMapped, {});
  FSize = std::exchange(other.FSize, 0);
  FCapacity = std::exchange(other.FCapacity, 0);
  FEnd = std::exchange(other.FEnd, nullptr);
  FLimit = std::exchange(other.FLimit, nullptr);
  return *this;
}

void TValueColumn::AddSegment() {
  // Left uninitialised: a page of it costs nothing until it is written.
  FSegments.reserve(FSegments.size() + 1);
  // Both vectors have their room before Map runs, so the push_backs cannot throw and a failed Map
  // leaves the column's contents unchanged.
  FMapped.reserve(FMapped.size() + 1);
  FMapped.push_back(Map(SegmentBytes, PageBytes()));
  FSegments.push_back(FMapped.back().get());
  FCapacity += SegmentSize;
  Resize(FSize);
}

void TValueColumn::GrowFirst(std::size_t capacity) {
  if (FSegments.empty()) FSegments.reserve(1);
  if (capacity == SegmentSize) {
    TMapped grown = Map(SegmentBytes, PageBytes());
    FMapped.reserve(FMapped.size() + 1);
    if (FSize > 0) std::copy_n(FSegments[0], FSize, grown.get());
    if (FSegments.empty()) FSegments.push_back(nullptr);
    FSegments[0] = grown.get();
    FMapped.push_back(std::move(grown));
    // The old array may go only now: the copy above read from it through FSegments[0].
    FShort.reset();
  } else {
    std::unique_ptr<double[]> grown(new double[capacity]);
    if (FSize > 0) std::copy_n(FSegments[0], FSize, grown.get());
    if (FSegments.empty()) FSegments.push_back(nullptr);
    FSegments[0] = grown.get();
    FShort = std::move(grown);
  }
  FCapacity = capacity;
  Resize(FSize);
}

void TValueColumn::NextSegment(std::size_t wanted) {
  // Below capacity the cursor has merely reached the end of one segment with another behind it,
  // and Resize alone steps into that.
  if (FSize == FCapacity) {
    // A full first segment of 2 values asked for 1 more grows to max(4, 3, 8) = 8.
    if (FCapacity < SegmentSize)
      GrowFirst(std::min(SegmentSize, std::max({2 * FCapacity, FSize + wanted, FirstRoom})));
    else
      AddSegment();
  }
  Resize(FSize);
}

void TValueColumn::Resize(std::size_t count) {
  FSize = count;
  // In a full column the index below could lie past the last segment; equal null pointers send the
  // next Push to NextSegment instead.
  if (FSize == FCapacity) {
    FEnd = FLimit = nullptr;
    return;
  }
  double* segment = FSegments[FSize >> SegmentBits];
  FEnd = segment + (FSize & (SegmentSize - 1));
  FLimit = segment + std::min(SegmentSize, FCapacity);
}

void TValueColumn::Append(std::span<const double> values) {
  const double* p = values.data();
  std::size_t n = values.size();
  while (n > 0) {
    std::size_t fits = 0;
    double* const to = Room(n, fits);
    std::copy_n(p, fits, to);
    Commit(fits);
    p += fits;
    n -= fits;
  }
}

void TValueColumn::WriteAt(std::size_t at, std::span<const double> values) {
  const double* p = values.data();
  std::size_t n = values.size();
  while (n > 0) {
    const std::size_t offset = at & (SegmentSize - 1);
    // With whole segments, 10 values at 65530 split into 6 here and 4 at the start of the next
    // segment.
    const std::size_t fits = std::min(n, std::min(SegmentSize, FCapacity) - offset);
    std::copy_n(p, fits, FSegments[at >> SegmentBits] + offset);
    at += fits;
    p += fits;
    n -= fits;
  }
}

double* TValueColumn::Room(std::size_t count, std::size_t& fits) {
  if (FEnd == FLimit) NextSegment(count);
  fits = std::min(count, static_cast<std::size_t>(FLimit - FEnd));
  return FEnd;
}

void TValueColumn::Reserve(std::size_t count) {
  if (count <= FCapacity) return;
  // A short first segment takes what is asked, or grows to its full length
  // before segments follow it.
  if (FCapacity % SegmentSize != 0 || count < SegmentSize) {
    GrowFirst(std::min(count, SegmentSize));
    if (count <= SegmentSize) return;
  }
  // From room for 100 values, a count of 200000 has made the first segment whole above, then needs
  // 4 segments, 3 of them missing.
  const std::size_t segments = (count + SegmentSize - 1) / SegmentSize;
  const std::size_t missing = segments - FSegments.size();
  const std::size_t bytes = missing * SegmentSize * sizeof(double);
  if (bytes < 2 * LargePageBytes) {
    FSegments.reserve(segments);
    while (FSegments.size() < segments) AddSegment();
    return;
  }
  FSegments.reserve(segments);
  FMapped.reserve(FMapped.size() + 1);
  TMapped piece = Map(bytes, LargePageBytes);
  AdviseLargePages(piece.get(), bytes);
  for (std::size_t k = 0; k < missing; ++k) FSegments.push_back(piece.get() + k * SegmentSize);
  FMapped.push_back(std::move(piece));
  FCapacity += missing * SegmentSize;
  Resize(FSize);
}

}  // namespace plotix
