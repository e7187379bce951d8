#pragma once
// Colours: 32-bit values 0x00BBGGRR, blue in the high byte, the reverse of
// how colours are usually written; RGBColor and HexColor take them the usual
// way. A top byte of 0xFF names a system colour, which is resolved through one
// fixed table when something is drawn with it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace plotix {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;

// System colours: 0xFF000000 plus an index into the system colour table.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnHighlight = clSystemColor | 20;

// The colour of red, green and blue intensities, each 0..255 (outside values
// are clamped): RGBColor(255, 128, 0) is orange.
constexpr TColor RGBColor(int red, int green, int blue) {
  auto byte = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  return byte(red) | byte(green) << 8 | byte(blue) << 16;
}

// A colour written as 0xRRGGBB, as in web pages and most colour pickers:
// HexColor(0xFF8000) is orange. Bits above the lowest 24 are ignored.
constexpr TColor HexColor(std::uint32_t rrggbb) {
  return RGBColor(static_cast<int>(rrggbb >> 16 & 0xFFu), static_cast<int>(rrggbb >> 8 & 0xFFu),
                  static_cast<int>(rrggbb & 0xFFu));
}

// "#RRGGBB", hex digits in either case, as a colour; anything else answers nothing.
std::optional<TColor> ColorFromHex(std::string_view text);

// The 0x00BBGGRR value a colour draws as; system colours are looked up, an
// unknown system index draws black.
constexpr std::uint32_t ColorToRGB(TColor c) {
  const auto v = static_cast<std::uint32_t>(c);
  if ((v & 0xFF000000u) != 0xFF000000u) return v & 0x00FFFFFFu;
  switch (v & 0xFFu) {
    case 8: return 0x000000;   // window text
    case 15: return 0xF0F0F0;  // button face
    case 16: return 0xA0A0A0;  // button shadow
    case 17: return 0x6D6D6D;  // grey text
    case 20: return 0xFFFFFF;  // button highlight
    default: return 0x000000;
  }
}

// Surface pixels are 0xFFRRGGBB words (what toolkits call RGB32).
constexpr std::uint32_t ColorToPixel(TColor c) {
  const std::uint32_t bgr = ColorToRGB(c);
  return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

constexpr TColor PixelToColor(std::uint32_t pixel) {
  return static_cast<TColor>(((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu));
}

// Colour identifiers as stored settings write them (`clSkyBlue`); unknown
// identifiers answer nothing.
std::optional<TColor> ColorFromIdent(std::string_view ident);
// The identifier of a named colour, or empty when the colour has no name.
std::string_view ColorToIdent(TColor c);

}  // namespace plotix
