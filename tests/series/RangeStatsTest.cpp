// Values at a cursor and statistics of a range of x, against plain loops over
// the samples, in long double where sums are concerned.

#include "chart/series/RangeStats.h"
#include "chart/series/SampleColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace plotix;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TColumns {
  std::vector<double> X, Y;
};

// A random walk far from 0, with a few samples without x, some gaps in y and
// rounded values, which make ties for the extremes.
TColumns OffsetWalk(std::size_t n, double offset, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> step(0, 1);
  TColumns c;
  double y = offset;
  for (std::size_t i = 0; i < n; ++i) {
    y += step(rng);
    const unsigned pick = rng() % 2000;
    c.X.push_back(pick == 0 ? NaN : static_cast<double>(i) * 0.5);
    c.Y.push_back(pick == 1 ? NaN : pick == 2 ? -Inf : pick < 40 ? std::round(y) : y);
  }
  return c;
}

struct TExpected {
  std::size_t Count = 0, Gaps = 0;
  double Min = Inf, Max = -Inf, XOfMin = NaN, XOfMax = NaN;
  long double Mean = 0, Rms = 0, StdDev = 0;
};

TExpected PlainLoop(const TColumns& c, double lo, double hi) {
  TExpected e;
  long double sum = 0, squares = 0;
  for (std::size_t i = 0; i < c.X.size(); ++i) {
    const double x = c.X[i], y = c.Y[i];
    if (!(x >= lo && x <= hi)) continue;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      ++e.Gaps;
      continue;
    }
    ++e.Count;
    sum += y;
    squares += static_cast<long double>(y) * y;
    if (y < e.Min) e.Min = y, e.XOfMin = x;
    if (y > e.Max) e.Max = y, e.XOfMax = x;
  }
  if (e.Count == 0) return e;
  e.Mean = sum / e.Count;
  e.Rms = std::sqrt(squares / e.Count);
  long double deviations = 0;
  for (std::size_t i = 0; i < c.X.size(); ++i)
    if (c.X[i] >= lo && c.X[i] <= hi && std::isfinite(c.X[i]) && std::isfinite(c.Y[i]))
      deviations += (c.Y[i] - e.Mean) * (c.Y[i] - e.Mean);
  e.StdDev = std::sqrt(deviations / e.Count);
  return e;
}

void ExpectStats(const TRangeStats& s, const TExpected& e, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(s.Count, e.Count);
  EXPECT_EQ(s.Gaps, e.Gaps);
  if (e.Count == 0) {
    EXPECT_TRUE(std::isnan(s.Min) && std::isnan(s.Max) && std::isnan(s.Mean) &&
                std::isnan(s.Rms) && std::isnan(s.StdDev) && std::isnan(s.XOfMin) &&
                std::isnan(s.XOfMax));
    return;
  }
  EXPECT_EQ(s.Min, e.Min);
  EXPECT_EQ(s.Max, e.Max);
  EXPECT_EQ(s.XOfMin, e.XOfMin);
  EXPECT_EQ(s.XOfMax, e.XOfMax);
  const auto relative = [](long double got, long double want) {
    return std::fabs(static_cast<double>((got - want) / want));
  };
  EXPECT_LE(relative(s.Mean, e.Mean), 1e-12) << s.Mean << " " << static_cast<double>(e.Mean);
  EXPECT_LE(relative(s.Rms, e.Rms), 1e-12) << s.Rms << " " << static_cast<double>(e.Rms);
  // The means of blocks carry the rounding of values far from 0, which the
  // spread inherits: a few units in the last place of the mean.
  EXPECT_NEAR(s.StdDev, static_cast<double>(e.StdDev),
              1e-12 * static_cast<double>(e.StdDev) + 1e-15 * std::fabs(s.Mean));
}

