#pragma once
// A software drawing surface over a TBitmap, with the classic rules:
//  - LineTo leaves out its end point and moves the pen position there;
//    Polyline leaves out its last point.
//  - Rectangle and Ellipse cover the box from the first corner up to but
//    excluding the second, outlined with the pen and filled with the brush.
//  - Setting the brush colour turns a clear brush solid.
//  - The gaps of a styled (dashed, dotted) line show the brush colour when the
//    brush is solid and are left alone when it is clear.
//  - Any 32-bit coordinate is accepted; clipping happens once, at the edge of
//    the surface, so the work depends only on the pixels that land on it.
//  - On a surface with a pixel ratio k above 1 (TBitmap::PixelRatio) all
//    coordinates and measures are logical: a pixel is a block of k x k, pens
//    and fonts are k times as wide, dashes k times as long (the outlines of
//    ellipses and polygons are drawn solid there), text measures are logical
//    too. Pictures of another ratio are stretched to their logical size.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/TypeInfo.h"
#include "platform/Types.h"

namespace plotix {

class TBitmap;

PLOTIX_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
PLOTIX_ENUM(TPenMode, pmCopy, pmXor);
PLOTIX_ENUM(TBrushStyle, bsSolid, bsClear);

class TPen {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  // Widths below 1 count as 1. Pens wider than 1 pixel are drawn solid with
  // round ends, whatever their style.
  int Width() const { return FWidth; }
  void SetWidth(int width) { FWidth = width < 1 ? 1 : width; }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle style) { FStyle = style; }
  // pmXor combines the colour with what is there; drawing the same thing twice
  // restores the picture. The mode applies to the brush of filled shapes too.
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode mode) { FMode = mode; }

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor color) {
    FColor = color;
    FStyle = bsSolid;
  }
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style) { FStyle = style; }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Where TextOut places its reference point; combine one horizontal and one
// vertical flag. The default, taLeft | taTop, puts the text cell's top-left
// corner at the point.
enum TTextAlign : unsigned {
  taLeft = 0,
  taRight = 2,
  taCenterText = 6,
  taTop = 0,
  taBottom = 8,
  taBaseline = 24,
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& target) : FTarget(target) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }
  TBitmap& Target() { return FTarget; }

  // Lines and outlines, drawn with the pen.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos() const { return FPenPos; }
  void Polyline(std::span<const TPoint> points);

  // Shapes: outlined with the pen (unless psClear) and filled with the brush
  // (unless bsClear). Polygon fills by the even-odd rule and closes itself.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void Polygon(std::span<const TPoint> points);
  // Fills the box with the brush only, without an outline.
  void FillRect(const TRect& r);

  // Single pixels; reading outside the surface answers clBlack.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // Text in the canvas font, UTF-8 (malformed bytes show as U+FFFD), placed
  // by TextAlign. The text cell (TextWidth x TextHeight) is filled with the
  // brush colour first when the brush is solid; the glyphs are blended in the
  // font colour. The pen position stays where it was.
  void TextOut(int x, int y, std::string_view text);
  // The sum of the glyph advances, in whole pixels.
  int TextWidth(std::string_view text);
  // The font's cell height (ascent + descent), whatever the text, even empty.
  int TextHeight(std::string_view text);
  unsigned TextAlign() const { return FTextAlign; }
  void SetTextAlign(unsigned align) { FTextAlign = align; }
  void ResetTextAlign() { FTextAlign = taLeft | taTop; }

  // Copies a picture with its top-left corner at (x, y), or stretches it
  // (nearest pixel) over the box r.
  void Draw(int x, int y, const TBitmap& picture);
  void StretchDraw(const TRect& r, const TBitmap& picture);

 private:
  // Text and pictures in the surface's own pixels.
  void TextOutAt(std::int64_t x, std::int64_t y, std::string_view text, const TFont& font);
  // The canvas font at the surface's pixel ratio.
  TFont SurfaceFont() const;
  void CopyPicture(std::int64_t x, std::int64_t y, const TBitmap& picture);
  void StretchPicture(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                      const TBitmap& picture);

  TBitmap& FTarget;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
  unsigned FTextAlign = taLeft | taTop;
  // Position in the dash pattern of the pen; a MoveTo starts the pattern anew.
  unsigned FStylePhase = 0;
};

}  // namespace plotix
