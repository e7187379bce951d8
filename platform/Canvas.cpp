#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"

// The rasterizer works in 64-bit coordinates (128-bit where two spans are
// multiplied), clips once against the surface and then paints spans or walks
// pixels without further tests. Pixel (x, y) is the unit square whose centre
// is the integer point (x, y) for lines, and (x + 0.5, y + 0.5) for the boxes
// of rectangles and ellipses, which exclude their second corner.

namespace plotix {
namespace {

using i64 = std::int64_t;
using i128 = __int128;
using u128 = unsigned __int128;
using u32 = std::uint32_t;
using LD = long double;

constexpr u32 kRGBMask = 0x00FFFFFFu;

// What drawing does to a pixel: nothing (off), store the value, or XOR the
// colour's RGB into it (the top byte stays 0xFF).
struct Ink {
  u32 value = 0;
  bool xr = false;
  bool on = false;
};

Ink MakeInk(TColor color, TPenMode mode, bool on) {
  const u32 px = ColorToPixel(color);
  return mode == pmXor ? Ink{px & kRGBMask, true, on} : Ink{px, false, on};
}

static_assert(sizeof(wchar_t) == sizeof(u32), "wmemset fills 32-bit pixels");

inline void PaintRange(u32* p, i64 n, const Ink& ink) {
  if (ink.xr) {
    for (i64 i = 0; i < n; ++i) p[i] ^= ink.value;
  } else if (n >= 256) {
    // The C library's wide fill picks the widest stores the processor has at
    // run time; the compiler's own loop is held to the baseline instruction set.
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(ink.value),
                 static_cast<std::size_t>(n));
  } else {
    std::fill_n(p, n, ink.value);
  }
}

struct Surface {
  explicit Surface(TBitmap& b) : bits(b.Bits()), w(b.Width()), h(b.Height()), stride(b.Stride()) {}
  bool Empty() const { return w <= 0 || h <= 0; }
  u32* bits;
  // Pixel (x, y) is bits[y * stride + x].
  i64 w, h, stride;
};

// Pixels x0..x1 (inclusive) of row y, clipped here.
void Span(const Surface& s, i64 y, i64 x0, i64 x1, const Ink& ink) {
  if (!ink.on || y < 0 || y >= s.h) return;
  x0 = std::max<i64>(x0, 0);
  x1 = std::min<i64>(x1, s.w - 1);
  if (x0 <= x1) PaintRange(s.bits + y * s.stride + x0, x1 - x0 + 1, ink);
}

// The box [l, r) x [t, b), clipped here.
void FillBox(const Surface& s, i64 l, i64 t, i64 r, i64 b, const Ink& ink) {
  if (!ink.on) return;
  l = std::max<i64>(l, 0);
  t = std::max<i64>(t, 0);
  r = std::min<i64>(r, s.w);
  b = std::min<i64>(b, s.h);
  if (l >= r || t >= b) return;
  if (l == 0 && r == s.w && s.w == s.stride) {  // whole rows follow each other: one run
    PaintRange(s.bits + t * s.w, (b - t) * s.w, ink);
    return;
  }
  for (i64 y = t; y < b; ++y) PaintRange(s.bits + y * s.stride + l, r - l, ink);
}

i128 FloorDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// Dash patterns as on/off pixel counts along the line; bit k of the mask says
// whether position k of the period is drawn.
struct DashPattern {
  u32 mask = 0;
  int period = 1;
};

constexpr DashPattern MakePattern(std::initializer_list<int> runs) {
  DashPattern p{0, 0};
  bool on = true;
  for (int n : runs) {
    for (int k = 0; k < n; ++k, ++p.period)
      if (on) p.mask |= 1u << p.period;
    on = !on;
  }
  return p;
}

// Every period divides this, so the phase kept between calls stays small.
constexpr unsigned kPhaseModulus = 24;

bool IsDashed(TPenStyle style) {
  return style == psDash || style == psDot || style == psDashDot || style == psDashDotDot;
}

DashPattern PatternOf(TPenStyle style) {
  switch (style) {
    case psDash: return MakePattern({18, 6});
    case psDot: return MakePattern({3, 3});
    case psDashDot: return MakePattern({9, 6, 3, 6});
    case psDashDotDot: return MakePattern({9, 3, 3, 3, 3, 3});
    default: return {1u, 1};
  }
}

inline bool PatternOn(const DashPattern& p, i64 index) {
  return (p.mask >> (index % p.period)) & 1u;
}

// ---------------------------------------------------------------------------
// One-pixel lines.
//
// Pixel i (0 <= i < n, n the length along the major axis) of the line from
// (x0, y0) lies at major offset i and minor offset m(i) = floor((2 i dv + du)
// / (2 du)), i.e. i dv / du rounded with halves away from the start. Being a
// closed formula, the pixel set does not depend on clipping: the visible
// range of i is found analytically and the incremental walk starts there with
// the exact error term.

// Where the walk of a line with a part off the surface starts and ends: the
// visible range first..last of i, with m(i) and the error term at first.
// False when no pixel is visible. Kept out of the walk, which most lines,
// lying wholly on the surface, never need.
struct WalkStart {
  i64 first, last, m, e;
};

[[gnu::noinline]] bool ClipWalk(i64 u0, i64 v0, i64 su, i64 sv, i64 du, i64 dv, i64 uSize,
                                i64 vSize, WalkStart& start) {
  i128 lo = 0, hi = du - 1;
  if (su > 0) {
    lo = std::max<i128>(lo, -u0);
    hi = std::min<i128>(hi, uSize - 1 - u0);
  } else {
    lo = std::max<i128>(lo, u0 - (uSize - 1));
    hi = std::min<i128>(hi, u0);
  }
  // Allowed minor offsets; m(i) is monotone, so they bound i from both sides.
  const i64 mlo = sv > 0 ? -v0 : v0 - (vSize - 1);
  const i64 mhi = sv > 0 ? vSize - 1 - v0 : v0;
  if (mhi < 0 || mlo > dv) return false;
  if (dv > 0) {
    const i128 twoDu = i128{2} * du, twoDv = i128{2} * dv;
    // m(i) >= k  <=>  i >= (2 du k - du) / (2 dv)
    if (mlo > 0) lo = std::max<i128>(lo, -FloorDiv(-(twoDu * mlo - du), twoDv));
    if (mhi < dv) hi = std::min<i128>(hi, -FloorDiv(-(twoDu * (mhi + 1) - du), twoDv) - 1);
  }
  if (lo > hi) return false;
  start.first = static_cast<i64>(lo);
  start.last = static_cast<i64>(hi);
  start.m = 0;
  start.e = du;
  if (start.first > 0) {
    const i128 num = i128{2} * start.first * dv + du;
    const i128 mm = num / (i128{2} * du);
    start.m = static_cast<i64>(mm);
    start.e = static_cast<i64>(num - mm * 2 * du);
  }
  return true;
}

// Calls visit(offset, i) for every pixel of the line that lies on the surface,
// the end point left out; offset indexes the surface's pixels.
template <class Visit>
i64 WalkLine(const Surface& s, i64 x0, i64 y0, i64 x1, i64 y1, Visit&& visit) {
  const i64 dx = x1 - x0, dy = y1 - y0;
  const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const i64 n = xMajor ? adx : ady;
  if (n == 0 || s.Empty()) return n;
  const i64 du = n, dv = xMajor ? ady : adx;
  const i64 su = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const i64 sv = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const i64 u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0;

  WalkStart start{0, n - 1, 0, du};  // e = 2 i dv + du - 2 du m(i)
  const bool inside =
      x0 >= 0 && x0 < s.w && y0 >= 0 && y0 < s.h && x1 >= 0 && x1 < s.w && y1 >= 0 && y1 < s.h;
  if (!inside && !ClipWalk(u0, v0, su, sv, du, dv, xMajor ? s.w : s.h, xMajor ? s.h : s.w, start))
    return n;
  const i64 u = u0 + su * start.first, v = v0 + sv * start.m;
  i64 off = xMajor ? v * s.stride + u : u * s.stride + v;
  const i64 stepU = xMajor ? su : su * s.stride;
  const i64 stepV = xMajor ? sv * s.stride : sv;
  const i64 inc = 2 * dv, lim = 2 * du, last = start.last;
  i64 e = start.e;
  for (i64 i = start.first;; ++i) {
    visit(off, i);
    if (i == last) break;
    off += stepU;
    e += inc;
    // A minor step follows no pattern a branch predictor could learn, so it
    // is taken by a mask: all ones when e >= lim.
    const i64 step = (lim - 1 - e) >> 63;
    e -= lim & step;
    off += stepV & step;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Wide pens: the capsule of diameter `width` around the segment. For an even
// width the axis moves half a pixel up and left, so that the band covers
// exactly `width` rows or columns of a straight line.

// Calls row(y, x0, x1) with the clipped, inclusive pixel range of each row.
template <class Row>
void CapsuleRows(const Surface& s, i64 x0, i64 y0, i64 x1, i64 y1, i64 width, Row&& row) {
  if (s.Empty()) return;
  const LD off = width % 2 == 0 ? -0.5L : 0.0L;
  const LD ax = x0 + off, ay = y0 + off, bx = x1 + off, by = y1 + off;
  const LD r = width / 2.0L, r2 = r * r;
  const LD dx = static_cast<LD>(x1 - x0), dy = static_cast<LD>(y1 - y0);
  const LD len2 = dx * dx + dy * dy, rl = r * std::sqrt(len2);
  const LD top = std::ceil(std::min(ay, by) - r), bottom = std::floor(std::max(ay, by) + r);
  if (bottom < 0 || top > static_cast<LD>(s.h - 1)) return;
  const i64 yTop = top < 0 ? 0 : static_cast<i64>(top);
  const i64 yBottom = bottom > static_cast<LD>(s.h - 1) ? s.h - 1 : static_cast<i64>(bottom);
  constexpr LD inf = std::numeric_limits<LD>::infinity();
  for (i64 y = yTop; y <= yBottom; ++y) {
    LD lo = inf, hi = -inf;
    auto disc = [&](LD cx, LD cy) {
      const LD t = static_cast<LD>(y) - cy, q = r2 - t * t;
      if (q < 0) return;
      const LD h = std::sqrt(q);
      lo = std::min(lo, cx - h);
      hi = std::max(hi, cx + h);
    };
    disc(ax, ay);
    disc(bx, by);
    if (len2 > 0) {
      // Band: projection onto the axis within [0, len2], distance from it within r.
      const LD ry = static_cast<LD>(y) - ay;
      LD bl = -inf, bh = inf;
      bool ok = true;
      if (dx != 0) {
        LD a = -ry * dy / dx, b = (len2 - ry * dy) / dx;
        if (dx < 0) std::swap(a, b);
        bl = std::max(bl, ax + a);
        bh = std::min(bh, ax + b);
      } else if (ry * dy < 0 || ry * dy > len2) {
        ok = false;
      }
      if (dy != 0) {
        LD a = (ry * dx - rl) / dy, b = (ry * dx + rl) / dy;
        if (dy < 0) std::swap(a, b);
        bl = std::max(bl, ax + a);
        bh = std::min(bh, ax + b);
      } else if (std::fabs(ry * dx) > rl) {
        ok = false;
      }
      if (ok && bl <= bh) {
        lo = std::min(lo, bl);
        hi = std::max(hi, bh);
      }
    }
    if (lo > hi) continue;
    const LD l = std::ceil(lo), h = std::floor(hi);
    if (h < 0 || l > static_cast<LD>(s.w - 1) || l > h) continue;
    row(y, l < 0 ? i64{0} : static_cast<i64>(l),
        h > static_cast<LD>(s.w - 1) ? s.w - 1 : static_cast<i64>(h));
  }
}

// ---------------------------------------------------------------------------
// Pen strokes, sent to a sink: straight onto the surface, or into a run list
// when a shape has to touch every pixel only once.

struct DirectSink {
  const Surface& s;
  Ink pen, gap;
  void Pen(i64 off) const {
    u32& p = s.bits[off];
    p = pen.xr ? p ^ pen.value : pen.value;
  }
  void Gap(i64 off) const {
    if (!gap.on) return;
    u32& p = s.bits[off];
    p = gap.xr ? p ^ gap.value : gap.value;
  }
  void PenRow(i64 y, i64 x0, i64 x1) const { PaintRange(s.bits + y * s.stride + x0, x1 - x0 + 1, pen); }
};

// A horizontal run of outline pixels, by surface offset; never crosses a row.
struct Run {
  i64 off;
  i64 len;
  bool gap;
};

struct RunSink {
  std::vector<Run>& runs;
  i64 stride;
  bool gapOn;
  void Add(i64 off, i64 len, bool gap) {
    if (!runs.empty()) {
      Run& last = runs.back();
      if (last.gap == gap && last.off + last.len == off && off % stride != 0) {
        last.len += len;
        return;
      }
    }
    runs.push_back({off, len, gap});
  }
  void Pen(i64 off) { Add(off, 1, false); }
  void Gap(i64 off) {
    if (gapOn) Add(off, 1, true);
  }
  void PenRow(i64 y, i64 x0, i64 x1) { Add(y * stride + x0, x1 - x0 + 1, false); }
};

struct Stroke {
  i64 width = 1;
  bool dashed = false;
  DashPattern pattern;
  i64 stretch = 1;  // surface pixels per position of the pattern
};

Stroke StrokeOf(const TPen& pen) {
  Stroke st;
  st.width = pen.Width();
  st.dashed = st.width == 1 && IsDashed(pen.Style());
  if (st.dashed) st.pattern = PatternOf(pen.Style());
  return st;
}

// One segment, end point left out for one-pixel pens; answers the dash phase
// after it.
template <class Sink>
i64 StrokeSegment(const Surface& s, const Stroke& st, i64 x0, i64 y0, i64 x1, i64 y1, i64 phase,
                  Sink& sink) {
  if (st.width > 1) {
    if (x0 != x1 || y0 != y1)
      CapsuleRows(s, x0, y0, x1, y1, st.width, [&](i64 y, i64 a, i64 b) { sink.PenRow(y, a, b); });
    return phase;
  }
  if (st.dashed) {
    const i64 n = WalkLine(s, x0, y0, x1, y1, [&](i64 off, i64 i) {
      if (PatternOn(st.pattern, (phase + i) / st.stretch))
        sink.Pen(off);
      else
        sink.Gap(off);
    });
    return (phase + n) % (kPhaseModulus * st.stretch);
  }
  if (y0 == y1) {
    if (x0 == x1 || y0 < 0 || y0 >= s.h || s.w <= 0) return phase;
    const i64 a = std::max<i64>(x1 > x0 ? x0 : x1 + 1, 0);
    const i64 b = std::min<i64>(x1 > x0 ? x1 - 1 : x0, s.w - 1);
    if (a <= b) sink.PenRow(y0, a, b);
    return phase;
  }
  WalkLine(s, x0, y0, x1, y1, [&](i64 off, i64) { sink.Pen(off); });
  return phase;
}

// A solid one-pixel pen, the common case.
bool IsThin(const Stroke& st) { return st.width == 1 && !st.dashed; }

// A segment of a solid one-pixel pen, end point left out: the walk stores the
// pen straight into the pixels, free of sinks and dash tests.
void ThinSegment(const Surface& s, const Ink& pen, i64 x0, i64 y0, i64 x1, i64 y1) {
  u32* bits = s.bits;
  const u32 v = pen.value;
  if (pen.xr)
    WalkLine(s, x0, y0, x1, y1, [bits, v](i64 off, i64) { bits[off] ^= v; });
  else
    WalkLine(s, x0, y0, x1, y1, [bits, v](i64 off, i64) { bits[off] = v; });
}

// ---------------------------------------------------------------------------
// Surfaces with a pixel ratio k > 1: logical pixel (x, y) is the block
// [x k, x k + k) x [y k, y k + k) of the surface.

// The axis, in surface pixels, of a pen of logical width w through logical
// pixel v, for a capsule w k pixels wide (whose axis lies half a pixel further
// up and left for an even width).
i64 ScaledAxis(i64 v, i64 w, i64 k) {
  // Twice the axis: the middle of the block for an odd width, its leading
  // edge for an even one (where the logical axis lies half a pixel up and left).
  const i64 twice = w % 2 != 0 ? 2 * v * k + k - 1 : 2 * v * k - 1;
  return (w * k) % 2 == 0 ? (twice + 1) / 2 : twice / 2;
}

// One segment at ratio k, in logical coordinates; answers the dash phase after
// it, in surface pixels. A one-pixel pen becomes k one-pixel lines side by side
// across the major axis, with dashes k times as long; each starts in the
// corner of its block where the walk enters it, so that the end point's block
// is left out as a whole. A wider pen is a capsule k times as wide.
template <class Sink>
i64 ScaledSegment(const Surface& s, Stroke st, i64 k, i64 x0, i64 y0, i64 x1, i64 y1, i64 phase,
                  Sink& sink) {
  if (st.width > 1) {
    const i64 w = st.width;
    st.width *= k;
    return StrokeSegment(s, st, ScaledAxis(x0, w, k), ScaledAxis(y0, w, k), ScaledAxis(x1, w, k),
                         ScaledAxis(y1, w, k), phase, sink);
  }
  const i64 dx = x1 - x0, dy = y1 - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const i64 entry = (xMajor ? dx : dy) < 0 ? k - 1 : 0;
  st.stretch = k;
  i64 after = phase;
  for (i64 j = 0; j < k; ++j) {
    const i64 ox = xMajor ? entry : j, oy = xMajor ? j : entry;
    after = StrokeSegment(s, st, x0 * k + ox, y0 * k + oy, x1 * k + ox, y1 * k + oy, phase, sink);
  }
  return after;
}

// Paints the runs so that every pixel is touched once (the first run over a
// pixel wins) and answers their union as sorted, disjoint [begin, end) offsets.
std::vector<std::pair<i64, i64>> PaintRuns(const Surface& s, std::vector<Run>& runs, const Ink& pen,
                                           const Ink& gap) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const Run& a, const Run& b) { return a.off < b.off; });
  std::vector<std::pair<i64, i64>> covered;
  i64 done = std::numeric_limits<i64>::min();
  for (const Run& r : runs) {
    const i64 b = std::max(r.off, done), e = r.off + r.len;
    if (e <= b) continue;
    PaintRange(s.bits + b, e - b, r.gap ? gap : pen);
    if (!covered.empty() && covered.back().second == b)
      covered.back().second = e;
    else
      covered.emplace_back(b, e);
    done = e;
  }
  return covered;
}

