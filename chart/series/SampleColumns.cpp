#include "chart/series/SampleColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace plotix {
namespace {

using TBlock = TSampleColumns::TBlock;
constexpr std::size_t BlockSize = std::size_t{1} << TSampleColumns::BlockBits;

// Ties keep the earlier sample.
TBlock Merge(const TBlock& a, const TBlock& b, const double* y) {
  TBlock r{a.MinY, a.MaxY, a.HasGap || b.HasGap};
  if (b.MinY != TSampleColumns::NoSample) {
    if (r.MinY == TSampleColumns::NoSample || y[b.MinY] < y[r.MinY]) r.MinY = b.MinY;
    if (r.MaxY == TSampleColumns::NoSample || y[b.MaxY] > y[r.MaxY]) r.MaxY = b.MaxY;
  }
  return r;
}

TBlock IndexBlock(const double* x, const double* y, std::size_t first) {
  // Without gaps (the usual case): the extremes in four lanes, so that no
  // comparison waits for the one before, then where they first occur; the
  // block is in the cache by then.
  double los[4], his[4];
  unsigned infinite = 0;
  for (int k = 0; k < 4; ++k) los[k] = his[k] = y[first];
  for (std::size_t i = first; i < first + BlockSize; i += 4)
    for (std::size_t k = 0; k < 4; ++k) {
      const double v = y[i + k];
      infinite |= !(x[i + k] - x[i + k] == 0) | !(v - v == 0);
      los[k] = v < los[k] ? v : los[k];
      his[k] = v > his[k] ? v : his[k];
    }
  const bool finite = infinite == 0;
  double lo = std::min(std::min(los[0], los[1]), std::min(los[2], los[3]));
  double hi = std::max(std::max(his[0], his[1]), std::max(his[2], his[3]));
  TBlock b{TSampleColumns::NoSample, TSampleColumns::NoSample, !finite};
  if (finite) {
    std::size_t i = first;
    while (y[i] != lo) ++i;
    b.MinY = static_cast<std::uint32_t>(i);
    for (i = first; y[i] != hi;) ++i;
    b.MaxY = static_cast<std::uint32_t>(i);
    return b;
  }
  for (std::size_t i = first; i < first + BlockSize; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    if (b.MinY == TSampleColumns::NoSample) {
      b.MinY = b.MaxY = static_cast<std::uint32_t>(i);
      lo = hi = y[i];
    } else if (y[i] < lo) {
      lo = y[i];
      b.MinY = static_cast<std::uint32_t>(i);
    } else if (y[i] > hi) {
      hi = y[i];
      b.MaxY = static_cast<std::uint32_t>(i);
    }
  }
  return b;
}

}  // namespace

void TSampleColumns::Check(std::size_t x, std::size_t y) const {
  if (x != y)
    throw std::invalid_argument("sample columns of different lengths: " + std::to_string(x) +
                                " x values, " + std::to_string(y) + " y values");
  // Indexes are 32 bits wide, with one value kept for "no sample".
  if (x > NoSample - 1 - Count()) TooMany();
}

void TSampleColumns::Append(std::span<const double> x, std::span<const double> y) {
  Check(x.size(), y.size());
  AppendUnchecked(x, y);
}

void TSampleColumns::Assign(std::span<const double> x, std::span<const double> y) {
  Check(x.size(), y.size());
  Clear();
  FX.reserve(x.size());
  FY.reserve(y.size());
  for (std::size_t blocks = x.size() / BlockSize; blocks > 0; blocks /= 2)
    FLevels.emplace_back().reserve(blocks);
  AppendUnchecked(x, y);
}

void TSampleColumns::AppendUnchecked(std::span<const double> x, std::span<const double> y) {
  const std::size_t count = Count();
  const bool sorted = FSortedX;
  const double lastX = FLastX;
  try {
    // In pieces that stay in the cache, so that the index and the sortedness
    // are built from values the copy has just brought in.
    constexpr std::size_t Piece = 64 * BlockSize;
    for (std::size_t done = 0; done < x.size();) {
      const std::size_t take = std::min(Piece - FX.size() % BlockSize, x.size() - done);
      FX.insert(FX.end(), x.begin() + done, x.begin() + done + take);
      FY.insert(FY.end(), y.begin() + done, y.begin() + done + take);
      NoteX(x.subspan(done, take));
      done += take;
      Extend();
    }
  } catch (...) {
    Truncate(count);
    FSortedX = sorted;
    FLastX = lastX;
    throw;
  }
}

void TSampleColumns::Truncate(std::size_t count) noexcept {
  FX.resize(std::min(count, FX.size()));
  FY.resize(std::min(count, FY.size()));
  for (std::size_t k = 0; k < FLevels.size(); ++k)
    FLevels[k].resize(std::min(FLevels[k].size(), count >> (BlockBits + k)));
}

void TSampleColumns::NoteX(std::span<const double> x) {
  // Branch-free first; only a piece with a NaN needs the careful pass.
  const double* p = x.data();
  unsigned nan = 0, backwards = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    nan |= p[i] != p[i];
    backwards |= p[i + 1] < p[i];
  }
  if (nan == 0 && !std::isnan(x.back())) {
    FSortedX = FSortedX && !backwards && !(x.front() < FLastX);
    FLastX = x.back();
    return;
  }
  for (const double v : x) {
    if (std::isnan(v)) continue;
    if (v < FLastX) FSortedX = false;
    FLastX = v;
  }
}

void TSampleColumns::TooMany() {
  throw std::length_error("a series holds at most 4294967294 samples");
}

void TSampleColumns::Extend() {
  if (FLevels.empty()) FLevels.emplace_back();
  const std::size_t blocks = FX.size() / BlockSize;
  while (FLevels[0].size() < blocks)
    FLevels[0].push_back(IndexBlock(FX.data(), FY.data(), FLevels[0].size() * BlockSize));
  for (std::size_t k = 0; FLevels[k].size() >= 2; ++k) {
    if (k + 1 == FLevels.size()) FLevels.emplace_back();
    std::vector<TBlock>& lower = FLevels[k];
    std::vector<TBlock>& upper = FLevels[k + 1];
    while (2 * upper.size() + 2 <= lower.size()) {
      const std::size_t j = 2 * upper.size();
      upper.push_back(Merge(lower[j], lower[j + 1], FY.data()));
    }
  }
}

void TSampleColumns::Clear() {
  FX.clear();
  FY.clear();
  FLevels.clear();
  FSortedX = true;
  FLastX = -std::numeric_limits<double>::infinity();
}

bool TSampleColumns::Extent(bool xLogarithmic, bool yLogarithmic, double& xLow, double& xHigh,
                            double& yLow, double& yHigh) const {
  constexpr double LogFloor = 1e-100;
  bool any = false;
  for (std::size_t i = 0; i < FX.size(); ++i) {
    const double x = FX[i], y = FY[i];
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
  std::size_t bytes = sizeof(*this) + (FX.capacity() + FY.capacity()) * sizeof(double) +
                      FLevels.capacity() * sizeof(std::vector<TBlock>);
  for (const std::vector<TBlock>& level : FLevels) bytes += level.capacity() * sizeof(TBlock);
  return bytes;
}

}  // namespace plotix
