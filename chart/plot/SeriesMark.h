#pragma once
// The mark of a data series, shared by the series and their legend.

#include <cstdint>

#include "platform/Canvas.h"

namespace plotix {

inline constexpr int SymbolMarkReach = 3;  // half the size of a drawn mark symbol
inline constexpr std::uint8_t FirstCharacterMark = 52;

// A mark in the pen colour; a character mark is written in the canvas font,
// without its text cell.
void DrawSeriesMark(TCanvas& canvas, std::uint8_t style, int x, int y);

}  // namespace plotix