// Paints x0..x1 of row y (clipped) except where `covered` lies; `k` is a cursor
// into `covered` that callers keep while their spans advance through the surface.
void SpanOutside(const Surface& s, i64 y, i64 x0, i64 x1, const Ink& ink,
                 const std::vector<std::pair<i64, i64>>& covered, std::size_t& k) {
  i64 cur = y * s.stride + x0;
  const i64 end = y * s.stride + x1 + 1;
  while (k < covered.size() && covered[k].second <= cur) ++k;
  for (std::size_t j = k; cur < end; ++j) {
    if (j == covered.size() || covered[j].first >= end) {
      PaintRange(s.bits + cur, end - cur, ink);
      break;
    }
    if (covered[j].first > cur) PaintRange(s.bits + cur, covered[j].first - cur, ink);
    cur = std::max(cur, covered[j].second);
  }
}

// ---------------------------------------------------------------------------
// Polygon interior by the even-odd rule: pixel (x, y) is inside when the
// point (x, y) is, with edges owning their upper end and crossings their left
// side (so shared edges of adjacent polygons do not overlap). Edge crossings
// are exact: an integer part and a remainder advanced row by row.

template <class Row>
void ScanPolygon(const Surface& s, std::span<const TPoint> pts, Row&& row) {
  if (s.Empty() || pts.size() < 3) return;
  i64 ymin = pts[0].Y, ymax = pts[0].Y;
  for (const TPoint& p : pts) {
    ymin = std::min<i64>(ymin, p.Y);
    ymax = std::max<i64>(ymax, p.Y);
  }
  const i64 rowLo = std::max<i64>(ymin, 0), rowHi = std::min<i64>(ymax - 1, s.h - 1);
  if (rowLo > rowHi) return;

  struct Edge {
    i64 top, bottom;  // rows [top, bottom), already clipped
    i64 q, rem;       // crossing = q + rem / d, 0 <= rem < d
    i64 d, stepQ, stepR;
  };
  std::vector<Edge> edges;
  edges.reserve(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    TPoint a = pts[i], b = pts[(i + 1) % pts.size()];
    if (a.Y == b.Y) continue;
    if (a.Y > b.Y) std::swap(a, b);
    const i64 top = std::max<i64>(a.Y, rowLo), bottom = std::min<i64>(b.Y, rowHi + 1);
    if (top >= bottom) continue;
    const i64 d = i64{b.Y} - a.Y, dx = i64{b.X} - a.X;
    const i128 num = i128{top - a.Y} * dx;
    const i128 q = FloorDiv(num, d);
    const i64 stepQ = static_cast<i64>(FloorDiv(dx, d));
    edges.push_back({top, bottom, a.X + static_cast<i64>(q), static_cast<i64>(num - q * d), d,
                     stepQ, dx - stepQ * d});
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });

  std::vector<Edge> active;
  std::vector<i64> xs;
  std::size_t next = 0;
  for (i64 y = rowLo; y <= rowHi; ++y) {
    while (next < edges.size() && edges[next].top == y) active.push_back(edges[next++]);
    xs.clear();
    for (const Edge& e : active) xs.push_back(e.q + (e.rem > 0 ? 1 : 0));
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const i64 a = std::max<i64>(xs[k], 0), b = std::min<i64>(xs[k + 1] - 1, s.w - 1);
      if (a <= b) row(y, a, b);
    }
    std::size_t keep = 0;
    for (Edge& e : active) {
      if (e.bottom <= y + 1) continue;
      e.q += e.stepQ;
      e.rem += e.stepR;
      if (e.rem >= e.d) {
        e.rem -= e.d;
        ++e.q;
      }
      active[keep++] = e;
    }
    active.resize(keep);
  }
}

