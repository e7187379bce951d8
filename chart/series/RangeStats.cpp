#include "chart/series/RangeStats.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/series/SampleColumns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plotix {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The first place (in the order held) of a smallest or largest y: a sample,
// or a block of the index whose samples still have to be searched for it.
struct TExtreme {
  double Y;
  std::size_t At = 0;
  // The level of the block At, or -1 for a sample.
  int Level = -1;
};

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The sum of squared deviations from sums of differences and their squares;
// an overflow stays infinite or NaN, for the caller to notice.
double Spread(double squares, double sum, double n) {
  const double m2 = squares - sum * sum / n;
  return m2 < 0 ? 0 : m2;
}

}  // namespace

void TMomentsBuilder::Flush() {
  if (FRun == 0) return;
  const double n = static_cast<double>(FRun);
  TMoments run;
  run.Count = FRun;
  run.Mean = FReference + FSum / n;
  run.M2 = Spread(FSquares, FSum, n);
  FMoments.Merge(run);
  FRun = 0;
  FSum = FSquares = 0;
}

TMoments FiniteMoments(const double* y, std::size_t count) {
  TMoments m;
  if (count == 0) return m;
  const double reference = y[0];
  double sum[4] = {}, squares[4] = {};
  std::size_t i = 0;
#if defined(__SSE2__)
  // The same four lanes as below, two to a vector.
  const __m128d r = _mm_set1_pd(reference);
  __m128d s01 = _mm_setzero_pd(), s23 = s01, q01 = s01, q23 = s01;
  for (; i + 4 <= count; i += 4) {
    const __m128d d01 = _mm_sub_pd(_mm_loadu_pd(y + i), r);
    const __m128d d23 = _mm_sub_pd(_mm_loadu_pd(y + i + 2), r);
    s01 = _mm_add_pd(s01, d01);
    s23 = _mm_add_pd(s23, d23);
    q01 = _mm_add_pd(q01, _mm_mul_pd(d01, d01));
    q23 = _mm_add_pd(q23, _mm_mul_pd(d23, d23));
  }
  _mm_storeu_pd(sum, s01);
  _mm_storeu_pd(sum + 2, s23);
  _mm_storeu_pd(squares, q01);
  _mm_storeu_pd(squares + 2, q23);
#else
  for (; i + 4 <= count; i += 4)
    for (int lane = 0; lane < 4; ++lane) {
      const double d = y[i + lane] - reference;
      sum[lane] += d;
      squares[lane] += d * d;
    }
#endif
  for (; i < count; ++i) {
    const double d = y[i] - reference;
    sum[0] += d;
    squares[0] += d * d;
  }
  const double n = static_cast<double>(count);
  const double s = (sum[0] + sum[1]) + (sum[2] + sum[3]);
  const double q = (squares[0] + squares[1]) + (squares[2] + squares[3]);
  m.Count = count;
  m.Mean = reference + s / n;
  // The reference is one of the values, so q is at most n times the square
  // of their spread, and the difference keeps all but a few bits of it.
  m.M2 = Spread(q, s, n);
  return m;
}

TMoments TSampleColumns::BlockMoments(std::size_t first, std::size_t count, bool gap) const {
  const double* x = XColumn().At(first);
  const double* y = FY.At(first);
  if (!gap) return FiniteMoments(y, count);
  TMomentsBuilder builder;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isnan(x[i])) builder.Add(Finite(x[i], y[i]), y[i]);
  return builder.Done();
}

std::size_t TSampleColumns::NextWithX(std::size_t i, std::size_t to) const {
  while (i < to && std::isnan(XColumn()[i])) ++i;
  return i;
}

std::size_t TSampleColumns::SortedBound(double x, bool after) const {
  std::size_t lo = 0, hi = Count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // Samples without x lie anywhere: the first with one after mid decides.
    const std::size_t j = NextWithX(mid, hi);
    if (j < hi && (after ? XColumn()[j] <= x : XColumn()[j] < x))
      lo = j + 1;
    else
      hi = mid;
  }
  return lo;
}

