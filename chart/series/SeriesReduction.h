#pragma once
// Reducing a series to what the pixel columns of a chart show.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/series/SampleColumns.h"

namespace plotix {

// One axis of a layer's transform as the chart computes it: pixel = K * v + D,
// or K * ln(v) + D on a logarithmic axis, in long double, then narrowed to
// double and rounded to the nearest pixel with halves to even
// (std::nearbyint). On a logarithmic axis values <= 1e-100 cannot be shown and
// count as gaps, like NaN.
struct TAxisTransform {
  long double K = 0;
  long double D = 0;
  bool Logarithmic = false;
};

struct TPixelPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPixelPoint&) const = default;
};

// What a series draws, in control pixels: polylines, each a run of Points
// from RunStarts[i] up to RunStarts[i + 1] (or the end). A run of one point
// draws nothing with a line (the canvas leaves out a polyline's last point),
// but marks it. Dots holds the pixels of the runs whose every point lands on
// one pixel inside the reduced columns: samples without a neighbour on their
// line (between gaps, or alone), which a line would leave invisible and a
// chart draws as a dot of its pen instead.
struct TSeriesPolylines {
  std::vector<TPixelPoint> Points;
  std::vector<std::size_t> RunStarts;
  std::vector<TPixelPoint> Dots;
  void Clear();
};

// The rows a reduction keeps: lines are cut at them, so that nothing is
// drawn above Low or below High. The default keeps every row a chart area
// can have.
struct TRowSpan {
  int Low = -(1 << 24);
  int High = 1 << 24;
};

enum TReduceShape : std::uint8_t { rsLine, rsSteps };

// What one reduction of a series learnt about its pixel columns, for the next
// reduction of the same samples: when the view only moves (a pan), most columns
// hold the same samples as before, and their extremes need not be looked up
// again. A memo serves one series; it forgets what no longer holds by itself.
class TReductionMemo {
 public:
  void Clear();

 private:
  friend class TReducer;
  // The points First..End-1 of a column: the extremes of their samples and
  // whether they hold a gap; when the row of the last point was an extreme,
  // the last sample on another row (Other), the extremes of the samples
  // after it, and of the samples of the points before the trailing run.
  struct TColumn {
    std::size_t First = 0;
    std::size_t End = 0;
    double MinY = 0;
    double MaxY = 0;
    bool Gap = false;
    std::size_t Other = SIZE_MAX;
    double TailMinY = 0, TailMaxY = 0;
    double BeforeMinY = 0, BeforeMaxY = 0;
  };
  std::uint64_t FGeneration = 0;
  TReduceShape FShape = rsLine;
  bool FLogarithmic = false;
  // Ordered by First, as the columns were met.
  std::vector<TColumn> FColumns;
  std::vector<TColumn> FNext;
};

// The pixel a value lands on, rounded as the chart rounds it, as a double so
// that far positions compare (an infinity beyond the double range); NaN for a
// value the axis cannot show.
double MapToPixel(const TAxisTransform& t, double v);

// The polylines that draw the series in the control pixel columns
// columnLow..columnHigh (both included) exactly as drawing every sample
// would: for a solid 1-pixel line the canvas draws the same pixels inside
// those columns. rsSteps draws horizontal-then-vertical steps (the value
// holds until the x of the next sample, where a gap sample breaks the steps;
// a gap's y is never drawn). Sorted x costs O(columns x log n); unsorted x
// one pass over the samples. Points far outside are cut in real arithmetic so
// that every coordinate fits an int and the visible part stays the true line.
// A memo, when given, makes a reduction after a small move of the view cost
// about what the columns cost, whatever the samples; the result is the same.
// Rows narrower than the default cut the line in real arithmetic too; the
// pixels inside them are then those of the cut segments, which may differ by
// a pixel from those of the whole segments where a line crosses their edge.
void ReduceSeries(const TSampleColumns& samples, const TAxisTransform& x, const TAxisTransform& y,
                  TReduceShape shape, int columnLow, int columnHigh, TSeriesPolylines& out,
                  TReductionMemo* memo = nullptr, TRowSpan rows = {});

}  // namespace plotix
