#include "chart/series/ValueColumn.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/LargePages.h"

namespace plotix {

void TValueColumn::TAlignedDelete::operator()(double* p) const {
  ::operator delete[](p, std::align_val_t{LargePageBytes});
}

void TValueColumn::AddSegment() {
  // Left uninitialised: a page of it costs nothing until it is written.
  FSegments.reserve(FSegments.size() + 1);
  FSingles.reserve(FSingles.size() + 1);
  FSingles.emplace_back(new double[SegmentSize]);
  FSegments.push_back(FSingles.back().get());
  Resize(FSize);
}

void TValueColumn::NextSegment() {
  if (FSize == Capacity()) AddSegment();
  Resize(FSize);
}

void TValueColumn::Resize(std::size_t count) {
  FSize = count;
  if (FSize == Capacity()) {
    FEnd = FLimit = nullptr;
    return;
  }
  double* segment = FSegments[FSize >> SegmentBits];
  FEnd = segment + (FSize & (SegmentSize - 1));
  FLimit = segment + SegmentSize;
}

double* TValueColumn::Room(std::size_t count, std::size_t& fits) {
  if (FEnd == FLimit) NextSegment();
  fits = std::min(count, static_cast<std::size_t>(FLimit - FEnd));
  return FEnd;
}

void TValueColumn::Reserve(std::size_t count) {
  const std::size_t segments = (count + SegmentSize - 1) / SegmentSize;
  if (segments <= FSegments.size()) return;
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
  for (std::size_t k = 0; k < missing; ++k) FSegments.push_back(piece.get() + k * SegmentSize);
  FPieces.push_back(std::move(piece));
  Resize(FSize);
}

}  // namespace plotix
