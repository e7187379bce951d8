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

// A file is read in three steps, so that what is no picture, or one too large,
// costs no more than its first bytes: the signature (PictureSignatureBytes),
// then the header (PictureHeaderBytes, room for a JPEG's metadata before its
// frame header), then no more than the picture that header describes can need.

constexpr std::size_t PictureSignatureBytes = 18;  // a TGA header; the others are shorter
constexpr std::size_t PictureHeaderBytes = std::size_t{1} << 20;

// Whether the first bytes of a file (all of them, or PictureSignatureBytes)
// can start a picture DecodePicture takes.
bool HasPictureSignature(const std::uint8_t* data, std::size_t size);

// The most bytes a picture file can need, judged from its start (the whole
// file, or at least PictureHeaderBytes of it): 0 when its header cannot be
// read there or describes an empty picture or one above maxPixels.
std::size_t PictureFileBytes(const std::uint8_t* head, std::size_t size, std::int64_t maxPixels);

// Decodes a BMP, PNG, JPEG, GIF (first frame), TGA or 8-bit PNM picture;
// alpha is dropped. Answers null for anything else, and for pictures that are empty,
// larger than maxPixels, truncated (the decoder wanted bytes past the end), or
// that claim far more pixels than their bytes could possibly describe.
TDecodedPixels DecodePicture(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels,
                             int& width, int& height);

}  // namespace plotix