// ---------------------------------------------------------------------------
// Ellipses: pixel (i, j) of the box [x1, x2) x [y1, y2) belongs to the shape
// when its centre lies in the inscribed ellipse. In doubled coordinates
// X = 2i + 1 - (x1 + x2), Y = 2j + 1 - (y1 + y2), W = x2 - x1, H = y2 - y1
// that is X^2 H^2 + Y^2 W^2 <= W^2 H^2, tested exactly in 128 bits when the
// box is below 2^31 pixels a side. Each row is one symmetric span.

struct Box {
  i64 x1, y1, x2, y2;
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
};

// A box of logical pixels in the pixels of a surface of ratio k.
Box ScaledBox(const Box& b, i64 k) { return {b.x1 * k, b.y1 * k, b.x2 * k, b.y2 * k}; }

struct RowSpan {
  bool any = false;
  i64 lo = 0, hi = 0;
};

RowSpan EllipseRow(const Box& b, i64 j) {
  if (b.Empty() || j < b.y1 || j >= b.y2) return {};
  const i64 W = b.x2 - b.x1, H = b.y2 - b.y1;
  const i64 Y = 2 * j + 1 - (b.y1 + b.y2);  // |Y| < H
  const LD est = static_cast<LD>(W) * std::sqrt(static_cast<LD>(H - Y) * static_cast<LD>(H + Y)) /
                 static_cast<LD>(H);
  i64 X = std::min(static_cast<i64>(std::floor(est)), W);
  if (((X ^ (W + 1)) & 1) != 0) --X;  // X has the parity of W + 1
  constexpr i64 kExact = i64{1} << 31;
  if (W <= kExact && H <= kExact) {
    const u128 rhs = static_cast<u128>(W * W) * static_cast<u128>((H - Y) * (H + Y));
    const u128 hh = static_cast<u128>(H * H);
    auto fits = [&](i64 x) { return static_cast<u128>(x * x) * hh <= rhs; };
    while (X + 2 <= W && fits(X + 2)) X += 2;
    while (X >= 0 && !fits(X)) X -= 2;
  }
  if (X < 0) return {};
  const i64 c = b.x1 + b.x2 - 1;
  return {true, (c - X) / 2, (c + X) / 2};
}

