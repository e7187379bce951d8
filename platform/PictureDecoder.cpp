// stb_image is compiled here, inside the library, so it gets the same warnings
// and sanitizers as our own code; only the formats we accept are built.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_ONLY_PNM
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_NO_THREAD_LOCALS
// stb 2.27 leaves its JPEG decoder state uninitialised: a scan that uses a
// Huffman or quantisation table the file never defined decodes with whatever
// the heap held (wild reads, found by fuzz/load_picture_fuzz, and old heap
// contents in the pixels). Zeroed, such a table decodes every code as 0.
#include <cstdlib>
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/PictureDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

namespace plotix {
namespace {

// The most pixels one byte of a file can describe, from each format's best
// possible compression, with room to spare. A header that claims more is
// lying, and would only make stb allocate and fill a huge picture for a tiny
// file. The magic bytes tell the format as stb's own probes do.
std::int64_t MaxPixelsPerByte(const std::uint8_t* data, std::size_t size) {
  const auto starts = [&](unsigned char a, unsigned char b) {
    return size >= 2 && data[0] == a && data[1] == b;
  };
  if (starts(0x89, 'P')) return 16384;  // PNG: 1-bit pixels, deflate at 1032:1
  if (starts('G', 'I')) return 4096;    // GIF: a 12-bit LZW code for up to 4091 pixels
  if (data[0] == 0xFF) return 1024;     // JPEG: one Huffman bit per 8x8 block
  if (starts('B', 'M')) return 16;      // BMP (stb has no RLE): 1 bit per pixel
  if (data[0] == 'P') return 2;         // PNM, 8-bit: a byte per sample
  return 128;                           // TGA: 128-pixel runs in two bytes
}

// stb 2.27 builds a JPEG Huffman table by writing one entry per code into
// arrays of 256 before it checks anything, so a table that lists more codes
// overruns them inside the decoder object, where AddressSanitizer cannot see
// it; stbi_info does this too. Every place stb could read a DHT segment starts
// with FF C4 (entropy-coded data stuffs every FF), so all of them are walked
// here exactly as stb walks them. Metadata that happens to hold such bytes
// may refuse a good file; nothing bad gets through.
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + 4 <= size; ++at) {
    if (data[at] != 0xFF || data[at + 1] != 0xC4) continue;
    std::int64_t left = ((data[at + 2] << 8) | data[at + 3]) - 2;
    std::size_t p = at + 4;
    while (left > 0 && p < size) {
      const unsigned id = data[p];
      if ((id >> 4) > 1 || (id & 15) > 3) break;  // stb stops at a bad header
      int codes = 0;
      // stb reads zeros past the end of the data.
      for (std::size_t i = p + 1; i < p + 17 && i < size; ++i) codes += data[i];
      if (codes > 256) return false;
      left -= 17 + codes;
      p += 17 + static_cast<std::size_t>(codes);
    }
  }
  return true;
}

// stb 2.27 reads the numbers of a PNM header into an int without a bound,
// which overflows (undefined behaviour) on a long run of digits. The header is
// read here the way stb reads it; a number beyond any picture stb accepts
// (sides up to 2^24, samples up to 65535) refuses the file before stb sees it.
bool PnmHeaderFits(const std::uint8_t* data, std::size_t size) {
  std::size_t next = 2;  // past "P5" or "P6"
  const auto atEnd = [&] { return next >= size; };
  const auto get = [&]() -> unsigned char { return next < size ? data[next++] : 0; };
  const auto isSpace = [](unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  unsigned char c = get();
  const auto skipBlanks = [&] {
    for (;;) {
      while (!atEnd() && isSpace(c)) c = get();
      if (atEnd() || c != '#') break;
      while (!atEnd() && c != '\n' && c != '\r') c = get();
    }
  };
  for (int number = 0; number < 3; ++number) {
    skipBlanks();
    std::int64_t value = 0;
    while (!atEnd() && c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > (std::int64_t{1} << 24)) return false;
      c = get();
    }
  }
  return true;
}

// Walks a PNG's chunks up to IEND as stb does, and answers false for a chunk
// that claims more bytes than the file holds: stb 2.27 allocates an IDAT's
// claimed length (up to 2 GB) before it finds the file short (found by
// fuzz/load_picture_fuzz). It also copies the first IDAT into a buffer it
// allocates only for a non-empty chunk, so an empty one first means memcpy to a
// null pointer, undefined behaviour (found the same way). Empty IDAT chunks
// carry nothing: when there are any, `cleaned` receives the file without them.
bool PngChunksFit(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& cleaned) {
  struct TChunk {
    std::size_t At;
    std::uint32_t Length;
    bool EmptyIdat;
  };
  std::vector<TChunk> chunks;
  bool emptyIdat = false;
  std::size_t at = 8;
  while (at + 12 <= size) {
    const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                                 (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
    if (length > size - at - 12) return false;
    const bool empty = length == 0 && std::memcmp(data + at + 4, "IDAT", 4) == 0;
    emptyIdat |= empty;
    chunks.push_back({at, length, empty});
    at += 12 + std::size_t{length};
    if (std::memcmp(data + at - length - 8, "IEND", 4) == 0) break;
  }
  if (emptyIdat) {
    cleaned.assign(data, data + 8);
    for (const TChunk& c : chunks)
      if (!c.EmptyIdat) cleaned.insert(cleaned.end(), data + c.At, data + c.At + 12 + c.Length);
    cleaned.insert(cleaned.end(), data + at, data + size);
  }
  return true;
}

// Feeds stb from memory through its callback interface, which lets us see
// what memory decoding hides: stb pads a short input with zero bytes and
// reports success, so a truncated BMP or GIF would load as a black-bottomed
// picture. stb reads in two ways: refills of its own 128-byte look-ahead
// buffer, which may come back short at the end of a complete file, and direct
// reads of a known amount into a decoder buffer, which must be served in full.
// A refill that finds nothing left, or a short direct read, means truncation.
struct TReader {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;
  const char* LookAhead = nullptr;  // stb's refill buffer, seen on the first read
  bool Truncated = false;

  static int Read(void* user, char* out, int wanted) {
    auto& r = *static_cast<TReader*>(user);
    if (!r.LookAhead) r.LookAhead = out;
    const std::size_t left = r.Size - r.Pos;
    const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(wanted, 0)));
    if (wanted > 0 && (out == r.LookAhead ? n == 0 : n < static_cast<std::size_t>(wanted)))
      r.Truncated = true;
    std::memcpy(out, r.Data + r.Pos, n);
    r.Pos += n;
    return static_cast<int>(n);
  }
  // Skipping past the end is no truncation by itself (some writers leave out
  // the padding of the last BMP row); reading afterwards would be.
  static void Skip(void* user, int n) {
    auto& r = *static_cast<TReader*>(user);
    if (n < 0)
      r.Pos -= std::min(r.Pos, static_cast<std::size_t>(-static_cast<std::int64_t>(n)));
    else
      r.Pos += std::min(r.Size - r.Pos, static_cast<std::size_t>(n));
  }
  static int Eof(void* user) {
    const auto& r = *static_cast<TReader*>(user);
    return r.Pos >= r.Size;
  }
};

