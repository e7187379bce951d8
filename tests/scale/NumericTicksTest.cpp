/*
 * Checks how linear and logarithmic scales choose tick positions, step sizes, decimals and label
 * texts. Table-driven tests call the small helpers directly, while the tick routines run against a
 * painter that records what it is told instead of drawing. A test builds settings with Range,
 * passes them with a fresh painter to LinearTicks or LogTicks, and then compares the recorded
 * calls, labels, marks and stored positions. The painter only appends, so reusing one would mix
 * the results of two runs. The last group feeds extreme numbers and huge texts to show that the
 * routines still end with finite values and bounded labels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "chart/scale/NumericTicks.h"

using namespace plotix;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Twelve significant digits hide the last-place noise of computed ticks but
// still tell a tiny computed value from 0.
std::string Num(double v) {
  // The longest result of this format has a sign, twelve digits, a point and a three-digit
  // exponent, so 64 bytes leave ample room. Negative zero prints as "-0" and would not match a log
  // entry written with "0".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", v);
  return buf;
}

// Logs every call as "mark 20 main", "label 20 <20>", "event 20" and keeps
// the tick list as a scale does, with its 250 slots.
class TRecordingPainter : public TTickPainter {
 public:
  // The tick routines ask for the orientation through Horizontal(), and on a linear scale the
  // answer decides whether the label or the event comes first.
  explicit TRecordingPainter(bool horizontal = true) : FHorizontal(horizontal) {}

  // The caller decides with store whether a position enters the tick list. A linear scale with
  // short ticks passes main positions twice, once in each pass, and only the first pass may store
  // them.
  void DrawTickMark(double value, bool main, bool store) override {
    Calls.push_back("mark " + Num(value) + (main ? " main" : " short"));
    (main ? MainMarks : ShortMarks).push_back(value);
    Values.push_back(value);
    // Further positions are dropped silently once the list is full. The tests that compare Stored
    // stay below the limit; their longest list has 101 entries.
    if (store && Stored.size() < 250) Stored.push_back(value);
  }
  // The text arrives as a modifiable reference, so copies are kept and later changes by the caller
  // cannot alter the log.
  void DrawTickLabel(double value, std::string& text) override {
    Calls.push_back("label " + Num(value) + " <" + text + ">");
    Labels.push_back(text);
    Values.push_back(value);
  }
  // Numeric routines never draw these; a call shows up in Calls.
  void DrawDateLabel(double value, std::string& text) override {
    Calls.push_back("date label " + Num(value) + " <" + text + ">");
  }
  void DrawDateLine(double value, std::string& text) override {
    Calls.push_back("date line " + Num(value) + " <" + text + ">");
  }
  // Only the position is logged and the message lines are ignored, which is enough to make an
  // unexpected call break a comparison of Calls.
  void DrawMessage(double value, std::span<const std::string_view>) override {
    Calls.push_back("message " + Num(value));
  }
  // The value is logged on its own because it can differ from that of the mark: a tick near zero
  // may be marked at its computed value and reported as exactly 0.
  void TickDrawn(double value) override {
    Calls.push_back("event " + Num(value));
    Values.push_back(value);
  }
  bool Horizontal() const override { return FHorizontal; }

  // One entry per call in the order of arrival, so comparing the whole vector checks the sequence
  // as well as the contents.
  std::vector<std::string> Calls;
  std::vector<std::string> Labels;
  std::vector<double> MainMarks;
  std::vector<double> ShortMarks;
  // Positions passed with store set, in call order; this stands in for the tick list of a real
  // scale.
  std::vector<double> Stored;
  std::vector<double> Values;  // every value handed over, in any call

 private:
  bool FHorizontal;
};

// Passing low above high describes a descending scale. The default of -2 lets the routines derive
// the decimals from the range. Fields not set here keep their defaults, and several tests rely on
// those giving short ticks and numeric labels.
TTickSettings Range(double low, double high, int minTicks, int decPlaces = -2) {
  TTickSettings s;
  s.RangeLow = low;
  s.RangeHigh = high;
  s.MinTicks = minTicks;
  s.DecPlaces = decPlaces;
  return s;
}

std::vector<std::string> LinearLabels(const TTickSettings& s) {
  TRecordingPainter p;
  LinearTicks(s, p);
  return p.Labels;
}

// Values that come from exp() and repeated sums match their round decimal
// counterparts only to a few units in the last place.
void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  // The assertion leaves only this helper, not the calling test, but it keeps the loop from
  // indexing past the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  // The tolerance is relative for values above 1 and absolute below: an expected 100000 may be off
  // by 1e-7, while 0 may be off by 1e-12. A purely relative bound would demand an exact match at
  // 0.
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i])))
        << "at " << i;
}

// Multiplying the index avoids the rounding error that repeated addition would build up. A start
// of 100, a step of -5 and a count of 21 give 100, 95 and so on down to 0.
std::vector<double> Arithmetic(double start, double step, int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(start + i * step);
  return v;
}

// ---------------------------------------------------------------- NiceStep

TEST(NiceStepTest, PicksRoundStepFirstTickAndSubdivisions) {
  // The step is the largest 1, 2 or 5 times a power of ten below the quotient of span and
  // minTicks: 100 / 3 = 33.3 gives 20, and 2000000 / 3 = 666667 gives 500000. Mantissa 2 is split
  // into 4 parts, 1 and 5 into 5. With minTicks 0 the step is one unit and the first tick is the
  // first whole number inside the range, so 0.5 starts at 1 and a descending 5.5 at 5. An empty
  // range gives step 0.
  struct Case {
    int minTicks;
    double low, high;
    double first, step;
    int subdivisions;
  };
  // Quotients of exactly 2 (0..10) and 5 (0..50) take the smaller mantissa.
  const Case cases[] = {
      {3, 0, 100, 0, 20, 4},    {5, 0, 10, 0, 1, 5},    {10, 0, 50, 0, 2, 4},
      {3, 100, 0, 100, -20, 4}, {4, -1, 1, -1, 0.2, 4}, {3, 0, 2000000, 0, 500000, 5},
      {3, 7, 7, 7, 0, 1},       {0, 0.5, 20, 1, 1, 1},  {0, -3.5, 2, -3, 1, 5},
      {0, 5.5, 0, 5, -1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Num(c.low) + ".." + Num(c.high) + " MinTicks " + std::to_string(c.minTicks));
    const TNiceStep n = NiceStep(c.minTicks, c.low, c.high);
    // The bound follows the step rather than the first tick, since that tick is often 0 and would
    // leave no tolerance.
    EXPECT_NEAR(n.First, c.first, 1e-12 * std::max(1.0, std::fabs(c.step)));
    // For the empty range the bound becomes 0, so a step of exactly 0 is required.
    EXPECT_NEAR(n.Step, c.step, 1e-12 * std::fabs(c.step));
    EXPECT_EQ(n.Subdivisions, c.subdivisions);
  }
}

TEST(NiceStepTest, StepTooSmallToMoveTheFirstTickGivesNoTicks) {
  // Doubles of this size lie about 2.3e-10 apart. The span of about 1.4e-9 divided by 10 suggests
  // a step of 1e-10, less than half that distance, so adding it would return the same number and a
  // loop over the ticks would never advance.
  const double low = 1357649.9915084091;
  const double high = 1357649.9915084105;
  EXPECT_EQ(NiceStep(10, low, high).Step, 0);
  TRecordingPainter p;
  LinearTicks(Range(low, high, 10), p);
  EXPECT_TRUE(p.Calls.empty());
}

// ---------------------------------------------------------------- decimals

TEST(DecimalsTest, AutoDecimalsFollowsTheSpan) {
  struct Case {
    int decPlaces;
    double span;
    int decimals;
  };
  // With -2, spans strictly between 0.0001 and 1000000 get fixed decimals, and smaller spans get
  // more of them; at those limits and beyond, as for non-finite spans, -1 selects the exponent
  // form. Pairs such as 42.53 and 42.5 straddle a switching point, here e^3.75 = 42.521. A request
  // of -3 is treated like -2, while 0 and above pass through unchanged.
  const Case cases[] = {
      {-2, 1000000, -1}, {-2, 999999, 0},  {-2, 100, 0},     {-2, 42.53, 0},  {-2, 42.5, 1},
      {-2, 3.4905, 1},   {-2, 3.49, 2},    {-2, 0.28651, 2}, {-2, 0.2865, 3}, {-2, 0.02352, 3},
      {-2, 0.0235, 4},   {-2, 0.00011, 6}, {-2, 0.0001, -1}, {-3, 10, 1},     {-1, 10, -1},
      {0, 10, 0},        {5, 10, 5},       {-2, kNaN, -1},   {-2, kInf, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("span " + Num(c.span) + " DecPlaces " + std::to_string(c.decPlaces));
    EXPECT_EQ(AutoDecimals(c.decPlaces, c.span, 0), c.decimals);
    // A descending range has a negative span and must get the same number of decimals.
    EXPECT_EQ(AutoDecimals(c.decPlaces, -c.span, 0), c.decimals);
  }
}

TEST(DecimalsTest, AutoDecimalsStepsAtPowersOfE) {
  for (double exponent : {-3.75, -1.25, 1.25, 3.75}) {
    // Just below the boundary the span gets exactly one decimal more than just above it; the
    // offset of one part in a billion pins the switch to the power of e itself.
    const double boundary = std::exp(exponent);
    EXPECT_EQ(
        AutoDecimals(-2, boundary * (1 - 1e-9), 0) - AutoDecimals(-2, boundary * (1 + 1e-9), 0), 1)
        << "at e^" << exponent;
  }
}

TEST(DecimalsTest, LogDecimalsFollowsTheLowEnd) {
  struct Case {
    int decPlaces;
    double low, high;
    int decimals;
  };
  // The smaller end decides, whichever way the range runs: 0.001 gives 4 decimals in both
  // directions. Very wide or very narrow ranges, and ends that have no logarithm, fall back to -1.
  // Unlike AutoDecimals, a request of -3 is kept, because LogTicks then labels the decades with
  // their exponents.
  const Case cases[] = {
      {-2, 0.001, 1000, 4}, {-2, 1000, 0.001, 4}, {-2, 1, 1000, 0},  {-2, 0.05, 0.5, 2},
      {-2, 1, 2000000, -1}, {-2, 1, 1.00001, -1}, {-3, 1, 1000, -3}, {3, 1, 1000, 3},
      {-2, 0, 1, -1},       {-2, kNaN, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Num(c.low) + ".." + Num(c.high) + " DecPlaces " + std::to_string(c.decPlaces));
    // The high end is passed before the low end, the reverse of the order in the table.
    EXPECT_EQ(LogDecimals(c.decPlaces, c.high, c.low), c.decimals);
  }
}

// ---------------------------------------------------------------- texts

TEST(FormatTickNumberTest, WritesFixedAndExponentForms) {
  struct Case {
    int decimals;
    double value;
    const char* text;
  };
  // Negative decimals give an eight-character exponent form with a leading blank or minus. Its
  // exponent has two digits, so 9.96e99, which rounds up to 1.0E+100, becomes asterisks, as do
  // non-finite values. Fixed decimals are limited to 12. Halves are judged on the stored binary
  // value: 0.125 is exact and rounds up to 0.13, while the double for 0.15 lies slightly below it
  // and gives 0.1.
  const Case cases[] = {
      {-1, 12345, " 1.2E+04"},
      {-1, -0.00056, "-5.6E-04"},
      {-1, 500000, " 5.0E+05"},
      {-1, 0, " 0.0E+00"},
      {-1, 125, " 1.3E+02"},  // half rounds away from zero
      {-1, -125, "-1.3E+02"},
      {-1, 9.96, " 1.0E+01"},  // rounding carries into the exponent
      {-1, 1.5e-99, " 1.5E-99"},
      {-1, 1e100, "********"},
      {-1, 9.96e99, "********"},
      {-1, 1e-100, "********"},
      {-1, 5e-324, "********"},
      {-5, 12345, " 1.2E+04"},
      {0, 0, "0"},
      {0, 2.5, "3"},
      {0, -2.5, "-3"},
      {0, 1e20, "100000000000000000000"},
      {0, 1e15 + 0.5, "1000000000000001"},
      {2, 0.125, "0.13"},
      {2, -0.125, "-0.13"},
      {2, 2.675, "2.67"},  // the double lies below 2.675
      {2, 1e15 + 0.125, "1000000000000000.13"},
      {2, -1.0, "-1.00"},
      {1, 0.05, "0.1"},
      {1, 0.15, "0.1"},
      {3, 0.0005, "0.001"},
      {1, 0.96, "1.0"},
      {0, 99.5, "100"},
      {12, 1.0 / 3, "0.333333333333"},
      {INT_MAX, 1.0 / 3, "0.333333333333"},
      {INT_MIN, 12345, " 1.2E+04"},
      {2, kNaN, "********"},
      {-1, -kInf, "********"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTickNumber(c.decimals, c.value), c.text)
        << Num(c.value) << " with " << c.decimals << " decimals";
}

TEST(UserTextItemTest, PicksTheNthItemOrTheLast) {
  struct Case {
    const char* text;
    int n;
    const char* item;
  };
  // Items count from 1, and 0 is taken as 1. A trailing bar opens one more, empty item, which then
  // serves as the last one for larger numbers.
  const Case cases[] = {
      {"Jan|Feb|Mar", 1, "Jan"},
      {"Jan|Feb|Mar", 3, "Mar"},
      {"Jan|Feb|Mar", 5, "Mar"},
      {"Jan|Feb|Mar", INT_MAX, "Mar"},
      {"Jan|Feb|Mar", 0, "Jan"},
      {"Jan|Feb|", 3, ""},
      {"Jan|Feb|", 4, ""},
      {"a||b", 2, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UserTextItem(c.text, c.n), c.item) << c.text << " #" << c.n;
}

TEST(InscriptTest, PlacesTheLabelAtTheAmpersandOrBehind) {
  struct Case {
    const char* label;
    const char* inscript;
    const char* text;
  };
  // Only the first ampersand is replaced, so "&&" keeps its second one. An empty label stays
  // empty, which prevents a bare unit from appearing beside a tick without a figure.
  const Case cases[] = {
      {"12", "& V", "12 V"}, {"12", "U=&V", "U=12V"}, {"12", "$", "$12"},
      {"12", "", "12"},      {"12", "&&", "12&"},     {"", "& V", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyInscript(c.label, c.inscript), c.text) << c.label << " in " << c.inscript;
}

// ---------------------------------------------------------------- linear ticks

TEST(LinearTicksTest, LabelsMainTicks) {
  struct Case {
    const char* name;
    TTickSettings settings;
    std::vector<std::string> labels;
  };
  // The settings are taken by value, so each table row modifies its own copy.
  auto with = [](TTickSettings s, TFigType type, const char* userText, const char* inscript) {
    s.LabelType = type;
    s.UserTickText = userText;
    s.ScaleInscript = inscript;
    return s;
  };
  // Ticks whose value cannot be shown with the requested decimals still get a label call, but with
  // empty text: step 0.1 with 0 decimals leaves only 0 and 1. Numbers are held to 14 characters by
  // giving up decimals first, so 1000000000000 keeps just its point, and asterisks appear once the
  // whole digits do not fit. Zero is written "0.0" even among exponent forms. User texts take no
  // inscript, and ftNoFigs suppresses the label call altogether.
  const Case cases[] = {
      {"0..100", Range(0, 100, 3), {"0", "20", "40", "60", "80", "100"}},
      {"0..10",
       Range(0, 10, 5),
       {"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"}},
      {"0..50", Range(0, 50, 10), {"0",  "2",  "4",  "6",  "8",  "10", "12", "14", "16",
                                   "18", "20", "22", "24", "26", "28", "30", "32", "34",
                                   "36", "38", "40", "42", "44", "46", "48", "50"}},
      {"100..0", Range(100, 0, 3), {"100", "80", "60", "40", "20", "0"}},
      {"-1..1",
       Range(-1, 1, 4),
       {"-1.00", "-0.80", "-0.60", "-0.40", "-0.20", "0.00", "0.20", "0.40", "0.60", "0.80",
        "1.00"}},
      {"0..2000000", Range(0, 2000000, 3), {"0.0", " 5.0E+05", " 1.0E+06", " 1.5E+06", " 2.0E+06"}},
      {"DecPlaces 0", Range(0, 1, 5, 0), {"0", "", "", "", "", "", "", "", "", "", "1"}},
      {"DecPlaces 1", Range(0, 100, 3, 1), {"0.0", "20.0", "40.0", "60.0", "80.0", "100.0"}},
      {"MinTicks 0", Range(0.5, 3.5, 0), {"1.00", "2.00", "3.00"}},
      {"MinTicks 0 descending", Range(5.5, 0, 0), {"5.0", "4.0", "3.0", "2.0", "1.0", "0.0"}},
      {"decimals cut",
       Range(0, 1e12, 3, 2),
       {"0.0", "200000000000.0", "400000000000.0", "600000000000.0", "800000000000.0",
        "1000000000000."}},
      {"whole digits do not fit",
       Range(1e15, 1e15 + 1000, 3),
       {"********", "********", "********", "********", "********"}},
      {"inscript",
       with(Range(0, 100, 3), ftNum, "", "&%"),
       {"0%", "20%", "40%", "60%", "80%", "100%"}},
      {"inscript in front",
       with(Range(0, 100, 3), ftNum, "", "$"),
       {"$0", "$20", "$40", "$60", "$80", "$100"}},
      {"inscript keeps empty labels",
       with(Range(0, 1, 2, 0), ftNum, "", "& V"),
       {"0 V", "", "", "", "", "1 V"}},
      {"user texts",
       with(Range(0, 80, 3), ftUserText, "low|mid|high", "&%"),
       {"low", "mid", "high", "high", "high"}},
      {"no figures", with(Range(0, 100, 3), ftNoFigs, "", "&%"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinearLabels(c.settings), c.labels) << c.name;
}

TEST(LinearTicksTest, TickListHoldsEveryPositionOnce) {
  struct Case {
    const char* name;
    TTickSettings settings;
    double start, interval;
    int count;
  };
  TTickSettings mainOnly = Range(0, 100, 3);
  // Without the short pass the main pass has to fill the list itself, leaving the six positions 0,
  // 20 and so on up to 100.
  mainOnly.ShortTicks = false;
  // The interval is the main step divided by its subdivisions: 0..100 has step 20 in 4 parts,
  // hence 5 and 21 positions. Short ticks also fill the part before the first main tick:
  // descending from 5.5, the main ticks start at 5 but the short ones at 5.4, giving 28 positions
  // down to 0.
  const Case cases[] = {
      {"0..100", Range(0, 100, 3), 0, 5, 21},
      {"0..10", Range(0, 10, 5), 0, 0.2, 51},
      {"0..50", Range(0, 50, 10), 0, 0.5, 101},
      {"100..0", Range(100, 0, 3), 100, -5, 21},
      {"-1..1", Range(-1, 1, 4), -1, 0.05, 41},
      {"0..2000000", Range(0, 2000000, 3), 0, 100000, 21},
      {"MinTicks 0 descending", Range(5.5, 0, 0), 5.4, -0.2, 28},
      {"no short ticks", mainOnly, 0, 20, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingPainter p;
    LinearTicks(c.settings, p);
    ExpectValues(p.Stored, Arithmetic(c.start, c.interval, c.count));
  }
}

// The step comes from exp(), so the first main tick may lie a hair outside
// the range; it is drawn, and must then be in the tick list too.
TEST(LinearTicksTest, StoresEveryDrawnMainTick) {
  const TTickSettings cases[] = {
      Range(100, 0, 3),     // first tick 100.00000000000003
      Range(-1, 1, 4),      // first tick -1.0000000000000002
      Range(0.01, 100, 3),  // first tick 0, 0.01 before the low end
      Range(0, 99.99, 3),   // last tick 100, 0.01 beyond the high end
      Range(-0.01, -100, 3),
  };
  for (const TTickSettings& s : cases) {
    SCOPED_TRACE(Num(s.RangeLow) + ".." + Num(s.RangeHigh));
    TRecordingPainter p;
    LinearTicks(s, p);
    // An exact match shows that all stored values came from the short pass, in order, and that the
    // main pass added none.
    EXPECT_EQ(p.Stored, p.ShortMarks);
    // Main and short positions are computed separately and may differ in their last digits. The
    // bound is far smaller than the distance between short ticks, so a neighbouring position
    // cannot pass as a match.
    const double tolerance = 1e-9 * std::fabs(s.RangeHigh - s.RangeLow);
    for (double main : p.MainMarks)
      EXPECT_TRUE(std::any_of(p.Stored.begin(), p.Stored.end(),
                              [&](double v) { return std::fabs(v - main) < tolerance; }))
          << "main tick " << Num(main) << " not stored";
  }
  // Both passes have to accept the tick at 0 although the range starts at 0.01; otherwise a main
  // tick would be drawn that the list lacks.
  TRecordingPainter ends;
  LinearTicks(Range(0.01, 100, 3), ends);
  EXPECT_EQ(ends.MainMarks.front(), 0);
  EXPECT_EQ(ends.ShortMarks.front(), 0);  // while the short position -5 stays out
}

TEST(LinearTicksTest, OrdersStepsPerTickByOrientation) {
  TTickSettings s = Range(0, 2, 2);  // step 1, short ticks every 0.2
  s.ShortTicks = false;
  // Horizontally the label precedes the event, vertically it follows. The span of 2 gives two
  // decimals.
  const std::vector<std::string> horizontal = {"mark 0 main", "label 0 <0.00>", "event 0",
                                               "mark 1 main", "label 1 <1.00>", "event 1",
                                               "mark 2 main", "label 2 <2.00>", "event 2"};
  const std::vector<std::string> vertical = {"mark 0 main", "event 0", "label 0 <0.00>",
                                             "mark 1 main", "event 1", "label 1 <1.00>",
                                             "mark 2 main", "event 2", "label 2 <2.00>"};
  TRecordingPainter h(true);
  LinearTicks(s, h);
  EXPECT_EQ(h.Calls, horizontal);
  TRecordingPainter v(false);
  LinearTicks(s, v);
  EXPECT_EQ(v.Calls, vertical);

  // Short ticks come first, each with its event, main positions included;
  // the main pass then stores nothing.
  s.ShortTicks = true;
  TRecordingPainter withShort(true);
  LinearTicks(s, withShort);
  std::vector<std::string> expected;
  // Eleven positions from 0 to 2, including 0, 1 and 2, which the main pass marks again
  // afterwards.
  for (int i = 0; i <= 10; ++i) {
    expected.push_back("mark " + Num(i * 0.2) + " short");
    expected.push_back("event " + Num(i * 0.2));
  }
  // The main pass makes the same calls as it does without short ticks; only its store flag
  // differs, which the Stored check below reveals.
  expected.insert(expected.end(), horizontal.begin(), horizontal.end());
  EXPECT_EQ(withShort.Calls, expected);
  ExpectValues(withShort.Stored, Arithmetic(0, 0.2, 11));

  s.LabelType = ftNoFigs;
  s.ShortTicks = false;
  TRecordingPainter unlabelled(true);
  LinearTicks(s, unlabelled);
  EXPECT_EQ(unlabelled.Calls, (std::vector<std::string>{"mark 0 main", "event 0", "mark 1 main",
                                                        "event 1", "mark 2 main", "event 2"}));
}

// The middle tick of -1..1 is computed as a tiny non-zero value; its label and
// any event after the label report exactly 0.
TEST(LinearTicksTest, ZeroSnapReachesLabelAndLaterEventOnly) {
  TTickSettings s = Range(-1, 1, 4);
  s.ShortTicks = false;
  for (bool horizontal : {true, false}) {
    TRecordingPainter p(horizontal);
    LinearTicks(s, p);
    // Step 0.2 from -1 to 1 gives 11 main ticks, so index 5 is the middle one.
    ASSERT_EQ(p.MainMarks.size(), 11u);
    const double computed = p.MainMarks[5];
    // If the middle tick came out as exactly 0, there would be no snap to observe, so the test
    // stops here instead of passing without checking anything.
    ASSERT_NE(computed, 0);
    ASSERT_LT(std::fabs(computed), 1e-15);
    const auto mark = std::find(p.Calls.begin(), p.Calls.end(), "mark " + Num(computed) + " main");
    ASSERT_LE(mark + 3, p.Calls.end());
    const std::vector<std::string> steps(mark, mark + 3);
    // The snap happens when the label is made. Horizontally the event comes after it and sees 0,
    // while vertically the event has already gone out with the computed value.
    if (horizontal)
      EXPECT_EQ(steps, (std::vector<std::string>{"mark " + Num(computed) + " main",
                                                 "label 0 <0.00>", "event 0"}));
    else
      EXPECT_EQ(steps, (std::vector<std::string>{"mark " + Num(computed) + " main",
                                                 "event " + Num(computed), "label 0 <0.00>"}));
  }
}

// ---------------------------------------------------------------- log ticks

TEST(LogTicksTest, MarksAndLabelsDecades) {
  struct Case {
    const char* name;
    TTickSettings settings;
    std::vector<double> mains;
    std::vector<double> shorts;
    std::vector<std::string> labels;
  };
  auto with = [](TTickSettings s, bool shortTicks, TFigType type, const char* userText,
                 const char* inscript) {
    s.ShortTicks = shortTicks;
    s.LabelType = type;
    s.UserTickText = userText;
    s.ScaleInscript = inscript;
    return s;
  };
  // When more ticks are wanted than the range has decades, as with 5 over three decades, 2 and 5
  // become main ticks too and the remaining multiples become short ones. With enough decades only
  // powers of ten are marked, and no short ticks appear even if they are enabled.
  const std::vector<double> fineMains = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  const std::vector<double> fineShorts = {3,  4,  6,  7,   8,   9,   30,  40,  60,
                                          70, 80, 90, 300, 400, 600, 700, 800, 900};
  const std::vector<std::string> fineLabels = {"1",  "2",   "5",   "10",  "20",
                                               "50", "100", "200", "500", "1000"};
  // Automatic labels show only the decimals each value needs, so 0.001 and 1000 can share a scale.
  // With -3 a decade shows its exponent, while 2 and 5 get empty labels. A descending range is
  // still walked upwards from its smaller end.
  const Case cases[] = {
      {"six decades",
       Range(0.001, 1000, 3),
       {0.001, 0.01, 0.1, 1, 10, 100, 1000},
       {},
       {"0.001", "0.01", "0.1", "1", "10", "100", "1000"}},
      {"fine", Range(1, 1000, 5), fineMains, fineShorts, fineLabels},
      {"fine without short ticks",
       with(Range(1, 1000, 5), false, ftNum, "", ""),
       fineMains,
       {},
       fineLabels},
      {"decade exponents",
       Range(1, 1000, 5, -3),
       fineMains,
       fineShorts,
       {"0", "", "", "1", "", "", "2", "", "", "3"}},
      {"exponent form",
       Range(1, 100, 2, -1),
       {1, 10, 100},
       {},
       {" 1.0E+00", " 1.0E+01", " 1.0E+02"}},
      {"fixed decimals", Range(1, 100, 2, 2), {1, 10, 100}, {}, {"1.00", "10.00", "100.00"}},
      {"descending", Range(1000, 1, 3), {1, 10, 100, 1000}, {}, {"1", "10", "100", "1000"}},
      {"user texts",
       with(Range(1, 100, 2), true, ftUserText, "a|b", "&%"),
       {1, 10, 100},
       {},
       {"a", "b", "b"}},
      {"inscript",
       with(Range(1, 100, 2), true, ftNum, "", "& Hz"),
       {1, 10, 100},
       {},
       {"1 Hz", "10 Hz", "100 Hz"}},
      {"no figures", with(Range(1, 100, 2), true, ftNoFigs, "", ""), {1, 10, 100}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingPainter p;
    LogTicks(c.settings, p);
    ExpectValues(p.MainMarks, c.mains);
    ExpectValues(p.ShortMarks, c.shorts);
    EXPECT_EQ(p.Labels, c.labels);
    // Main and short positions never coincide here, so each is stored once: the fine scale has 10
    // + 18 = 28 entries.
    EXPECT_EQ(p.Stored.size(), c.mains.size() + c.shorts.size());
  }
}

TEST(LogTicksTest, LabelFollowsTheEventInBothOrientations) {
  // Unlike on a linear scale, the event comes before the label even when the scale is horizontal.
  const std::vector<std::string> expected = {"mark 1 main",   "event 1",   "label 1 <1>",
                                             "mark 10 main",  "event 10",  "label 10 <10>",
                                             "mark 100 main", "event 100", "label 100 <100>"};
  for (bool horizontal : {true, false}) {
    TRecordingPainter p(horizontal);
    LogTicks(Range(1, 100, 2), p);
    EXPECT_EQ(p.Calls, expected) << (horizontal ? "horizontal" : "vertical");
  }
}

TEST(LogTicksTest, LessThanADecadeIsDrawnLinearly) {
  for (bool horizontal : {true, false}) {
    TRecordingPainter log(horizontal);
    TRecordingPainter linear(horizontal);
    // 15 / 2 = 7.5 is less than a factor of ten. The whole logs are compared, so values, texts and
    // the order by orientation must all match the linear routine.
    LogTicks(Range(2, 15, 3), log);
    LinearTicks(Range(2, 15, 3), linear);
    // Two empty logs would also be equal, so this makes sure that something was drawn.
    EXPECT_FALSE(log.Calls.empty());
    EXPECT_EQ(log.Calls, linear.Calls);
  }
}

// ---------------------------------------------------------------- bad input

TEST(TicksBadInputTest, UnlabelledRangesDrawNothing) {
  struct Case {
    double low, high;
    int minTicks;
    bool logarithmic;
  };
  // Among the linear cases, -1e308..1e308 has finite ends but a span that overflows to infinity,
  // and 0..6000 with MinTicks 0 would need 6001 unit steps. The logarithmic cases have a low end
  // that is zero, negative, extremely small or not a number, or an infinite high end.
  const Case cases[] = {
      {kNaN, 1, 3, false},       {0, kNaN, 3, false}, {0, kInf, 3, false}, {-kInf, kInf, 0, false},
      {-1e308, 1e308, 3, false}, {0, 6000, 0, false}, {0, 100, -1, false}, {0, 100, INT_MIN, false},
      {0, 100, INT_MAX, false},  {0, 100, 3, true},   {-1, 100, 3, true},  {1e-101, 100, 3, true},
      {kNaN, 100, 3, true},      {1, kInf, 3, true},
  };
  for (const Case& c : cases) {
    TRecordingPainter p;
    const TTickSettings s = Range(c.low, c.high, c.minTicks);
    c.logarithmic ? LogTicks(s, p) : LinearTicks(s, p);
    EXPECT_TRUE(p.Calls.empty()) << Num(c.low) << ".." << Num(c.high) << " MinTicks " << c.minTicks
                                 << (c.logarithmic ? " log" : "");
  }
}

// Every combination finishes, hands the painter only finite values and keeps
// labels within 14 characters.
TEST(TicksBadInputTest, AnySettingsFinishWithFiniteValues) {
  // Besides non-finite ends, these ranges overflow the span, come close to the largest double, use
  // subnormal numbers or hold only a few representable values. Near 1e17 doubles are 16 apart, so
  // adding a step of 1 changes nothing, and a loop that relied on it would hang.
  const double ranges[][2] = {
      {kNaN, 1},
      {0, kNaN},
      {-kInf, kInf},
      {0, kInf},
      {-1e308, 1e308},
      {1e308, 1.7e308},
      {-1.7e308, -1e308},
      {0, 1e-320},
      {0, 1e-300},
      {1, std::nextafter(1.0, 2.0)},
      {1e300, std::nextafter(1e300, kInf)},
      {1357649.9915084091, 1357649.9915084105},
      {1e17, 1e17 + 64},
      {1e-100, 1e300},
      {5e-324, 1},
      {-5, 5},
      {0, 1000},
  };
  const int minTicks[] = {INT_MIN, -1, 0, 1, 2, 3, 10, 11, INT_MAX};
  // The values surround the limits where the meaning changes: -3 to -1 select special forms, and
  // 12 is the largest number of decimals written. The extremes of int would expose overflow in any
  // arithmetic on the setting.
  const int decPlaces[] = {INT_MIN, -4, -3, -2, -1, 0, 1, 12, 13, INT_MAX};
  for (const auto& range : ranges)
    for (int m : minTicks)
      for (int d : decPlaces)
        for (bool shortTicks : {false, true})
          for (bool logarithmic : {false, true}) {
            TTickSettings s = Range(range[0], range[1], m, d);
            s.ShortTicks = shortTicks;
            TRecordingPainter p;
            logarithmic ? LogTicks(s, p) : LinearTicks(s, p);
            // The streamed message is built only when an assertion fails, so the 6120 passing runs
            // do not pay for it.
            const auto trace = [&] {
              return Num(range[0]) + ".." + Num(range[1]) + " MinTicks " + std::to_string(m) +
                     " DecPlaces " + std::to_string(d) + (logarithmic ? " log" : " linear");
            };
            ASSERT_TRUE(std::all_of(p.Values.begin(), p.Values.end(), [](double v) {
              return std::isfinite(v);
            })) << trace();
            ASSERT_TRUE(std::all_of(p.Labels.begin(), p.Labels.end(), [](const std::string& t) {
              return t.size() <= 14;
            })) << trace();
          }
}

// Megabytes of user text or inscript: every one of a thousand labels is the
// start of its text that a scale can show, cut at a character boundary.
TEST(TicksBadInputTest, OutsizedTextsGiveTheShownStartOfEachLabel) {
  // Doubling reaches at least 4 MiB in a few rounds and keeps whole copies of the pattern, so no
  // multi-byte character is split at the end of the input.
  const auto repeated = [](std::string text) {
    while (text.size() < (4u << 20)) text += text;
    return text;
  };
  const std::string xs = repeated("x"), items = repeated("a|"), euros = repeated("\u20AC");
  struct Case {
    const char* name;
    TFigType type;
    // A reference avoids copying megabytes into the table; the strings it refers to must outlive
    // the cases.
    const std::string& text;
    std::string label;
  };
  // The item list holds over two million entries, so a thousand ticks never reach the empty one
  // after the last bar. The inscript has no ampersand, which puts the number behind megabytes of x
  // and outside the part that is kept. Dividing by 3 and multiplying back rounds down to whole
  // characters: a limit of 256 bytes would leave 85 of them, or 255 bytes.
  const Case cases[] = {
      {"one item", ftUserText, xs, std::string(MaxLabelBytes, 'x')},
      {"many items", ftUserText, items, "a"},
      {"three-byte characters", ftUserText, euros, euros.substr(0, MaxLabelBytes / 3 * 3)},
      {"inscript", ftNum, xs, std::string(MaxLabelBytes, 'x')},
  };
  for (const Case& c : cases)
    for (const bool logarithmic : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (logarithmic ? " log" : " linear"));
      // A thousand unit steps, or six decades with 2 and 5 labelled as well.
      TTickSettings s = logarithmic ? Range(1, 1e6, 10) : Range(0, 1000, 0);
      s.LabelType = c.type;
      (c.type == ftUserText ? s.UserTickText : s.ScaleInscript) = c.text;
      TRecordingPainter p;
      logarithmic ? LogTicks(s, p) : LinearTicks(s, p);
      // The minimum count keeps the loop below from passing on an empty or shortened list: 0..1000
      // in unit steps has 1001 labels.
      ASSERT_GE(p.Labels.size(), logarithmic ? 18u : 1001u);
      for (const std::string& label : p.Labels) ASSERT_EQ(label, c.label);
    }
}

}  // namespace
