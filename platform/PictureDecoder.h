#pragma once
// Internal to the platform layer: decodes picture files held in memory through
// stb_image, for TBitmap.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plotix {

struct TDecodedPixelsFree {
  void operator()(std::uint8_t* pixels) const noexcept;
};
// Three bytes per pixel (red, green, blue), row after row, without gaps.
using TDecodedPixels = std::unique_ptr<std::uint8_t[], TDecodedPixelsFree>;

// Decodes a BMP, PNG, JPEG, GIF (first frame), TGA or 8-bit PNM picture;
// alpha is dropped. Answers null for anything else, and for pictures that are empty,
// larger than maxPixels, truncated (the decoder wanted bytes past the end), or
// that claim far more pixels than their bytes could possibly describe.
TDecodedPixels DecodePicture(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels,
                             int& width, int& height);

}  // namespace plotix
