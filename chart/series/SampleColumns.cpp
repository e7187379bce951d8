#include "chart/series/SampleColumns.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace plotix {
namespace {

using TBlock = TSampleColumns::TBlock;
constexpr std::size_t BlockSize = std::size_t{1} << TSampleColumns::BlockBits;

constexpr double Inf = std::numeric_limits<double>::infinity();

struct TIndexed {
  TBlock Block;
  bool Gap;
};

TIndexed IndexBlock(const double* x, const double* y, std::size_t first) {
  // Without gaps (the usual case): the extremes in four lanes, so that no
  // comparison waits for the one before.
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
  if (infinite == 0)
    return {{std::min(std::min(los[0], los[1]), std::min(los[2], los[3])),
             std::max(std::max(his[0], his[1]), std::max(his[2], his[3]))},
            false};
  TBlock b{Inf, -Inf};
  for (std::size_t i = first; i < first + BlockSize; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    b.MinY = std::min(b.MinY, y[i]);
    b.MaxY = std::max(b.MaxY, y[i]);
  }
  return {b, true};
}

}  // namespace

void TSampleColumns::TLevel::Push(const TBlock& block, bool gap) {
  if (Blocks.size() % 64 == 0) Gaps.push_back(0);
  Gaps.back() |= std::uint64_t{gap} << (Blocks.size() % 64);
  Blocks.push_back(block);
}

void TSampleColumns::TLevel::Resize(std::size_t count) {
  if (count >= Blocks.size()) return;
  Blocks.resize(count);
  Gaps.resize((count + 63) / 64);
  if (count % 64 != 0) Gaps.back() &= (std::uint64_t{1} << (count % 64)) - 1;
}

std::size_t TSampleColumns::TLevel::MemoryBytes() const {
  return Blocks.capacity() * sizeof(TBlock) + Gaps.capacity() * sizeof(std::uint64_t);
}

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
  AppendUnchecked(x, y);
}

void TSampleColumns::Assign(std::span<const double> x, std::span<const double> y) {
  Check(x.size(), y.size());
  Clear();
  FX.reserve(x.size());
  FY.reserve(y.size());
  for (std::size_t blocks = x.size() / BlockSize; blocks > 0; blocks /= 2) {
    TLevel& level = FLevels.emplace_back();
    level.Blocks.reserve(blocks);
    level.Gaps.reserve((blocks + 63) / 64);
  }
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
  FGeneration = NewGeneration();
  FX.resize(std::min(count, FX.size()));
  FY.resize(std::min(count, FY.size()));
  for (std::size_t k = 0; k < FLevels.size(); ++k) FLevels[k].Resize(count >> (BlockBits + k));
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

void TSampleColumns::Extend() {
  if (FLevels.empty()) FLevels.emplace_back();
  const std::size_t blocks = FX.size() / BlockSize;
  while (FLevels[0].Size() < blocks) {
    const TIndexed b = IndexBlock(FX.data(), FY.data(), FLevels[0].Size() * BlockSize);
    FLevels[0].Push(b.Block, b.Gap);
  }
  for (std::size_t k = 0; FLevels[k].Size() >= 2; ++k) {
    if (k + 1 == FLevels.size()) FLevels.emplace_back();
    const TLevel& lower = FLevels[k];
    TLevel& upper = FLevels[k + 1];
    while (2 * upper.Size() + 2 <= lower.Size()) {
      const std::size_t j = 2 * upper.Size();
      const TBlock &a = lower.Blocks[j], &b = lower.Blocks[j + 1];
      upper.Push({std::min(a.MinY, b.MinY), std::max(a.MaxY, b.MaxY)},
                 lower.HasGap(j) || lower.HasGap(j + 1));
    }
  }
}

void TSampleColumns::Clear() {
  FGeneration = NewGeneration();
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
                      FLevels.capacity() * sizeof(TLevel);
  for (const TLevel& level : FLevels) bytes += level.MemoryBytes();
  return bytes;
}

}  // namespace plotix
