// The sample columns: the index they keep while growing, the room they take,
// moving them, and what bad input does to them.

#include "chart/series/SampleColumns.h"
#include "chart/series/ValueColumn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <functional>
#include <new>
#include <span>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace plotix;

namespace {

// Checks the columns mostly by getting each answer a second way: columns filled in different
// manners must agree, and the index is worked out again from the plain vectors. RandomColumns
// supplies seeded walks with gaps to the growth, refill, move and gap tests, and SameIndex
// compares two indexes block by block. Other tests hold the memory figures to exact numbers or
// bounds, or run short tables of cases with known answers. Each test builds its own columns, so
// they can run in any order.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TColumns {
  std::vector<double> X, Y;
};

// x counts up by one while y follows a random walk, so the columns are sorted apart from the gaps.
// About three samples in a thousand are gaps: a NaN x, a NaN y or an infinite y. The walk itself
// goes on through a gap. The same seed gives the same columns again.
TColumns RandomColumns(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> step(0, 1);
  TColumns c;
  double y = 0;
  for (std::size_t i = 0; i < n; ++i) {
    y += step(rng);
    const unsigned pick = rng() % 1000;
    c.X.push_back(pick == 0 ? NaN : static_cast<double>(i));
    c.Y.push_back(pick == 1 ? NaN : pick == 2 ? Inf : std::round(y));  // rounding makes ties
  }
  return c;
}

bool SameIndex(const TSampleColumns& a, const TSampleColumns& b) {
  if (a.Levels().size() != b.Levels().size()) return false;
  for (std::size_t k = 0; k < a.Levels().size(); ++k) {
    const auto& la = a.Levels()[k];
    const auto& lb = b.Levels()[k];
    if (la.Size() != lb.Size()) return false;
    for (std::size_t j = 0; j < la.Size(); ++j)
      if (la.Blocks[j].MinY != lb.Blocks[j].MinY || la.Blocks[j].MaxY != lb.Blocks[j].MaxY ||
          la.HasGap(j) != lb.HasGap(j))
        return false;
    // The moments of every block from StatsLevel on, to the last bit.
    const std::size_t moments = k >= TSampleColumns::StatsLevel ? la.Size() : 0;
    if (la.Moments.size() != moments || lb.Moments.size() != moments) return false;
    for (std::size_t j = 0; j < moments; ++j) {
      const TMoments &ma = la.Moments[j], &mb = lb.Moments[j];
      if (ma.Count != mb.Count || ma.Gaps != mb.Gaps || std::memcmp(&ma.Mean, &mb.Mean, 8) != 0 ||
          std::memcmp(&ma.M2, &mb.M2, 8) != 0)
        return false;
    }
  }
  return true;
}

