/*
 * Picks a face for a font description, works out whole-pixel metrics for it, and renders glyph
 * masks when first asked for. Find tries the last-used instance, then the instance map, then
 * Create, which has fontconfig name a file and OpenFace open it. Instances share faces but each
 * has its own FreeType size, which must be active before the face is sized or a glyph loaded.
 * Glyphs and masks are addressed by slot and offset because their vectors move as they grow. Where
 * no face is usable, an instance still measures text. Instances must go before faces, and faces
 * before the library.
 */
#include "platform/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace plotix {
namespace {

// FreeType's synthetic oblique shears by this much (x += 0.2 * y).
constexpr double kObliqueShear = 0.2;
// No sane glyph mask is larger; anything beyond is dropped rather than cached.
constexpr std::size_t kMaxGlyphBytes = std::size_t{4} << 20;
// Reaching this count drops all instances at once, which also frees their FreeType sizes; the
// opened faces stay cached.
constexpr std::size_t kMaxInstances = 256;
// Family names are short. A longer name cannot name an installed family, and
// fontconfig takes time growing with the square of a name's length once it
// holds characters beyond ASCII (half a minute for a megabyte), so only its
// first bytes are looked up.
constexpr std::size_t kMaxFamilyName = 255;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

// Ascent and descent in font units as the classic platform measures a cell:
// the OS/2 "Windows" metrics when the font has them, else the face's own.
void DesignCell(FT_Face face, double& ascent, double& descent) {
  // The table belongs to the face and is null for fonts without one. FreeType sets version 0xFFFF
  // when it had to make do without an OS/2 table. Each branch below demands a positive sum, so
  // SetMetrics can divide by ascent + descent.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFFu && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else if (face->ascender - face->descender > 0) {
    ascent = face->ascender;
    // Font units count upwards, so a descender below the baseline is negative; the sign flips to
    // give a depth.
    descent = -face->descender;
  } else if (face->bbox.yMax - face->bbox.yMin > 0) {
    ascent = face->bbox.yMax;
    descent = -face->bbox.yMin;
  } else {
    ascent = face->units_per_EM * 0.8;
    descent = face->units_per_EM * 0.2;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TFontInstance

TFontInstance::TFontInstance(FT_FaceRec_* face, int height, bool embolden, bool oblique)
    : FFace(face), FEmbolden(embolden), FOblique(oblique) {
  // A size of its own lets several instances use one face at different pixel sizes. If it can't be
  // made, the instance carries on without a face.
  if (FFace && FT_New_Size(FFace, &FSize) != 0) {
    FSize = nullptr;
    FFace = nullptr;
  }
  SetMetrics(height);
}

// Tests FSize rather than FFace, because SetMetrics may give up the face while the size still
// exists. Must run before the engine closes the face, which would free the size as well.
TFontInstance::~TFontInstance() {
  if (FSize) FT_Done_Size(FSize);
}

// Settles the em size, then the cell, strokes and ink bounds. Any failure on the way sets FFace to
// null, and the fallback further down replaces the cell, so later steps must keep testing FFace.
void TFontInstance::SetMetrics(int height) {
  const int cellRequest = height > 0 ? height : 0;
  // For a cell height this is a first estimate, 12 giving 10. A scalable face replaces it below
  // with one based on its own proportions.
  FEmPixels = height < 0 ? -height : std::max(1, RoundToInt(height / 1.2));
  if (FFace) FT_Activate_Size(FSize);

  if (FFace && FT_IS_SCALABLE(FFace) && FFace->units_per_EM > 0) {
    double ascent, descent;
    DesignCell(FFace, ascent, descent);
    const double upem = FFace->units_per_EM;
    // Scales the em so that the design cell fills the request: 16 pixels with 2048 units per em
    // and a cell of 2400 units give 13.65, so 14. The clamp is needed again here, as a font with a
    // tiny design cell would otherwise yield a huge em.
    if (cellRequest > 0)
      FEmPixels = std::clamp(RoundToInt(cellRequest * upem / (ascent + descent)), 1,
                             TFontEngine::MaxEmPixels);
    if (FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(FEmPixels)) != 0) FFace = nullptr;
    const double scale = FEmPixels / upem;
    FAscent = RoundToInt(ascent * scale);
    FDescent = RoundToInt(descent * scale);

    FStrokeThickness = std::max(1, RoundToInt(FFace ? FFace->underline_thickness * scale : 0));
    // FreeType gives the centre of the stroke, counted upwards, while the top is kept counted
    // downwards. With position -200, thickness 100 and 14 pixels per 2048 units, the centre is
    // 1.37, the stroke 1 pixel thick and the top row 1.
    const double underlineCentre = FFace ? -FFace->underline_position * scale : 0;
    FUnderlineTop = RoundToInt(underlineCentre - FStrokeThickness / 2.0);
    const auto* os2 =
        FFace ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2)) : nullptr;
    if (os2 && os2->version != 0xFFFFu && os2->yStrikeoutPosition > 0)
      FStrikeOutTop = -RoundToInt(os2->yStrikeoutPosition * scale);
    else
      FStrikeOutTop = -RoundToInt(FEmPixels * 0.25 + FStrokeThickness / 2.0);

