#include "chart/plot/SeriesMark.h"

#include "chart/base/Primitives.h"

namespace plotix {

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
