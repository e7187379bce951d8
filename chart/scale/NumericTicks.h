#pragma once
// Ticks and labels of numeric scales, linear and logarithmic.

#include <string>
#include <string_view>

#include "chart/base/Enums.h"
#include "chart/scale/TickPainter.h"

namespace plotix {

// Below this a value counts as non-positive on a logarithmic axis.
inline constexpr double LogFloor = 1e-100;

// The settings of a scale that decide its numeric ticks.
struct TTickSettings {
  double RangeLow = 0;
  double RangeHigh = 100;
  int MinTicks = 3;     // 0 or 2..10
  int DecPlaces = -2;   // -3..12
  bool ShortTicks = true;
  TFigType LabelType = ftNum;
  std::string_view UserTickText;
  std::string_view ScaleInscript;
};

// The largest round step (1, 2 or 5 times a power of ten) that fits at least
// minTicks times into L..H, signed in the direction of the range; the first
// main tick; and the short-tick intervals per step. Step 0 means no ticks.
struct TNiceStep {
  double First = 0;
  double Step = 0;
  int Subdivisions = 1;
};
TNiceStep NiceStep(int minTicks, double L, double H);

// Label decimals in effect: -1 exponent form, 0.. fixed decimals.
int AutoDecimals(int decPlaces, double H, double L);
int LogDecimals(int decPlaces, double H, double L);

std::string FormatTickNumber(int decimals, double v);
// The n-th item (from 1) of a "|"-separated list; the last item when n is larger.
std::string UserTextItem(std::string_view text, int n);
// Decorates a label: "&" in the inscript stands for the label, otherwise the
// inscript goes in front. An empty label stays empty.
std::string ApplyInscript(std::string_view label, std::string_view inscript);

// One drawing pass over the ticks of a linear or logarithmic scale.
void LinearTicks(const TTickSettings& s, TTickPainter& painter);
void LogTicks(const TTickSettings& s, TTickPainter& painter);

}  // namespace plotix