    // Bounds round outwards so that no partly covered pixel is lost. Slanting pushes ink below the
    // baseline to the left, by 2 pixels at a depth of 10.
    if (FFace) {
      const FT_BBox& box = FFace->bbox;
      const double below = std::max<double>(0, -box.yMin) * scale;
      FInkLeft = static_cast<int>(std::floor(box.xMin * scale)) -
                 (FOblique ? static_cast<int>(std::ceil(kObliqueShear * below)) : 0);
      FInkTop = static_cast<int>(std::ceil(box.yMax * scale));
      FInkBottom = static_cast<int>(std::ceil(below));
    }
  } else if (FFace && FFace->num_fixed_sizes > 0) {
    // A bitmap-only face: take the strike nearest to the request.
    const int target = cellRequest > 0 ? cellRequest : FEmPixels;
    // Compares like with like: strike heights for a cell request, otherwise em sizes, which come
    // in 64ths of a pixel and are rounded.
    const auto distance = [&](int k) {
      const FT_Bitmap_Size& strike = FFace->available_sizes[k];
      const int have = cellRequest > 0 ? strike.height : static_cast<int>((strike.y_ppem + 32) >> 6);
      return std::abs(have - target);
    };
    int best = 0;
    // The strict comparison keeps the earlier strike on a tie, so a target of 12 between strikes
    // of 10 and 14 takes whichever is listed first.
    for (int i = 1; i < FFace->num_fixed_sizes; ++i)
      if (distance(i) < distance(best)) best = i;
    if (FT_Select_Size(FFace, best) != 0) {
      FFace = nullptr;
    } else {
      const FT_Size_Metrics& m = FFace->size->metrics;
      FEmPixels = std::max(1, static_cast<int>(m.y_ppem));
      // Metrics are in 64ths of a pixel and round up so the cell covers the strike: 650 gives 11.
      FAscent = static_cast<int>((m.ascender + 63) >> 6);
      FDescent = static_cast<int>((-m.descender + 63) >> 6);
      FStrikeOutTop = -std::max(1, FAscent / 3);
    }
  } else {
    FFace = nullptr;
  }

  // Also reached when sizing failed above. An em of 11 pixels gives ascent 10 and descent 3.
  if (!FFace) {
    // No face: keep a plausible cell so layouts stay sane.
    FAscent = RoundToInt(FEmPixels * 0.93);
    FDescent = RoundToInt(FEmPixels * 0.23);
    FStrikeOutTop = -std::max(1, FEmPixels / 4);
  }
  // A positive height promises exactly that cell, so the descent takes up the rounding: 16 with an
  // ascent of 13 leaves 3.
  if (cellRequest > 0) {
    FAscent = std::min(FAscent, cellRequest);
    FDescent = cellRequest - FAscent;
  }
  FAscent = std::max(FAscent, 0);
  FDescent = std::max(FDescent, 0);
  // Callers get a cell of at least one row, even from a face with empty metrics.
  if (FAscent + FDescent == 0) FAscent = 1;
  // The underline stays inside the cell where the cell leaves room for it.
  FUnderlineTop = std::clamp(FUnderlineTop, 0, std::max(0, FDescent - FStrokeThickness));
  // Hinting and synthetic bold may move ink a pixel or two beyond the design box.
  FInkLeft = std::min(FInkLeft, 0) - 2 - (FEmbolden ? 1 : 0);
  FInkTop = std::max(FInkTop, FAscent) + 2;
  FInkBottom = std::max(FInkBottom, FDescent) + 2;
}

