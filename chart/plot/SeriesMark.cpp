#include "chart/plot/SeriesMark.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "chart/base/Primitives.h"
#include "platform/Bitmap.h"

namespace plotix {

int SymbolReach(std::uint8_t style) {
  // Measured from the symbols as drawn, so that no table can fall behind them.
  static const std::array<int, FirstCharacterMark> reaches = [] {
    constexpr int centre = 16;
    std::array<int, FirstCharacterMark> r{};
    TBitmap bitmap(2 * centre + 1, 2 * centre + 1);
    TCanvas& canvas = bitmap.Canvas();
    for (int s = 0; s < FirstCharacterMark; ++s) {
      canvas.Brush().SetColor(clWhite);
      canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
      canvas.Pen().SetColor(clBlack);
      canvas.Pen().SetWidth(1);
      canvas.Pen().SetStyle(psSolid);
      DrawMark(canvas, static_cast<std::uint8_t>(s), centre, centre);
      for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
          if (canvas.Pixel(x, y) != clWhite)
            r[s] = std::max({r[s], std::abs(x - centre), std::abs(y - centre)});
    }
    return r;
  }();
  return style < FirstCharacterMark ? reaches[style] : 0;
}

void DrawSeriesMark(TCanvas& canvas, std::uint8_t style, int x, int y) {
  if (style < FirstCharacterMark) {
    DrawMark(canvas, style, x, y);
    return;
  }
  TFont& font = canvas.Font();
  const TColor color = font.Color();
  const TBrushStyle brush = canvas.Brush().Style();
  font.SetColor(canvas.Pen().Color());
  canvas.Brush().SetStyle(bsClear);
  DrawMark(canvas, style, x, y);
  canvas.Brush().SetStyle(brush);
  font.SetColor(color);
}

}  // namespace plotix