TEST(SampleColumns, GrowingOneByOneOrInPiecesGivesTheSameIndex) {
  // The odd count fits no block size above one, so samples are left over at the end of every
  // level.
  const TColumns c = RandomColumns(100000 + 37, 11);
  TSampleColumns whole, single, pieces;
  whole.Assign(c.X, c.Y);
  std::mt19937_64 rng(12);
  for (std::size_t i = 0; i < c.X.size();) {
    // The remainder may be 0, so empty pieces are appended in between as well, and the minimum
    // cuts the last piece to what is left.
    const std::size_t take = std::min<std::size_t>(rng() % 300, c.X.size() - i);
    pieces.Append(std::span(c.X).subspan(i, take), std::span(c.Y).subspan(i, take));
    i += take;
  }
  for (std::size_t i = 0; i < c.X.size(); ++i) single.Append(c.X[i], c.Y[i]);
  for (const TSampleColumns* s : {&single, &pieces}) {
    EXPECT_TRUE(SameIndex(whole, *s));
    ASSERT_EQ(s->Count(), c.X.size());
    EXPECT_TRUE(s->SortedX());
    // This holds only while the seed leaves a number at 4321, because a NaN would not equal
    // itself. The same goes for the other single values compared in these tests.
    EXPECT_EQ(s->Y(4321), c.Y[4321]);
  }

  // Every block holds its smallest and largest finite y and knows its gaps.
  const auto& levels = whole.Levels();
  ASSERT_GE(levels.size(), 10u);
  for (std::size_t k = 0; k < levels.size(); ++k)
    for (std::size_t j = 0; j < levels[k].Size(); ++j) {
      // A block of level k covers twice as many samples as one of level k - 1. The loop below
      // reads all of them from the plain vectors, so it relies on the levels holding full blocks
      // only; a block for the leftover samples would send it past the end.
      const std::size_t size = std::size_t{1} << (TSampleColumns::BlockBits + k);
      // These starting values remain when every sample of the block is a gap, and the block must
      // then hold exactly them.
      double lo = Inf, hi = -Inf;
      bool gap = false;
      for (std::size_t i = j * size; i < (j + 1) * size; ++i) {
        // One bad coordinate makes the whole sample a gap: its finite y must not widen the block's
        // bounds when only its x is NaN.
        if (!std::isfinite(c.X[i]) || !std::isfinite(c.Y[i])) {
          gap = true;
          continue;
        }
        lo = std::min(lo, c.Y[i]);
        hi = std::max(hi, c.Y[i]);
      }
      const TSampleColumns::TBlock& b = levels[k].Blocks[j];
      ASSERT_EQ(levels[k].HasGap(j), gap) << k << " " << j;
      ASSERT_EQ(b.MinY, lo) << k << " " << j;
      ASSERT_EQ(b.MaxY, hi) << k << " " << j;
    }
}

TEST(SampleColumns, AtMostTwoBytesOfIndexASample) {
  const std::size_t n = 1 << 20;
  const std::vector<double> x(n, 1.0), y(n, 2.0);
  TSampleColumns s;
  s.Assign(x, y);
  // Two doubles a sample make 16 bytes, so the index and the object itself must fit into the
  // remaining 2 * n, here 2 MiB beside 16 MiB of values.
  EXPECT_LE(s.MemoryBytes(), 16 * n + 2 * n);
  EXPECT_GE(s.MemoryBytes(), 16 * n);
  s.Clear();
  EXPECT_EQ(s.Count(), 0u);
  // Levels may remain after Clear, but none may still hold a block.
  for (const auto& level : s.Levels()) EXPECT_EQ(level.Size(), 0u);
}

// Emptied columns keep their room: filling them again, at once or one sample
// at a time across the ends of their segments, takes no more memory.
TEST(SampleColumns, RefillingTakesNoMoreMemory) {
  const TColumns c = RandomColumns(3 * TValueColumn::SegmentSize + 5, 21);
  TSampleColumns s;
  s.Assign(c.X, c.Y);
  const std::size_t bytes = s.MemoryBytes();
  for (int round = 0; round < 3; ++round) {
    s.Clear();
    for (std::size_t i = 0; i < c.X.size(); ++i) s.Append(c.X[i], c.Y[i]);
    s.Clear();
    s.Assign(c.X, c.Y);
  }
  EXPECT_EQ(s.MemoryBytes(), bytes);
  ASSERT_EQ(s.Count(), c.X.size());
  for (const std::size_t i : {std::size_t{0}, TValueColumn::SegmentSize - 1, TValueColumn::SegmentSize,
                              c.X.size() - 1})
    EXPECT_EQ(s.Y(i), c.Y[i]);
}

// Room reserved in one large piece, after single segments and before more of
// them, holds every value in its place.
TEST(ValueColumn, ReservedPiecesAndSingleSegmentsHoldTheValuesInOrder) {
  TValueColumn column;
  // Nine whole segments and five values need a tenth segment, hence the capacity of ten below.
  // Pushing one segment's worth beyond n then opens the eleventh.
  const std::size_t n = 9 * TValueColumn::SegmentSize + 5;
  for (std::size_t i = 0; i < 3; ++i) column.Push(static_cast<double>(i));
  column.Reserve(n);
  EXPECT_EQ(column.Capacity(), 10 * TValueColumn::SegmentSize);
  for (std::size_t i = 3; i < n + TValueColumn::SegmentSize; ++i) column.Push(static_cast<double>(i));
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < column.Size(); ++i) wrong += column[i] != static_cast<double>(i);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(*column.At(n), static_cast<double>(n));
  column.Truncate(1);
  column.Reserve(n);
  EXPECT_EQ(column.Capacity(), 11 * TValueColumn::SegmentSize) << "the room stays";
}

