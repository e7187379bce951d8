/*
 * Converts colours to and from text. Hex notation goes through HexColor into the 0x00BBGGRR order,
 * while identifiers are matched in both directions against one constant table, so a name given by
 * ColorToIdent reads back as the same value.
 */
#include "platform/Color.h"

#include <array>
#include <utility>

namespace plotix {
namespace {

constexpr std::array<std::pair<std::string_view, TColor>, 23> kColorNames{{
    {"clBlack", clBlack},         {"clMaroon", clMaroon},
    {"clGreen", clGreen},         {"clOlive", clOlive},
    {"clNavy", clNavy},           {"clPurple", clPurple},
    {"clTeal", clTeal},           {"clGray", clGray},
    {"clSilver", clSilver},       {"clRed", clRed},
    {"clLime", clLime},           {"clYellow", clYellow},
    {"clBlue", clBlue},           {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},           {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue},
    {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
    {"clBtnHighlight", clBtnHighlight},
}};

}  // namespace

std::optional<TColor> ColorFromHex(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text.substr(1)) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    // Four bits per digit, the first digit ending up highest: "#FF8000" gives 0xFF8000, which
    // HexColor turns round to 0x0080FF.
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return HexColor(value);
}

std::optional<TColor> ColorFromIdent(std::string_view ident) {
  for (const auto& [name, value] : kColorNames)
    if (name == ident) return value;
  return std::nullopt;
}

std::string_view ColorToIdent(TColor c) {
  // Compares the stored value, not the drawn one, so clWindowText finds its own name although it
  // draws as black like clBlack.
  for (const auto& [name, value] : kColorNames)
    if (value == c) return name;
  return {};
}

}  // namespace plotix