// The one-pixel outline of row j: the pixels of the shape with a 4-neighbour
// outside it, which makes an 8-connected ring. Answers the row's span and the
// inner part that is not outline (empty when inner.any is false).
struct OutlineRow {
  RowSpan span, inner;
};

OutlineRow EllipseOutlineRow(const RowSpan& above, const RowSpan& cur, const RowSpan& below) {
  OutlineRow o{cur, {}};
  if (!cur.any || !above.any || !below.any) return o;
  const i64 lo = std::max({cur.lo + 1, above.lo, below.lo});
  const i64 hi = std::min({cur.hi - 1, above.hi, below.hi});
  if (lo <= hi) o.inner = {true, lo, hi};
  return o;
}

// The outline pixels of one row in ascending x, as up to two inclusive ranges.
int OutlineParts(const OutlineRow& o, std::pair<i64, i64> parts[2]) {
  if (!o.span.any) return 0;
  if (!o.inner.any) {
    parts[0] = {o.span.lo, o.span.hi};
    return 1;
  }
  parts[0] = {o.span.lo, o.inner.lo - 1};
  parts[1] = {o.inner.hi + 1, o.span.hi};
  return 2;
}

// A dashed outline numbers its pixels along the curve, clockwise from the top.
// The number of a pixel follows from its position, so that only visible rows
// are visited. In the quarter from 12 to 3 o'clock the rows first step right
// by one pixel or more (the flat part: the number grows with x), and below the
// row FStar, where the ellipse is steeper than 45 degrees, each row holds one
// pixel (the number grows with y). The other quarters are its mirror images,
// walked forwards or backwards.
class EllipseDashIndex {
 public:
  explicit EllipseDashIndex(const Box& b) : FC(b.x1 + b.x2 - 1), FCy(b.y1 + b.y2 - 1), FB(b) {
    const i64 W = b.x2 - b.x1;
    FSplit = FloorHalf(FC + 1);            // first column with X >= 0
    FLastTop = FloorHalf(FCy - 1);         // last row with Y < 0
    const i64 mid = FCy - FloorHalf(FCy);  // first row with Y >= 0
    const i64 inner = FCy - mid;           // its mirror: the last row with Y <= 0
    // The first non-empty row; rows of the shape are contiguous.
    i64 lo = b.y1, hi = inner;
    while (lo < hi) {
      const i64 m = lo + (hi - lo) / 2;
      if (EllipseRow(b, m).any)
        hi = m;
      else
        lo = m + 1;
    }
    const i64 top = lo;
    // The last row whose right end moves more than one pixel, by the continuous
    // curve, whose steps only shrink towards the middle.
    const LD w = static_cast<LD>(W), h = static_cast<LD>(b.y2 - b.y1);
    auto rightEnd = [&](i64 j) {
      const LD y = static_cast<LD>(2 * j + 1 - (b.y1 + b.y2));
      return w * std::sqrt(std::max<LD>((h - y) * (h + y), 0)) / h;
    };
    auto flat = [&](i64 j) { return (rightEnd(j) - rightEnd(j - 1)) / 2 > 1; };
    lo = top;
    hi = inner;
    while (lo < hi) {
      const i64 m = hi - (hi - lo) / 2;
      if (flat(m))
        lo = m;
      else
        hi = m - 1;
    }
    FStar = lo;
    FStarEnd = EllipseRow(b, FStar).hi;
    // The centre column, when there is one, belongs to the first quarter only:
    // its pixels at the top (one, or a run on a tall, thin ellipse) have no
    // mirror image in the others.
    i64 skip = 0;
    if (W % 2 == 1) {
      lo = top;
      hi = inner + 1;
      while (lo < hi) {
        const i64 m = lo + (hi - lo) / 2;
        if (EllipseRow(b, m).hi > FSplit)
          hi = m;
        else
          lo = m + 1;
      }
      skip = std::max<i64>(1, lo - top);
    }
    const i64 l1 = FLastTop >= top ? EndOf(FLastTop) + 1 : 0;
    FM2 = EndOf(inner);
    FM4 = FLastTop >= top ? EndOf(FLastTop) : 0;
    FB2 = l1;
    FB3 = FB2 + FM2 - skip + 1;
    FB4 = FB3 + FM2 + 1;
  }