// A column of a few values holds room for a few: its first segment starts
// small and doubles up to a whole segment, after which whole segments follow,
// and every value stays in place on the way.
TEST(ValueColumn, AShortColumnTakesLittleRoomAndGrowsIntoWholeSegments) {
  TValueColumn reserved;
  reserved.Reserve(2);
  EXPECT_EQ(reserved.Capacity(), 2u);

  TValueColumn column;
  const std::size_t n = 3 * TValueColumn::SegmentSize + 5;
  std::vector<std::size_t> capacities;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < n; ++i) {
    column.Push(static_cast<double>(i));
    // Everything is read back only when the capacity has changed, since that is when values could
    // be lost or misplaced; doing it at every push would take quadratic time.
    if (!capacities.empty() && capacities.back() == column.Capacity()) continue;
    capacities.push_back(column.Capacity());
    for (std::size_t k = 0; k <= i; ++k) wrong += column[k] != static_cast<double>(k);
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_LE(capacities.front(), 8u);
  for (std::size_t k = 1; k < capacities.size(); ++k) {
    const std::size_t before = capacities[k - 1];
    // Doubling stops at one whole segment, and from there each step adds exactly one. The final 3
    // * SegmentSize + 5 values thus end with room for four segments.
    EXPECT_EQ(capacities[k], before < TValueColumn::SegmentSize
                                 ? std::min(2 * before, TValueColumn::SegmentSize)
                                 : before + TValueColumn::SegmentSize);
  }
  EXPECT_EQ(capacities.back(), 4 * TValueColumn::SegmentSize);
  // The first segment is one piece, as the reduction reads it.
  const double* first = column.At(0);
  for (std::size_t k = 0; k < TValueColumn::SegmentSize; ++k)
    wrong += first[k] != static_cast<double>(k);
  EXPECT_EQ(wrong, 0u);
}

// A series of two samples costs its two columns' 32 bytes beside the object.
TEST(SampleColumns, TwoSamplesTakeTwoSamplesOfRoom) {
  TSampleColumns s;
  s.Assign(std::vector<double>{1, 2}, std::vector<double>{3, 4});
  // The equality is exact: Assign may leave no spare room, and an index over two samples may take
  // none outside the object. The Append after it then has to grow full columns.
  EXPECT_EQ(s.MemoryBytes(), sizeof(TSampleColumns) + 4 * sizeof(double));
  s.Append(3, 5);
  EXPECT_EQ(s.Count(), 3u);
  EXPECT_EQ(s.Y(2), 5);
}

// Columns move without a copy, their index and sortedness with them. The
// columns moved from are empty, without room, and fill again like new ones;
// both ends of a move get a new generation.
TEST(SampleColumns, MovingTakesSamplesIndexAndRoom) {
  const TColumns c = RandomColumns(100000 + 37, 41);
  TSampleColumns reference, source;
  for (TSampleColumns* s : {&reference, &source}) {
    s->Assign(c.X, c.Y);
    // The x of -1 comes after larger ones, so the moves have an unsorted state to carry along, not
    // just the default one.
    s->Append(-1, 0);  // backwards
  }
  // The address of the first y is kept to show that the values were not copied: after both moves
  // the target must still have them at this place.
  const double* values = source.YColumn().At(0);
  const std::uint64_t sourceGeneration = source.Generation();

  TSampleColumns moved(std::move(source));
  TSampleColumns target;
  // The target gets a sample of its own, so the assignment has to replace contents and not merely
  // fill an empty object.
  target.Append(1, 2);
  const std::uint64_t targetGeneration = target.Generation();
  const std::uint64_t movedGeneration = moved.Generation();
  target = std::move(moved);
  EXPECT_EQ(target.YColumn().At(0), values);
  EXPECT_TRUE(SameIndex(target, reference));
  EXPECT_EQ(target.Count(), reference.Count());
  EXPECT_FALSE(target.SortedX());
  EXPECT_EQ(target.Y(4321), c.Y[4321]);
  // The first three were read before the moves that changed their objects, the last three
  // afterwards. All six must differ, across objects too, so an object's old generation cannot
  // match its new contents.
  const std::uint64_t generations[] = {sourceGeneration, targetGeneration, movedGeneration,
                                       target.Generation(), moved.Generation(),
                                       source.Generation()};
  for (std::size_t i = 0; i < std::size(generations); ++i)
    for (std::size_t j = i + 1; j < std::size(generations); ++j)
      EXPECT_NE(generations[i], generations[j]) << i << " " << j;

  for (TSampleColumns* emptied : {&source, &moved}) {
    EXPECT_EQ(emptied->Count(), 0u);
    EXPECT_EQ(emptied->MemoryBytes(), sizeof(TSampleColumns));
    EXPECT_TRUE(emptied->SortedX());
    emptied->Append(c.X, c.Y);
    // The refill starts again at x = 0, which would look backwards if the -1 case or the last x of
    // the old samples had stayed behind.
    EXPECT_TRUE(emptied->SortedX());
    EXPECT_EQ(emptied->Y(4321), c.Y[4321]);
  }
}

