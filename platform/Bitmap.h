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
  // A bitmap that shows the pixels of `owner` through a canvas of its own:
  // what is drawn on either is seen in both. Its size is the owner's, and
  // resizing or loading it resizes or loads the owner, which must outlive it.
  explicit TBitmap(TBitmap& owner);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return Pixels().FWidth; }
  int Height() const { return Pixels().FHeight; }
  void SetWidth(int width) { SetSize(width, FHeight); }
  void SetHeight(int height) { SetSize(FWidth, height); }
  // Negative sizes count as 0. The allocation is kept when it is large enough;
  // the whole picture is white afterwards when the size changed.
  void SetSize(int width, int height);

  TCanvas& Canvas() { return *FCanvas; }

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

  // Row y of the pixels, Width words long; rows follow each other without gaps.
  std::uint32_t* ScanLine(int y) { return Bits() + static_cast<std::size_t>(y) * Width(); }
  const std::uint32_t* ScanLine(int y) const { return Bits() + static_cast<std::size_t>(y) * Width(); }
  std::uint32_t* Bits() { return Pixels().FPixels.data(); }
  const std::uint32_t* Bits() const { return Pixels().FPixels.data(); }

 private:
  TBitmap& Pixels() { return FOwner ? *FOwner : *this; }
  const TBitmap& Pixels() const { return FOwner ? *FOwner : *this; }

  TBitmap* FOwner = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace plotix
