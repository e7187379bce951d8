#pragma once
// Texts cut to a width with an ellipsis, for the legend's and the lanes'
// names.

#include <cstddef>
#include <string_view>

#include "platform/Canvas.h"

namespace plotix {

inline constexpr std::string_view Ellipsis = "\u2026";

// How long a start of `text`, ending before a code point, may be to fit
// into `limit` pixels followed by an ellipsis: the longest that does, or 0.
std::size_t FittingStart(TCanvas& canvas, std::string_view text, long long limit);

}  // namespace plotix