  i64 operator()(i64 x, i64 j) const {
    const bool right = 2 * x >= FC;  // X >= 0
    if (2 * j < FCy) return right ? Along(x, j) : FB4 + FM4 - Along(FC - x, j);
    const i64 mj = FCy - j;
    return right && 2 * x > FC ? FB2 + FM2 - Along(x, mj) : FB3 + Along(FC - x, mj);
  }

 private:
  static i64 FloorHalf(i64 v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
  // Position in the first quarter's walk of its pixel (x, j).
  i64 Along(i64 x, i64 j) const {
    return j <= FStar ? x - FSplit : (FStarEnd - FSplit) + (j - FStar);
  }
  i64 EndOf(i64 j) const { return Along(EllipseRow(FB, j).hi, j); }

  i64 FC, FCy;
  Box FB;
  i64 FSplit = 0, FLastTop = 0, FStar = 0, FStarEnd = 0;
  i64 FM2 = 0, FM4 = 0, FB2 = 0, FB3 = 0, FB4 = 0;
};

Box Normalised(int x1, int y1, int x2, int y2) {
  return {std::min<i64>(x1, x2), std::min<i64>(y1, y2), std::max<i64>(x1, x2),
          std::max<i64>(y1, y2)};
}

// The pen's band around a box: a wide pen is centred on the box's outermost
// pixels (for an even width the extra pixel goes up and left, as with wide
// lines), or kept inside the box with psInsideFrame. Answers the outer box;
// the inner one is the outer shrunk by the width on every side.
Box PenOuterBox(const Box& b, const TPen& pen) {
  const i64 w = pen.Width();
  if (w <= 1 || pen.Style() == psInsideFrame) return b;
  const i64 g = w / 2;
  return {b.x1 - g, b.y1 - g, b.x2 + (w - 1 - g), b.y2 + (w - 1 - g)};
}

}  // namespace