// The lookup tables must be emptied along with FGlyphs, or their slots would point past its end.
// Clearing alone keeps the vectors' capacity, hence the requests to shrink. Metrics and ink bounds
// stay.
void TFontInstance::ClearGlyphs() {
  FLatin.fill(0);
  FOther.clear();
  FByGlyphIndex.clear();
  FGlyphs.clear();
  FGlyphs.shrink_to_fit();
  FCoverage.clear();
  FCoverage.shrink_to_fit();
}

const TGlyph& TFontInstance::LoadGlyph(char32_t cp) {
  // Glyph index 0 is the missing-glyph shape. Without a face every code point maps to it, so they
  // all share one entry.
  const std::uint32_t glyphIndex = FFace ? FT_Get_Char_Index(FFace, cp) : 0;
  std::uint32_t slot;
  if (auto it = FByGlyphIndex.find(glyphIndex); it != FByGlyphIndex.end()) {
    slot = it->second;
  } else {
    TGlyph glyph;
    Render(glyphIndex, glyph);
    FGlyphs.push_back(glyph);
    // Taken after the push, so slots start at 1 and 0 in FLatin can mean "not loaded yet".
    slot = static_cast<std::uint32_t>(FGlyphs.size());
    FByGlyphIndex.emplace(glyphIndex, slot);
  }
  if (cp < FLatin.size())
    FLatin[cp] = slot;
  else
    FOther.emplace(cp, slot);
  return FGlyphs[slot - 1];
}

