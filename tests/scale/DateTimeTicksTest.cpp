/*
 * Checks where a date/time axis and an axis in seconds put their ticks and what the labels say,
 * without drawing a chart. Range builds the settings, DateTimeTicks or TimeTicks works through
 * them, and a recording painter logs the marks, labels, date lines, messages and events in the
 * order they arrive. Tables compare the logged texts with the expected ones, and single tests look
 * at positions, order and counts. A date/time range that cannot carry ticks gives a message in
 * their place, whereas TimeTicks returns false and leaves the painter untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chart/scale/DateTimeTicks.h"
#include "platform/DateTime.h"

using namespace plotix;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Date/time values count days from 30 December 1899, so a second is 1/86400. The TimeTicks tests
// further down use plain seconds instead.
constexpr double kSecond = 1.0 / 86400;

using Texts = std::vector<std::string>;

// A date/time value as a full time stamp, to compare tick positions by.
std::string Stamp(double v) { return FormatDayValue("yyyy-mm-dd hh:nn:ss.zz", v); }

// Logs every call as "mark main", "label <text>", "date <text>", "line <text>",
// "event" and "message <line|line>", and keeps what each kind of call saw.
class TRecordingPainter : public TTickPainter {
 public:
  // The direction changes the result and not just the layout: a horizontal axis gets its message
  // on one line and no ticks below a second, a vertical one gets split messages and may show
  // hundredths.
  explicit TRecordingPainter(bool horizontal) : FHorizontal(horizontal) {}

  void DrawTickMark(double value, bool main, bool store) override {
    Calls.push_back(main ? "mark main" : "mark short");
    (main ? MainTicks : ShortTicks).push_back(value);
    // Kept apart from the marks because a position can be marked twice and stored once: TimeTicks
    // draws main ticks over short ones and asks for storing in the short pass only.
    if (store) Stored.push_back(value);
  }
  // TimeTicks sends its labels here and DateTimeTicks sends its own to DrawDateLabel. Both end up
  // in Labels, so a table can compare texts without regard to the kind; Calls keeps the
  // difference.
  void DrawTickLabel(double, std::string& text) override {
    Calls.push_back("label <" + text + ">");
    Labels.push_back(text);
  }
  void DrawDateLabel(double, std::string& text) override {
    Calls.push_back("date <" + text + ">");
    Labels.push_back(text);
  }
  void DrawDateLine(double, std::string& text) override {
    Calls.push_back("line <" + text + ">");
    DateLines.push_back(text);
  }
  void DrawMessage(double value, std::span<const std::string_view> lines) override {
    std::string joined;
    // Lines are joined with a bar, so that the expected text also shows where the message breaks:
    // "invalid|DateTime|scale" is three lines. The pieces are copied into a string because the
    // views need not outlive the call.
    for (std::string_view line : lines) joined += (joined.empty() ? "" : "|") + std::string(line);
    Calls.push_back("message <" + joined + ">");
    Messages.push_back(joined);
    MessageAt = value;
  }
  void TickDrawn(double) override { Calls.push_back("event"); }
  bool Horizontal() const override { return FHorizontal; }

  // Positions are compared as text to the hundredth of a second, so a tick that rounding has put a
  // few bits off its exact place still matches. The value 0.9999999999999996 reads as midnight of
  // the next day.
  Texts MainStamps() const {
    Texts s;
    for (double v : MainTicks) s.push_back(Stamp(v));
    return s;
  }

  Texts Calls, Labels, DateLines, Messages;
  // Positions in drawing order, which for a descending range in seconds means from the high value
  // to the low one.
  std::vector<double> MainTicks, ShortTicks, Stored;
  // Position of the latest message; it stays 0 when there was none, so it means something only
  // together with Messages.
  double MessageAt = 0;

 private:
  bool FHorizontal;
};

// Fills in the settings that these tests vary and leaves the rest at their defaults. The ends are
// days for DateTimeTicks and seconds for TimeTicks, and low may exceed high, which some tests rely
// on.
TTickSettings Range(double low, double high, int minTicks, bool shortTicks = true) {
  TTickSettings s;
  s.RangeLow = low;
  s.RangeHigh = high;
  s.MinTicks = minTicks;
  s.ShortTicks = shortTicks;
  return s;
}

// Runs one pass with a fresh painter and hands the painter back with its log. Without a format the
// defaults apply: hours and minutes with a colon, dates like 30-Dec-1899, and a date line once a
// day.
TRecordingPainter DateTimePass(const TTickSettings& s, bool horizontal = true,
                               const TDateFormatSettings& f = {}) {
  TRecordingPainter p(horizontal);
  DateTimeTicks(s, f, p);
  return p;
}

double Day(int y, int m, int d) { return EncodeDate(y, m, d); }

// ---- Date/time ticks: steps, ticks, labels and date lines ----

struct PassCase {
  const char* name;
  double low, high;
  int minTicks;
  bool shortTicks;
  bool horizontal;
  // Changes the default format for one row. Written as {} it is an empty std::function, which the
  // test has to skip, since calling it would throw.
  std::function<void(TDateFormatSettings&)> format;
  Texts labels;
  // Dates drawn below the clock labels. Rows whose labels are dates themselves expect none.
  Texts dateLines;
};

class DateTimePassTexts : public ::testing::TestWithParam<PassCase> {};

// The range must give ticks: besides the two lists of texts, the test demands that no message was
// drawn. Short ticks carry no label, so switching them on adds nothing to either list.
TEST_P(DateTimePassTexts, LabelsAndDateLines) {
  const PassCase& c = GetParam();
  TDateFormatSettings f;
  if (c.format) c.format(f);
  const TRecordingPainter p =
      DateTimePass(Range(c.low, c.high, c.minTicks, c.shortTicks), c.horizontal, f);
  EXPECT_EQ(p.Labels, c.labels);
  EXPECT_EQ(p.DateLines, c.dateLines);
  EXPECT_TRUE(p.Messages.empty());
}

const auto tfH = [](TDateFormatSettings& f) { f.TimeFormat = tfHHhMM; };
const auto tfAP = [](TDateFormatSettings& f) { f.TimeFormat = tfAMPM; };
// Noon of day 0, 30 December 1899, which keeps the short ranges below within a single day and so
// to one date line.
const double kNoon = 0.5;

// The step is chosen so that it fits into the range at least minTicks times: 70 minutes with 2
// leave 35 for each, and the ticks come every 30. In the first row 0.25 to 1.25 runs from 06:00 to
// 06:00, so the 12-hour ticks fall on 0.5 and 1.0, on two different days, and both get a date
// line. The rows with hundredths of a second are vertical, because a horizontal axis that fine
// gets a message instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimePassTexts,
    ::testing::Values(
        // Clock rows, with every time format.
        PassCase{"Hours",
                 0.25,
                 1.25,
                 2,
                 false,
                 true,
                 {},
                 {"12:00", "00:00"},
                 {"30-Dec-1899", "31-Dec-1899"}},
        PassCase{"HoursLetterH",
                 0.25,
                 1.25,
                 2,
                 false,
                 true,
                 tfH,
                 {"12h", "0h"},
                 {"30-Dec-1899", "31-Dec-1899"}},
        PassCase{"HoursAmPm",
                 0.25,
                 1.25,
                 2,
                 false,
                 true,
                 tfAP,
                 {"12pm", "12am"},
                 {"30-Dec-1899", "31-Dec-1899"}},
        PassCase{"Minutes",
                 kNoon,
                 kNoon + 70.0 / 1440,
                 2,
                 false,
                 true,
                 {},
                 {"12:00", "12:30", "13:00"},
                 {"30-Dec-1899"}},
        PassCase{"MinutesLetterH",
                 kNoon,
                 kNoon + 70.0 / 1440,
                 2,
                 false,
                 true,
                 tfH,
                 {"12h00", "12h30", "13h00"},
                 {"30-Dec-1899"}},
        PassCase{"MinutesAmPm",
                 kNoon,
                 kNoon + 70.0 / 1440,
                 2,
                 false,
                 true,
                 tfAP,
                 {"12:00pm", "12:30pm", "1:00pm"},
                 {"30-Dec-1899"}},
        PassCase{"MinutesDotSeparator",
                 kNoon,
                 kNoon + 70.0 / 1440,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.TimeSeparator = '.'; },
                 {"12.00", "12.30", "13.00"},
                 {"30-Dec-1899"}},
        // One-byte separators above 0x7F are Latin-1 characters: U+00B7, U+00B0.
        PassCase{"MinutesLatin1Separators",
                 kNoon,
                 kNoon + 70.0 / 1440,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) {
                   // Given as single bytes, while the expected labels hold the matching Unicode
                   // characters; the raw byte copied into a label would not compare equal.
                   f.TimeSeparator = '\xB7';
                   f.DateSeparator = '\xB0';
                 },
                 {"12\u00B700", "12\u00B730", "13\u00B700"},
                 {"30\u00B0Dec\u00B01899"}},
        PassCase{"Seconds",
                 kNoon,
                 kNoon + 70 * kSecond,
                 2,
                 false,
                 true,
                 {},
                 {"12:00:00", "12:00:30", "12:01:00"},
                 {"30-Dec-1899"}},
        PassCase{"SecondsLetterH",
                 kNoon,
                 kNoon + 70 * kSecond,
                 2,
                 false,
                 true,
                 tfH,
                 {"12h00:00", "12h00:30", "12h01:00"},
                 {"30-Dec-1899"}},
        PassCase{"SecondsAmPm",
                 kNoon,
                 kNoon + 70 * kSecond,
                 2,
                 false,
                 true,
                 tfAP,
                 {"12:00.00pm", "12:00.30pm", "12:01.00pm"},
                 {"30-Dec-1899"}},
        PassCase{"CentisecondsVertical",
                 kNoon,
                 kNoon + 1.2 * kSecond,
                 2,
                 false,
                 false,
                 {},
                 {"12:00:00.00", "12:00:00.50", "12:00:01.00"},
                 {"30-Dec-1899"}},
        PassCase{"CentisecondsLetterH",
                 kNoon,
                 kNoon + 1.2 * kSecond,
                 2,
                 false,
                 false,
                 tfH,
                 {"12h00:00.00", "12h00:00.50", "12h00:01.00"},
                 {"30-Dec-1899"}},
        PassCase{"CentisecondsAmPm",
                 kNoon,
                 kNoon + 1.2 * kSecond,
                 2,
                 false,
                 false,
                 tfAP,
                 {"12:00.00.00pm", "12:00.00.50pm", "12:00.01.00pm"},
                 {"30-Dec-1899"}},
        // Hundredths as two digits: 10 ms is ".01", not ".10".
        PassCase{"SingleCentisecondsVertical",
                 0,
                 0.105 * kSecond,
                 10,
                 false,
                 false,
                 {},
                 {"00:00:00.00", "00:00:00.01", "00:00:00.02", "00:00:00.03", "00:00:00.04",
                  "00:00:00.05", "00:00:00.06", "00:00:00.07", "00:00:00.08", "00:00:00.09",
                  "00:00:00.10"},
                 {"30-Dec-1899"}},
        // The date line, each rule and its pattern.
        PassCase{"NoDateLine",
                 0,
                 2,
                 4,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.DateForTime = dtNone; },
                 {"00:00", "12:00", "00:00", "12:00", "00:00"},
                 {}},
        PassCase{"DateLineOncePerChart",
                 0,
                 2,
                 4,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.DateForTime = dtOnePerChart; },
                 {"00:00", "12:00", "00:00", "12:00", "00:00"},
                 {"30-Dec-1899"}},
        PassCase{"DateLineOncePerDay",
                 0,
                 2,
                 4,
                 false,
                 true,
                 {},
                 {"00:00", "12:00", "00:00", "12:00", "00:00"},
                 {"30-Dec-1899", "31-Dec-1899", "01-Jan-1900"}},
        PassCase{"DateLineAtAllTicks",
                 0,
                 2,
                 4,
                 false,
                 true,
                 [](TDateFormatSettings& f) {
                   // With a date line at each main tick the dates repeat: two 12-hour ticks fall
                   // on 30 December, two on the 31st, and the closing midnight belongs to 1
                   // January.
                   f.DateForTime = dtAllTicks;
                   f.DateOrder = doYYMMDD;
                 },
                 {"00:00", "12:00", "00:00", "12:00", "00:00"},
                 {"1899-Dec-30", "1899-Dec-30", "1899-Dec-31", "1899-Dec-31", "1900-Jan-01"}},
        // Day labels, with every date order, year length and month form.
        PassCase{"Days", 0, 4, 2, false, true, {}, {"31-Dec-1899", "02-Jan-1900"}, {}},
        PassCase{"DaysMonthFirst",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.DateOrder = doMMDDYY; },
                 {"Dec-31-1899", "Jan-02-1900"},
                 {}},
        PassCase{"DaysYearFirst",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.DateOrder = doYYMMDD; },
                 {"1899-Dec-31", "1900-Jan-02"},
                 {}},
        PassCase{"DaysTwoDigitYear",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.YearLength = ylYY; },
                 {"31-Dec-99", "02-Jan-00"},
                 {}},
        PassCase{"DaysNoYear",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.YearLength = ylNone; },
                 {"31-Dec", "02-Jan"},
                 {}},
        PassCase{"DaysNoYearMonthFirst",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) {
                   // Leaving out the year also drops its separator, so the label is Dec-31 with
                   // nothing trailing.
                   f.YearLength = ylNone;
                   f.DateOrder = doMMDDYY;
                 },
                 {"Dec-31", "Jan-02"},
                 {}},
        PassCase{"DaysNoYearYearFirst",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) {
                   // Without a year, year first comes down to month before day and gives the same
                   // labels as month first.
                   f.YearLength = ylNone;
                   f.DateOrder = doYYMMDD;
                 },
                 {"Dec-31", "Jan-02"},
                 {}},
        PassCase{"DaysMonthNumbers",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.MonthName = false; },
                 {"31-12-1899", "02-01-1900"},
                 {}},
        PassCase{"DaysQuoteSeparator",
                 0,
                 4,
                 2,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.DateSeparator = '"'; },
                 {"31\"Dec\"1899", "02\"Jan\"1900"},
                 {}},
        PassCase{"SpecDays",
                 0,
                 30,
                 6,
                 true,
                 true,
                 {},
                 {"30-Dec-1899", "02-Jan-1900", "05-Jan-1900", "08-Jan-1900", "11-Jan-1900",
                  "14-Jan-1900", "17-Jan-1900", "20-Jan-1900", "23-Jan-1900", "26-Jan-1900",
                  "29-Jan-1900"},
                 {}},
        PassCase{"Fortnights",
                 Day(2024, 1, 1),
                 Day(2024, 5, 1),
                 6,
                 true,
                 true,
                 [](TDateFormatSettings& f) { f.YearLength = ylNone; },
                 {"01-Jan", "15-Jan", "29-Jan", "12-Feb", "26-Feb", "11-Mar", "25-Mar", "08-Apr",
                  "22-Apr"},
                 {}},
        // Month labels.
        PassCase{"Months",
                 Day(2024, 1, 15),
                 Day(2024, 12, 31),
                 4,
                 true,
                 true,
                 {},
                 {"Mar-2024", "May-2024", "Jul-2024", "Sep-2024", "Nov-2024"},
                 {}},
        PassCase{"MonthsYearFirst",
                 Day(2024, 1, 15),
                 Day(2024, 12, 31),
                 4,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.DateOrder = doYYMMDD; },
                 {"2024-Mar", "2024-May", "2024-Jul", "2024-Sep", "2024-Nov"},
                 {}},
        PassCase{"MonthsTwoDigitYearNumbers",
                 Day(2024, 1, 15),
                 Day(2024, 12, 31),
                 4,
                 false,
                 true,
                 [](TDateFormatSettings& f) {
                   // Month labels leave out the day and join the two other parts, so 03/24 is
                   // March 2024 and not a day in March.
                   f.YearLength = ylYY;
                   f.MonthName = false;
                   f.DateSeparator = '/';
                 },
                 {"03/24", "05/24", "07/24", "09/24", "11/24"},
                 {}},
        PassCase{"MonthsNoYear",
                 Day(2023, 11, 1),
                 Day(2025, 1, 1),
                 4,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.YearLength = ylNone; },
                 {"Jan", "Apr", "Jul", "Oct", "Jan"},
                 {}},
        // Year labels, decades to millennia.
        PassCase{"Decades",
                 Day(1990, 1, 1),
                 Day(2030, 1, 1),
                 3,
                 true,
                 true,
                 {},
                 {"1990", "2000", "2010", "2020", "2030"},
                 {}},
        PassCase{"DecadesTwoDigits",
                 Day(1990, 1, 1),
                 Day(2030, 1, 1),
                 3,
                 true,
                 true,
                 [](TDateFormatSettings& f) { f.YearLength = ylYY; },
                 {"90", "00", "10", "20", "30"},
                 {}},
        PassCase{"DecadesNoYear",
                 Day(1990, 1, 1),
                 Day(2030, 1, 1),
                 3,
                 true,
                 true,
                 [](TDateFormatSettings& f) { f.YearLength = ylNone; },
                 {"", "", "", "", ""},
                 {}},
        // The computed mantissa of 50, 500 and 5000 years lies just below 5.
        PassCase{
            "HalfCenturies", 0, 73050, 4, false, true, {}, {"1900", "1950", "2000", "2050"}, {}},
        PassCase{
            "HalfMillennia", 0, 730500, 4, false, true, {}, {"2000", "2500", "3000", "3500"}, {}},
        PassCase{"EarlyYearsWithoutLeadingZeros",
                 Day(800, 1, 1),
                 Day(1000, 1, 1),
                 3,
                 false,
                 true,
                 {},
                 {"800", "850", "900", "950", "1000"},
                 {}},
        // MinTicks 0 takes the whole range as one interval.
        PassCase{"MinTicksZeroFiveMillennia", 0, 1826250, 0, false, true, {}, {"5000"}, {}},
        PassCase{"MinTicksZeroHours",
                 0,
                 1,
                 0,
                 true,
                 true,
                 {},
                 {"00:00", "12:00", "00:00"},
                 {"30-Dec-1899", "31-Dec-1899"}},
        // The calendar ends with 9999; the range beyond it has no ticks.
        PassCase{
            "BeyondTheLastYear", 2900000, 3000000, 3, true, true, {}, {"9850", "9900", "9950"}, {}},
        PassCase{"DaysBeyondTheLastYear",
                 Day(9999, 12, 25),
                 Day(9999, 12, 25) + 20,
                 10,
                 false,
                 true,
                 {},
                 {"25-Dec-9999", "27-Dec-9999", "29-Dec-9999", "31-Dec-9999"},
                 {}},
        PassCase{"MonthsBeyondTheLastYear",
                 Day(9999, 1, 1),
                 Day(9999, 1, 1) + 1000,
                 10,
                 false,
                 true,
                 [](TDateFormatSettings& f) { f.YearLength = ylNone; },
                 {"Apr", "Jul", "Oct"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// 0.2 of a day is 4 hours 48 minutes. Divided by 6 that leaves 48 minutes, and the main ticks come
// every 30. Short ticks every 10 minutes fill the gaps, giving 10 main and 19 short ticks.
TEST(DateTimeTicks, WindowAxisTicksAndLabels) {
  TRecordingPainter p = DateTimePass(Range(0, 0.2, 6));
  EXPECT_EQ(p.Labels, (Texts{"00:00", "00:30", "01:00", "01:30", "02:00", "02:30", "03:00", "03:30",
                             "04:00", "04:30"}));
  EXPECT_EQ(p.DateLines, Texts{"30-Dec-1899"});
  // Every 10 minutes up to 04:40, main ones every 30.
  ASSERT_EQ(p.MainTicks.size() + p.ShortTicks.size(), 29u);
  // The next short tick would be 04:50, past the end of the range at 04:48.
  EXPECT_EQ(Stamp(p.ShortTicks.back()), "1899-12-30 04:40:00.00");
  // The date/time pass marks a position once, as main or short, and stores it then, so the stored
  // count equals the number of marks.
  EXPECT_EQ(p.Stored.size(), 29u);
  EXPECT_EQ(p.MainStamps().back(), "1899-12-30 04:30:00.00");

  // The same range again: the time format changes the text of the labels and leaves their number
  // and places alone.
  TDateFormatSettings ampm;
  ampm.TimeFormat = tfAMPM;
  p = DateTimePass(Range(0, 0.2, 6), true, ampm);
  EXPECT_EQ(p.Labels, (Texts{"12:00am", "12:30am", "1:00am", "1:30am", "2:00am", "2:30am", "3:00am",
                             "3:30am", "4:00am", "4:30am"}));
}

TEST(DateTimeTicks, MainAndShortTickPositions) {
  // Months with short ticks start at February; without them at March.
  TRecordingPainter p = DateTimePass(Range(Day(2024, 1, 15), Day(2024, 12, 31), 4));
  EXPECT_EQ(Stamp(p.ShortTicks.front()), "2024-02-01 00:00:00.00");
  // February to December make 11 months, of which the 5 odd ones from March to November are main
  // ticks and the other 6 short.
  EXPECT_EQ(p.MainTicks.size() + p.ShortTicks.size(), 11u);
  p = DateTimePass(Range(Day(2024, 1, 15), Day(2024, 12, 31), 4, false));
  EXPECT_EQ(p.MainStamps(),
            (Texts{"2024-03-01 00:00:00.00", "2024-05-01 00:00:00.00", "2024-07-01 00:00:00.00",
                   "2024-09-01 00:00:00.00", "2024-11-01 00:00:00.00"}));
  // Kept as written: moving on at least once skips a first day that fits.
  p = DateTimePass(Range(Day(2024, 1, 1), Day(2024, 12, 31), 4, false));
  // The range starts exactly on 1 January, yet the first label is March, two months on.
  EXPECT_EQ(p.Labels.front(), "Mar-2024");

  // Years: loop step 5 between the decade ticks.
  p = DateTimePass(Range(Day(1990, 1, 1), Day(2030, 1, 1), 3));
  // The short ticks are 1995, 2005, 2015 and 2025; the decades themselves count as main ticks and
  // are not drawn a second time.
  EXPECT_EQ(p.ShortTicks.size(), 4u);
  EXPECT_EQ(Stamp(p.ShortTicks.front()), "1995-01-01 00:00:00.00");

  // Days: step 3, short ticks every day, main ticks keep the phase of the first.
  p = DateTimePass(Range(0, 30, 6));
  // Days 0 to 30 are 31 positions. With a step of 3 the main ticks are 0, 3, 6 and so on to 30,
  // which is 11, and the remaining 20 are short.
  EXPECT_EQ(p.MainTicks.size(), 11u);
  EXPECT_EQ(p.ShortTicks.size(), 20u);
}

TEST(DateTimeTicks, TheLastTickOfADayReadsMidnightOfTheNext) {
  // The last tick lands on 0.9999999999999996, a hair before midnight.
  const TRecordingPainter p = DateTimePass(Range(0, 1, 4));
  // Label, date line and stamp have to agree on the rounded moment. Cutting off the fraction
  // instead would give 23:59 of 30 December for the last tick.
  EXPECT_EQ(p.Labels, (Texts{"00:00", "06:00", "12:00", "18:00", "00:00"}));
  EXPECT_EQ(p.DateLines, (Texts{"30-Dec-1899", "31-Dec-1899"}));
  EXPECT_EQ(p.MainStamps().back(), "1899-12-31 00:00:00.00");
}

// A chart that reacts to the event can count on the mark and its texts being drawn already. The
// event follows short ticks too, although they have no text.
TEST(DateTimeTicks, ClockTickOrderIsMarkLabelDateLineEvent) {
  const TRecordingPainter p = DateTimePass(Range(0, 1.0 / 48, 3), false);  // 30 minutes
  // Stops the test before the iterator arithmetic below could run past the end of a shorter log.
  ASSERT_GE(p.Calls.size(), 7u);
  EXPECT_EQ(Texts(p.Calls.begin(), p.Calls.begin() + 7),
            (Texts{"mark main", "date <00:00>", "line <30-Dec-1899>", "event", "mark short",
                   "event", "mark short"}));
  // Labels that are dates themselves are not followed by a date line, so the event comes right
  // after the label.
  const TRecordingPainter years = DateTimePass(Range(Day(1990, 1, 1), Day(2030, 1, 1), 3));
  EXPECT_EQ(Texts(years.Calls.begin(), years.Calls.begin() + 5),
            (Texts{"mark main", "date <1990>", "event", "mark short", "event"}));
}

// ---- Messages in place of ticks ----

struct MessageCase {
  const char* name;
  double low, high;
  int minTicks;
  bool horizontal;
  // The lines of the message joined with bars, as the recording painter logs them.
  const char* message;
};

class DateTimeMessage : public ::testing::TestWithParam<MessageCase> {};

// Comparing the whole log proves that the message stands alone: a mark drawn before the range was
// found unfit would show up here, and so would an event after the message.
TEST_P(DateTimeMessage, TakesThePlaceOfAllTicks) {
  const MessageCase& c = GetParam();
  const TRecordingPainter p = DateTimePass(Range(c.low, c.high, c.minTicks), c.horizontal);
  EXPECT_EQ(p.Calls, Texts{"message <" + std::string(c.message) + ">"});
}

// The same words for both directions; on a vertical axis they are split into short lines.
constexpr const char* kInvalidH = "invalid DateTime scale";
constexpr const char* kInvalidV = "invalid|DateTime|scale";
constexpr const char* kFineH = "DateTime range is below 1 second";
constexpr const char* kFineV = "DateTime|range is|below 1|second";

// The usable range runs from -693593, 1 January of the year 1, to 3000000, so -693594 and
// 3000000.5 lie just outside it. Unordered or non-finite ends count as an invalid scale, while
// equal ends count as too fine. The last row shows that a vertical axis has its limit as well:
// 0.01 s split into 10 leaves a millisecond, less than the hundredths its labels can show.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeMessage,
    ::testing::Values(MessageCase{"Descending", 10, 5, 3, true, kInvalidH},
                      MessageCase{"DescendingVertical", 10, 5, 3, false, kInvalidV},
                      MessageCase{"BeforeTheFirstYear", -693594, 0, 3, true, kInvalidH},
                      MessageCase{"BeyondTheUsableEnd", 0, 3000000.5, 3, false, kInvalidV},
                      MessageCase{"NaNEnd", kNaN, 1, 3, true, kInvalidH},
                      MessageCase{"NaNBothEnds", kNaN, kNaN, 3, false, kInvalidV},
                      MessageCase{"InfiniteEnds", -kInf, kInf, 3, true, kInvalidH},
                      MessageCase{"InfiniteHighEnd", 0, kInf, 3, false, kInvalidV},
                      MessageCase{"HugeEnds", -1e308, 1e308, 3, true, kInvalidH},
                      MessageCase{"TwoSecondsHorizontal", 0, 2 * kSecond, 6, true, kFineH},
                      MessageCase{"EqualEnds", 5, 5, 3, true, kFineH},
                      MessageCase{"CentisecondsVertical", 0, 0.01 * kSecond, 10, false, kFineV}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTimeTicks, AMessageIsCentredOnTheRange) {
  // An invalid range still has a middle to put the message at: 10 and 5 give 7.5, whichever end is
  // larger.
  EXPECT_EQ(DateTimePass(Range(10, 5, 3)).MessageAt, 7.5);
  // Halved before adding, so huge ends do not overflow the centre.
  EXPECT_EQ(DateTimePass(Range(1e308, -1e308, 3)).MessageAt, 0);
}

// The same range and tick count get only a message on a horizontal axis. Here 2 seconds divided by
// 6 leave 0.33 s, the step becomes 0.2 s, and 11 ticks cover both ends.
TEST(DateTimeTicks, TwoSecondsVerticallyGetCentisecondTicks) {
  const TRecordingPainter p = DateTimePass(Range(0, 2 * kSecond, 6), false);
  ASSERT_EQ(p.Labels.size(), 11u);
  EXPECT_EQ(p.Labels[1], "00:00:00.20");
  EXPECT_EQ(p.Labels.back(), "00:00:02.00");
}

// Every range end a double can hold gives ticks or a message, within a
// bounded number of calls.
TEST(DateTimeTicks, AnyRangeEndsInTicksOrAMessage) {
  // Values on and next to the limits: the first day and half a day before it, the last day 2958465
  // and the one after, and the usable end 3000000 from both sides. The 18 values in pairs, with
  // three tick counts and two directions, make 1944 passes.
  const double ends[] = {kNaN,    -kInf,   kInf,      -1e308,  -693593.5, -693593,
                         -1,      0,       1e-300,    0.2,     30,        45000,
                         2958465, 2958466, 2999999.9, 3000000, 3e6 + 1,   1e308};
  for (double low : ends)
    for (double high : ends)
      for (int minTicks : {0, 2, 10})
        for (bool horizontal : {true, false}) {
          const TRecordingPainter p = DateTimePass(Range(low, high, minTicks), horizontal);
          // Silence is accepted only for a range that reaches past 31 December 9999, since the
          // ticks it would have may all lie beyond the calendar. A NaN at the high end fails this
          // comparison and therefore has to produce a message.
          EXPECT_TRUE(!p.Messages.empty() || !p.Calls.empty() || high > 2958465)
              << low << ".." << high;
          // Guards against a step so small for its range that the axis fills up with marks.
          EXPECT_LT(p.Calls.size(), 2000u) << low << ".." << high;
        }
}

// ---- Time ticks (seconds) ----

struct TimeCase {
  const char* name;
  // In seconds, and in either order: the ticks are drawn starting from low, even when that is the
  // larger value.
  double low, high;
  int minTicks;
  // A label begins with a minus sign or, for zero and positive values, with a blank in its place.
  Texts labels;
};

class TimeTicksLabels : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTicksLabels, LabelEveryMainTick) {
  const TimeCase& c = GetParam();
  TRecordingPainter p(true);
  // False would mean that TimeTicks declined the range, and comparing labels would then say
  // nothing.
  ASSERT_TRUE(TimeTicks(Range(c.low, c.high, c.minTicks), p));
  EXPECT_EQ(p.Labels, c.labels);
}

// The step is a round one that fits minTicks times. An hour divided by 3 is 1200 s and gives 20
// minutes exactly; 60 to 3600 leaves only 1180 s, so the step falls to 10 minutes and six ticks.
// Thousandths appear when the step is below a second. Hours do not wrap at a day, so two days end
// at 48:00:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTicksLabels,
    ::testing::Values(
        TimeCase{"Hour", 0, 3600, 3, {" 00:00:00", " 00:20:00", " 00:40:00", " 01:00:00"}},
        TimeCase{
            "TwoSeconds",
            0,
            2,
            4,
            {" 00:00:00.000", " 00:00:00.500", " 00:00:01.000", " 00:00:01.500", " 00:00:02.000"}},
        TimeCase{"AroundZero",
                 -60,
                 60,
                 4,
                 {"-00:01:00", "-00:00:30", " 00:00:00", " 00:00:30", " 00:01:00"}},
        TimeCase{
            "Milliseconds",
            0,
            0.004,
            4,
            {" 00:00:00.000", " 00:00:00.001", " 00:00:00.002", " 00:00:00.003", " 00:00:00.004"}},
        TimeCase{"HalfDays",
                 0,
                 86400 * 2,
                 3,
                 {" 00:00:00", " 12:00:00", " 24:00:00", " 36:00:00", " 48:00:00"}},
        // Both end ticks, whichever way the range runs.
        TimeCase{"Ascending",
                 60,
                 3600,
                 3,
                 {" 00:10:00", " 00:20:00", " 00:30:00", " 00:40:00", " 00:50:00", " 01:00:00"}},
        TimeCase{"Descending",
                 3600,
                 60,
                 3,
                 {" 01:00:00", " 00:50:00", " 00:40:00", " 00:30:00", " 00:20:00", " 00:10:00"}},
        TimeCase{"DescendingNegative",
                 -60,
                 -3600,
                 3,
                 {"-00:10:00", "-00:20:00", "-00:30:00", "-00:40:00", "-00:50:00", "-01:00:00"}},
        TimeCase{"MinTicksZero", 0, 3600, 0, {" 00:00:00", " 01:00:00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTicks, ShortTicksStoreEachPositionOnceAndMainTicksFollow) {
  TRecordingPainter p(true);
  ASSERT_TRUE(TimeTicks(Range(0, 3600, 3), p));
  // Step 1200 s with 6 subdivisions: every 200 s, stored by the short pass only.
  EXPECT_EQ(p.ShortTicks.size(), 19u);
  // The short pass marks the main positions as well, 3600 / 200 + 1 = 19. The 4 main ticks are
  // drawn over them without storing, which would otherwise enter those positions twice.
  EXPECT_EQ(p.Stored.size(), 19u);
  EXPECT_EQ(p.MainTicks.size(), 4u);
  // Main ticks come last, and the event again follows the mark and its label.
  EXPECT_EQ(Texts(p.Calls.end() - 3, p.Calls.end()),
            (Texts{"mark main", "label < 01:00:00>", "event"}));
}

// A refusal has to come before the first call to the painter, so that the axis is still empty when
// false is returned. Near 1e20 neighbouring doubles lie 16384 apart, which is too coarse to place
// steps of a few hours evenly.
TEST(TimeTicks, DeclinesRangesItsStepsCannotLabel) {
  const TTickSettings ranges[] = {
      Range(0, 864000, 3),  // ticks a day or more apart
      Range(0, 0.001, 3),   // less than a millisecond apart
      Range(5, 5, 3),        Range(kNaN, 1, 3),          Range(0, kInf, 3),
      Range(-kInf, kInf, 3), Range(1e20, 1e20 + 1e5, 3),  // steps too fine for values this large
  };
  for (const TTickSettings& s : ranges) {
    TRecordingPainter p(true);
    EXPECT_FALSE(TimeTicks(s, p)) << s.RangeLow << ".." << s.RangeHigh;
    EXPECT_TRUE(p.Calls.empty());
  }
}

// Rounding comes first so that a carry reaches the larger units: 3599.9996 becomes 3600.000 and
// then 01:00:00, where splitting first would leave 59 minutes and nearly 60 seconds. Hours grow
// beyond two digits when needed, as 360000000 s does with 100000 hours, and NaN gives a row of
// asterisks.
TEST(FormatSeconds, RoundsToTheMillisecondBeforeSplitting) {
  struct Case {
    double v;
    // Whether the thousandths are written out.
    bool ms;
    const char* expected;
  };
  const Case cases[] = {
      {90, false, " 00:01:30"},
      {-60, false, "-00:01:00"},
      {1.5, true, " 00:00:01.500"},
      {100000, false, " 27:46:40"},
      {-15.999999999999998, true, "-00:00:16.000"},
      {3599.9996, false, " 01:00:00"},
      {0.0105, true, " 00:00:00.011"},  // halves away from zero
      {-1e-7, true, " 00:00:00.000"},   // no sign on a value that shows as zero
      {360000000, false, " 100000:00:00"},
      {kNaN, false, "********"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSeconds(c.v, c.ms), c.expected) << c.v;
}

TEST(DateFormat, PatternsAndDayValues) {
  TDateFormatSettings f;
  // The separator stands in quotes, which marks it as literal text in the pattern; the quotes do
  // not appear in the formatted date.
  EXPECT_EQ(DateFormatString(f), "dd\"-\"mmm\"-\"yyyy");
  f.DateOrder = doMMDDYY;
  f.MonthName = false;
  f.YearLength = ylYY;
  f.DateSeparator = '/';
  EXPECT_EQ(DateFormatString(f), "mm\"/\"dd\"/\"yy");
  // The pattern goes through the formatter as it is, so this ties the two functions together: what
  // DateFormatString builds, FormatDayValue has to understand.
  EXPECT_EQ(FormatDayValue(DateFormatString(f), Day(2024, 3, 14)), "03/14/24");
  // A hair off zero counts as zero; beyond the calendar there is no text.
  EXPECT_EQ(FormatDayValue("dd hh:nn:ss.zz", -5e-9), "30 00:00:00.00");
  // 2958465 is 31 December 9999, so this is the first day past the calendar.
  EXPECT_EQ(FormatDayValue("dd", 2958466), "");
}

}  // namespace