void TCanvas::MoveTo(int x, int y) {
  FPenPos = {x, y};
  FStylePhase = 0;
}

void TCanvas::LineTo(int x, int y) {
  const TPoint from = FPenPos;
  FPenPos = {x, y};
  if (FPen.Style() == psClear) return;
  Surface s(FTarget);
  const Ink pen = MakeInk(FPen.Color(), FPen.Mode(), true);
  const Stroke st = StrokeOf(FPen);
  if (const i64 k = FTarget.PixelRatio(); k > 1) {
    DirectSink sink{s, pen, MakeInk(FBrush.Color(), FPen.Mode(), FBrush.Style() == bsSolid)};
    FStylePhase = static_cast<unsigned>(
        ScaledSegment(s, st, k, from.X, from.Y, x, y, FStylePhase, sink));
    return;
  }
  if (IsThin(st) && from.Y != y) {
    ThinSegment(s, pen, from.X, from.Y, x, y);
    return;
  }
  DirectSink sink{s, pen, MakeInk(FBrush.Color(), FPen.Mode(), FBrush.Style() == bsSolid)};
  FStylePhase =
      static_cast<unsigned>(StrokeSegment(s, st, from.X, from.Y, x, y, FStylePhase, sink));
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (points.size() < 2 || FPen.Style() == psClear) return;
  Surface s(FTarget);
  if (s.Empty()) return;
  const Stroke st = StrokeOf(FPen);
  const Ink pen = MakeInk(FPen.Color(), FPen.Mode(), true);
  const Ink gap = MakeInk(FBrush.Color(), FPen.Mode(), FBrush.Style() == bsSolid);
  const i64 k = FTarget.PixelRatio();
  const auto segment = [&](auto& sink, TPoint a, TPoint b, i64 phase) {
    return k > 1 ? ScaledSegment(s, st, k, a.X, a.Y, b.X, b.Y, phase, sink)
                 : StrokeSegment(s, st, a.X, a.Y, b.X, b.Y, phase, sink);
  };
  if (st.width > 1) {
    // Round joints of neighbouring segments overlap; runs keep XOR from
    // cancelling them out.
    std::vector<Run> runs;
    RunSink sink{runs, s.stride, false};
    for (std::size_t i = 1; i < points.size(); ++i) segment(sink, points[i - 1], points[i], 0);
    PaintRuns(s, runs, pen, gap);
    return;
  }
  if (k == 1 && IsThin(st)) {
    // Mostly short segments, so the walk takes the horizontal ones as well.
    for (std::size_t i = 1; i < points.size(); ++i)
      ThinSegment(s, pen, points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
    return;
  }
  DirectSink sink{s, pen, gap};
  i64 phase = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    phase = segment(sink, points[i - 1], points[i], phase);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const Box b = Normalised(x1, y1, x2, y2);
  Surface s(FTarget);
  if (b.Empty() || s.Empty()) return;
  const Ink brush = MakeInk(FBrush.Color(), FPen.Mode(), FBrush.Style() == bsSolid);
  const i64 k = FTarget.PixelRatio();
  if (FPen.Style() == psClear) {
    const Box d = ScaledBox(b, k);
    FillBox(s, d.x1, d.y1, d.x2, d.y2, brush);
    return;
  }
  const Ink pen = MakeInk(FPen.Color(), FPen.Mode(), true);
  Stroke st = StrokeOf(FPen);
  if (st.dashed && k > 1) {
    // k outlines inside each other, each a closed path as below.
    const Box d = ScaledBox(b, k);
    st.stretch = k;
    DirectSink sink{s, pen, brush};
    for (i64 j = 0; j < k; ++j) {
      const i64 l = d.x1 + j, t = d.y1 + j, r = d.x2 - 1 - j, bt = d.y2 - 1 - j;
      if (r < l || bt < t) break;
      if (r == l || bt == t) {
        StrokeSegment(s, st, l, t, r == l ? l : r + 1, r == l ? bt + 1 : t, 0, sink);
        continue;
      }
      i64 phase = StrokeSegment(s, st, l, t, r, t, 0, sink);
      phase = StrokeSegment(s, st, r, t, r, bt, phase, sink);
      phase = StrokeSegment(s, st, r, bt, l, bt, phase, sink);
      StrokeSegment(s, st, l, bt, l, t, phase, sink);
    }
    FillBox(s, d.x1 + k, d.y1 + k, d.x2 - k, d.y2 - k, brush);
    return;
  }
  if (st.dashed) {
    // The outline as one closed path from the top-left corner, clockwise, so
    // that the dashes run on round the corners and no corner is drawn twice.
    DirectSink sink{s, pen, brush};
    const i64 r = b.x2 - 1, bt = b.y2 - 1;
    if (r == b.x1 || bt == b.y1) {
      StrokeSegment(s, st, b.x1, b.y1, r == b.x1 ? b.x1 : b.x2, r == b.x1 ? b.y2 : b.y1, 0, sink);
    } else {
      i64 phase = StrokeSegment(s, st, b.x1, b.y1, r, b.y1, 0, sink);
      phase = StrokeSegment(s, st, r, b.y1, r, bt, phase, sink);
      phase = StrokeSegment(s, st, r, bt, b.x1, bt, phase, sink);
      StrokeSegment(s, st, b.x1, bt, b.x1, b.y1, phase, sink);
    }
    FillBox(s, b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, brush);
    return;
  }
  // A frame band of the pen's width, painted row by row as disjoint spans.
  const Box o = ScaledBox(PenOuterBox(b, FPen), k);
  const i64 w = st.width * k;
  const Box in{o.x1 + w, o.y1 + w, o.x2 - w, o.y2 - w};
  const i64 top = std::max<i64>(o.y1, 0), bottom = std::min<i64>(o.y2, s.h);
  const bool hollow = !in.Empty();
  for (i64 y = top; y < bottom; ++y) {
    if (hollow && y >= in.y1 && y < in.y2) {
      Span(s, y, o.x1, in.x1 - 1, pen);
      Span(s, y, in.x1, in.x2 - 1, brush);
      Span(s, y, in.x2, o.x2 - 1, pen);
    } else {
      Span(s, y, o.x1, o.x2 - 1, pen);
    }
  }
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  const Box b = Normalised(x1, y1, x2, y2);
  Surface s(FTarget);
  if (b.Empty() || s.Empty()) return;
  const Ink brush = MakeInk(FBrush.Color(), FPen.Mode(), FBrush.Style() == bsSolid);
  const Ink pen = MakeInk(FPen.Color(), FPen.Mode(), FPen.Style() != psClear);
  const Stroke st = StrokeOf(FPen);

  const i64 k = FTarget.PixelRatio();
  if (!pen.on || st.width > 1 || k > 1) {
    // Outline band between the outer and the inner ellipse, which share the
    // centre, so that the inner shape lies within the outer one row by row.
    // (At a pixel ratio above 1 a dashed outline is drawn solid.)
    Box o = ScaledBox(b, k), in = o;
    if (pen.on) {
      const i64 w = st.width * k;
      o = ScaledBox(PenOuterBox(b, FPen), k);
      in = {o.x1 + w, o.y1 + w, o.x2 - w, o.y2 - w};
    }
    const i64 top = std::max<i64>(o.y1, 0), bottom = std::min<i64>(o.y2, s.h);
    for (i64 y = top; y < bottom; ++y) {
      const RowSpan outer = EllipseRow(o, y);
      if (!outer.any) continue;
      const RowSpan inner = EllipseRow(in, y);
      if (inner.any) {
        Span(s, y, outer.lo, inner.lo - 1, pen);
        Span(s, y, inner.lo, inner.hi, brush);
        Span(s, y, inner.hi + 1, outer.hi, pen);
      } else {
        Span(s, y, outer.lo, outer.hi, pen);
      }
    }
    return;
  }

  const Ink gap = MakeInk(FBrush.Color(), FPen.Mode(), FBrush.Style() == bsSolid);
  const i64 top = std::max<i64>(b.y1, 0), bottom = std::min<i64>(b.y2, s.h);
  if (top >= bottom) return;
  std::optional<EllipseDashIndex> dashIndex;
  if (st.dashed) dashIndex.emplace(b);
  RowSpan above = EllipseRow(b, top - 1), cur = EllipseRow(b, top);
  for (i64 y = top; y < bottom; ++y) {
    const RowSpan below = EllipseRow(b, y + 1);
    const OutlineRow o = EllipseOutlineRow(above, cur, below);
    std::pair<i64, i64> parts[2];
    const int n = OutlineParts(o, parts);
    for (int k = 0; k < n; ++k) {
      if (!dashIndex) {
        Span(s, y, parts[k].first, parts[k].second, pen);
        continue;
      }
      const i64 x0 = std::max<i64>(parts[k].first, 0), x1 = std::min<i64>(parts[k].second, s.w - 1);
      for (i64 x = x0; x <= x1; ++x) {
        u32& p = s.bits[y * s.stride + x];
        const Ink& ink = PatternOn(st.pattern, (*dashIndex)(x, y)) ? pen : gap;
        if (ink.on) p = ink.xr ? p ^ ink.value : ink.value;
      }
    }
    if (o.inner.any) Span(s, y, o.inner.lo, o.inner.hi, brush);
    above = cur;
    cur = below;
  }
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  Surface s(FTarget);
  if (points.size() < 2 || s.Empty()) return;
  const Ink brush = MakeInk(FBrush.Color(), FPen.Mode(), FBrush.Style() == bsSolid);
  const Ink pen = MakeInk(FPen.Color(), FPen.Mode(), FPen.Style() != psClear);
  Stroke st = StrokeOf(FPen);
  const i64 k = FTarget.PixelRatio();
  std::vector<TPoint> scaled;
  if (k > 1) {
    // The corners at the axes of the pen's capsules, k times as wide (a
    // dashed outline is drawn solid), and the inside filled up to them.
    scaled.reserve(points.size());
    for (const TPoint p : points)
      scaled.push_back({ClampToInt(ScaledAxis(p.X, st.width, k)),
                        ClampToInt(ScaledAxis(p.Y, st.width, k))});
    points = scaled;
    st = {st.width * k, false, {}, 1};
  }
  std::vector<Run> runs;
  if (pen.on) {
    RunSink sink{runs, s.stride, brush.on};
    i64 phase = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPoint a = points[i], b = points[(i + 1) % points.size()];
      phase = StrokeSegment(s, st, a.X, a.Y, b.X, b.Y, phase, sink);
    }
  }
  // Outline first, then the interior around it: in XOR mode no pixel may be
  // touched twice.
  const auto outline = PaintRuns(s, runs, pen, brush);
  if (!brush.on) return;
  std::size_t cursor = 0;
  ScanPolygon(s, points,
              [&](i64 y, i64 a, i64 b) { SpanOutside(s, y, a, b, brush, outline, cursor); });
}

