#include "platform/Canvas.h"

#include "platform/Bitmap.h"

namespace plotix {

void TCanvas::MoveTo(int x, int y) { FPenPos = {x, y}; FStylePhase = 0; }
void TCanvas::LineTo(int x, int y) { FPenPos = {x, y}; }
void TCanvas::Polyline(std::span<const TPoint>) {}
void TCanvas::Rectangle(int, int, int, int) {}
void TCanvas::Ellipse(int, int, int, int) {}
void TCanvas::Polygon(std::span<const TPoint>) {}
void TCanvas::FillRect(const TRect&) {}
TColor TCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FTarget.Width() || y >= FTarget.Height()) return clBlack;
  return PixelToColor(FTarget.ScanLine(y)[x]);
}
void TCanvas::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= FTarget.Width() || y >= FTarget.Height()) return;
  FTarget.ScanLine(y)[x] = ColorToPixel(color);
}
void TCanvas::Draw(int, int, const TBitmap&) {}
void TCanvas::StretchDraw(const TRect&, const TBitmap&) {}

}  // namespace plotix
