#pragma once
// Rounding to whole pixels as the hot paths need it.

#include <cmath>
#include <cstdint>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace plotix {

// v rounded to an integer in the current rounding mode, as std::nearbyint
// rounds it, for |v| < 2^62 (a zero may lose its sign). One conversion
// instruction where the processor has it, instead of a library call.
inline std::int64_t RoundToInteger(double v) {
#if defined(__SSE2__) && defined(__x86_64__)
  return _mm_cvtsd_si64(_mm_set_sd(v));
#else
  return static_cast<std::int64_t>(std::nearbyint(v));
#endif
}

}  // namespace plotix
