#pragma once
// What the chart fuzzers share: reading the input as a stream of small
// numbers, and the check that no layer ever stores a range end that is not a
// finite number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chart/plot/Plotix.h"

namespace plotix {

// Reads past the end as zeros, so that every input is a whole program.
class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  bool Empty() const { return FPos >= FSize; }
  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  int Short() { return static_cast<std::int16_t>(Byte() | Byte() << 8); }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

inline void CheckRanges(const TCustomPlotix& chart) {
  for (int n = 1; n <= TCustomPlotix::LayerCount; ++n) {
    const TScaleProps* axes[] = {chart.XScaleProps(n), chart.YScaleProps(n)};
    for (const TScaleProps* p : axes)
      if (!std::isfinite(p->RangeLow()) || !std::isfinite(p->RangeHigh())) std::abort();
  }
}

}  // namespace plotix