// The header as stb reads it, after the checks that keep stb's header
// parsers from their faults above.
bool PictureInfo(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
  if (data[0] == 0xFF && !JpegHuffmanTablesFit(data, size)) return false;
  const bool pnm = size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
  if (pnm && !PnmHeaderFits(data, size)) return false;
  int channels = 0;
  return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) != 0;
}

// The widest pixel any accepted file stores: 16-bit RGBA in a PNG without
// compression, with its row's filter byte. (BMP, TGA and PNM store at most 5
// bytes a pixel, GIF 2; a JPEG coded that badly is refused as truncated.)
constexpr std::size_t MaxBytesPerPixel = 9;

}  // namespace

bool HasPictureSignature(const std::uint8_t* data, std::size_t size) {
  const auto starts = [&](std::string_view signature) {
    return size >= signature.size() && std::memcmp(data, signature.data(), signature.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1A\n") || starts("GIF87a") || starts("GIF89a") || starts("BM") ||
      starts("\xFF\xD8") || starts("P5") || starts("P6"))
    return true;
  // TGA has no signature; its header is tested as stb tests it.
  if (size < 18) return false;
  const unsigned colorMap = data[1], type = data[2], bits = data[16];
  const bool typeFits = colorMap == 0 ? (type == 2 || type == 3 || type == 10 || type == 11)
                                      : colorMap == 1 && (type == 1 || type == 9);
  const bool sides = (data[12] | data[13]) != 0 && (data[14] | data[15]) != 0;
  return typeFits && sides && (bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32);
}

std::size_t PictureFileBytes(const std::uint8_t* head, std::size_t size, std::int64_t maxPixels) {
  int w = 0, h = 0;
  if (!PictureInfo(head, size, w, h)) return 0;
  const std::int64_t pixels = std::abs(std::int64_t{w} * h);
  if (pixels == 0 || pixels > maxPixels) return 0;
  return static_cast<std::size_t>(pixels) * MaxBytesPerPixel + PictureHeaderBytes;
}

void TDecodedPixelsFree::operator()(std::uint8_t* pixels) const noexcept { stbi_image_free(pixels); }

TDecodedPixels DecodePicture(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels,
                             int& width, int& height) {
  if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return nullptr;
  std::vector<std::uint8_t> cleaned;
  if (size >= 8 && data[0] == 0x89 && data[1] == 'P' && !PngChunksFit(data, size, cleaned))
    return nullptr;
  if (!cleaned.empty()) {
    data = cleaned.data();
    size = cleaned.size();
  }
  int w = 0, h = 0, channels = 0;
  if (!PictureInfo(data, size, w, h)) return nullptr;
  const bool pnm = size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
  // stb reports a top-down BMP with its negative height, as the file stores it.
  const std::int64_t pixels = std::abs(std::int64_t{w} * h);
  if (pixels == 0 || pixels > maxPixels ||
      pixels > static_cast<std::int64_t>(size) * MaxPixelsPerByte(data, size))
    return nullptr;

  // stb 2.27 gets 16-bit PNM wrong twice: it converts the samples as if they
  // were 8-bit and then reads past the end of that buffer (found by
  // fuzz/load_picture_fuzz), and it keeps the low byte of each big-endian
  // sample. Such files are rare; they are refused.
  if (pnm && stbi_is_16_bit_from_memory(data, static_cast<int>(size))) return nullptr;

  TReader reader{data, size};
  const stbi_io_callbacks io{&TReader::Read, &TReader::Skip, &TReader::Eof};
  int dw = 0, dh = 0;
  TDecodedPixels rgb(stbi_load_from_callbacks(&io, &reader, &dw, &dh, &channels, 3));
  // The header stb decodes may differ from the one it peeked at (a GIF's
  // frame, say), so the limits are checked again.
  if (!rgb || reader.Truncated || dw <= 0 || dh <= 0 || std::int64_t{dw} * dh > maxPixels)
    return nullptr;
  width = dw;
  height = dh;
  return rgb;
}

}  // namespace plotix
