#include "chart/series/ValueColumn.h"

#include <algorithm>
#include <utility>

namespace plotix {

void TValueColumn::AddSegment() {
  // Left uninitialised: a page of it costs nothing until it is written.
  std::unique_ptr<double[]> segment(new double[SegmentSize]);
  FSegments.push_back(std::move(segment));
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
  double* segment = FSegments[FSize >> SegmentBits].get();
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
  FSegments.reserve(segments);
  while (FSegments.size() < segments) AddSegment();
}

}  // namespace plotix