void TCanvas::FillRect(const TRect& r) {
  // Like the classic FillRect, a plain copy of the brush: the pen mode is for
  // shapes drawn with the pen.
  const Box b = ScaledBox(Normalised(r.Left, r.Top, r.Right, r.Bottom), FTarget.PixelRatio());
  Surface s(FTarget);
  if (b.Empty() || s.Empty()) return;
  FillBox(s, b.x1, b.y1, b.x2, b.y2, MakeInk(FBrush.Color(), pmCopy, FBrush.Style() == bsSolid));
}

TColor TCanvas::Pixel(int x, int y) const {
  const i64 k = FTarget.PixelRatio(), px = x * k, py = y * k;
  if (x < 0 || y < 0 || px >= FTarget.Width() || py >= FTarget.Height()) return clBlack;
  return PixelToColor(FTarget.ScanLine(static_cast<int>(py))[px]);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (const i64 k = FTarget.PixelRatio(); k > 1) {
    FillBox(Surface(FTarget), x * k, y * k, (x + i64{1}) * k, (y + i64{1}) * k,
            MakeInk(color, pmCopy, true));
    return;
  }
  if (x < 0 || y < 0 || x >= FTarget.Width() || y >= FTarget.Height()) return;
  FTarget.ScanLine(y)[x] = ColorToPixel(color);
}