TEST(SampleColumns, NextFiniteSkipsRunsOfGaps) {
  TColumns c = RandomColumns(50000, 31);
  // Long runs without a finite sample, ending inside blocks and at their ends.
  for (const auto [from, to] : {std::pair{100, 20000}, {20001, 20002}, {30000, 40960}, {49990, 50000}})
    for (int i = from; i < to; ++i) c.Y[i] = NaN;
  TSampleColumns s;
  s.Assign(c.X, c.Y);
  std::size_t expected = c.X.size();
  // Walking down from the end, the answer for i is i itself if that sample is finite and otherwise
  // the answer for i + 1. The last run reaches the end, so the count stands for no finite sample
  // there.
  for (std::size_t i = c.X.size(); i-- > 0;) {
    if (std::isfinite(c.X[i]) && std::isfinite(c.Y[i])) expected = i;
    ASSERT_EQ(s.NextFinite(i), expected) << i;
  }
  EXPECT_EQ(s.NextFinite(c.X.size()), c.X.size());
}

// Columns of different lengths, or more samples than memory holds, are
// refused and leave the samples as they were.
TEST(SampleColumns, ColumnsThatCannotBeTakenChangeNothing) {
  TSampleColumns s;
  s.Append(1, 2);
  const std::vector<double> two{3, 4}, three{5, 6, 7};
  EXPECT_THROW(s.Append(two, three), std::invalid_argument);
  EXPECT_THROW(s.Assign(three, two), std::invalid_argument);
  // The room is asked for before a sample is read, so the spans need not
  // hold what they claim: no machine has room for 2^62 samples.
  const std::span<const double> huge(two.data(), std::size_t{1} << 62);
  EXPECT_THROW(s.Assign(huge, huge), std::bad_alloc);
  EXPECT_THROW(s.Reserve(SIZE_MAX), std::bad_alloc);
  ASSERT_EQ(s.Count(), 1u);
  EXPECT_EQ(s.X(0), 1);
  EXPECT_EQ(s.Y(0), 2);
  s.Append(std::span<const double>(), std::span<const double>());
  EXPECT_EQ(s.Count(), 1u);
}

