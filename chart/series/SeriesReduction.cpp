#include "chart/series/SeriesReduction.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "chart/base/Rounding.h"

// Why the reduction is exact. Between two samples in the same pixel column the
// canvas draws a vertical run that leaves out its end pixel. A stretch of
// samples a..b in one column, without a gap, therefore draws every pixel
// between its lowest and its highest, except perhaps the last sample's pixel
// q: that one is drawn only when an earlier run of the stretch passes it, that
// is when q lies within the pixels of a..r-1, r being where the trailing run
// of samples at q starts. Keeping a and b as they are (they end and start the
// segments to the neighbouring columns) and putting at most two made-up points
// between them reproduces that set, so the picture inside the columns is the
// same. Samples outside the columns matter only as the ends of the segments
// that cross into them.

namespace plotix {
namespace {

constexpr double LogFloor = 1e-100;
// Points are cut against a box this far outside the columns and around row 0,
// so that every coordinate fits an int and the pixels inside stay the true line.
constexpr long double Margin = 16777216.0L;
constexpr int ColumnLimit = 1 << 30;
constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
constexpr std::size_t Block = std::size_t{1} << TSampleColumns::BlockBits;
constexpr double Inf = std::numeric_limits<double>::infinity();

// Value to real pixel position; NaN where the value cannot be shown.
long double Map(const TAxisTransform& t, double v) {
  if (!std::isfinite(v)) return std::numeric_limits<long double>::quiet_NaN();
  if (t.Logarithmic)
    return v > LogFloor ? t.K * std::log(static_cast<long double>(v)) + t.D
                        : std::numeric_limits<long double>::quiet_NaN();
  return t.K * v + t.D;
}

// The pixel a real position lands on, as a double so that far positions
// compare; beyond the double range an infinity instead of an undefined
// narrowing.
double Pixel(long double f) {
  if (f > DBL_MAX) return Inf;
  if (f < -DBL_MAX) return -Inf;
  const double d = static_cast<double>(f);
  if (std::fabs(d) < 0x1p62) return static_cast<double>(RoundToInteger(d));
  return std::nearbyint(d);
}

// Collects polylines, cutting every segment against the box, and the dots
// of the runs that land on one pixel of the columns.
class TCutter {
 public:
  TCutter(TSeriesPolylines& out, int columnLow, int columnHigh, TRowSpan rows)
      : FOut(out),
        FLeft(columnLow - Margin),
        FRight(columnHigh + Margin),
        FTop(std::max<long double>(rows.Low, -Margin)),
        FBottom(std::min<long double>(rows.High, Margin)),
        FColumnLow(columnLow),
        FColumnHigh(columnHigh) {}

  void Break() { FHasPrev = false; }

  // Called once the last point is in.
  void Finish() { EndRun(); }