std::optional<std::size_t> TSampleColumns::IndexAtOrBefore(double x) const {
  if (std::isnan(x)) return std::nullopt;
  if (FSortedX) {
    for (std::size_t i = SortedBound(x, true); i > 0; --i)
      if (!std::isnan(XColumn()[i - 1])) return i - 1;
    return std::nullopt;
  }
  std::optional<std::size_t> best;
  double bestX = -Inf;
  for (std::size_t i = 0; i < Count(); ++i) {
    const double xi = XColumn()[i];
    if (xi <= x && (!best || xi >= bestX)) {
      best = i;
      bestX = xi;
    }
  }
  return best;
}

double TSampleColumns::ValueAt(double x) const {
  const std::optional<std::size_t> i = IndexAtOrBefore(x);
  if (!i || !Finite(XColumn()[*i], FY[*i])) return NaN;
  return FY[*i];
}

namespace {

// Mean, Rms and StdDev of the finite samples of [first, end) with x in
// [x0, x1], in long double, whose range holds the squares of any double: for
// values whose squares or sums overflow a double.
void WideMoments(const TSampleColumns& samples, std::size_t first, std::size_t end, double x0,
                 double x1, TRangeStats& stats) {
  const auto taken = [&](std::size_t i) {
    const double x = samples.X(i);
    return x >= x0 && x <= x1 && Finite(x, samples.Y(i));
  };
  long double sum = 0, squares = 0, deviations = 0;
  for (std::size_t i = first; i < end; ++i)
    if (taken(i)) {
      const long double y = samples.Y(i);
      sum += y;
      squares += y * y;
    }
  const long double n = static_cast<long double>(stats.Count), mean = sum / n;
  for (std::size_t i = first; i < end; ++i)
    if (taken(i)) deviations += (samples.Y(i) - mean) * (samples.Y(i) - mean);
  stats.Mean = static_cast<double>(mean);
  stats.Rms = static_cast<double>(std::sqrt(squares / n));
  stats.StdDev = static_cast<double>(std::sqrt(deviations / n));
}

TRangeStats Finish(const TSampleColumns& samples, const TMoments& m, TExtreme low,
                   TExtreme high, std::size_t first, std::size_t end, double x0, double x1) {
  TRangeStats stats;
  stats.Count = m.Count;
  stats.Gaps = m.Gaps;
  if (m.Count == 0) return stats;
  // The first sample of a block with the extreme, found by the index in
  // O(log n): its blocks before the one holding it are skipped whole.
  const auto place = [&samples](const TExtreme& e, bool smallest) {
    if (e.Level < 0) return e.At;
    const std::size_t size = std::size_t{1} << (TSampleColumns::BlockBits + e.Level);
    return samples.FirstWhere(
        e.At * size, (e.At + 1) * size,
        [&](const TSampleColumns::TLevel& level, std::size_t j) {
          return smallest ? level.Blocks[j].MinY <= e.Y : level.Blocks[j].MaxY >= e.Y;
        },
        [&](std::size_t i) { return Finite(samples.X(i), samples.Y(i)) && samples.Y(i) == e.Y; });
  };
  stats.Min = low.Y;
  stats.Max = high.Y;
  stats.XOfMin = samples.X(place(low, true));
  stats.XOfMax = samples.X(place(high, false));
  if (!std::isfinite(m.Mean) || !std::isfinite(m.M2)) {
    WideMoments(samples, first, end, x0, x1, stats);
    return stats;
  }
  stats.Mean = m.Mean;
  stats.StdDev = std::sqrt(m.M2 / static_cast<double>(m.Count));
  // Without squaring the mean, which could overflow where the values do not.
  stats.Rms = std::hypot(stats.Mean, stats.StdDev);
  return stats;
}

// A sample of the range, one by one.
void Take(TMomentsBuilder& builder, TExtreme& low, TExtreme& high, std::size_t i, double x,
          double y) {
  const bool finite = Finite(x, y);
  builder.Add(finite, y);
  if (!finite) return;
  // Strictly, so that the first of equals stays.
  if (y < low.Y) low = {y, i, -1};
  if (y > high.Y) high = {y, i, -1};
}

// The samples [at, at + count) of a range, which lie in one segment: with
// sums in four lanes when all are finite, the usual case.
void TakeRun(const double* x, const double* y, std::size_t at, std::size_t count,
             TMoments& moments, TExtreme& low, TExtreme& high) {
  double bad = 0;
  for (std::size_t k = 0; k < count; ++k) bad += (x[k] - x[k]) + (y[k] - y[k]);
  if (bad != 0 || std::isnan(bad)) {
    TMomentsBuilder builder;
    for (std::size_t k = 0; k < count; ++k)
      if (!std::isnan(x[k])) Take(builder, low, high, at + k, x[k], y[k]);
    moments.Merge(builder.Done());
    return;
  }
  moments.Merge(FiniteMoments(y, count));
  for (std::size_t k = 0; k < count; ++k) {
    if (y[k] < low.Y) low = {y[k], at + k, -1};
    if (y[k] > high.Y) high = {y[k], at + k, -1};
  }
}

}  // namespace

