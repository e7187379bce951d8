#pragma once
// Ticks and labels of time scales (seconds) and date/time scales (days counted
// from 30 December 1899), from milliseconds up to centuries.

#include <string>
#include <string_view>

#include "chart/base/Enums.h"
#include "chart/scale/NumericTicks.h"
#include "chart/scale/TickPainter.h"

namespace plotix {

class TDTLabel;

// The seven settings of a scale's TDTLabel, copied for one drawing pass.
struct TDateFormatSettings {
  TTimeFormat TimeFormat = tfHHMMSS;
  char DateSeparator = '-';
  char TimeSeparator = ':';
  TYearLength YearLength = ylYYYY;
  bool MonthName = true;
  TDateOrder DateOrder = doDDMMYY;
  TDateForTime DateForTime = dtOnePerDay;
};
TDateFormatSettings DateFormatSettings(const TDTLabel& label);

// Draws the ticks of a time scale and answers true, or draws nothing and
// answers false when its steps cannot label the range (ticks a day or more,
// or less than a millisecond, apart); the numeric routine labels it then.
bool TimeTicks(const TTickSettings& s, TTickPainter& painter);

// Seconds as a clock reading: sign (blank or "-"), hours, minutes, seconds,
// and with `withMilliseconds` the milliseconds, v rounded to the nearest
// millisecond first: -15.9999999 gives "-00:00:16.000".
std::string FormatSeconds(double v, bool withMilliseconds);

// Draws the ticks of a date/time scale, or a message when its range cannot
// be labelled. No ticks are drawn after 31 December 9999.
void DateTimeTicks(const TTickSettings& s, const TDateFormatSettings& format,
                   TTickPainter& painter);

// The day value v rendered by a date/time pattern (tokens of FormatDateTime);
// empty beyond the calendar's ends.
std::string FormatDayValue(std::string_view pattern, double v);

// The pattern of the date line under clock labels, which day labels use too.
std::string DateFormatString(const TDateFormatSettings& format);

}  // namespace plotix