  void Point(long double x, long double y) {
    const long double x0 = FPrevX, y0 = FPrevY;
    const bool hadPrev = FHasPrev, in0 = FPrevInside;
    const bool in1 = Inside(x, y);
    FHasPrev = true;
    FPrevX = x;
    FPrevY = y;
    FPrevInside = in1;
    if (!hadPrev) {
      if (in1) Push(x, y, true);
      return;
    }
    if (in0 && in1) {
      Push(x, y, false);
      return;
    }
    // Liang-Barsky: the part of the segment inside the box is t0..t1.
    long double t0 = 0, t1 = 1;
    const long double dx = x - x0, dy = y - y0;
    auto edge = [&](long double p, long double q) {  // p t <= q
      if (p == 0) return q >= 0;
      const long double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    if (!edge(-dx, x0 - FLeft) || !edge(dx, FRight - x0) || !edge(-dy, y0 - FTop) ||
        !edge(dy, FBottom - y0))
      return;
    if (!in0) Push(x0 + t0 * dx, y0 + t0 * dy, true);
    if (in1)
      Push(x, y, false);
    else
      Push(x0 + t1 * dx, y0 + t1 * dy, false);
  }

 private:
  bool Inside(long double x, long double y) const {
    return x >= FLeft && x <= FRight && y >= FTop && y <= FBottom;
  }
  void Push(long double x, long double y, bool start) {
    if (start) {
      EndRun();
      FRunStart = FOut.Points.size();
      FOut.RunStarts.push_back(FRunStart);
      FRunFlat = true;
    }
    const double px = std::clamp(Pixel(x), static_cast<double>(FLeft), static_cast<double>(FRight));
    const double py = std::clamp(Pixel(y), static_cast<double>(FTop), static_cast<double>(FBottom));
    const TPixelPoint p{static_cast<int>(px), static_cast<int>(py)};
    if (!start && FRunFlat && !(p == FOut.Points[FRunStart])) FRunFlat = false;
    FOut.Points.push_back(p);
  }
  // A run that draws no pixel with a line is a dot, where the columns show it.
  void EndRun() {
    if (!FRunFlat) return;
    FRunFlat = false;
    const TPixelPoint p = FOut.Points[FRunStart];
    if (p.X < FColumnLow || p.X > FColumnHigh) return;
    if (FOut.Dots.empty() || !(FOut.Dots.back() == p)) FOut.Dots.push_back(p);
  }

  TSeriesPolylines& FOut;
  long double FLeft, FRight, FTop, FBottom;
  int FColumnLow, FColumnHigh;
  bool FHasPrev = false;
  bool FPrevInside = false;
  long double FPrevX = 0, FPrevY = 0;
  // The run being collected, while all its points lie on one pixel.
  std::size_t FRunStart = 0;
  bool FRunFlat = false;
};

// The smallest and largest finite y of a range of samples (+inf and -inf when
// there is none), and whether it may hold a gap.
struct TRange {
  double MinY = Inf;
  double MaxY = -Inf;
  bool Gap = false;
};

}  // namespace

class TReducer {
 public:
  TReducer(const TSampleColumns& samples, const TAxisTransform& x, const TAxisTransform& y,
           TReduceShape shape, int columnLow, int columnHigh, TSeriesPolylines& out,
           TReductionMemo* memo, TRowSpan rows)
      : FSamples(samples),
        FXs(samples.XColumn()),
        FYs(samples.YColumn()),
        FN(samples.Count()),
        FTx(x),
        FTy(y),
        FSteps(shape == rsSteps),
        FLow(columnLow),
        FHigh(columnHigh),
        FSign(x.K < 0 ? -1 : 1),
        FCut(out, columnLow, columnHigh, rows),
        FMemo(memo) {}

  void Run() {
    RunShape();
    FCut.Finish();
  }

 private:
  void RunShape() {
    if (FN == 0 || !FSamples.SortedX()) {
      if (FMemo) FMemo->Clear();
      if (FN > 0) RunUnsorted();
      return;
    }
    if (!FMemo) {
      RunSorted();
      return;
    }
    const TReduceShape shape = FSteps ? rsSteps : rsLine;
    if (FMemo->FGeneration != FSamples.Generation() || FMemo->FShape != shape ||
        FMemo->FLogarithmic != FTy.Logarithmic)
      FMemo->FColumns.clear();
    FMemo->FNext.clear();
    RunSorted();
    std::swap(FMemo->FColumns, FMemo->FNext);
    FMemo->FNext.clear();
    FMemo->FGeneration = FSamples.Generation();
    FMemo->FShape = shape;
    FMemo->FLogarithmic = FTy.Logarithmic;
  }

