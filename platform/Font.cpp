#include "platform/Font.h"

#include <cmath>

namespace plotix {

int TFont::Size() const {
  // Points from pixels, rounded like the classic MulDiv.
  return static_cast<int>(std::lround(-static_cast<double>(FHeight) * 72 / PixelsPerInch));
}

void TFont::SetSize(int points) {
  FHeight = -static_cast<int>(std::lround(static_cast<double>(points) * PixelsPerInch / 72));
}

}  // namespace plotix
