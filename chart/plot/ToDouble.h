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

}  // namespace plotix