void TCanvas::Draw(int x, int y, const TBitmap& picture) {
  const i64 k = FTarget.PixelRatio(), kp = picture.PixelRatio();
  if (k == kp) {
    CopyPicture(x * k, y * k, picture);
  } else {
    // At its logical size, which may be a fraction of a pixel of this surface short.
    const i64 w = picture.Width() * k / kp, h = picture.Height() * k / kp;
    StretchPicture(x * k, y * k, x * k + w, y * k + h, picture);
  }
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& picture) {
  const Box d = ScaledBox(Normalised(rect.Left, rect.Top, rect.Right, rect.Bottom),
                          FTarget.PixelRatio());
  StretchPicture(d.x1, d.y1, d.x2, d.y2, picture);
}

void TCanvas::CopyPicture(i64 x, i64 y, const TBitmap& picture) {
  Surface s(FTarget);
  const i64 pw = picture.Width(), ph = picture.Height();
  if (s.Empty() || pw <= 0 || ph <= 0) return;
  const i64 l = std::max<i64>(x, 0), t = std::max<i64>(y, 0);
  const i64 r = std::min<i64>(x + pw, s.w), b = std::min<i64>(y + ph, s.h);
  if (l >= r || t >= b) return;
  const std::size_t bytes = static_cast<std::size_t>(r - l) * sizeof(u32);
  const auto from = [&](i64 row) { return picture.ScanLine(static_cast<int>(row - y)) + (l - x); };
  const auto to = [&](i64 row) { return s.bits + row * s.stride + l; };
  if (!picture.SharesPixelsWith(FTarget)) {
    for (i64 row = t; row < b; ++row) std::memcpy(to(row), from(row), bytes);
    return;
  }
  // Onto the pixels it shows already: nothing to do; elsewhere in them, rows
  // may overlap, so they go in the order that reads each before it is written.
  if (from(t) == to(t)) return;
  if (to(t) > from(t)) {
    for (i64 row = b - 1; row >= t; --row) std::memmove(to(row), from(row), bytes);
  } else {
    for (i64 row = t; row < b; ++row) std::memmove(to(row), from(row), bytes);
  }
}

void TCanvas::StretchPicture(i64 x1, i64 y1, i64 x2, i64 y2, const TBitmap& picture) {
  const Box d{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  Surface s(FTarget);
  const i64 pw = picture.Width(), ph = picture.Height();
  if (d.Empty() || s.Empty() || pw <= 0 || ph <= 0) return;
  const i64 l = std::max<i64>(d.x1, 0), t = std::max<i64>(d.y1, 0);
  const i64 r = std::min<i64>(d.x2, s.w), b = std::min<i64>(d.y2, s.h);
  if (l >= r || t >= b) return;
  const i64 dw = d.x2 - d.x1, dh = d.y2 - d.y1;

  std::vector<u32> copy;
  const u32* src = picture.Bits();
  i64 srcStride = picture.Stride();
  if (picture.SharesPixelsWith(FTarget)) {
    copy.reserve(static_cast<std::size_t>(pw * ph));
    for (i64 row = 0; row < ph; ++row) copy.insert(copy.end(), src + row * srcStride, src + row * srcStride + pw);
    src = copy.data();
    srcStride = pw;
  }
  // Destination pixel centres mapped into the picture, nearest pixel.
  std::vector<u32> column(static_cast<std::size_t>(r - l));
  for (i64 x = l; x < r; ++x)
    column[static_cast<std::size_t>(x - l)] =
        static_cast<u32>((2 * (x - d.x1) + 1) * pw / (2 * dw));
  const u32* prevSrc = nullptr;
  u32* prevDst = nullptr;
  for (i64 y = t; y < b; ++y) {
    const i64 sy = (2 * (y - d.y1) + 1) * ph / (2 * dh);
    const u32* srow = src + sy * srcStride;
    u32* drow = s.bits + y * s.stride + l;
    if (srow == prevSrc) {
      std::memcpy(drow, prevDst, static_cast<std::size_t>(r - l) * sizeof(u32));
    } else {
      for (std::size_t k = 0; k < column.size(); ++k) drow[k] = srow[column[k]];
      prevSrc = srow;
      prevDst = drow;
    }
  }
}

}  // namespace plotix