TEST(SampleColumns, SortedX) {
  struct TCase {
    std::vector<double> X;
    bool Sorted;
  };
  const TCase cases[] = {
      {{}, true},
      {{1}, true},
      {{1, 2, 2, 3}, true},
      {{1, NaN, 2}, true},
      {{NaN, NaN}, true},
      {{-Inf, 0, Inf}, true},
      {{2, 1}, false},
      {{1, NaN, 0.5}, false},
      {{3, 3, 3, 2.999}, false},
  };
  // A NaN x is passed over and the next number is compared with the last one before it: in 1, NaN,
  // 0.5 the 0.5 is held against 1. Comparing neighbours alone would miss this, as every comparison
  // with NaN is false.
  for (const TCase& c : cases) {
    const std::vector<double> y(c.X.size(), 0);
    TSampleColumns whole, single;
    whole.Assign(c.X, y);
    for (const double x : c.X) single.Append(x, 0);
    EXPECT_EQ(whole.SortedX(), c.Sorted) << c.X.size();
    EXPECT_EQ(single.SortedX(), c.Sorted) << c.X.size();
    whole.Clear();
    EXPECT_TRUE(whole.SortedX());
  }
  // Once backwards, always unsorted until cleared or replaced.
  TSampleColumns s;
  s.Append(2, 0);
  s.Append(1, 0);
  // 3 is larger than both earlier values, yet it must not restore the sortedness lost at 1.
  s.Append(3, 0);
  EXPECT_FALSE(s.SortedX());
  s.Assign(std::vector<double>{1, 2}, std::vector<double>{0, 0});
  EXPECT_TRUE(s.SortedX());
}

TEST(SampleColumns, Extent) {
  struct TCase {
    std::vector<double> X, Y;
    bool XLog, YLog;
    bool Any;
    double XLow, XHigh, YLow, YHigh;
  };
  const TCase cases[] = {
      {{}, {}, false, false, false, 0, 0, 0, 0},
      {{NaN, Inf, 1}, {1, 2, -Inf}, false, false, false, 0, 0, 0, 0},
      {{5}, {-3}, false, false, true, 5, 5, -3, -3},
      {{3, NaN, -1, 1e308}, {2, 9, -4, NaN}, false, false, true, -1, 3, -4, 2},
      {{-1, 0, 2, 4}, {1, 2, 3, 0}, true, false, true, 2, 4, 0, 3},
      {{-1, 0, 2, 4}, {1, 2, 3, 0}, false, true, true, -1, 2, 1, 3},
      {{1, 2}, {-1, 1e-100}, false, true, false, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    TSampleColumns s;
    s.Assign(c.X, c.Y);
    double xl = 0, xh = 0, yl = 0, yh = 0;
    ASSERT_EQ(s.Extent(c.XLog, c.YLog, xl, xh, yl, yh), c.Any) << c.X.size();
    if (!c.Any) continue;
    EXPECT_EQ(xl, c.XLow);
    EXPECT_EQ(xh, c.XHigh);
    EXPECT_EQ(yl, c.YLow);
    EXPECT_EQ(yh, c.YHigh);
  }

  // Sorted x, answered by the index: gaps at both ends and runs of them
  // within, the extremes anywhere.
  std::vector<double> x, y;
  std::mt19937 random(5);
  double walk = 0;
  for (int i = 0; i < 100003; ++i) {
    x.push_back(i < 40 ? NaN : i * 0.5);
    walk += static_cast<double>(random() % 2001) / 1000 - 1;
    y.push_back((i > 99000 || i % 4096 < 300) ? NaN : walk);
  }
  double low = Inf, high = -Inf;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::isfinite(x[i]) && std::isfinite(y[i])) low = std::min(low, y[i]), high = std::max(high, y[i]);
  TSampleColumns s;
  s.Assign(x, y);
  double xl = 0, xh = 0, yl = 0, yh = 0;
  ASSERT_TRUE(s.Extent(false, false, xl, xh, yl, yh));
  EXPECT_EQ(xl, 300 * 0.5);
  EXPECT_EQ(xh, 99000 * 0.5);
  EXPECT_EQ(yl, low);
  EXPECT_EQ(yh, high);
}

}  // namespace

// ---- Shared x ----

namespace {

// What a series of its own would hold for the same samples: a copy of x.
void ExpectSameAsCopied(const TSampleColumns& s, std::span<const double> x,
                        std::span<const double> y, const char* what) {
  TSampleColumns copied;
  copied.Assign(x, y);
  ASSERT_EQ(s.Count(), x.size()) << what;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    wrong += std::memcmp(&x[i], s.XColumn().At(i), sizeof(double)) != 0 ||
             std::memcmp(&y[i], s.YColumn().At(i), sizeof(double)) != 0;
  EXPECT_EQ(wrong, 0u) << what;
  EXPECT_EQ(s.SortedX(), copied.SortedX()) << what;
  EXPECT_TRUE(SameIndex(s, copied)) << what;
}

}  // namespace