TRangeStats TSampleColumns::RangeStats(double x0, double x1) const {
  if (std::isnan(x0) || std::isnan(x1) || Count() == 0) return {};
  if (x0 > x1) std::swap(x0, x1);
  return FSortedX ? SortedRangeStats(x0, x1) : UnsortedRangeStats(x0, x1);
}

TRangeStats TSampleColumns::UnsortedRangeStats(double x0, double x1) const {
  TMomentsBuilder builder;
  TExtreme low{Inf}, high{-Inf};
  for (std::size_t i = 0; i < Count(); ++i) {
    const double x = XColumn()[i];
    if (x >= x0 && x <= x1) Take(builder, low, high, i, x, FY[i]);
  }
  return Finish(*this, builder.Done(), low, high, 0, Count(), x0, x1);
}

TRangeStats TSampleColumns::SortedRangeStats(double x0, double x1) const {
  const std::size_t first = SortedBound(x0, false), end = SortedBound(x1, true);
  const std::size_t base = std::size_t{1} << (BlockBits + StatsLevel);
  const std::size_t levels = FLevels.size();
  TMoments all;
  TExtreme low{Inf}, high{-Inf};
  for (std::size_t i = first; i < end;) {
    const bool whole = i % base == 0 && i + base <= end && levels > StatsLevel &&
                       i / base < FLevels[StatsLevel].Size();
    if (!whole) {
      // Up to the end of the block, which lies in one segment.
      const std::size_t stop = std::min(end, (i / base + 1) * base);
      TakeRun(XColumn().At(i), FY.At(i), i, stop - i, all, low, high);
      i = stop;
      continue;
    }
    // The largest block of the index that starts here and ends in the range.
    std::size_t k = StatsLevel;
    while (k + 1 < levels) {
      const std::size_t size = std::size_t{1} << (BlockBits + k + 1);
      if (i % size != 0 || i + size > end || i / size >= FLevels[k + 1].Size()) break;
      ++k;
    }
    const std::size_t j = i >> (BlockBits + k);
    const TLevel& level = FLevels[k];
    all.Merge(level.Moments[j]);
    if (level.Blocks[j].MinY < low.Y) low = {level.Blocks[j].MinY, j, static_cast<int>(k)};
    if (level.Blocks[j].MaxY > high.Y) high = {level.Blocks[j].MaxY, j, static_cast<int>(k)};
    i += std::size_t{1} << (BlockBits + k);
  }
  return Finish(*this, all, low, high, first, end, x0, x1);
}

}  // namespace plotix
