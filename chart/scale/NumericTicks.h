#pragma once
// Ticks and labels of numeric scales, linear and logarithmic.

#include <cstddef>
#include <optional>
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
  // A crowded label makes the pass take the next coarser step (or a shorter
  // date form), and automatic decimals follow the step rather than the span.
  bool AvoidLabelOverlap = false;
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
// The next round step above `nice` (1 -> 2 -> 5 -> 10 times a power of ten),
// aligned on L..H as NiceStep aligns its own; std::nullopt when there is none.
std::optional<TNiceStep> CoarserStep(const TNiceStep& nice, double L, double H);

// Label decimals in effect: -1 exponent form, 0.. fixed decimals.
int AutoDecimals(int decPlaces, double H, double L);
int LogDecimals(int decPlaces, double H, double L);
// The fewest decimals, up to 12, that write every multiple of `step`: 0.25
// needs two, 1000 none.
int StepDecimals(double step);

// No screen shows a one-line label of more bytes: a scale measures and draws
// at most this start of a label (cut at a character boundary).
inline constexpr std::size_t MaxLabelBytes = 4096;

std::string FormatTickNumber(int decimals, double v);
// The n-th item (from 1) of a "|"-separated list; the last item when n is larger.
std::string UserTextItem(std::string_view text, int n);

// The items of a "|"-separated list for the ticks of one pass, which number
// them upwards: the list is scanned once, and only as far as they reach.
class TUserTextItems {
 public:
  explicit TUserTextItems(std::string_view text) : FText(text), FEnd(text.find('|')) {}
  // Item n (from 1), n at least that of the previous call; the last item when
  // n is larger than their number.
  std::string_view Item(int n);

 private:
  std::string_view FText;
  std::size_t FBegin = 0;
  std::size_t FEnd;  // of item FIndex; npos for the last item
  int FIndex = 1;
};

// Decorates a label: "&" in the inscript stands for the label, otherwise the
// inscript goes in front. An empty label stays empty.
std::string ApplyInscript(std::string_view label, std::string_view inscript);

// One drawing pass over the ticks of a linear or logarithmic scale.
void LinearTicks(const TTickSettings& s, TTickPainter& painter);
void LogTicks(const TTickSettings& s, TTickPainter& painter);

}  // namespace plotix
