/*
 * Runs tables of inputs through the colour functions and compares the results as TColor values or
 * as the pixel ColorToPixel gives. Comparing pixels pins down the byte order without relying on
 * how a TColor stores its parts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/Color.h"

using namespace plotix;

namespace {

TEST(Color, IsMadeFromRedGreenAndBlueInTheOrderPeopleWriteThem) {
  struct Case {
    TColor made;
    std::uint32_t pixel;  // 0xFFRRGGBB, as the surface stores it
  };
  const Case cases[] = {
      {RGBColor(255, 128, 0), 0xFFFF8000},
      {HexColor(0xFF8000), 0xFFFF8000},
      {RGBColor(0x12, 0x34, 0x56), 0xFF123456},
      {HexColor(0xAB123456), 0xFF123456},  // no alpha: the top byte is ignored
      {RGBColor(-5, 300, 0), 0xFF00FF00},  // clamped to 0..255
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToPixel(c.made), c.pixel) << std::hex << c.pixel;
  EXPECT_EQ(RGBColor(255, 0, 0), clRed);
  EXPECT_EQ(HexColor(0x000080), clNavy);
  // Fails at compile time, not when the test runs, if RGBColor stops being constexpr.
  static_assert(RGBColor(0, 0, 255) == clBlue, "usable in constant expressions");
}

TEST(Color, ReadsHashRRGGBB) {
  struct Case {
    std::string_view text;
    std::optional<TColor> color;
  };
  const Case cases[] = {
      {"#FF8000", RGBColor(255, 128, 0)},
      {"#ff8000", RGBColor(255, 128, 0)},
      {"#000000", clBlack},
      {"#A6CAF0", clSkyBlue},
      {"FF8000", std::nullopt},
      {"#FF800", std::nullopt},
      {"#FF80000", std::nullopt},
      {"#F80", std::nullopt},
      {"#GG0000", std::nullopt},
      {"# F8000", std::nullopt},
      {"", std::nullopt},
  };
  // Exactly a hash and six hex digits are taken: "# F8000" has the right length, but its blank is
  // no digit, so the result is empty.
  for (const Case& c : cases) EXPECT_EQ(ColorFromHex(c.text), c.color) << c.text;
}

}  // namespace