  // The series as the line it draws: the samples themselves, or for steps
  // (x0, y0), (x1, y0), (x1, y1), (x2, y1), ...
  std::size_t Count() const { return FSteps ? 2 * FN - 1 : FN; }
  std::size_t XIndex(std::size_t v) const { return FSteps ? (v + 1) / 2 : v; }
  std::size_t YIndex(std::size_t v) const { return FSteps ? v / 2 : v; }
  long double RealX(std::size_t v) const { return Map(FTx, FXs[XIndex(v)]); }
  long double RealY(std::size_t v) const { return Map(FTy, FYs[YIndex(v)]); }
  // A sample the axes cannot show, in x or in y.
  bool SampleGap(std::size_t i) const {
    const double x = FXs[i], y = FYs[i];
    return !std::isfinite(x) || !std::isfinite(y) || (FTx.Logarithmic && x <= LogFloor) ||
           (FTy.Logarithmic && y <= LogFloor);
  }
  bool XShown(std::size_t i) const {
    const double x = FXs[i];
    return std::isfinite(x) && !(FTx.Logarithmic && x <= LogFloor);
  }
  // A point that draws nothing. For steps a gap sample lends neither value:
  // the value before it holds up to its x, when it has one, and breaks there.
  bool Gap(std::size_t v) const {
    if (!FSteps) return SampleGap(v);
    return SampleGap(v / 2) || (v % 2 == 1 && !XShown(v / 2 + 1));
  }
  double ValuePixelY(double y) const { return Pixel(Map(FTy, y)); }
  double SamplePixelY(std::size_t i) const { return ValuePixelY(FYs[i]); }
  double PixelY(std::size_t v) const { return SamplePixelY(YIndex(v)); }
  // Where a point that is no gap lies along the order in which sorted
  // samples run through the columns: its column, negated on a reversed axis.
  // The last one asked is kept: a column starts where the search for the end
  // of the one before looked last.
  double Rank(std::size_t v) const {
    if (v != FRankedPoint) {
      FRankedPoint = v;
      FRanked = FSign * Pixel(RealX(v));
    }
    return FRanked;
  }

  // The real rows of the smallest and largest value of a stretch, the lower
  // row first, and their pixels.
  struct TRows {
    long double Low, High;
    double LowPixel, HighPixel;
  };
  TRows Rows(double minY, double maxY) const {
    long double low = Map(FTy, minY), high = Map(FTy, maxY);
    if (FTy.K < 0) std::swap(low, high);
    return {low, high, Pixel(low), Pixel(high)};
  }

  // ---- Sorted x: binary search per column, the index per stretch.

  // The first point of [v, e) that is no gap, or e.
  std::size_t Drawn(std::size_t v, std::size_t e) const {
    return v < e && !Gap(v) ? v : First(v, e, false);
  }

  // The first of [lo, hi) whose rank is at least r, among the points that
  // are no gap (gaps may fall on either side: they draw nothing).
  std::size_t LowerBound(std::size_t lo, std::size_t hi, double r) const {
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      const std::size_t j = Drawn(mid, hi);
      if (j < hi && Rank(j) < r)
        lo = j + 1;
      else
        hi = mid;
    }
    return lo;
  }

  // The same, for an answer expected near lo: doubling steps, then a binary
  // search in the last one, so that a column costs the log of its own samples.
  std::size_t GallopBound(std::size_t lo, std::size_t hi, double r) const {
    for (std::size_t step = 1; lo < hi; step *= 2) {
      const std::size_t probe = std::min(hi, lo + step) - 1;
      const std::size_t j = Drawn(probe, hi);
      if (j == hi || Rank(j) >= r) return LowerBound(lo, probe, r);
      lo = j + 1;
    }
    return lo;
  }

  // The same, for an answer expected near `guess` (in lo..hi): the two points
  // around it first, which usually settle it, then doubling steps away from it.
  std::size_t SearchNear(std::size_t lo, std::size_t hi, std::size_t guess, double r) const {
    if (guess <= lo || guess >= hi) return GallopBound(lo, hi, r);
    std::size_t top = guess - 1;
    std::size_t j = Drawn(top, hi);
    if (j < hi && Rank(j) < r) return GallopBound(j + 1, hi, r);
    // The answer is at most top: doubling steps down.
    for (std::size_t step = 1;; step *= 2) {
      if (top - lo <= step) return LowerBound(lo, top, r);
      const std::size_t probe = top - step;
      j = Drawn(probe, top);
      if (j < top && Rank(j) < r) return LowerBound(j + 1, top, r);
      top = probe;
    }
  }

