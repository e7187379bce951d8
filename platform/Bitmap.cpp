#include "platform/Bitmap.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/Canvas.h"
#include "platform/PictureDecoder.h"

namespace plotix {
namespace {

// Writes the pixels through libpng. Kept free of C++ objects with destructors,
// since libpng reports errors by longjmp'ing back to the setjmp below.
bool WritePng(std::FILE* file, const TBitmap& picture, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // libpng's default limits are meant for reading untrusted files; ours may be wider.
  png_set_user_limits(png, 0x7FFFFFFFu, 0x7FFFFFFFu);
  const int width = picture.Width();
  const int height = picture.Height();
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = picture.ScanLine(y);
    png_byte* out = row;
    for (int x = 0; x < width; ++x, out += 3) {
      const std::uint32_t p = src[x];
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>(*this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::TBitmap(TBitmap& owner) : TBitmap() { FOwner = &owner.Pixels(); }

void TBitmap::ShowPartOf(TBitmap& owner, const TRect& part) {
  FPixels = {};
  FOwner = &owner.Pixels();
  FPart = true;
  FPartOffset = static_cast<std::size_t>(part.Top) * FOwner->FWidth + part.Left;
  FWidth = part.Right - part.Left;
  FHeight = part.Bottom - part.Top;
  FOwnerWidth = FOwner->FWidth;
  FOwnerHeight = FOwner->FHeight;
}

// Back to pixels of its own, of no size yet.
void TBitmap::LeavePart() {
  FOwner = nullptr;
  FPart = false;
  FPartOffset = 0;
  FWidth = FHeight = 0;
}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  if (FOwner && !FPart) return FOwner->SetSize(width, height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (static_cast<std::int64_t>(width) * height > MaxPixels) {
    // Keep the aspect of the request while staying within the limit.
    if (width >= height)
      width = static_cast<int>(MaxPixels / std::max(height, 1));
    else
      height = static_cast<int>(MaxPixels / std::max(width, 1));
  }
  if (FPart && !PartShown()) LeavePart();
  if (width == FWidth && height == FHeight) return;
  if (FPart) LeavePart();
  // assign() reuses the capacity, so repeated resizing while painting does not
  // allocate. It goes first: should it throw, the picture is still consistent.
  FPixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
  FWidth = width;
  FHeight = height;
}

bool TBitmap::LoadFromFile(const std::string& path) {
  std::error_code error;
  // Refuses missing files, directories and devices before opening anything.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0) return false;
  try {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    // Extends `bytes` to `wanted` bytes of the file, or to its end.
    const auto readTo = [&](std::uintmax_t wanted) {
      const std::size_t had = bytes.size();
      const auto total = static_cast<std::size_t>(std::min(wanted, size));
      if (total <= had) return;
      bytes.resize(total);
      in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(total - had));
      bytes.resize(had + static_cast<std::size_t>(in.gcount()));
    };
    // What is no picture, or one too large, costs no more than its start.
    readTo(PictureSignatureBytes);
    if (!HasPictureSignature(bytes.data(), bytes.size())) return false;
    readTo(PictureHeaderBytes);
    const std::size_t needed = PictureFileBytes(bytes.data(), bytes.size(), MaxPixels);
    if (needed == 0) return false;
    readTo(needed);
    return LoadFromMemory(bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// One stat call: the stamp is taken on every paint that shows a picture.
std::optional<TFileStamp> FileStamp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return TFileStamp{static_cast<std::uintmax_t>(info.st_size),
                    std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

bool TBitmap::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  if (FOwner && !FPart) return FOwner->LoadFromMemory(data, size);
  int width = 0, height = 0;
  const TDecodedPixels rgb = DecodePicture(data, size, MaxPixels, width, height);
  if (!rgb) return false;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Secure the memory first; once it is there nothing can fail, so a refused
  // allocation leaves the picture untouched.
  if (FPixels.capacity() < count) {
    std::vector<std::uint32_t> fresh;
    try {
      fresh.reserve(count);
    } catch (const std::bad_alloc&) {
      return false;
    }
    FPixels.swap(fresh);
  }
  if (FPart) LeavePart();
  FPixels.resize(count);
  const std::uint8_t* src = rgb.get();
  for (std::size_t i = 0; i < count; ++i, src += 3)
    FPixels[i] = 0xFF000000u | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
  FWidth = width;
  FHeight = height;
  return true;
}

bool TBitmap::SaveToPng(const std::string& path) const {
  if (Width() <= 0 || Height() <= 0) return false;
  std::vector<png_byte> row;
  try {
    row.resize(static_cast<std::size_t>(Width()) * 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = WritePng(file, *this, row.data());
  // A full disk may show only when the last buffer is flushed.
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    // Don't leave a broken PNG behind; but never remove anything that is not
    // a plain file (writing to /dev/full must not delete it).
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);
  }
  return written;
}

}  // namespace plotix
