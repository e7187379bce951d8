#pragma once
// An off-screen picture of 0xFFRRGGBB pixels with its drawing surface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace plotix {

class TCanvas;

class TBitmap : public TObject {
 public:
  // Pictures larger than this many pixels are refused by LoadFromFile and
  // SetSize clamps to it, so no setting can ask for gigabytes.
  static constexpr std::int64_t MaxPixels = std::int64_t{1} << 28;

  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int width) { SetSize(width, FHeight); }
  void SetHeight(int height) { SetSize(FWidth, height); }
  // Negative sizes count as 0. The allocation is kept when it is large enough;
  // the whole picture is white afterwards when the size changed.
  void SetSize(int width, int height);

  TCanvas& Canvas() { return *FCanvas; }

  // Pixels of the picture per logical pixel, 1..MaxPixelRatio: a picture for a
  // screen the desktop scales 2x has ratio 2. Its canvas takes logical
  // coordinates and measures and covers each logical pixel with ratio x ratio
  // pixels; Width, Height, ScanLine and Bits stay in the picture's own pixels.
  // Setting the ratio keeps the pixels as they are.
  static constexpr int MaxPixelRatio = 4;
  int PixelRatio() const { return FPixelRatio; }
  void SetPixelRatio(int ratio) {
    FPixelRatio = ratio < 1 ? 1 : ratio > MaxPixelRatio ? MaxPixelRatio : ratio;
  }
  // SetSize for width x height logical pixels at the picture's pixel ratio.
  void SetLogicalSize(int width, int height) {
    SetSize(ScaleToRatio(width), ScaleToRatio(height));
  }

  // Reads BMP, PNG, JPEG, GIF (its first frame), TGA and PNM files (8-bit
  // samples only); alpha is ignored. Answers false, and leaves the picture exactly as it was, for a
  // missing, empty, truncated or unreadable file, a directory, and a picture
  // above MaxPixels or one whose header claims far more pixels than its bytes
  // could hold.
  bool LoadFromFile(const std::string& path);
  // Decodes a picture held in memory; same rules as LoadFromFile.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size);
  // Writes the picture as an 8-bit RGB PNG; answers whether it was written.
  // An empty picture (a side of 0) answers false: PNG cannot store it. A file
  // that could not be written completely is removed again.
  bool SaveToPng(const std::string& path) const;

  // Row y of the pixels, FWidth words long; rows follow each other without gaps.
  std::uint32_t* ScanLine(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
  const std::uint32_t* ScanLine(int y) const {
    return FPixels.data() + static_cast<std::size_t>(y) * FWidth;
  }
  std::uint32_t* Bits() { return FPixels.data(); }
  const std::uint32_t* Bits() const { return FPixels.data(); }

 private:
  int ScaleToRatio(int v) const {
    const std::int64_t scaled = std::int64_t{v} * FPixelRatio;
    return scaled > INT32_MAX ? INT32_MAX : static_cast<int>(scaled);
  }

  int FWidth = 0;
  int FHeight = 0;
  int FPixelRatio = 1;
  std::vector<std::uint32_t> FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace plotix