  void RunSorted() {
    const double rLow = FSign > 0 ? FLow : -static_cast<double>(FHigh);
    const double rHigh = FSign > 0 ? FHigh : -static_cast<double>(FLow);
    const std::size_t count = Count();
    const std::size_t first = LowerBound(0, count, rLow);
    const std::size_t end = LowerBound(first, count, rHigh + 1);
    if (first > 0 && !Gap(first - 1)) FCut.Point(RealX(first - 1), RealY(first - 1));
    // Neighbouring columns usually hold about as many points, and after a
    // small move of the view, the ones they held before.
    std::size_t width = 0;
    for (std::size_t v = first; v < end;) {
      if (Gap(v)) {
        FCut.Break();
        v = First(v + 1, end, false);
        continue;
      }
      const double r = Rank(v);
      const TReductionMemo::TColumn* known = Remembered(v);
      const std::size_t e = SearchNear(v + 1, end, known ? known->End : v + width, r + 1);
      width = e - v;
      Column(v, e, static_cast<int>(FSign * r), known && known->End == e ? known : nullptr);
      v = e;
    }
    if (end < count) {
      if (Gap(end))
        FCut.Break();
      else
        FCut.Point(RealX(end), RealY(end));
    }
  }

  // Min, max and gaps of the line's points [v, e), answered from the samples
  // whose y they use; for steps the x of the sample after those ends the last
  // point, and a gap there is one of the points.
  TRange Query(std::size_t v, std::size_t e) const {
    if (!FSteps) return QuerySamples(v, e);
    TRange r = QuerySamples(YIndex(v), (e + 1) / 2);
    if (Gap(e - 1)) r.Gap = true;
    return r;
  }