// Series given one x column hold their samples as if each had copied it, and
// none of them holds x of its own.
TEST(SharedColumn, SeriesOnOneXHoldTheirSamplesWithoutCopies) {
  const std::size_t n = TValueColumn::SegmentSize + 1000;
  const TColumns a = RandomColumns(n, 31), b = RandomColumns(n, 32);
  TSampleColumns first, second;
  first.Assign(a.X, a.Y);
  const TSharedColumn x = first.ShareX();
  second.Assign(x, b.Y);
  EXPECT_EQ(&second.XColumn(), &first.XColumn());
  EXPECT_EQ(x.Holders(), 3);
  EXPECT_TRUE(first.SharesX() && second.SharesX());
  ExpectSameAsCopied(first, a.X, a.Y, "first");
  ExpectSameAsCopied(second, a.X, b.Y, "second");
  // The x count once among all sharers: each holds its y and index alone.
  TSampleColumns own;
  own.Assign(a.X, b.Y);
  EXPECT_EQ(second.MemoryBytes(), own.MemoryBytes());

  EXPECT_THROW(second.Assign(x, std::span<const double>(b.Y).first(n - 1)), std::invalid_argument);
  ExpectSameAsCopied(second, a.X, b.Y, "refused");
  const TSharedColumn copied(std::span<const double>(a.X).first(3));
  TSampleColumns third;
  third.Assign(copied, std::vector<double>{1, 2, 3});
  ExpectSameAsCopied(third, std::span<const double>(a.X).first(3), std::vector<double>{1, 2, 3},
                     "copied");
}

// A y column taken as it is holds the samples and index of a copied one, at
// the very same addresses, and the series goes on growing as any other; a
// refused one stays with its owner.
TEST(SharedColumn, TakesAYColumnWithoutCopyingIt) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{31}, 3 * TValueColumn::SegmentSize + 777}) {
    const TColumns a = RandomColumns(n + 10, 51), b = RandomColumns(n + 10, 52);
    TSampleColumns first;
    first.Assign(std::span<const double>(a.X).first(n), std::span<const double>(a.Y).first(n));
    TValueColumn y;
    for (std::size_t i = 0; i < n; ++i) y.Push(b.Y[i]);
    const double* const where = n ? y.At(0) : nullptr;

    TValueColumn longer;
    longer.Push(1);
    for (std::size_t i = 0; i < n; ++i) longer.Push(b.Y[i]);
    TSampleColumns second;
    second.Assign(std::span<const double>(b.X).first(3), std::span<const double>(b.Y).first(3));
    EXPECT_THROW(second.Assign(first.ShareX(), std::move(longer)), std::invalid_argument);
    EXPECT_EQ(longer.Size(), n + 1);
    EXPECT_EQ(second.Count(), 3u);

    second.Assign(first.ShareX(), std::move(y));
    if (n) EXPECT_EQ(second.YColumn().At(0), where);
    EXPECT_EQ(&second.XColumn(), &first.XColumn());
    ExpectSameAsCopied(second, std::span<const double>(a.X).first(n), std::span<const double>(b.Y).first(n),
                       "taken");
    for (std::size_t i = n; i < n + 10; ++i) second.Append(a.X[i], b.Y[i]);
    ExpectSameAsCopied(second, a.X, b.Y, "grown");
  }
}

