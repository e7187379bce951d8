#pragma once
// Times and values written for people: as the axes write them, with as many
// digits as tell neighbouring pixels apart.

#include <string>

namespace plotix {

class TCustomPlotix;
class TScaleProps;

// What one pixel of an axis spans at value v, in the axis's units.
double PixelStep(const TScaleProps& props, double v, int pixels);

// As many decimals as tell values `step` apart; tiny or huge values in
// exponent form; empty for a value that is not finite.
std::string NumberText(double v, double step);

// A time of the axis's kind: a date/time value with the date as the axis
// writes it and the clock to the millisecond once `step` is below a second;
// a clock reading of seconds; or a plain number. Empty where it has none.
std::string TimeText(const TScaleProps& props, double x, double step);

// The time (or X value) and the value under the pointer, in the reference
// layer's units, written as its axes write them, with sensible digits; the
// time followed by the zone it is shown in, when it is an instant.
std::string ReadoutText(const TCustomPlotix& chart, double x, double y, const std::string& zone);

}  // namespace plotix
