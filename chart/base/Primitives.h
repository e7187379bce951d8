#pragma once
// Drawing routines shared by the scale and the chart: 3D frames and mark
// symbols. Both take pen, font and brush as the caller left them on the canvas.

#include <array>
#include <cstdint>

#include "chart/base/Enums.h"
#include "platform/Canvas.h"

namespace plotix {

// Frames the box whose outermost pixels are (Left, Top) and (Right, Bottom),
// both included. Only the low seven bits of Style count; values naming no
// TFrameStyle draw nothing. fsSimple draws a one-pixel outline in FrameColor;
// the bevel styles draw two nested one-pixel rings. Leaves the pen colour at
// the last colour used.
void Draw3DFrame(TCanvas& canvas, std::uint8_t Style, int Left, int Top, int Right, int Bottom,
                 TColor Highlight, TColor Light, TColor Shadow, TColor DarkShadow,
                 TColor FrameColor);

// A 7 x 7 pixel pattern: seven row bytes, top row first; bit k of a row stands
// for the column x + 3 - k, so bit 6 is the leftmost column.
struct TMarkBitmap {
  std::uint8_t Style;
  std::array<std::uint8_t, 7> Rows;
};

inline constexpr std::array<TMarkBitmap, 8> MarkBitmaps{{
    {1, {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00}},   // plus, 3 px
    {2, {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00}},   // plus, 5 px
    {3, {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08}},   // plus, 7 px
    {4, {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00}},   // diagonal cross, 3 px
    {5, {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00}},   // diagonal cross, 5 px
    {6, {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41}},   // diagonal cross, 7 px
    {18, {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55}},  // checkerboard
    {25, {0x63, 0x77, 0x3E, 0x1C, 0x3E, 0x77, 0x63}},  // thick diagonal cross
}};

// Sets the pixels of the pattern of Style around (X, Y) to Color; a style
// without a pattern sets nothing.
void DrawMarkBitmap(TCanvas& canvas, std::uint8_t Style, int X, int Y, TColor Color);

// Draws mark symbol Style centred on (X, Y) in the pen colour. Styles 0..51 are
// drawn symbols (about 7 x 7 pixels) and leave the brush colour as it was and
// the brush solid. Styles 52..255 write the character of that code in the
// canvas font, centred; 200..209 stand for the digits "0".."9".
void DrawMark(TCanvas& canvas, std::uint8_t Style, int X, int Y);

}  // namespace plotix
