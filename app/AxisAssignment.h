#pragma once
// Which value axis each series of a recording goes on, so that none is drawn
// flat beside series of a much larger magnitude.

#include <span>
#include <vector>

namespace plotix {

// The finite extent of a series' values; a series without one is not Valid.
struct TValueExtent {
  double Low = 0;
  double High = 0;
  bool Valid = false;
};

// A series is readable on an axis when its values span at least this part of
// the axis's range.
inline constexpr double ReadableShare = 0.1;

// For each series, whether it goes on the right axis. All stay on the left
// unless splitting them helps: the series are ordered by magnitude (the
// larger absolute value of their extent), and of the cuts of that order into
// smaller and larger ones the window takes the one that leaves the most
// series readable (ties: the one whose least readable series fills most of
// its axis), provided it leaves more series readable than one axis does. The
// part that holds the first series stays on the left. Series without an
// extent, and series of one value, count as readable anywhere.
std::vector<bool> SplitOverTwoAxes(std::span<const TValueExtent> extents);

}  // namespace plotix
