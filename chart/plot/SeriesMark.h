#pragma once
// The mark of a data series, shared by the series and their legend.

#include <cstdint>

#include "platform/Canvas.h"

namespace plotix {

// Half the size of the usual mark symbol, which the legend's rows are laid out for.
inline constexpr int SymbolMarkReach = 3;
inline constexpr std::uint8_t FirstCharacterMark = 52;

// How many pixels a drawn mark symbol (below FirstCharacterMark) reaches from
// its centre, in any direction, as a 1-pixel pen draws it.
int SymbolReach(std::uint8_t style);

// A mark in the pen colour; a character mark is written in the canvas font,
// without its text cell.
void DrawSeriesMark(TCanvas& canvas, std::uint8_t style, int x, int y);

}  // namespace plotix
