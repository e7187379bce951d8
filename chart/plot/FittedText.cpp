#include "chart/plot/FittedText.h"

#include <string>

namespace plotix {

std::size_t FittingStart(TCanvas& canvas, std::string_view text, long long limit) {
  // The start of the code point a byte belongs to.
  const auto start = [&](std::size_t i) {
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
  };
  // A start kept with the ellipsis grows no narrower as it grows longer, so
  // halving finds the longest that fits: `low` fits (or is empty), `high` not.
  std::size_t low = 0;
  std::size_t high = text.size();
  std::string candidate;
  while (high - low > 1) {
    const std::size_t mid = low + (high - low) / 2;
    candidate.assign(text.substr(0, start(mid)));
    candidate += Ellipsis;
    if (canvas.TextWidth(candidate) <= limit)
      low = mid;
    else
      high = mid;
  }
  return start(low);
}

}  // namespace plotix