// Ranges of every kind over sorted and unsorted x: inside one block, across a
// few, over nearly all, on block edges, and in either order.
TEST(RangeStats, MatchesALongDoubleLoopFarFromZero) {
  for (const double offset : {0.0, 1e9, -3e9}) {
    TColumns c = OffsetWalk(300000 + 53, offset, 7);
    TSampleColumns sorted;
    sorted.Assign(c.X, c.Y);
    ASSERT_TRUE(sorted.SortedX());
    TColumns shuffled = c;
    std::mt19937_64 rng(8);
    for (std::size_t i = 0; i < 1000; ++i) {
      const std::size_t a = rng() % c.X.size(), b = rng() % c.X.size();
      std::swap(shuffled.X[a], shuffled.X[b]);
      std::swap(shuffled.Y[a], shuffled.Y[b]);
    }
    TSampleColumns unsorted;
    unsorted.Assign(shuffled.X, shuffled.Y);
    ASSERT_FALSE(unsorted.SortedX());

    const double end = 0.5 * static_cast<double>(c.X.size());
    std::vector<std::pair<double, double>> ranges = {
        {0, end}, {-Inf, Inf}, {10, 10.2}, {64, 63.5}, {0, 63.5}, {64, 127.5}, {3.25, end - 7},
        {1e6, 2e6}, {end - 1, end + 5}};
    std::uniform_real_distribution<double> at(-10, end + 10);
    for (int r = 0; r < 40; ++r) ranges.push_back({at(rng), at(rng)});
    for (const auto& [x0, x1] : ranges) {
      const std::string what = std::to_string(offset) + " [" + std::to_string(x0) + ", " +
                               std::to_string(x1) + "]";
      const TExpected sortedWant = PlainLoop(c, std::min(x0, x1), std::max(x0, x1));
      ExpectStats(sorted.RangeStats(x0, x1), sortedWant, "sorted " + what);
      // The first of ties depends on the order held, so the unsorted columns
      // are compared with a loop over them.
      ExpectStats(unsorted.RangeStats(x0, x1),
                  PlainLoop(shuffled, std::min(x0, x1), std::max(x0, x1)), "unsorted " + what);
    }
  }
}

// Statistics kept while growing answer as those of columns built at once:
// after appends of any size, one at a time, and after emptying and refilling.
TEST(RangeStats, GrowingKeepsThemRight) {
  const TColumns c = OffsetWalk(50000 + 11, 1e9, 3);
  TSampleColumns whole, pieces;
  whole.Assign(c.X, c.Y);
  std::mt19937_64 rng(4);
  pieces.Append(std::span(c.X).first(20000), std::span(c.Y).first(20000));
  pieces.Clear();
  for (std::size_t i = 0; i < c.X.size();) {
    const std::size_t take = std::min<std::size_t>(rng() % 700, c.X.size() - i);
    if (take % 3 == 0)
      for (std::size_t k = i; k < i + take; ++k) pieces.Append(c.X[k], c.Y[k]);
    else
      pieces.Append(std::span(c.X).subspan(i, take), std::span(c.Y).subspan(i, take));
    i += take;
    const double x1 = 0.5 * static_cast<double>(i) - 0.25;
    const TRangeStats a = pieces.RangeStats(0, x1);
    const TExpected want = PlainLoop(c, 0, x1);
    ASSERT_EQ(a.Count, want.Count) << i;
    ASSERT_EQ(a.Gaps, want.Gaps) << i;
  }
  for (const auto& [x0, x1] : {std::pair{0.0, 1e9}, {123.5, 20000.0}, {7.0, 7.0}}) {
    const TRangeStats a = whole.RangeStats(x0, x1), b = pieces.RangeStats(x0, x1);
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(a.Mean, b.Mean);
    EXPECT_EQ(a.StdDev, b.StdDev);
    EXPECT_EQ(a.XOfMax, b.XOfMax);
  }
}

