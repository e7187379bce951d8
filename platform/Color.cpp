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

std::optional<TColor> ColorFromIdent(std::string_view ident) {
  for (const auto& [name, value] : kColorNames)
    if (name == ident) return value;
  return std::nullopt;
}

std::string_view ColorToIdent(TColor c) {
  for (const auto& [name, value] : kColorNames)
    if (value == c) return name;
  return {};
}

}  // namespace plotix
