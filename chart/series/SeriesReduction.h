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
// but marks it.
struct TSeriesPolylines {
  std::vector<TPixelPoint> Points;
  std::vector<std::size_t> RunStarts;
  void Clear();
};

enum TReduceShape : std::uint8_t { rsLine, rsSteps };

// The pixel a value lands on, rounded as the chart rounds it, as a double so
// that far positions compare (an infinity beyond the double range); NaN for a
// value the axis cannot show.
double MapToPixel(const TAxisTransform& t, double v);

// The polylines that draw the series in the control pixel columns
// columnLow..columnHigh (both included) exactly as drawing every sample
// would: for a solid 1-pixel line the canvas draws the same pixels inside
// those columns. rsSteps draws horizontal-then-vertical steps (the value
// holds until the next sample). Sorted x costs O(columns x log n); unsorted x
// one pass over the samples. Points far outside are cut in real arithmetic so
// that every coordinate fits an int and the visible part stays the true line.
void ReduceSeries(const TSampleColumns& samples, const TAxisTransform& x, const TAxisTransform& y,
                  TReduceShape shape, int columnLow, int columnHigh, TSeriesPolylines& out);

}  // namespace plotix