// Cursors wherever a window may put them, on columns of every awkward kind.
// A reversed axis hands over its ends in reverse, a logarithmic one only
// positive x; the answers are about x alone.
TEST(RangeStats, CursorsHaveDefinedAnswers) {
  struct TCase {
    const char* Name;
    std::vector<double> X, Y;
    double Cursor;
    std::optional<std::size_t> Index;
    double Value;
    double X0, X1;
    std::size_t Count, Gaps;
    double Mean;
  };
  const std::vector<TCase> cases = {
      {"empty", {}, {}, 1, std::nullopt, NaN, -Inf, Inf, 0, 0, NaN},
      {"before the first", {1, 2, 3}, {10, 20, 30}, 0.5, std::nullopt, NaN, -5, 0.9, 0, 0, NaN},
      {"on a sample", {1, 2, 3}, {10, 20, 30}, 2, 1, 20, 2, 2, 1, 0, 20},
      {"between samples", {1, 2, 3}, {10, 20, 30}, 2.5, 1, 20, 1.5, 3, 2, 0, 25},
      {"after the last", {1, 2, 3}, {10, 20, 30}, 1e300, 2, 30, 3, 1e300, 1, 0, 30},
      {"reversed range", {1, 2, 3}, {10, 20, 30}, Inf, 2, 30, 3, 1, 3, 0, 20},
      {"NaN cursor and bound", {1, 2, 3}, {10, 20, 30}, NaN, std::nullopt, NaN, NaN, 3, 0, 0,
       NaN},
      {"in a gap", {1, 2, 3, 4}, {10, NaN, Inf, 40}, 3.5, 2, NaN, 2, 3, 0, 2, NaN},
      {"equal x, the last", {1, 2, 2, 3}, {10, 20, 21, 30}, 2, 2, 21, 2, 2, 2, 0, 20.5},
      {"NaN x skipped", {1, NaN, NaN, 4}, {10, 20, 30, 40}, 3, 0, 10, 0, 5, 2, 0, 25},
      {"only NaN x", {NaN, NaN}, {1, 2}, 0, std::nullopt, NaN, -Inf, Inf, 0, 0, NaN},
      {"infinite x", {-Inf, 1, Inf}, {5, 10, 15}, 0, 0, NaN, -Inf, Inf, 1, 2, 10},
      {"unsorted", {3, 1, 2, 5}, {30, 10, 20, 50}, 2.5, 2, 20, 1.5, 3, 2, 0, 25},
      {"unsorted, equal x", {2, 1, 2}, {20, 10, 21}, 2.5, 2, 21, 2, 9, 2, 0, 20.5},
      {"logarithmic x", {1e-3, 1, 1e6}, {1, 2, 3}, 1e3, 1, 2, 1e-9, 1e3, 2, 0, 1.5},
      {"non-positive cursor", {1e-3, 1, 1e6}, {1, 2, 3}, -1, std::nullopt, NaN, -1, 0, 0, 0,
       NaN},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TSampleColumns s;
    s.Assign(t.X, t.Y);
    EXPECT_EQ(s.IndexAtOrBefore(t.Cursor), t.Index);
    const double v = s.ValueAt(t.Cursor);
    EXPECT_TRUE(v == t.Value || (std::isnan(v) && std::isnan(t.Value))) << v;
    const TRangeStats r = s.RangeStats(t.X0, t.X1);
    EXPECT_EQ(r.Count, t.Count);
    EXPECT_EQ(r.Gaps, t.Gaps);
    EXPECT_TRUE(r.Mean == t.Mean || (std::isnan(r.Mean) && std::isnan(t.Mean))) << r.Mean;
  }
}

// A cursor on long sorted columns finds the sample a binary search over the
// samples with x finds, around runs without x as well.
TEST(RangeStats, IndexAtOrBeforeMatchesALoop) {
  const TColumns c = OffsetWalk(20000, 0, 5);
  TSampleColumns s;
  s.Assign(c.X, c.Y);
  std::mt19937_64 rng(6);
  std::uniform_real_distribution<double> at(-2, 10002);
  for (int r = 0; r < 2000; ++r) {
    const double x = r % 2 ? at(rng) : std::round(at(rng) * 2) / 2;
    std::optional<std::size_t> want;
    for (std::size_t i = 0; i < c.X.size(); ++i)
      if (c.X[i] <= x) want = i;
    ASSERT_EQ(s.IndexAtOrBefore(x), want) << x;
  }
}

TEST(RangeStats, OneSampleHasNoSpreadAndHugeValuesNoOverflow) {
  TSampleColumns s;
  const std::vector<double> x = {1, 2, 3}, y = {1e300, -1e300, 1e300};
  s.Assign(x, y);
  const TRangeStats one = s.RangeStats(2, 2);
  EXPECT_EQ(one.Count, 1u);
  EXPECT_EQ(one.StdDev, 0);
  EXPECT_EQ(one.Rms, 1e300);
  EXPECT_EQ(one.XOfMin, 2);
  const TRangeStats all = s.RangeStats(0, 4);
  EXPECT_DOUBLE_EQ(all.Rms, 1e300);
  EXPECT_DOUBLE_EQ(all.Mean, 1e300 / 3);
  EXPECT_DOUBLE_EQ(all.StdDev, std::sqrt(8.0) / 3 * 1e300);
  EXPECT_EQ(all.XOfMax, 1);
}

}  // namespace
