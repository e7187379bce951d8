#pragma once
// The statistics of a stretch of samples, and the moments the index keeps per
// block so that a stretch of any length is answered from a few blocks.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace plotix {

// What the samples of a range of x hold. Count is the samples with finite x
// and y, which all the values describe; Gaps the samples whose x lies in the
// range but whose x or y is not finite (a sample with a NaN x lies in no
// range). With Count 0 every value is NaN.
struct TRangeStats {
  std::size_t Count = 0;
  std::size_t Gaps = 0;
  double Min = std::numeric_limits<double>::quiet_NaN();
  double Max = std::numeric_limits<double>::quiet_NaN();
  // The x of the first sample (in the order held) of the smallest and the
  // largest y.
  double XOfMin = std::numeric_limits<double>::quiet_NaN();
  double XOfMax = std::numeric_limits<double>::quiet_NaN();
  double Mean = std::numeric_limits<double>::quiet_NaN();
  // The root of the mean square of y.
  double Rms = std::numeric_limits<double>::quiet_NaN();
  // The population's: the root of the mean squared deviation from Mean, 0
  // for a single sample.
  double StdDev = std::numeric_limits<double>::quiet_NaN();
};

// The count, mean and sum of squared deviations from the mean of the finite
// samples of a stretch, and the count of its gaps. Kept as a mean and squared
// deviations rather than as sums, so that values far from 0 (an offset of
// 1e9 with steps of 1) lose no digits, and merged pairwise (Chan, Golub and
// LeVeque), which keeps the error of a merge of any number of stretches near
// that of one addition per level.
struct TMoments {
  std::uint64_t Count = 0;
  std::uint64_t Gaps = 0;
  double Mean = 0;
  double M2 = 0;

  // Takes in the stretch that follows (or precedes: the order does not matter).
  void Merge(const TMoments& other) {
    Gaps += other.Gaps;
    if (other.Count == 0) return;
    if (Count == 0) {
      Count = other.Count;
      Mean = other.Mean;
      M2 = other.M2;
      return;
    }
    const double n = static_cast<double>(Count + other.Count);
    const double delta = other.Mean - Mean;
    const double share = static_cast<double>(other.Count) / n;
    Mean += delta * share;
    M2 += other.M2 + delta * delta * static_cast<double>(Count) * share;
    Count += other.Count;
  }
};

// Gathers samples one at a time into moments: sums of the differences from
// the first finite value, which stay exact enough over a short run, are
// merged into the moments every RunLength samples.
class TMomentsBuilder {
 public:
  static constexpr std::size_t RunLength = 128;

  // A sample whose x lies in the stretch; false x or y not finite make it a gap.
  void Add(bool finite, double y) {
    if (!finite) {
      ++FMoments.Gaps;
      return;
    }
    if (FRun == 0) FReference = y;
    const double d = y - FReference;
    FSum += d;
    FSquares += d * d;
    if (++FRun == RunLength) Flush();
  }
  TMoments Done() {
    Flush();
    return FMoments;
  }

 private:
  void Flush();

  TMoments FMoments;
  std::size_t FRun = 0;
  double FReference = 0, FSum = 0, FSquares = 0;
};

// The moments of a run of values that are all finite, its sums taken from its
// first value in four independent lanes.
TMoments FiniteMoments(const double* y, std::size_t count);

}  // namespace plotix
