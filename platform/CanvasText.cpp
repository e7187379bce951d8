// Text output of TCanvas: layout in whole pixels from the font engine's cached
// glyphs, clipped once per glyph to the surface, then a tight blend over the
// coverage mask.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/FontEngine.h"

namespace plotix {
namespace {

// Fills the rows [top, bottom) x columns [left, right), clipped to the surface.
void FillBox(TBitmap& target, std::int64_t left, std::int64_t top, std::int64_t right,
             std::int64_t bottom, std::uint32_t pixel) {
  const auto x0 = static_cast<int>(std::max<std::int64_t>(left, 0));
  const auto x1 = static_cast<int>(std::min<std::int64_t>(right, target.Width()));
  const auto y0 = static_cast<int>(std::max<std::int64_t>(top, 0));
  const auto y1 = static_cast<int>(std::min<std::int64_t>(bottom, target.Height()));
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y) std::fill(target.ScanLine(y) + x0, target.ScanLine(y) + x1, pixel);
}

// dst = colour * a + dst * (1 - a), per channel, rounded; red and blue share
// one multiply.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t colour, std::uint32_t a) {
  const std::uint32_t na = 255 - a;
  std::uint32_t rb = (colour & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * na + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t g = (colour & 0x0000FF00u) * a + (dst & 0x0000FF00u) * na + 0x00008000u;
  g = ((g + (g >> 8)) >> 8) & 0x0000FF00u;
  return 0xFF000000u | rb | g;
}

// Blends one glyph mask whose top-left lands at (gx, gy).
void BlendGlyph(TBitmap& target, const std::uint8_t* mask, int width, int height, std::int64_t gx,
                std::int64_t gy, std::uint32_t colour) {
  const auto x0 = static_cast<int>(std::max<std::int64_t>(gx, 0));
  const auto x1 = static_cast<int>(std::min<std::int64_t>(gx + width, target.Width()));
  const auto y0 = static_cast<int>(std::max<std::int64_t>(gy, 0));
  const auto y1 = static_cast<int>(std::min<std::int64_t>(gy + height, target.Height()));
  if (x0 >= x1 || y0 >= y1) return;
  const int span = x1 - x0;
  const std::uint8_t* row = mask + (y0 - gy) * width + (x0 - gx);
  for (int y = y0; y < y1; ++y, row += width) {
    std::uint32_t* dst = target.ScanLine(y) + x0;
    for (int i = 0; i < span; ++i) {
      const std::uint32_t a = row[i];
      if (a == 0) continue;
      dst[i] = a == 255 ? colour : Blend(dst[i], colour, a);
    }
  }
}

}  // namespace

TFont TCanvas::SurfaceFont() const {
  TFont font = FFont;
  const int k = FTarget.PixelRatio();
  if (k > 1)
    font.SetHeight(ClampToInt(
        std::int64_t{FFont.Height() == 0 ? TFontEngine::DefaultHeight : FFont.Height()} * k));
  return font;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  const int k = FTarget.PixelRatio();
  if (k > 1)
    TextOutAt(std::int64_t{x} * k, std::int64_t{y} * k, text, SurfaceFont());
  else
    TextOutAt(x, y, text, FFont);
}

void TCanvas::TextOutAt(std::int64_t x, std::int64_t y, std::string_view text, const TFont& face) {
  TFontInstance& font = TFontEngine::Instance().Find(face);
  const unsigned horizontal = FTextAlign & taCenterText;
  const unsigned vertical = FTextAlign & taBaseline;
  const bool solid = FBrush.Style() == bsSolid;
  const bool strokes = face.Style().Contains(fsUnderline) || face.Style().Contains(fsStrikeOut);
  const std::int64_t width =
      (horizontal != taLeft || solid || strokes) ? font.TextWidth(text) : 0;

  // 64 bits: a text at the edge of the int range may reach beyond it.
  std::int64_t left = x;
  if (horizontal == taCenterText)
    left -= width / 2;
  else if (horizontal == taRight)
    left -= width;
  std::int64_t top = y;
  if (vertical == taBaseline)
    top -= font.Ascent();
  else if (vertical == taBottom)
    top -= font.CellHeight();
  const std::int64_t baseline = top + font.Ascent();

  TBitmap& target = FTarget;
  if (solid) FillBox(target, left, top, left + width, top + font.CellHeight(), ColorToPixel(FBrush.Color()));

  const std::uint32_t colour = ColorToPixel(face.Color());
  const int surfaceWidth = target.Width();
  if (baseline - font.InkTop() < target.Height() && baseline + font.InkBottom() > 0 &&
      left < surfaceWidth - font.InkLeft()) {
    std::int64_t pen = left;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
      const TGlyph& glyph = font.Glyph(NextCodePoint(p, end));
      const std::int64_t gx = pen + glyph.Left;
      if (glyph.Height != 0 && gx < surfaceWidth && gx + glyph.Width > 0)
        BlendGlyph(target, font.Coverage(glyph), glyph.Width, glyph.Height, gx, baseline - glyph.Top,
                   colour);
      pen += glyph.Advance;
      // Nothing further right can land on the surface.
      if (pen + font.InkLeft() >= surfaceWidth) break;
    }
  }

  const int thickness = font.StrokeThickness();
  if (face.Style().Contains(fsUnderline))
    FillBox(target, left, baseline + font.UnderlineTop(), left + width,
            baseline + font.UnderlineTop() + thickness, colour);
  if (face.Style().Contains(fsStrikeOut))
    FillBox(target, left, baseline + font.StrikeOutTop(), left + width,
            baseline + font.StrikeOutTop() + thickness, colour);
}

// At a pixel ratio above 1 the measures of the text as drawn, in logical
// pixels, rounded.
int TCanvas::TextWidth(std::string_view text) {
  const int k = FTarget.PixelRatio();
  std::int64_t width;
  if (k > 1)
    width = (TFontEngine::Instance().Find(SurfaceFont()).TextWidth(text) + k / 2) / k;
  else
    width = TFontEngine::Instance().Find(FFont).TextWidth(text);
  return static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max()));
}

int TCanvas::TextHeight(std::string_view) {
  const int k = FTarget.PixelRatio();
  if (k > 1) return (TFontEngine::Instance().Find(SurfaceFont()).CellHeight() + k / 2) / k;
  return TFontEngine::Instance().Find(FFont).CellHeight();
}

}  // namespace plotix
