#include "platform/Bitmap.h"

#include <algorithm>

#include "platform/Canvas.h"

namespace plotix {

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>(*this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (static_cast<std::int64_t>(width) * height > MaxPixels) {
    // Keep the aspect of the request while staying within the limit.
    if (width >= height)
      width = static_cast<int>(MaxPixels / std::max(height, 1));
    else
      height = static_cast<int>(MaxPixels / std::max(width, 1));
  }
  if (width == FWidth && height == FHeight) return;
  FWidth = width;
  FHeight = height;
  // assign() reuses the capacity, so repeated resizing while painting does not allocate.
  FPixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
}

}  // namespace plotix
