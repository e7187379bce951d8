/*
 * Draws box frames and mark symbols pixel by pixel through the canvas's current position, pen and
 * brush. Frames with depth go through one bevel routine that differs only in the order of four
 * colours. A mark style up to 51 passes a range check and then a switch that picks a bitmap, a
 * path or a filled or open shape; a higher style becomes one character of text, centred by its
 * measured size. The symbol helpers overwrite the brush without restoring its colour, so the mark
 * entry point saves and restores it around them.
 */
#include "chart/base/Primitives.h"

#include <initializer_list>
#include <string>

namespace plotix {
namespace {

// The end pixel is not painted, so callers pass one past the last pixel they want: x - 3 to x + 4
// covers the seven pixels centred on x.
void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// The list must hold at least one point, since the first is read unconditionally. To close an
// outline, repeat the first point at the end; its pixel was already painted as the start of the
// first segment.
void Path(TCanvas& c, std::initializer_list<TPoint> points) {
  auto p = points.begin();
  c.MoveTo(p->X, p->Y);
  for (++p; p != points.end(); ++p) c.LineTo(p->X, p->Y);
}

// Outer ring: left and top edges in a, right and bottom in b; inner ring one
// pixel further in: left and top in c, right and bottom in d. Corners may lie
// anywhere in int, so the ring arithmetic runs in 64 bits.
void DrawBevel(TCanvas& cv, std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B,
               TColor a, TColor b, TColor c, TColor d) {
  const auto move = [&](std::int64_t x, std::int64_t y) {
    cv.MoveTo(ClampToInt(x), ClampToInt(y));
  };
  const auto line = [&](std::int64_t x, std::int64_t y) {
    cv.LineTo(ClampToInt(x), ClampToInt(y));
  };
  cv.Pen().SetColor(a);
  // Starts at the bottom-left corner in colour a, but the bottom edge drawn later runs over that
  // pixel, so it ends up in b. The top-right corner keeps a.
  move(L, B);
  line(L, T);
  line(R + 1, T);
  move(R, T + 1);
  cv.Pen().SetColor(b);
  line(R, B);
  // Ends at L - 1 so that the corner pixel at L is still painted, just as the top edge ends at R +
  // 1.
  line(L - 1, B);
  cv.Pen().SetColor(c);
  move(L + 1, B - 1);
  line(L + 1, T + 1);
  // The inner ring's last column is R - 1, so R is already the one-past end here.
  line(R, T + 1);
  move(R - 1, T + 2);
  cv.Pen().SetColor(d);
  line(R - 1, B - 1);
  line(L, B - 1);
}

// Shapes drawn with the brush in the pen colour.
void FilledRect(TCanvas& c, int x1, int y1, int x2, int y2) {
  // Sets the colour but not the style, so the shape fills only if the brush is solid. The changed
  // colour stays on the canvas until DrawMark puts the old one back.
  c.Brush().SetColor(c.Pen().Color());
  c.Rectangle(x1, y1, x2, y2);
}
void FilledEllipse(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.Brush().SetColor(c.Pen().Color());
  c.Ellipse(x1, y1, x2, y2);
}
void FilledPoly(TCanvas& c, std::initializer_list<TPoint> points) {
  c.Brush().SetColor(c.Pen().Color());
  c.Polygon(points);
}

// Outlines only: the brush is clear while drawing and solid afterwards.
void OpenRect(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.Brush().SetStyle(bsClear);
  c.Rectangle(x1, y1, x2, y2);
  c.Brush().SetStyle(bsSolid);
}
void OpenEllipse(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.Brush().SetStyle(bsClear);
  c.Ellipse(x1, y1, x2, y2);
  c.Brush().SetStyle(bsSolid);
}
void OpenPoly(TCanvas& c, std::initializer_list<TPoint> points) {
  c.Brush().SetStyle(bsClear);
  c.Polygon(points);
  c.Brush().SetStyle(bsSolid);
}

// Gives a square 2r + 1 pixels wide, so r = 3 makes 7. Being a path, it leaves the interior and
// the brush untouched.
void OpenSquare(TCanvas& c, int x, int y, int r) {
  Path(c, {{x - r, y - r}, {x - r, y + r}, {x + r, y + r}, {x + r, y - r}, {x - r, y - r}});
}

void Diamond(TCanvas& c, int x, int y) {
  Path(c, {{x - 3, y}, {x, y + 3}, {x + 3, y}, {x, y - 3}, {x - 3, y}});
}

// Character codes 128..159 follow the Western code page of the classic
// platform; the rest of 128..255 is Latin-1.
constexpr char16_t kWesternHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string CharacterText(unsigned code) {
  // Codes reach at most 255 and the table holds nothing above 0xFFFD, so the three UTF-8 lengths
  // below cover every result. Code 233 stays 0xE9 and becomes the bytes C3 A9; code 128 maps to
  // 0x20AC and becomes E2 82 AC.
  const unsigned cp = (code >= 128 && code < 160) ? kWesternHigh[code - 128] : code;
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Adds offsets of up to 8 to x and y in plain int, so the caller must keep the centre away from
// the ends of int, as DrawMark does.
void DrawSymbol(TCanvas& c, std::uint8_t style, int x, int y) {
  const TColor pen = c.Pen().Color();
  switch (style) {
    case 0: c.SetPixel(x, y, pen); break;
    // These are the styles that have an entry in MarkBitmaps. A new pattern needs both an entry
    // there and a case here, or it draws nothing.
    case 1: case 2: case 3: case 4: case 5: case 6: case 18: case 25:
      DrawMarkBitmap(c, style, x, y, pen);
      break;
    // The right and bottom bounds are exclusive, so -1 and +2 give a 3 x 3 square centred on the
    // point.
    case 7: FilledRect(c, x - 1, y - 1, x + 2, y + 2); break;
    case 8: FilledRect(c, x - 2, y - 2, x + 3, y + 3); break;
    case 9: FilledRect(c, x - 3, y - 3, x + 4, y + 4); break;
    case 10: OpenSquare(c, x, y, 1); break;
    case 11: OpenSquare(c, x, y, 2); break;
    case 12: OpenSquare(c, x, y, 3); break;
    case 13:
      Diamond(c, x, y);
      c.SetPixel(x, y, pen);
      break;
    case 14: FilledPoly(c, {{x - 2, y}, {x, y + 2}, {x + 2, y}, {x, y - 2}}); break;
    case 15: FilledPoly(c, {{x - 3, y}, {x, y + 3}, {x + 3, y}, {x, y - 3}}); break;
    case 16: OpenEllipse(c, x - 2, y - 2, x + 3, y + 3); break;
    case 17: OpenEllipse(c, x - 3, y - 3, x + 4, y + 4); break;
    case 19: Diamond(c, x, y); break;
    case 20: case 21: {
      // The arms stop one pixel short of their end points, so a = 3 paints offsets 0 to 2 and a =
      // 4 paints 0 to 3.
      const int a = style == 20 ? 3 : 4;
      Line(c, x, y, x - a, y + a);
      Line(c, x, y, x + a, y + a);
      break;
    }
    case 22: case 23: {
      const int a = style == 22 ? 3 : 4;
      Line(c, x, y, x - a, y - a);
      Line(c, x, y, x + a, y - a);
      break;
    }
    case 24: FilledEllipse(c, x - 3, y - 3, x + 4, y + 4); break;
    case 26: FilledEllipse(c, x - 2, y - 2, x + 3, y + 3); break;
    // The box is 4 wide where style 16 has 5, so this circle cannot be centred exactly and sits
    // half a pixel to the upper left.
    case 27: OpenEllipse(c, x - 2, y - 2, x + 2, y + 2); break;
    case 28: FilledEllipse(c, x - 2, y - 2, x + 2, y + 2); break;
    case 29: FilledPoly(c, {{x - 2, y}, {x, y + 2}, {x + 2, y}}); break;
    case 30: FilledPoly(c, {{x - 3, y}, {x, y + 3}, {x + 3, y}}); break;
    case 31: OpenPoly(c, {{x - 2, y}, {x, y + 2}, {x + 2, y}}); break;
    case 32: OpenPoly(c, {{x - 3, y}, {x, y + 3}, {x + 3, y}}); break;
    case 33: OpenPoly(c, {{x - 4, y - 3}, {x, y + 4}, {x + 4, y - 3}}); break;
    case 34: FilledPoly(c, {{x - 4, y - 3}, {x, y + 4}, {x + 4, y - 3}}); break;
    case 35: OpenPoly(c, {{x - 4, y + 3}, {x, y - 4}, {x + 4, y + 3}}); break;
    case 36: FilledPoly(c, {{x - 4, y + 3}, {x, y - 4}, {x + 4, y + 3}}); break;
    case 37:
      Line(c, x - 3, y, x + 4, y);
      // The end at y - 8 is the farthest coordinate any symbol uses, and it sets the reach in
      // DrawMark. A larger symbol needs a larger reach.
      Line(c, x, y, x, y - 8);
      break;
    case 38:
      Line(c, x - 3, y - 2, x + 4, y - 2);
      Line(c, x - 3, y + 2, x + 4, y + 2);
      Line(c, x, y - 2, x, y + 2);
      break;
    case 39:
      OpenEllipse(c, x - 3, y - 3, x + 4, y + 4);
      Line(c, x - 3, y, x + 4, y);
      Line(c, x, y - 3, x, y + 4);
      break;
    case 40: OpenPoly(c, {{x + 3, y - 2}, {x - 2, y}, {x + 3, y + 2}}); break;
    case 41: FilledPoly(c, {{x + 3, y - 2}, {x - 2, y}, {x + 3, y + 2}}); break;
    case 42: OpenPoly(c, {{x + 4, y - 3}, {x - 3, y}, {x + 4, y + 3}}); break;
    case 43: FilledPoly(c, {{x + 4, y - 3}, {x - 3, y}, {x + 4, y + 3}}); break;
    case 44: OpenPoly(c, {{x - 3, y - 2}, {x + 2, y}, {x - 3, y + 2}}); break;
    case 45: FilledPoly(c, {{x - 3, y - 2}, {x + 2, y}, {x - 3, y + 2}}); break;
    case 46: OpenPoly(c, {{x - 4, y - 3}, {x + 3, y}, {x - 4, y + 3}}); break;
    case 47: FilledPoly(c, {{x - 4, y - 3}, {x + 3, y}, {x - 4, y + 3}}); break;
    case 48:
      OpenRect(c, x - 3, y - 3, x + 4, y + 4);
      Line(c, x - 3, y, x + 4, y);
      Line(c, x, y - 3, x, y + 4);
      break;
    case 49:
      OpenRect(c, x - 2, y - 2, x + 3, y + 3);
      Line(c, x - 4, y, x + 5, y);
      Line(c, x, y - 4, x, y + 5);
      break;
    case 50:
      c.Brush().SetStyle(bsSolid);
      Line(c, x - 4, y, x + 5, y);
      Line(c, x, y - 4, x, y + 5);
      Line(c, x - 3, y - 3, x + 4, y + 4);
      Line(c, x - 3, y + 3, x + 4, y - 4);
      break;
    case 51:
      c.Brush().SetStyle(bsSolid);
      Line(c, x - 4, y, x + 5, y);
      Line(c, x, y - 4, x, y + 5);
      Line(c, x - 1, y - 3, x + 2, y - 3);
      Line(c, x - 1, y + 3, x + 2, y + 3);
      Line(c, x - 3, y - 1, x - 3, y + 2);
      Line(c, x + 3, y - 1, x + 3, y + 2);
      break;
    default: break;
  }
}

}  // namespace

void Draw3DFrame(TCanvas& canvas, std::uint8_t Style, int Left, int Top, int Right, int Bottom,
                 TColor Highlight, TColor Light, TColor Shadow, TColor DarkShadow,
                 TColor FrameColor) {
  const int L = Left, T = Top, R = Right, B = Bottom;
  // The top bit is masked off, so 0x82 draws the same frame as 2, fsLowered.
  switch (Style & 0x7F) {
    case fsSimple:
      canvas.Pen().SetColor(FrameColor);
      // The corners need no extra pixel because each segment begins on the corner where the
      // previous one stopped.
      Path(canvas, {{L, T}, {L, B}, {R, B}, {R, T}, {L, T}});
      break;
    case fsLowered: DrawBevel(canvas, L, T, R, B, Shadow, Highlight, DarkShadow, Light); break;
    case fsRaised: DrawBevel(canvas, L, T, R, B, Highlight, DarkShadow, Light, Shadow); break;
    // The inner ring swaps the two colours of the outer one, which makes the border look like a
    // ridge; fsEngraved reverses both rings to make a groove. Neither uses Light or DarkShadow.
    case fsEmbossed: DrawBevel(canvas, L, T, R, B, Highlight, Shadow, Shadow, Highlight); break;
    case fsEngraved: DrawBevel(canvas, L, T, R, B, Shadow, Highlight, Highlight, Shadow); break;
    default: break;
  }
}

void DrawMarkBitmap(TCanvas& canvas, std::uint8_t Style, int X, int Y, TColor Color) {
  for (const TMarkBitmap& pattern : MarkBitmaps) {
    if (pattern.Style != Style) continue;
    for (int i = 1; i <= 7; ++i) {
      // Row i lands on Y - 4 + i, from Y - 3 to Y + 3. In style 1 the third row is 0x08, so only k
      // = 3 is set and the pixel goes to (X, Y - 1).
      const std::uint8_t row = pattern.Rows[i - 1];
      if (row == 0) continue;
      for (int k = 0; k <= 6; ++k)
        if (row & (1u << k))
          canvas.SetPixel(ClampToInt(std::int64_t{X} + 3 - k), ClampToInt(std::int64_t{Y} - 4 + i),
                          Color);
    }
    return;
  }
}

void DrawMark(TCanvas& canvas, std::uint8_t Style, int X, int Y) {
  if (Style <= 51) {
    const TColor brush = canvas.Brush().Color();
    // A symbol reaches 8 pixels from its centre. Centred closer than that to
    // the ends of int, its coordinates would overflow, and it lies wholly
    // beyond any bitmap, which is far smaller.
    constexpr int reach = 8;
    if (X > INT_MIN + reach && X < INT_MAX - reach && Y > INT_MIN + reach && Y < INT_MAX - reach)
      DrawSymbol(canvas, Style, X, Y);
    canvas.Brush().SetColor(brush);
    return;
  }
  // Styles 48 to 51 are symbols, so the digits 0 to 3 can be written only through this shift: 200
  // - 152 = 48, the code of "0". In exchange, the Latin-1 characters 200 to 209 cannot be drawn.
  const unsigned code = (Style >= 200 && Style <= 209) ? Style - 152u : Style;
  const std::string text = CharacterText(code);
  const int w = canvas.TextWidth(text);
  const int h = canvas.TextHeight(text);
  // Halves are rounded down, so a text 7 pixels wide starts at X - 3. The subtraction runs in 64
  // bits because text marks skip the range check made for symbols.
  canvas.TextOut(ClampToInt(std::int64_t{X} - w / 2), ClampToInt(std::int64_t{Y} - h / 2), text);
}

}  // namespace plotix
