// Draws every mark symbol and every frame style into one picture and writes it
// as PNG: a quick look at the drawing primitives on real fonts.
//
//   mark-gallery OUTPUT.png

#include <cstdio>
#include <string>

#include "chart/base/Primitives.h"
#include "platform/Bitmap.h"

using namespace plotix;

// Takes one argument, the output path, and paints on a bitmap of 448 by 508 pixels: a grid of 16
// by 16 marks, one for each value a byte can hold, above a band of labelled frames. The exit code
// is 2 for a wrong argument count, 1 if the picture cannot be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  constexpr int kCell = 28, kColumns = 16, kRows = 16, kFrameBand = 60;
  TBitmap picture(kColumns * kCell, kRows * kCell + kFrameBand);
  TCanvas& c = picture.Canvas();
  c.Brush().SetColor(clMoneyGreen);
  c.FillRect({0, 0, picture.Width(), picture.Height()});

  c.Font().SetHeight(-13);
  c.Brush().SetStyle(bsClear);
  for (int style = 0; style < 256; ++style) {
    // Marks are centred in their cells: style 37 is column 5, row 2, so its centre is 154, 70.
    const int x = (style % kColumns) * kCell + kCell / 2;
    const int y = (style / kColumns) * kCell + kCell / 2;
    c.Pen().SetColor(style < 52 ? clNavy : clBlack);
    c.Font().SetColor(clMaroon);
    DrawMark(c, static_cast<std::uint8_t>(style), x, y);
    // Cleared again so that each mark starts with the same brush, whatever the last one set.
    c.Brush().SetStyle(bsClear);
  }

  const int top = kRows * kCell + 10;
  for (int style = fsSimple; style <= fsEngraved; ++style) {
    const int left = 10 + (style - 1) * 80;
    Draw3DFrame(c, static_cast<std::uint8_t>(style), left, top, left + 60, top + 40, clBtnHighlight,
                clSilver, clBtnShadow, clBlack, clBlack);
    c.Font().SetColor(clBlack);
    c.TextOut(left + 6, top + 12, std::string(EnumName(static_cast<TFrameStyle>(style))));
  }

  if (!picture.SaveToPng(argv[1])) {
    std::fprintf(stderr, "mark-gallery: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("wrote %s\n", argv[1]);
  return 0;
}