  // The same for the samples [a, b).
  TRange QuerySamples(std::size_t a, std::size_t b) const {
    TRange r;
    const auto& levels = FSamples.Levels();
    // [from, to) lies inside one block, and so inside one segment of the columns.
    auto samples = [&](std::size_t from, std::size_t to) {
      if (from == to) return;
      const double* ys = FYs.At(from);
      const std::size_t n = to - from, j = from / Block;
      // Where the index knows the block to be finite, its x values need not be
      // read: the ends of the columns are the pieces a moved view reads anew.
      if (!levels.empty() && j < levels[0].Size() && !levels[0].HasGap(j)) {
        for (std::size_t i = 0; i < n; ++i) {
          r.MinY = std::min(r.MinY, ys[i]);
          r.MaxY = std::max(r.MaxY, ys[i]);
        }
        return;
      }
      const double* xs = FXs.At(from);
      for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
          r.Gap = true;
          continue;
        }
        r.MinY = std::min(r.MinY, ys[i]);
        r.MaxY = std::max(r.MaxY, ys[i]);
      }
    };
    const std::size_t headEnd = std::min(b, (a + Block - 1) / Block * Block);
    const std::size_t tailStart = std::max(headEnd, b / Block * Block);
    samples(a, headEnd);
    samples(tailStart, b);
    auto block = [&](const TSampleColumns::TLevel& level, std::size_t j) {
      r.Gap = r.Gap || level.HasGap(j);
      r.MinY = std::min(r.MinY, level.Blocks[j].MinY);
      r.MaxY = std::max(r.MaxY, level.Blocks[j].MaxY);
    };
    std::size_t lo = headEnd / Block, hi = tailStart / Block;
    for (std::size_t k = 0; lo < hi; ++k, lo /= 2, hi /= 2) {
      if (lo & 1) block(levels[k], lo++);
      if (hi & 1) block(levels[k], --hi);
    }
    if (r.MinY > r.MaxY || (FTy.Logarithmic && r.MinY <= LogFloor)) r.Gap = true;
    return r;
  }

  // The last of the samples [a, b) whose pixel row is not q, or None.
  std::size_t LastOtherRow(std::size_t a, std::size_t b, double q) const {
    const auto& levels = FSamples.Levels();
    auto allAtQ = [&](const TSampleColumns::TLevel& level, std::size_t j) {
      const TSampleColumns::TBlock& node = level.Blocks[j];
      return !node.Empty() && !level.HasGap(j) && ValuePixelY(node.MinY) == q &&
             ValuePixelY(node.MaxY) == q;
    };
    std::size_t k = b;
    std::size_t level = 0;
    while (k > a) {
      const std::size_t size = Block << level;
      if (k % size != 0 || k < a + size) {
        if (level > 0) {
          --level;
          continue;
        }
        // Only up to the block boundary: a long trailing run at q (a flat
        // stretch, the usual end of a column at an extreme) is then crossed
        // by the index instead of sample by sample.
        const std::size_t stop = k < a + size ? a : k - k % size;
        for (; k > stop; --k)
          if (SamplePixelY(k - 1) != q) return k - 1;
        if (k == a) return None;
        if (level + 1 < levels.size() && k % (2 * size) == 0) ++level;
        continue;
      }
      if (!allAtQ(levels[level], k / size - 1)) {
        if (level > 0) {
          --level;
          continue;
        }
        for (std::size_t i = k; i > k - size; --i)
          if (SamplePixelY(i - 1) != q) return i - 1;
      }
      k -= size;
      if (level + 1 < levels.size() && k % (2 * size) == 0) ++level;
    }
    return None;
  }

  // The stretch v..w (inclusive, w > v) in column c, without a gap, from the index.
  // A whole column's stretch may use what the memo knows of it (`known`) and
  // tell the memo what it learns (`learnt`).
  void Indexed(std::size_t v, std::size_t w, int c, const TRange& range,
               const TReductionMemo::TColumn* known = nullptr,
               TReductionMemo::TColumn* learnt = nullptr) {
    const long double yw = RealY(w);
    const double q = Pixel(yw);
    const TRows rows = Rows(range.MinY, range.MaxY);
    // Rows on both sides of q (the usual case): a run crosses it.
    bool covered = rows.LowPixel < q && q < rows.HighPixel;
    if (!covered) covered = LastRowCovered(v, w, q, known, learnt);
    Emit(v, w, c, rows, yw, covered);
  }

  // Whether the rows of a range hold q, or with `ends` false lie on both sides of it.
  bool Within(const TRange& r, double q, bool ends) const {
    const double p1 = ValuePixelY(r.MinY), p2 = ValuePixelY(r.MaxY);
    return ends ? std::min(p1, p2) <= q && q <= std::max(p1, p2)
                : std::min(p1, p2) < q && q < std::max(p1, p2);
  }

  // Whether a run of the stretch v..w before its trailing run at the row q of
  // w passes q. Known from the memo when the samples after the one it names
  // still lie on q and that one does not; those cost three mappings instead
  // of a walk back over the samples.
  bool LastRowCovered(std::size_t v, std::size_t w, double q, const TReductionMemo::TColumn* known,
                      TReductionMemo::TColumn* learnt) {
    // The samples the points v..w-1 use; for steps the last of them may be w's own.
    const std::size_t end = YIndex(w) + (FSteps && w % 2 == 1 ? 1 : 0);
    auto allOnQ = [&](const TRange& r) {
      return r.MinY > r.MaxY || (ValuePixelY(r.MinY) == q && ValuePixelY(r.MaxY) == q);
    };
    std::size_t other;
    TRange tail, before;
    if (known && known->Other != None && allOnQ({known->TailMinY, known->TailMaxY}) &&
        SamplePixelY(known->Other) != q) {
      other = known->Other;
      tail = {known->TailMinY, known->TailMaxY};
      before = {known->BeforeMinY, known->BeforeMaxY};
    } else {
      other = LastOtherRow(YIndex(v), end, q);
      if (other == None) return false;
      // The trailing run at q starts after the last point that uses sample `other`.
      before = Query(v, (FSteps ? std::min(2 * other + 1, w - 1) : other) + 1);
      if (learnt) tail = QuerySamples(other + 1, end);
    }
    if (learnt) {
      learnt->Other = other;
      learnt->TailMinY = tail.MinY;
      learnt->TailMaxY = tail.MaxY;
      learnt->BeforeMinY = before.MinY;
      learnt->BeforeMaxY = before.MaxY;
    }
    return Within(before, q, true);
  }

  // What the memo knows of the column starting at point v, if anything.
  const TReductionMemo::TColumn* Remembered(std::size_t v) {
    if (!FMemo) return nullptr;
    const std::vector<TReductionMemo::TColumn>& known = FMemo->FColumns;
    while (FKnown < known.size() && known[FKnown].First < v) ++FKnown;
    return FKnown < known.size() && known[FKnown].First == v ? &known[FKnown] : nullptr;
  }

  // Every stretch without a gap among the points [v, e) of column c: a long
  // one from the index (or from what the memo knows of these points), a
  // short one sample by sample.
  void Column(std::size_t v, std::size_t e, int c, const TReductionMemo::TColumn* known) {
    if (e - v > 2 * Block) {
      // The usual column holds no gap at all.
      const TRange range = known ? TRange{known->MinY, known->MaxY, known->Gap} : Query(v, e);
      TReductionMemo::TColumn* learnt = nullptr;
      if (FMemo) {
        learnt = &FMemo->FNext.emplace_back();
        learnt->First = v;
        learnt->End = e;
        learnt->MinY = range.MinY;
        learnt->MaxY = range.MaxY;
        learnt->Gap = range.Gap;
      }
      if (!range.Gap) {
        Indexed(v, e - 1, c, range, known, learnt);
        return;
      }
    }
    while (v < e) {
      if (Gap(v)) {
        FCut.Break();
        v = First(v + 1, e, false);
        continue;
      }
      const std::size_t end = First(v + 1, e, true);
      const TRange range = end - v > 2 * Block ? Query(v, end) : TRange{.Gap = true};
      if (!range.Gap)
        Indexed(v, end - 1, c, range);
      else
        ScanStretch(v, end - 1, c);
      v = end;
    }
  }

  // The first of the samples [i, end) that is a gap (or, with `gap` false,
  // that is none), or end, skipping whole blocks by the index.
  std::size_t FirstSample(std::size_t i, std::size_t end, bool gap) const {
    auto mayHold = [&](const TSampleColumns::TLevel& level, std::size_t j) {
      const TSampleColumns::TBlock& node = level.Blocks[j];
      if (gap) return level.HasGap(j) || (FTy.Logarithmic && node.MinY <= LogFloor);
      return !node.Empty() && !(FTy.Logarithmic && node.MaxY <= LogFloor);
    };
    return FSamples.FirstWhere(i, end, mayHold,
                               [&](std::size_t k) { return SampleGap(k) == gap; });
  }

  // The first of the points [v, e) that is a gap (or, with `gap` false, that
  // is none), or e. Steps find it from the samples: point 2k is a gap with
  // sample k, point 2k + 1 also with the x of sample k + 1.
  std::size_t First(std::size_t v, std::size_t e, bool gap) const {
    if (!FSteps) return FirstSample(v, e, gap);
    if (v >= e) return e;
    const std::size_t k = v / 2;
    if (gap) {
      if (SampleGap(k)) return v;
      // Samples up to e / 2 make the points up to e - 1.
      const std::size_t end = std::min(FN, e / 2 + 1);
      const std::size_t j = FirstSample(k + 1, end, true);
      if (j == end) return e;
      return std::min(e, std::max(v, XShown(j) ? 2 * j : 2 * j - 1));
    }
    const std::size_t end = std::min(FN, (e + 1) / 2);
    const std::size_t j = FirstSample(k, end, false);
    if (j == end) return e;
    if (j == k && v % 2 == 1 && !XShown(k + 1)) return First(v + 1, e, false);
    return std::min(e, j == k ? v : 2 * j);
  }

  void ScanStretch(std::size_t v, std::size_t w, int c) {
    std::size_t lowAt = v, highAt = v;
    double low = PixelY(v), high = low, prev = low;
    double beforeLow = 0, beforeHigh = 0;
    bool before = false;
    for (std::size_t i = v + 1; i <= w; ++i) {
      const double p = PixelY(i);
      if (p != prev) {
        beforeLow = low;
        beforeHigh = high;
        before = true;
      }
      if (p < low) {
        low = p;
        lowAt = i;
      } else if (p > high) {
        high = p;
        highAt = i;
      }
      prev = p;
    }
    const bool covered = before && beforeLow <= prev && prev <= beforeHigh;
    // Emit takes the samples of the smallest and largest value; in pixels
    // they are the lowest and highest row or, on a reversed axis, the reverse.
    const bool reversed = FTy.K < 0;
    Emit(v, w, c,
         Rows(FYs[YIndex(reversed ? highAt : lowAt)], FYs[YIndex(reversed ? lowAt : highAt)]),
         RealY(w), covered);
  }

  // Draws the stretch v..w of column c: its first and last point as they are
  // (yw being the real row of w), between them a vertical path over the rows
  // of its extremes that leaves out the last row unless `covered`.
  void Emit(std::size_t v, std::size_t w, int c, const TRows& rows, long double yw,
            bool covered) {
    const long double yv = RealY(v);
    FCut.Point(RealX(v), yv);
    if (w == v) return;
    const double low = rows.LowPixel, high = rows.HighPixel, q = Pixel(yw);
    double at = Pixel(yv);
    auto via = [&](long double y, double pixel) {
      if (pixel == at) return;
      at = pixel;
      FCut.Point(c, y);
    };
    if (!covered) {
      if (low != high) {
        if (q == low)
          via(rows.High, high);
        else
          via(rows.Low, low);
      }
    } else if (q == high) {
      via(rows.High, high);
      via(rows.Low, low);
    } else {
      via(rows.Low, low);
      via(rows.High, high);
    }
    FCut.Point(RealX(w), yw);
  }

  // ---- Unsorted x: one pass, merging neighbours in the same column.

  void RunUnsorted() {
    const std::size_t count = Count();
    // Left of the columns, right of them, or the column itself.
    auto key = [&](std::size_t v) {
      const double c = Pixel(RealX(v));
      return c < FLow ? -Inf : c > FHigh ? Inf : c;
    };
    for (std::size_t v = 0; v < count;) {
      if (Gap(v)) {
        FCut.Break();
        ++v;
        continue;
      }
      const double k = key(v);
      std::size_t w = v;
      while (w + 1 < count && !Gap(w + 1) && key(w + 1) == k) ++w;
      if (std::isinf(k)) {
        // Segments between points on one side never reach the columns.
        FCut.Point(RealX(v), RealY(v));
        if (w != v) FCut.Point(RealX(w), RealY(w));
      } else {
        ScanStretch(v, w, static_cast<int>(k));
      }
      v = w + 1;
    }
  }

  const TSampleColumns& FSamples;
  const TValueColumn& FXs;
  const TValueColumn& FYs;
  std::size_t FN;
  TAxisTransform FTx, FTy;
  bool FSteps;
  int FLow, FHigh;
  int FSign;
  TCutter FCut;
  TReductionMemo* FMemo;
  // Where Remembered looks next.
  std::size_t FKnown = 0;
  mutable std::size_t FRankedPoint = None;
  mutable double FRanked = 0;
};

void TSeriesPolylines::Clear() {
  Points.clear();
  RunStarts.clear();
  Dots.clear();
}

void TReductionMemo::Clear() {
  FColumns.clear();
  FNext.clear();
  FGeneration = 0;
}

double MapToPixel(const TAxisTransform& t, double v) { return Pixel(Map(t, v)); }

void ReduceSeries(const TSampleColumns& samples, const TAxisTransform& x, const TAxisTransform& y,
                  TReduceShape shape, int columnLow, int columnHigh, TSeriesPolylines& out,
                  TReductionMemo* memo, TRowSpan rows) {
  out.Clear();
  columnLow = std::clamp(columnLow, -ColumnLimit, ColumnLimit);
  columnHigh = std::clamp(columnHigh, -ColumnLimit, ColumnLimit);
  if (columnLow > columnHigh || rows.Low > rows.High) return;
  TReducer(samples, x, y, shape, columnLow, columnHigh, out, memo, rows).Run();
}

}  // namespace plotix