// A long y column taken as it is is indexed on several threads a part of
// the samples at a time, and holds the index and sortedness of a copied one:
// also when x goes back just where a part begins, and across a part of NaN x.
TEST(SharedColumn, ALongColumnIsIndexedOnThreadsAsACopyIs) {
  const std::size_t n = (std::size_t{9} << 20) + 777, part = std::size_t{1} << 20;
  TColumns c = RandomColumns(n, 61);
  for (const int variant : {0, 1, 2}) {
    if (variant == 1) c.X[2 * part] = c.X[2 * part - 1] - 1;
    if (variant == 2) {
      c.X[2 * part] = static_cast<double>(2 * part);
      std::fill(c.X.begin() + 3 * part - 5, c.X.begin() + 4 * part + 5, NaN);
    }
    TSampleColumns first;
    first.Assign(c.X, std::vector<double>(n, 0));
    TValueColumn y;
    y.Reserve(n);
    y.Append(c.Y);
    TSampleColumns second;
    second.Assign(first.ShareX(), std::move(y));
    EXPECT_EQ(second.SortedX(), variant != 1);
    ExpectSameAsCopied(second, c.X, c.Y, "long");
    second.Append(static_cast<double>(n) - 0.5, 1);
    EXPECT_EQ(second.SortedX(), variant != 1);
  }

  // Stopped on the way: the series empty, the y column back as it was.
  TSampleColumns first;
  first.Assign(c.X, std::vector<double>(n, 0));
  TValueColumn y;
  y.Reserve(n);
  y.Append(c.Y);
  const double* const where = y.At(0);
  int asked = 0;
  TSampleColumns stopped;
  EXPECT_FALSE(stopped.Assign(first.ShareX(), std::move(y), [&] { return ++asked < 2; }));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(stopped.Count(), 0u);
  EXPECT_TRUE(stopped.Levels().empty() || stopped.Levels()[0].Size() == 0);
  ASSERT_EQ(y.Size(), n);
  EXPECT_EQ(y.At(0), where);
  EXPECT_TRUE(stopped.Assign(first.ShareX(), std::move(y), [] { return true; }));
  ExpectSameAsCopied(stopped, c.X, c.Y, "after a stop");
}

// Series that append the same rows one after another, singly or in pieces
// that end inside blocks and segments, go on sharing one column; the first
// to append puts the x on it, the others meet them there.
TEST(SharedColumn, AppendingTheSameXKeepsSharing) {
  const std::size_t n = 2 * TValueColumn::SegmentSize + 77;
  const TColumns a = RandomColumns(n, 41), b = RandomColumns(n, 42);
  const std::size_t start = 100;
  TSampleColumns first, second;
  first.Assign(std::span<const double>(a.X).first(start), std::span<const double>(a.Y).first(start));
  second.Assign(first.ShareX(), std::span<const double>(b.Y).first(start));
  std::size_t at = start, piece = 1;
  while (at < n) {
    const std::size_t count = std::min(n - at, piece);
    const auto x = std::span<const double>(a.X).subspan(at, count);
    // Either may lead.
    TSampleColumns& lead = piece % 2 ? first : second;
    TSampleColumns& follow = piece % 2 ? second : first;
    const std::vector<double>& leadY = piece % 2 ? a.Y : b.Y;
    const std::vector<double>& followY = piece % 2 ? b.Y : a.Y;
    if (count == 1) {
      lead.Append(x[0], leadY[at]);
      follow.Append(x[0], followY[at]);
    } else {
      lead.Append(x, std::span<const double>(leadY).subspan(at, count));
      follow.Append(x, std::span<const double>(followY).subspan(at, count));
    }
    at += count;
    piece = piece * 3 + 1;
  }
  EXPECT_EQ(&first.XColumn(), &second.XColumn());
  EXPECT_EQ(first.XColumn().Size(), n);
  ExpectSameAsCopied(first, a.X, a.Y, "first");
  ExpectSameAsCopied(second, a.X, b.Y, "second");
}

