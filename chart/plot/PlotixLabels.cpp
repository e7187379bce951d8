// The text labels, drawn over the items: label 30 first, label 1 on top.

#include <algorithm>
#include <string_view>

#include "chart/plot/Plotix.h"

namespace plotix {

namespace {

// Calls f(line, index) for every piece of text between line feeds.
template <class F>
void ForEachLine(std::string_view text, F f) {
  // Text without a line feed, even empty text, still gives one piece, and a trailing line feed
  // adds an empty last one: "a\n" gives "a" and "".
  int index = 0;
  for (;;) {
    const auto end = text.find('\n');
    f(text.substr(0, end), index++);
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

void TCustomPlotix::DrawTextLabels(TCanvas& surface, int xOffset, int yOffset) {
  for (int n = TextLabelCount; n >= 1; --n) {
    const TTextLabel& label = *FTextLabels[n - 1];
    if (label.Mode() == tlOff || !LayerVisible(label.Layer()) || !label.Visible()) continue;

    int lx = 0, ly = 0;
    const TTxtLblAttachMode attach = label.AttachToData();
    // A coordinate attached to the data goes through the layer's transform; one that is not is
    // already a pixel position. NearestLabel applies the same rule, so picking and drawing must
    // change together.
    if (attach != tlamNone) LayerToPixel(label.Layer(), label.PosX(), label.PosY(), lx, ly);
    long long ax = attach == tlamXOnly || attach == tlamBoth ? lx : ToPixel(label.PosX());
    long long ay = attach == tlamYOnly || attach == tlamBoth ? ly : ToPixel(label.PosY());
    // The sums stay in long long until ClampToInt, because ToPixel can return INT_MAX and a
    // further offset would overflow an int.
    ax += static_cast<long long>(xOffset) - FMarginLeft;
    ay += static_cast<long long>(yOffset) - FMarginTop;

    // The font has to be set before the caption is measured below.
    surface.Font() = label.Font();
    TPen& pen = surface.Pen();
    TBrush& brush = surface.Brush();
    pen.SetColor(label.ColorBorder());
    pen.SetStyle(psSolid);
    brush.SetColor(label.ColorBkg());
    brush.SetStyle(label.Transparent() ? bsClear : bsSolid);

    const std::string_view caption = label.Caption();
    long long lines = 0;
    long long width = 0;
    ForEachLine(caption, [&](std::string_view line, int) {
      ++lines;
      width = std::max<long long>(width, surface.TextWidth(line));
    });
    // The height measured for the caption counts as that of one line.
    const long long h = surface.TextHeight(caption);
    const long long blockHeight = h * lines;

    // From here on ay is the bottom edge of the text block. With the anchor at 100 and two lines
    // of 15, vaTop gives 130 (text from 100 to 130), vaCenter 115, and any other alignment leaves
    // 100, the text standing above the anchor.
    if (label.VerticalAlignment() == vaTop) ay += blockHeight;
    if (label.VerticalAlignment() == vaCenter) ay += blockHeight / 2;
    if (label.Alignment() == taRightJustify) ax -= width;
    if (label.Alignment() == taCenter) ax -= width / 2;

    const auto box = [&](long long dx, long long dy) {
      surface.Rectangle(ClampToInt(ax - 4 + dx), ClampToInt(ay - blockHeight - 2 + dy),
                        ClampToInt(ax + width + 4 + dx), ClampToInt(ay + 2 + dy));
    };
    switch (label.Mode()) {
      case tlOff: break;
      case tlsimple:
        if (!label.Transparent()) {
          // The outline takes the background colour, so no frame shows.
          pen.SetColor(label.ColorBkg());
          box(0, 0);
        }
        break;
      case tlBox: box(0, 0); break;
      case tlUnderline:
        if (!label.Transparent()) {
          pen.SetColor(label.ColorBkg());
          box(0, 0);
        }
        pen.SetColor(label.ColorBorder());
        surface.MoveTo(ClampToInt(ax), ClampToInt(ay));
        surface.LineTo(ClampToInt(ax + width), ClampToInt(ay));
        break;
      case tlShadow:
        // The shadow comes first so that the box covers all but its displaced edge.
        pen.SetColor(label.ColorShadow());
        brush.SetColor(label.ColorShadow());
        box(label.ShadowDx(), label.ShadowDy());
        pen.SetColor(label.ColorBorder());
        brush.SetColor(label.ColorBkg());
        box(0, 0);
        break;
    }

    if (lines == 1) {
      surface.TextOut(ClampToInt(ax), ClampToInt(ay - h), caption);
      continue;
    }
    ForEachLine(caption, [&](std::string_view line, int k) {
      long long d = 0;
      if (label.Alignment() == taRightJustify) d = width - surface.TextWidth(line);
      if (label.Alignment() == taCenter) d = (width - surface.TextWidth(line)) / 2;
      surface.TextOut(ClampToInt(ax + d), ClampToInt(ay - blockHeight + k * h), line);
    });
  }
}

}  // namespace plotix
