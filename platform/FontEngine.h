#pragma once
// Internal to the platform layer: turns a TFont into a sized face with cached
// glyphs. Faces are found through fontconfig and rendered by FreeType; nothing
// of either library shows here.
//
// One engine serves the process, made on first use and torn down at exit (so
// no static object may draw text from its destructor). Like the rest of the
// platform it belongs to the UI thread: it takes no locks.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Font.h"

struct FT_FaceRec_;
struct FT_SizeRec_;
struct FT_LibraryRec_;
struct _FcConfig;

namespace plotix {

// One rendered glyph. The coverage mask is Width x Height bytes (0 = empty,
// 255 = fully covered), row after row, without gaps.
struct TGlyph {
  std::int32_t Advance = 0;  // whole pixels to the next pen position
  std::int16_t Left = 0;     // first mask column, relative to the pen position
  std::int16_t Top = 0;      // first mask row, in pixels above the baseline
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
  std::uint32_t Offset = 0;  // where the mask starts in its font's coverage pool
};

// A face at one pixel size with one synthetic style, and its glyphs.
class TFontInstance {
 public:
  // height as TFont::Height (negative: em size, positive: cell height, already
  // clamped and never 0); face may be null, which draws nothing.
  TFontInstance(FT_FaceRec_* face, int height, bool embolden, bool oblique);
  ~TFontInstance();
  TFontInstance(const TFontInstance&) = delete;
  TFontInstance& operator=(const TFontInstance&) = delete;

  // The vertical metrics, in whole pixels; Ascent + Descent == CellHeight.
  int Ascent() const { return FAscent; }
  int Descent() const { return FDescent; }
  int CellHeight() const { return FAscent + FDescent; }
  // Underline and strike-out strokes: first row relative to the baseline
  // (positive = below) and thickness.
  int UnderlineTop() const { return FUnderlineTop; }
  int StrikeOutTop() const { return FStrikeOutTop; }
  int StrokeThickness() const { return FStrokeThickness; }
  // Bounds of every glyph this instance can render, relative to pen position
  // and baseline (above = positive Top), so callers can skip whole texts.
  int InkLeft() const { return FInkLeft; }
  int InkTop() const { return FInkTop; }
  int InkBottom() const { return FInkBottom; }

  // The glyph of a code point; a code point the face lacks shows the face's
  // missing-glyph shape. The reference stays valid until the next Glyph call.
  const TGlyph& Glyph(char32_t cp) {
    if (cp < FLatin.size()) {
      const std::uint32_t i = FLatin[cp];
      if (i != 0) return FGlyphs[i - 1];
    }
    return LoadGlyph(cp);
  }
  const std::uint8_t* Coverage(const TGlyph& glyph) const { return FCoverage.data() + glyph.Offset; }

  // Sum of the advances of a UTF-8 text.
  std::int64_t TextWidth(std::string_view text);

  std::size_t CacheBytes() const { return FCoverage.size() + FGlyphs.size() * sizeof(TGlyph); }
  void ClearGlyphs();

 private:
  const TGlyph& LoadGlyph(char32_t cp);
  void SetMetrics(int height);
  void Render(std::uint32_t glyphIndex, TGlyph& glyph);

  FT_FaceRec_* FFace;  // owned by the engine's face cache
  FT_SizeRec_* FSize = nullptr;
  int FEmPixels = 1;
  bool FEmbolden;
  bool FOblique;
  int FAscent = 0;
  int FDescent = 0;
  int FUnderlineTop = 1;
  int FStrikeOutTop = 0;
  int FStrokeThickness = 1;
  int FInkLeft = 0;
  int FInkTop = 0;
  int FInkBottom = 0;
  // Glyphs by index + 1 for the first 256 code points, so Latin text never
  // hashes; the rest through the map.
  std::array<std::uint32_t, 256> FLatin{};
  std::unordered_map<char32_t, std::uint32_t> FOther;
  // Code points the face maps to the same glyph (all the missing ones) share it.
  std::unordered_map<std::uint32_t, std::uint32_t> FByGlyphIndex;
  std::vector<TGlyph> FGlyphs;
  std::vector<std::uint8_t> FCoverage;
};

class TFontEngine {
 public:
  static TFontEngine& Instance();

  // The instance that draws `font`. Never fails: without any usable face the
  // instance still has metrics and draws nothing. The reference stays valid
  // until the next Find call.
  TFontInstance& Find(const TFont& font);

  // The Height a font of Height 0 (the default size) has.
  static constexpr int DefaultHeight = -11;
  // Pixel sizes outside 1..MaxEmPixels are clamped, so no setting can ask for
  // glyph masks of gigabytes.
  static constexpr int MaxEmPixels = 1024;
  // When all glyph caches together grow beyond this, they start over.
  static constexpr std::size_t MaxCacheBytes = std::size_t{64} << 20;

  TFontEngine(const TFontEngine&) = delete;
  TFontEngine& operator=(const TFontEngine&) = delete;
  ~TFontEngine();

 private:
  TFontEngine();

  struct TKey {
    std::string Name;
    int Height = 0;
    bool Bold = false;
    bool Italic = false;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  struct TKeyHash {
    std::size_t operator()(const TKey& k) const;
  };

  std::unique_ptr<TFontInstance> Create(const TKey& key);
  FT_FaceRec_* OpenFace(const std::string& file, int index);
  void TrimCaches();

  FT_LibraryRec_* FLibrary = nullptr;
  _FcConfig* FConfig = nullptr;
  std::unordered_map<std::string, FT_FaceRec_*> FFaces;  // by "index:file"; null = unusable file
  std::unordered_map<TKey, std::unique_ptr<TFontInstance>, TKeyHash> FInstances;
  TKey FLastKey;
  TFontInstance* FLast = nullptr;
};

// Decodes the UTF-8 code point at p and moves p past it. A malformed sequence
// gives U+FFFD and consumes its longest valid-looking prefix (at least a byte),
// as Unicode recommends, so a text never stalls and never reads past `end`.
inline char32_t NextCodePoint(const char*& p, const char* end) {
  const auto b0 = static_cast<unsigned char>(*p++);
  if (b0 < 0x80) return b0;
  int more;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    more = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    more = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    more = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < more; ++i) {
    if (p == end) return 0xFFFD;
    const auto b = static_cast<unsigned char>(*p);
    if (b < lo || b > hi) return 0xFFFD;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++p;
  }
  return cp;
}

}  // namespace plotix
