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
  // A bitmap that shows the pixels of `owner` through a canvas of its own:
  // what is drawn on either is seen in both. Its size is the owner's, and
  // resizing or loading it resizes or loads the owner, which must outlive it.
  explicit TBitmap(TBitmap& owner);
  ~TBitmap() override;

  // Shows the box `part` of owner's pixels (it must lie inside them) through
  // this bitmap's canvas, at this bitmap's (0, 0), until this bitmap is given
  // another size or loaded: then it holds pixels of its own again. Should the
  // owner change its size meanwhile, the part shows nothing (0 x 0) until it
  // is shown anew or this bitmap is given a size.
  void ShowPartOf(TBitmap& owner, const TRect& part);
  bool ShowsPartOf(const TBitmap& owner) const { return FPart && FOwner == &owner.Pixels(); }
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FPart ? (PartShown() ? FWidth : 0) : Pixels().FWidth; }
  int Height() const { return FPart ? (PartShown() ? FHeight : 0) : Pixels().FHeight; }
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

  // Row y of the pixels, Width words long. Rows lie Stride words apart: a
  // bitmap showing part of another has the other's rows.
  std::uint32_t* ScanLine(int y) { return Bits() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint32_t* ScanLine(int y) const { return Bits() + static_cast<std::size_t>(y) * Stride(); }
  std::uint32_t* Bits() { return Pixels().FPixels.data() + FPartOffset; }
  const std::uint32_t* Bits() const { return Pixels().FPixels.data() + FPartOffset; }
  int Stride() const { return Pixels().FWidth; }
  bool SharesPixelsWith(const TBitmap& other) const { return &Pixels() == &other.Pixels(); }

 private:
  int ScaleToRatio(int v) const {
    const std::int64_t scaled = std::int64_t{v} * FPixelRatio;
    return scaled > INT32_MAX ? INT32_MAX : static_cast<int>(scaled);
  }

  void LeavePart();
  bool PartShown() const { return FOwner->FWidth == FOwnerWidth && FOwner->FHeight == FOwnerHeight; }
  TBitmap& Pixels() { return FOwner ? *FOwner : *this; }
  const TBitmap& Pixels() const { return FOwner ? *FOwner : *this; }

  TBitmap* FOwner = nullptr;
  // Showing a part of FOwner, which starts this many pixels into it.
  bool FPart = false;
  std::size_t FPartOffset = 0;
  int FOwnerWidth = 0;
  int FOwnerHeight = 0;
  int FWidth = 0;
  int FHeight = 0;
  int FPixelRatio = 1;
  std::vector<std::uint32_t> FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

// What tells whether a picture read from a file earlier still is what the
// file holds: its size and modification time (in nanoseconds).
struct TFileStamp {
  std::uintmax_t Size = 0;
  std::int64_t Time = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
// The stamp of a regular file; nullopt for anything else, or when the file
// cannot be looked at.
std::optional<TFileStamp> FileStamp(const std::string& path);

}  // namespace plotix
