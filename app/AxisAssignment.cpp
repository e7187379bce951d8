#include "app/AxisAssignment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace plotix {
namespace {

struct TScore {
  std::size_t Readable = 0;
  // The smallest share of its axis that a series with a span fills.
  double LeastShare = 1;

  bool operator>(const TScore& other) const {
    return Readable != other.Readable ? Readable > other.Readable : LeastShare > other.LeastShare;
  }
};

double Span(const TValueExtent& e) { return e.High - e.Low; }

// How the series on one axis read, with the axis fitted to all of them.
void ScoreAxis(std::span<const TValueExtent> extents, const std::vector<bool>& right, bool side,
               TScore& score) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (std::size_t i = 0; i < extents.size(); ++i)
    if (right[i] == side && extents[i].Valid) {
      low = std::min(low, extents[i].Low);
      high = std::max(high, extents[i].High);
    }
  const double axis = high - low;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    if (right[i] != side) continue;
    const double span = extents[i].Valid ? Span(extents[i]) : 0;
    if (!(span > 0) || !(axis > 0) || !std::isfinite(axis)) {
      ++score.Readable;
      continue;
    }
    const double share = span / axis;
    if (share >= ReadableShare) ++score.Readable;
    score.LeastShare = std::min(score.LeastShare, share);
  }
}

TScore Score(std::span<const TValueExtent> extents, const std::vector<bool>& right) {
  TScore score;
  ScoreAxis(extents, right, false, score);
  ScoreAxis(extents, right, true, score);
  return score;
}

double Magnitude(const TValueExtent& e) {
  return e.Valid ? std::max(std::abs(e.Low), std::abs(e.High)) : 0;
}

}  // namespace

std::vector<bool> SplitOverTwoAxes(std::span<const TValueExtent> extents) {
  const std::size_t n = extents.size();
  std::vector<bool> best(n, false);
  if (n < 2) return best;
  TScore bestScore = Score(extents, best);
  if (bestScore.Readable == n) return best;

  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return Magnitude(extents[a]) < Magnitude(extents[b]);
  });
  std::vector<bool> larger(n, false);
  // Cut k: the k series of the smallest magnitude on one side.
  for (std::size_t k = n - 1; k >= 1; --k) {
    larger[order[k]] = true;
    std::vector<bool> right = larger;
    // The part that holds the first series stays on the left.
    if (right[0]) right.flip();
    const TScore score = Score(extents, right);
    if (score > bestScore) {
      bestScore = score;
      best = right;
    }
  }
  return best;
}

}  // namespace plotix
