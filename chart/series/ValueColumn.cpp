/*
 * Keeps a growing run of doubles in fixed-size blocks, addressed through a table of block starts
 * that is separate from the ownership of the memory. Writing goes through a cached end and limit;
 * when they meet, NextSegment either steps into room already reserved or obtains more. Every
 * change of room ends in Resize, which derives both pointers again from the size.
 */
#include "chart/series/ValueColumn.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/LargePages.h"

namespace plotix {
namespace {

// The room of a first segment begun by a single value.
constexpr std::size_t FirstRoom = 8;

}  // namespace

void TValueColumn::TAlignedDelete::operator()(double* p) const {
  ::operator delete[](p, std::align_val_t{LargePageBytes});
}

TValueColumn::TValueColumn(TValueColumn&& other) noexcept { *this = std::move(other); }

TValueColumn& TValueColumn::operator=(TValueColumn&& other) noexcept {
  if (this == &other) return *this;
  FSegments = std::exchange(other.FSegments, {});
  FSingles = std::exchange(other.FSingles, {});
  FPieces = std::exchange(other.FPieces, {});
  FSize = std::exchange(other.FSize, 0);
  FCapacity = std::exchange(other.FCapacity, 0);
  FEnd = std::exchange(other.FEnd, nullptr);
  FLimit = std::exchange(other.FLimit, nullptr);
  return *this;
}

void TValueColumn::AddSegment() {
  // Left uninitialised: a page of it costs nothing until it is written.
  FSegments.reserve(FSegments.size() + 1);
  // With both tables enlarged first, only the array allocation can still fail, and it does so
  // before either table has a new entry.
  FSingles.reserve(FSingles.size() + 1);
  FSingles.emplace_back(new double[SegmentSize]);
  FSegments.push_back(FSingles.back().get());
  FCapacity += SegmentSize;
  Resize(FSize);
}

void TValueColumn::GrowFirst(std::size_t capacity) {
  std::unique_ptr<double[]> grown(new double[capacity]);
  if (FSegments.empty()) {
    FSegments.reserve(1);
    FSingles.reserve(1);
    FSegments.push_back(nullptr);
    FSingles.emplace_back();
  }
  // The copy must come before FSingles[0] is replaced, since that frees the old array.
  std::copy_n(FSegments[0], FSize, grown.get());
  FSegments[0] = grown.get();
  FSingles[0] = std::move(grown);
  FCapacity = capacity;
  Resize(FSize);
}

void TValueColumn::NextSegment(std::size_t wanted) {
  if (FSize == FCapacity) {
    if (FCapacity < SegmentSize)
      GrowFirst(std::min(SegmentSize, std::max({2 * FCapacity, FSize + wanted, FirstRoom})));
    else
      AddSegment();
  }
  // When reserved room remains, this alone moves on: size 65536 with capacity 131072 gives segment
  // 1, offset 0.
  Resize(FSize);
}

void TValueColumn::Resize(std::size_t count) {
  FSize = count;
  if (FSize == FCapacity) {
    // A full column has no segment at this index; equal pointers send the next Push or Room to
    // NextSegment.
    FEnd = FLimit = nullptr;
    return;
  }
  double* segment = FSegments[FSize >> SegmentBits];
  FEnd = segment + (FSize & (SegmentSize - 1));
  FLimit = segment + std::min(SegmentSize, FCapacity);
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
  // Rounds up: 200000 values need 4 segments, so with one present 3 are missing.
  const std::size_t segments = (count + SegmentSize - 1) / SegmentSize;
  const std::size_t missing = segments - FSegments.size();
  const std::size_t bytes = missing * SegmentSize * sizeof(double);
  if (bytes < 2 * LargePageBytes) {
    FSegments.reserve(segments);
    while (FSegments.size() < segments) AddSegment();
    return;
  }
  FSegments.reserve(segments);
  FPieces.reserve(FPieces.size() + 1);
  std::unique_ptr<double[], TAlignedDelete> piece(
      static_cast<double*>(::operator new[](bytes, std::align_val_t{LargePageBytes})));
  AdviseLargePages(piece.get(), bytes);
  // These entries only point into the piece, which FPieces owns and frees as a whole.
  for (std::size_t k = 0; k < missing; ++k) FSegments.push_back(piece.get() + k * SegmentSize);
  FPieces.push_back(std::move(piece));
  FCapacity += missing * SegmentSize;
  Resize(FSize);
}

}  // namespace plotix
