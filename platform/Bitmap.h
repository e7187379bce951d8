#pragma once
// An off-screen picture of 0xFFRRGGBB pixels with its drawing surface.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace plotix {

class TCanvas;

class TBitmap : public TObject {
 public:
  // Pictures larger than this many pixels (32 Mi, 128 MiB) are refused by
  // LoadFromFile and SetSize clamps to it, so no setting can ask for
  // gigabytes. It is also the area of the largest control (TCustomControl::
  // MaxSide), so a larger picture could never be shown whole.
  static constexpr std::int64_t MaxPixels = std::int64_t{1} << 25;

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

  // Reads BMP, PNG, JPEG, GIF (its first frame), TGA and PNM files (8-bit
  // samples only); alpha is ignored. Answers false, and leaves the picture exactly as it was, for a
  // missing, empty, truncated or unreadable file, a directory, and a picture
  // above MaxPixels or one whose header claims far more pixels than its bytes
  // could hold. A file is read only as far as needed: a start that is no
  // picture, or a header above MaxPixels, is refused after its first bytes,
  // and bytes beyond what its picture can need (9 bytes a pixel and 1 MiB)
  // are left unread. A JPEG whose frame header lies more than 1 MiB into the
  // file is refused.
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
  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

// What tells whether a picture read from a file earlier still is what the
// file holds: its size and modification time (in the file clock's ticks).
struct TFileStamp {
  std::uintmax_t Size = 0;
  std::int64_t Time = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
// The stamp of a regular file; nullopt for anything else, or when the file
// cannot be looked at.
std::optional<TFileStamp> FileStamp(const std::string& path);

}  // namespace plotix
