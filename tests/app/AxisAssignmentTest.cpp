// Which value axis the series of a recording go on.

#include <gtest/gtest.h>

#include <vector>

#include "app/AxisAssignment.h"

using namespace plotix;

namespace {

// Runs SplitOverTwoAxes over a table of extents and compares the flags it returns, one for each
// series, with the expected ones. In each row the first series expects false, whatever its
// magnitude, and true marks a series moved to the other axis.
struct TCase {
  const char* Name;
  std::vector<TValueExtent> Extents;
  // In the order of Extents; comparing vectors also compares their lengths, so a missing flag
  // fails the row.
  std::vector<bool> Right;
};

TEST(AxisAssignment, SplitsOnlyWhatWouldBeDrawnFlat) {
  const TValueExtent none{};
  const std::vector<TCase> cases = {
      {"one series", {{0, 1, true}}, {false}},
      {"alike", {{10, 20, true}, {12, 30, true}, {5, 15, true}}, {false, false, false}},
      {"temperature beside a load", {{5, 20, true}, {1500, 2500, true}}, {false, true}},
      {"the first stays left", {{1500, 2500, true}, {5, 20, true}}, {false, true}},
      {"groups by magnitude",
       {{1, 9, true}, {1000, 3000, true}, {2, 7, true}, {900, 2500, true}},
       {false, true, false, true}},
      {"a small offset range beside a wide one", {{1000, 1010, true}, {0, 2000, true}},
       {false, true}},
      {"series without values or of one value stay", {none, {3, 3, true}, {0, 1, true}},
       {false, false, false}},
      {"nothing helps three magnitudes at once better than one cut",
       {{0, 1, true}, {0, 1000, true}, {0, 1e6, true}},
       {false, false, true}},
  };
  // EXPECT lets the remaining rows run after a failure.
  for (const TCase& c : cases) EXPECT_EQ(SplitOverTwoAxes(c.Extents), c.Right) << c.Name;
}

}  // namespace