// Leaves the mask empty on every early return, so a glyph that can't be drawn still moves the pen.
// Without a face, or when loading fails, the advance is half the em, at least 1.
void TFontInstance::Render(std::uint32_t glyphIndex, TGlyph& glyph) {
  glyph.Advance = std::max(1, FEmPixels / 2);
  if (!FFace) return;
  // Another instance sharing this face may have activated its own size since the last call.
  FT_Activate_Size(FSize);
  if (FT_Load_Glyph(FFace, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return;
  FT_GlyphSlot slot = FFace->glyph;
  if (FOblique && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
  if (FEmbolden) FT_GlyphSlot_Embolden(slot);
  // Read after emboldening, which can widen the advance. It is in 64ths of a pixel and rounds to
  // the nearest: 360 gives 6.
  glyph.Advance = static_cast<std::int32_t>(std::max<FT_Pos>(0, (slot->advance.x + 32) >> 6));
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0)
    return;

  const FT_Bitmap& bitmap = slot->bitmap;
  const unsigned width = bitmap.width;
  const unsigned rows = bitmap.rows;
  // Blank glyphs such as the space leave here with their advance alone. The 0xFFFF limits match
  // the 16-bit width and height fields.
  if (width == 0 || rows == 0 || width > 0xFFFF || rows > 0xFFFF ||
      std::size_t{width} * rows > kMaxGlyphBytes || !bitmap.buffer)
    return;
  const std::size_t offset = FCoverage.size();
  // TGlyph holds its offset in 32 bits, so the pool may not outgrow them.
  if (offset + std::size_t{width} * rows > std::numeric_limits<std::uint32_t>::max()) return;
  FCoverage.resize(offset + std::size_t{width} * rows);
  std::uint8_t* out = FCoverage.data() + offset;
  for (unsigned y = 0; y < rows; ++y, out += width) {
    // Source rows may be padded, so they are stepped by pitch, while the pool is packed at width
    // bytes a row.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_GRAY:
        if (bitmap.num_grays == 256) {
          std::memcpy(out, row, width);
        } else {
          // Stretches fewer grey levels to 0..255: with 5 levels, top is 4 and a value of 2
          // becomes 127. The cap keeps stray values from wrapping in a byte.
          const unsigned top = std::max<unsigned>(bitmap.num_grays, 2) - 1;
          for (unsigned x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(std::min(row[x], static_cast<unsigned char>(top)) * 255 / top);
        }
        break;
      case FT_PIXEL_MODE_MONO:
        // Eight pixels a byte, leftmost in the highest bit: x = 10 reads bit 0x20 of byte 1.
        for (unsigned x = 0; x < width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        break;
      case FT_PIXEL_MODE_GRAY2:
        for (unsigned x = 0; x < width; ++x)
          out[x] = static_cast<std::uint8_t>(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
        break;
      case FT_PIXEL_MODE_GRAY4:
        for (unsigned x = 0; x < width; ++x)
          out[x] = static_cast<std::uint8_t>(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
        break;
      case FT_PIXEL_MODE_BGRA:
        // Only the alpha byte is kept, so colour glyphs turn into plain coverage.
        for (unsigned x = 0; x < width; ++x) out[x] = row[4 * x + 3];
        break;
      default:
        // Gives back the space reserved above; the glyph keeps its advance and an empty mask.
        FCoverage.resize(offset);
        return;
    }
  }
  glyph.Offset = static_cast<std::uint32_t>(offset);
  glyph.Width = static_cast<std::uint16_t>(width);
  glyph.Height = static_cast<std::uint16_t>(rows);
  glyph.Left = static_cast<std::int16_t>(std::clamp<FT_Int>(slot->bitmap_left, -0x7FFF, 0x7FFF));
  glyph.Top = static_cast<std::int16_t>(std::clamp<FT_Int>(slot->bitmap_top, -0x7FFF, 0x7FFF));
  // Keep the culling bounds true even for fonts whose design box lies.
  FInkLeft = std::min<int>(FInkLeft, glyph.Left);
  FInkTop = std::max<int>(FInkTop, glyph.Top);
  // Rows below the baseline: a mask 10 high with Top 8 reaches 2 rows down.
  FInkBottom = std::max<int>(FInkBottom, glyph.Height - glyph.Top);
}

// Sums in 64 bits, since a long text can exceed int. Only the advance is read from each reference,
// before the next Glyph call can move the vector.
std::int64_t TFontInstance::TextWidth(std::string_view text) {
  std::int64_t width = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) width += Glyph(NextCodePoint(p, end)).Advance;
  return width;
}

// ---------------------------------------------------------------------------
// TFontEngine

TFontEngine& TFontEngine::Instance() {
  // Function-local: made on first use, destroyed at exit, so LeakSanitizer
  // sees every face released.
  static TFontEngine engine;
  return engine;
}

TFontEngine::TFontEngine() {
  // A null library is not fatal: Create then skips the font search and makes an instance without a
  // face.
  if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
  // A configuration of our own rather than fontconfig's process-wide one: we
  // can destroy it at exit (leaving nothing for LeakSanitizer) without pulling
  // it from under a Qt host in the same process, which uses the global one.
  FConfig = FcInitLoadConfigAndFonts();
}

TFontEngine::~TFontEngine() {
  FLast = nullptr;
  FInstances.clear();  // their sizes belong to the faces below
  for (auto& [key, face] : FFaces)
    if (face) FT_Done_Face(face);
  FFaces.clear();
  if (FLibrary) FT_Done_FreeType(FLibrary);
  if (FConfig) FcConfigDestroy(FConfig);
}

std::size_t TFontEngine::TKeyHash::operator()(const TKey& k) const {
  std::size_t h = std::hash<std::string>{}(k.Name);
  h ^= std::hash<int>{}(k.Height) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  // Bold and italic flip different bits, so the four styles of one name and height hash
  // differently.
  return h ^ (static_cast<std::size_t>(k.Bold) << 1) ^ (static_cast<std::size_t>(k.Italic) << 2);
}

// Normalises the font before comparing, so Height 0 and DefaultHeight share an instance, as do
// names alike in their first 255 bytes. A repeat of the last font returns without building a key
// or trimming.
TFontInstance& TFontEngine::Find(const TFont& font) {
  int height = font.Height() == 0 ? DefaultHeight : font.Height();
  height = std::clamp(height, -MaxEmPixels, MaxEmPixels);
  const bool bold = font.Style().Contains(fsBold);
  const bool italic = font.Style().Contains(fsItalic);
  const std::string_view name = Utf8Prefix(font.Name(), kMaxFamilyName);
  if (FLast && FLastKey.Height == height && FLastKey.Bold == bold && FLastKey.Italic == italic &&
      FLastKey.Name == name)
    return *FLast;

  // Must come before the lookup: it may destroy every instance, which would leave the iterator
  // dangling and the returned reference invalid.
  TrimCaches();
  TKey key{std::string(name), height, bold, italic};
  auto it = FInstances.find(key);
  if (it == FInstances.end()) it = FInstances.emplace(key, Create(key)).first;
  FLastKey = std::move(key);
  FLast = it->second.get();
  return *FLast;
}

void TFontEngine::TrimCaches() {
  if (FInstances.size() >= kMaxInstances) {
    // FLast points into the map, so it is reset before the instances go.
    FLast = nullptr;
    FInstances.clear();
    return;
  }
  std::size_t bytes = 0;
  for (const auto& [key, instance] : FInstances) bytes += instance->CacheBytes();
  if (bytes > MaxCacheBytes)
    for (auto& [key, instance] : FInstances) instance->ClearGlyphs();
}

// Tries two families and stops at the first whose file opens. A null face is passed on as it is.
std::unique_ptr<TFontInstance> TFontEngine::Create(const TKey& key) {
  FT_Face face = nullptr;
  bool embolden = false;
  bool oblique = false;
  // The requested family first; should its file be unusable, the generic face.
  for (const char* family : {key.Name.c_str(), "sans-serif"}) {
    if (!FLibrary || !FConfig) break;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) break;
    if (*family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, key.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, key.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, key.Height < 0 ? -key.Height : key.Height / 1.2);
    // Fontconfig needs both substitutions before matching: configured aliases first, then defaults
    // for whatever is unset.
    FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(FConfig, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) continue;
    // The string belongs to match, so the file has to be opened before match is destroyed.
    FcChar8* file = nullptr;
    int index = 0;
    FcBool bold = FcFalse;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      face = OpenFace(reinterpret_cast<const char*>(file), index);
      // Fontconfig asks for synthetic bold or slant when the family lacks the style.
      if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &bold) == FcResultMatch) embolden = bold;
      if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix)
        oblique = matrix->xy != 0;
    }
    FcPatternDestroy(match);
    if (face) break;
  }
  return std::make_unique<TFontInstance>(face, key.Height, embolden, oblique);
}

// Failures are cached as null too, so a bad file is tried only once. The index goes first in the
// key because collections hold several faces in one file.
FT_FaceRec_* TFontEngine::OpenFace(const std::string& file, int index) {
  std::string key = std::to_string(index) + ':' + file;
  auto it = FFaces.find(key);
  if (it != FFaces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(FLibrary, file.c_str(), index, &face) != 0) face = nullptr;
  FFaces.emplace(std::move(key), face);
  return face;
}

}  // namespace plotix
