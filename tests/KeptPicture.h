#pragma once
// Pictures compared pixel by pixel with those kept in tests/data/pictures. A
// picture that differs is written to the test output directory under the
// kept one's name; PLOTIX_KEEP_PICTURES=1 in the environment keeps the
// pictures painted now instead, after a change meant to alter them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Bitmap.h"
#include "tests/TestOutput.h"

namespace plotix {

inline void ExpectKeptPicture(TBitmap& actual, const std::string& name) {
  const std::string path = std::string(PLOTIX_TEST_DATA) + "/pictures/" + name;
  if (std::getenv("PLOTIX_KEEP_PICTURES") != nullptr) {
    EXPECT_TRUE(actual.SaveToPng(path));
    return;
  }
  TBitmap kept;
  ASSERT_TRUE(kept.LoadFromFile(path)) << "no kept picture; PLOTIX_KEEP_PICTURES=1 keeps one";
  ASSERT_EQ(actual.Width(), kept.Width());
  ASSERT_EQ(actual.Height(), kept.Height());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kept.Height(); ++y)
    for (int x = 0; x < kept.Width(); ++x)
      if (actual.Canvas().Pixel(x, y) != kept.Canvas().Pixel(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  if (differing > 0) {
    EXPECT_TRUE(actual.SaveToPng(TestOutputPath(name)));
    ADD_FAILURE() << differing << " pixels differ, the first at " << firstX << "," << firstY
                  << "; painted now: " << TestOutputPath(name);
  }
}

}  // namespace plotix