// A series appended other x than its sharers parts from them; whoever is
// left keeps its samples, and what a series alone on a column holds beyond
// its samples goes.
TEST(SharedColumn, OtherXPartsTheSeriesAndLeavesTheOthersIntact) {
  const std::vector<double> x{1, 2, 3, 4}, y{5, 6, 7, 8}, z{9, 10, 11, 12};
  const auto first = std::span<const double>(x).first(2);
  struct TCase {
    const char* Name;
    std::function<void(TSampleColumns& leader, TSampleColumns& other)> Part;
    std::vector<double> OtherX, OtherY;
    // Whether they share still: a series that goes on from the column's end
    // leads.
    bool Shared = false;
  };
  const std::vector<double> partX{1, 2, 3.5}, partY{9, 10, 20};
  const TCase cases[] = {
      {"other x after the leader's",
       [&](TSampleColumns& leader, TSampleColumns& other) {
         leader.Append(std::span(x).subspan(2), std::span(y).subspan(2));
         other.Append(3.5, 20);
       },
       partX, partY},
      {"more x than the leader's",
       [&](TSampleColumns& leader, TSampleColumns& other) {
         leader.Append(3, 7);
         other.Append(std::vector<double>{3, 4}, std::vector<double>{11, 12});
         other.Append(NaN, 1);
       },
       {1, 2, 3, 4, NaN}, {9, 10, 11, 12, 1}, true},
      {"cleared", [](TSampleColumns&, TSampleColumns& other) { other.Clear(); }, {}, {}},
      {"replaced",
       [&](TSampleColumns&, TSampleColumns& other) { other.Assign(partX, partY); },
       partX, partY},
      {"moved away",
       [](TSampleColumns&, TSampleColumns& other) { TSampleColumns gone(std::move(other)); },
       {}, {}},
  };
  for (const TCase& c : cases) {
    TSampleColumns leader, other;
    leader.Assign(first, std::span(y).first(2));
    other.Assign(leader.ShareX(), std::span(z).first(2));
    c.Part(leader, other);
    EXPECT_EQ(other.SharesX(), c.Shared) << c.Name;
    EXPECT_EQ(leader.SharesX(), c.Shared) << c.Name;
    ExpectSameAsCopied(other, c.OtherX, c.OtherY, c.Name);
    const std::size_t held = leader.Count();
    ExpectSameAsCopied(leader, std::span(x).first(held), std::span(y).first(held), c.Name);
    // The leader, alone now, appends other x over what the other put there.
    leader.Append(100, 1);
    ExpectSameAsCopied(leader, [&] {
      std::vector<double> v(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(held));
      v.push_back(100);
      return v;
    }(), [&] {
      std::vector<double> v(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(held));
      v.push_back(1);
      return v;
    }(), c.Name);
    EXPECT_FALSE(leader.SharesX()) << c.Name;
    ExpectSameAsCopied(other, c.OtherX, c.OtherY, c.Name);
  }
}

// A refused append changes nothing of any sharer, nor what the column holds
// for the others.
TEST(SharedColumn, RefusedAppendsChangeNothing) {
  const std::vector<double> x{1, 2, 3}, y{4, 5, 6}, two{7, 8};
  TSampleColumns leader, other;
  leader.Assign(x, y);
  other.Assign(leader.ShareX(), y);
  leader.Append(4, 7);
  EXPECT_THROW(other.Append(std::vector<double>{4, 5}, std::vector<double>{1}),
               std::invalid_argument);
  const std::span<const double> huge(two.data(), std::size_t{1} << 62);
  EXPECT_THROW(other.Assign(huge, huge), std::bad_alloc);
  EXPECT_TRUE(other.SharesX());
  ExpectSameAsCopied(other, x, y, "other");
  ExpectSameAsCopied(leader, std::vector<double>{1, 2, 3, 4}, std::vector<double>{4, 5, 6, 7},
                     "leader");
  other.Append(4, 0);
  EXPECT_TRUE(other.SharesX());
  EXPECT_EQ(other.XColumn().Size(), 4u);
}

// ---- Memory that goes back ----

namespace {

std::size_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

// Columns built one sample at a time give their memory back to the system
// when they go, instead of leaving it resident for the heap's next comer.
TEST(ValueColumn, FreedColumnsLeaveNothingResident) {
  const std::size_t n = 10'000'000;
  const std::size_t columnBytes = 2 * n * sizeof(double);
  const std::size_t before = ResidentBytes();
  if (before == 0) GTEST_SKIP() << "no /proc/self/statm";
  std::size_t built = 0;
  {
    TSampleColumns s;
    for (std::size_t i = 0; i < n; ++i) s.Append(static_cast<double>(i), static_cast<double>(i % 7));
    built = ResidentBytes();
    ASSERT_GE(built, before + columnBytes * 9 / 10);
  }
  const std::size_t after = ResidentBytes();
  EXPECT_GE(built - std::min(built, after), columnBytes * 9 / 10)
      << "resident: " << before << " before, " << built << " built, " << after << " after";
}
