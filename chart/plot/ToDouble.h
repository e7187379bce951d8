#pragma once
// Narrowing the chart's extended-precision results to doubles.

#include <cfloat>
#include <limits>

namespace plotix {

// A long double beyond the double range becomes an infinity instead of an
// undefined conversion.
inline double ToDouble(long double v) {
  if (v > DBL_MAX) return std::numeric_limits<double>::infinity();
  if (v < -DBL_MAX) return -std::numeric_limits<double>::infinity();
  return static_cast<double>(v);
}

// A coordinate the chart keeps: beyond the double range it stops at the
// largest finite value, so that no stored position becomes infinite.
inline double ToFiniteDouble(long double v) {
  if (v > DBL_MAX) return DBL_MAX;
  if (v < -DBL_MAX) return -DBL_MAX;
  return static_cast<double>(v);
}

}  // namespace plotix
