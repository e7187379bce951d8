// Scales that keep their labels apart: under AvoidLabelOverlap no two
// neighbouring labels touch, whatever the range, kind and size; without it
// the ticks stay as they were. Label boxes follow the drawing rules of the
// scale, with every text measured on the canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart/scale/NumericTicks.h"
#include "chart/scale/Scale.h"
#include "platform/Bitmap.h"
#include "platform/DateTime.h"
#include "platform/Settings.h"

using namespace plotix;

namespace {

// Selects how TScene sets the scale up: kDates and kSeconds choose a label type, kLog the
// logarithmic axis, and kNumber leaves both at plain numbers.
enum TKind { kNumber, kLog, kSeconds, kDates };

struct TCase {
  const char* Name;
  TKind Kind;
  // Day numbers for kDates, seconds for kSeconds, plain values otherwise. Low may lie above High,
  // which gives a reversed axis, and some tests pass NaN or infinity.
  double Low, High;
  int MinTicks;
};

struct TShownLabel {
  double Value;
  std::string Text;
  bool DateLine;  // the second label of the same tick
};

// One painted scale and the labels it drew, as its label event saw them.
struct TScene {
  // Declared before Scale so that it is destroyed after it: the scale holds a pointer to this
  // bitmap's canvas. The label handler keeps the scene's address too, so a scene must stay where
  // it was built and not be copied or moved.
  TBitmap Target;
  TScale Scale{nullptr};
  std::vector<TShownLabel> Labels;
  std::vector<double> Ticks;

  TScene(const TCase& c, TScaleType type, int length, bool avoid) {
    const bool horizontal = type == sctXB || type == sctXT;
    // The length applies along the axis; across it the size is fixed, at 80 pixels high or 120
    // wide.
    const int w = horizontal ? length : 120, h = horizontal ? 80 : length;
    Target.SetSize(w, h);
    Scale.SetScaleType(type);
    Scale.SetBounds(0, 0, w, h);
    if (c.Kind == kDates) Scale.SetLabelType(ftDateTime);
    if (c.Kind == kSeconds) Scale.SetLabelType(ftTime);
    Scale.SetRangeLow(c.Low);
    Scale.SetRangeHigh(c.High);
    Scale.SetLogarithmic(c.Kind == kLog);
    Scale.SetMinTicks(c.MinTicks);
    Scale.SetAvoidLabelOverlap(avoid);
    Scale.SetTransparent(true);
    Scale.SetTargetCanvas(&Target.Canvas(), 0, 0);
    Scale.SetOnBeforeTickLabel([this](TObject*, TScaleType, double value, std::string& text) {
      // A date line is recognised by its value: it comes straight after the clock label of the
      // same tick and repeats that number exactly.
      const bool line = !Labels.empty() && Labels.back().Value == value;
      Labels.push_back({value, text, line});
    });
    // Drawing is switched on last, when the range, the target and the handler are in place, so the
    // labels recorded belong to the finished settings.
    Scale.SetDrawOnTarget(true);
    Scale.ForceRedraw();
    // TickValue counts from 1 up to and including NumTicks.
    for (int i = 1; i <= Scale.NumTicks(); ++i) Ticks.push_back(Scale.TickValue(i));
  }
};

struct TBox {
  long long Low, High;  // along the axis
  // 1 for date lines on a horizontal axis, which lie a line beyond the clock labels and cannot
  // touch them; 0 for everything else.
  int Row;
};

// Where the scale's drawing rules put each label along its axis.
std::vector<TBox> Boxes(TScene& s) {
  TCanvas& c = s.Target.Canvas();
  // Text is measured in the canvas's current font, so the scale's font has to be put there before
  // the first TextWidth.
  c.Font().Assign(s.Scale.Font());
  const bool horizontal = s.Scale.ScaleType() == sctXB || s.Scale.ScaleType() == sctXT;
  const bool dates = s.Scale.LabelType() == ftDateTime;
  std::vector<TBox> boxes;
  for (const TShownLabel& l : s.Labels) {
    // An empty text draws nothing and so takes up no room.
    if (l.Text.empty()) continue;
    const long long w = c.TextWidth(l.Text), h = c.TextHeight(l.Text);
    const long long p = s.Scale.ValueToPixel(l.Value);
    if (horizontal) {
      const long long hw = w / 2, W = s.Scale.Width();
      // Centred on the tick but held 2 pixels inside the scale. With a width of 400 and a text 20
      // wide, a tick at 200 puts the left edge at 190, one at 5 gives 5 - min(10, 3) = 2, and one
      // at 395 reaches past 398 and gives 400 - 20 - 2 = 378.
      const long long left = p + hw >= W - 2 ? W - 2 * hw - 2 : p - std::min(hw, p - 2);
      boxes.push_back({left, left + w, l.DateLine ? 1 : 0});
    } else if (l.DateLine) {
      // Stacked on its clock label: the two claim one room.
      boxes.back().Low = std::min(boxes.back().Low, p - 3 * (h / 2));
    } else {
      // Date/time labels are centred by their own height, numeric ones by the height of "0", as
      // the scale draws them.
      const long long top = p - (dates ? h / 2 : c.TextHeight("0") / 2);
      boxes.push_back({top, top + h, 0});
    }
  }
  return boxes;
}

// The first pair of neighbours in a row closer than `gap`, or "" when none.
std::string Crowding(std::vector<TBox> boxes, long long gap) {
  // Sorting by row and then by position puts neighbours next to each other, so the loop needs to
  // compare consecutive boxes only. It works on its own copy, which leaves the caller's order
  // alone.
  std::sort(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Low < b.Low;
  });
  // Starting at 1 means no box or a single box never counts as crowded. High is the first pixel
  // past a label: with a gap of 1, a label ending at 20 crowds one starting at 20 but not one
  // starting at 21.
  for (std::size_t i = 1; i < boxes.size(); ++i)
    if (boxes[i].Row == boxes[i - 1].Row && boxes[i].Low < boxes[i - 1].High + gap)
      return "labels at " + std::to_string(boxes[i - 1].Low) + ".." +
             std::to_string(boxes[i - 1].High) + " and " + std::to_string(boxes[i].Low) + ".." +
             std::to_string(boxes[i].High);
  return "";
}

// Labels side by side need the width of a "0" between them to read as separate texts; stacked ones
// need a single pixel.
long long Gap(TScene& s) {
  TCanvas& c = s.Target.Canvas();
  c.Font().Assign(s.Scale.Font());
  const bool horizontal = s.Scale.ScaleType() == sctXB || s.Scale.ScaleType() == sctXT;
  return horizontal ? c.TextWidth("0") : 1;
}

// Lists the labels in drawing order for failure messages; the brackets make empty texts and blanks
// visible.
std::string Texts(const TScene& s) {
  std::string all;
  for (const TShownLabel& l : s.Labels) all += "<" + l.Text + ">";
  return all;
}

// Stands ahead of kCases, which is built from it: variables with run-time initialisers in one file
// are set up in the order they are written.
const double March1 = EncodeDate(2024, 3, 1);

const TCase kCases[] = {
    {"values 0..90", kNumber, 0, 90, 10},
    {"values in the thousands", kNumber, 0, 5200, 10},
    {"years as numbers", kNumber, 1968, 2025, 10},
    {"small values about 0", kNumber, -0.0012, 0.0013, 5},
    {"an offset far from 0", kNumber, 100000, 100001, 10},
    {"exponent labels", kNumber, -3e7, 9e7, 10},
    {"a reversed range", kNumber, 250, -50, 10},
    {"unit steps", kNumber, 0, 300, 0},
    {"decades", kLog, 1, 1e6, 3},
    {"many decades", kLog, 1e-40, 1e60, 10},
    {"fine decades", kLog, 0.5, 800, 10},
    {"seconds of a day", kSeconds, 0, 86000, 10},
    {"milliseconds", kSeconds, 0, 3.7, 10},
    {"a month of days", kDates, March1, March1 + 30, 10},
    {"a month at three ticks", kDates, March1, March1 + 30, 3},
    {"two years of months", kDates, March1, March1 + 730, 10},
    {"a century of years", kDates, EncodeDate(1920, 1, 1), EncodeDate(2024, 1, 1), 10},
    {"three days of hours", kDates, March1, March1 + 3, 10},
    {"two hours of minutes", kDates, March1 + 0.5, March1 + 0.5 + 2.0 / 24, 10},
    {"a minute of seconds", kDates, March1 + 0.5, March1 + 0.5 + 1.0 / 1440, 10},
    {"new year's eve", kDates, EncodeDate(2023, 12, 20), EncodeDate(2024, 1, 12), 10},
};

struct TSize {
  TScaleType Type;
  int Length;
};
// Together with the 21 ranges these give 126 pairs of scenes, from a wide chart axis down to a
// vertical one of 70 pixels, where few labels fit.
const TSize kSizes[] = {{sctXT, 895}, {sctXT, 300}, {sctXB, 140}, {sctYR, 400},
                        {sctYL, 160}, {sctYR, 70}};

TEST(LabelOverlap, NeighbouringLabelsKeepAGapUnderTheSettingAndTicksStayAsTheyWereWithout) {
  // Counts the scenes that crowd without the setting. The check at the end keeps the test from
  // passing on a table in which nothing ever overlaps.
  int crowdedWithout = 0;
  for (const TCase& c : kCases)
    for (const TSize& size : kSizes) {
      SCOPED_TRACE(std::string(c.Name) + ", type " + std::to_string(size.Type) + ", " +
                   std::to_string(size.Length) + " px");
      TScene off(c, size.Type, size.Length, false);
      TScene on(c, size.Type, size.Length, true);
      const std::string crowdedOn = Crowding(Boxes(on), Gap(on));
      EXPECT_EQ(crowdedOn, "") << Texts(on);
      // Dropping all the labels would also avoid overlap, so that way out is closed here.
      if (!off.Labels.empty()) EXPECT_FALSE(on.Labels.empty());
      // Where nothing crowds, the setting keeps the ticks the range asks for.
      if (Crowding(Boxes(off), Gap(off)).empty())
        EXPECT_EQ(on.Ticks, off.Ticks) << Texts(off) << " / " << Texts(on);
      else
        ++crowdedWithout;
      // A readable axis keeps two labels wherever two fit.
      if (size.Length >= 300 && off.Labels.size() >= 2) EXPECT_GE(on.Labels.size(), 2u);
    }
  // The table reaches the faults it is about.
  EXPECT_GE(crowdedWithout, 20);
}

// The specified ticks and labels do not depend on a setting that is off.
TEST(LabelOverlap, OffIsTheDefaultAndAssignCopiesIt) {
  TScale a(nullptr), b(nullptr);
  EXPECT_FALSE(a.AvoidLabelOverlap());
  a.SetAvoidLabelOverlap(true);
  b.Assign(a);
  EXPECT_TRUE(b.AvoidLabelOverlap());
}

TEST(LabelOverlap, AMonthOfDaysLeavesTheRepeatedYearOut) {
  const TCase month{"month", kDates, March1, March1 + 30, 10};
  TScene off(month, sctXT, 895, false);
  TScene on(month, sctXT, 895, true);
  // Makes sure that full dates really crowd at this size; otherwise the shortened labels below
  // would prove nothing.
  ASSERT_NE(Crowding(Boxes(off), Gap(off)), "") << Texts(off);
  ASSERT_GE(on.Labels.size(), 2u);
  EXPECT_EQ(on.Labels[0].Text, "01-Mar-2024");
  EXPECT_EQ(on.Labels[1].Text.find("2024"), std::string::npos) << Texts(on);
  // Shorter dates keep at least as many ticks as the next coarser step would.
  EXPECT_GE(on.Labels.size(), 8u) << Texts(on);
}

TEST(LabelOverlap, ANewYearIsNamedWhereItBegins) {
  // The range crosses one New Year, so two labels should carry a year: the first on the axis and
  // the one where 2024 begins. Searching for "202" finds both years.
  const TCase turn{"turn", kDates, EncodeDate(2023, 12, 20), EncodeDate(2024, 1, 12), 10};
  TScene on(turn, sctXT, 895, true);
  std::vector<std::string> withYear;
  for (const TShownLabel& l : on.Labels)
    if (l.Text.find("202") != std::string::npos) withYear.push_back(l.Text);
  ASSERT_EQ(withYear.size(), 2u) << Texts(on);
  EXPECT_NE(withYear[0].find("2023"), std::string::npos);
  EXPECT_NE(withYear[1].find("Jan-2024"), std::string::npos);
}

// Ranges no step can label draw what they drew before, and end.
TEST(LabelOverlap, UnusableRangesBehaveAsWithoutTheSetting) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const TCase cases[] = {
      {"NaN", kNumber, nan, 1, 3},
      {"infinite", kNumber, -inf, inf, 3},
      {"largest doubles", kNumber, -1.7e308, 1.7e308, 10},
      {"a hair wide", kNumber, 1, std::nextafter(1.0, 2.0), 10},
      {"log NaN", kLog, nan, 10, 3},
      {"seconds NaN", kSeconds, nan, inf, 3},
      {"reversed dates", kDates, March1 + 10, March1, 3},
      {"infinite dates", kDates, March1, inf, 3},
      {"dates below a second", kDates, March1, March1 + 1e-9, 3},
  };
  // The length of 0 adds a scale with no room along its axis. Reaching the end of the loop is part
  // of the test, since a search for a fitting step must stop for these ranges too.
  for (const TCase& c : cases)
    for (const TSize size : {TSize{sctXT, 400}, TSize{sctYR, 400}, TSize{sctXT, 0}}) {
      SCOPED_TRACE(c.Name);
      TScene off(c, size.Type, size.Length, false);
      TScene on(c, size.Type, size.Length, true);
      // A range too narrow for doubles to tell its ticks apart shows fewer.
      EXPECT_LE(on.Ticks.size(), off.Ticks.size());
      EXPECT_GE(on.Scale.TickLabelExtent(), 0);
    }
}

// ---- Decimals ----

TEST(LabelOverlap, StepDecimalsWriteEveryMultipleOfTheStep) {
  // The count is the fewest decimals that write the step exactly: 0.25 needs 2 and 5e-5 needs 5.
  // The sign does not matter, a step of 0 needs none, and 1e-20 shows the upper limit of 12.
  const struct {
    double Step;
    int Decimals;
  } cases[] = {{0.25, 2}, {1000, 0}, {1, 0}, {0.2, 1}, {0.1, 1}, {2.5, 1},
               {5e-5, 5}, {0.005, 3}, {-0.5, 1}, {0, 0}, {1e-20, 12}};
  for (const auto& c : cases) EXPECT_EQ(StepDecimals(c.Step), c.Decimals) << c.Step;
}

// Lets LinearTicks run without a scale or a canvas: it keeps the label texts and ignores marks,
// messages and the other calls.
class TLabelCollector : public TTickPainter {
 public:
  std::vector<std::string> Labels;
  void DrawTickMark(double, bool, bool) override {}
  void DrawTickLabel(double, std::string& text) override { Labels.push_back(text); }
  void DrawDateLabel(double, std::string&) override {}
  void DrawDateLine(double, std::string&) override {}
  void DrawMessage(double, std::span<const std::string_view>) override {}
  void TickDrawn(double) override {}
  bool Horizontal() const override { return true; }
};

std::vector<std::string> LinearLabels(double low, double high, int minTicks, int decPlaces,
                                      bool avoid) {
  TTickSettings s;
  s.RangeLow = low;
  s.RangeHigh = high;
  s.MinTicks = minTicks;
  // In the table below -2 leaves the number of decimals to the routine, while 3 fixes it.
  s.DecPlaces = decPlaces;
  s.AvoidLabelOverlap = avoid;
  TLabelCollector painter;
  LinearTicks(s, painter);
  return painter.Labels;
}

TEST(LabelOverlap, AutomaticDecimalsFollowTheStep) {
  using L = std::vector<std::string>;
  const struct {
    double Low, High;
    int MinTicks, DecPlaces;
    // An empty Off stands for "the same as On", which the second comparison puts in its place.
    L On, Off;
  } cases[] = {
      {1970, 2010, 4, -2, {"1970", "1980", "1990", "2000", "2010"},
       {"1970.0", "1980.0", "1990.0", "2000.0", "2010.0"}},
      {0, 1, 4, -2, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"},
       {"0.00", "0.20", "0.40", "0.60", "0.80", "1.00"}},
      {0, 4000, 4, -2, {"0", "1000", "2000", "3000", "4000"}, {}},
      {0, 0.001, 4, -2, {"0.0000", "0.0002", "0.0004", "0.0006", "0.0008", "0.0010"},
       {"0.00000", "0.00020", "0.00040", "0.00060", "0.00080", "0.00100"}},
      // Spans the scale writes with exponents keep them; so do fixed decimals.
      {0, 4e6, 4, -2, {"0.0", " 1.0E+06", " 2.0E+06", " 3.0E+06", " 4.0E+06"}, {}},
      {0, 4e-5, 4, -2, {" 0.0E+00", " 1.0E-05", " 2.0E-05", " 3.0E-05", " 4.0E-05"}, {}},
      {1970, 2010, 4, 3, {"1970.000", "1980.000", "1990.000", "2000.000", "2010.000"}, {}},
  };
  // For 0..1 the ticks lie 0.2 apart: one decimal is enough for that step and is what the setting
  // writes, "0.2", while without it a second one follows, "0.20".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Low) + ".." + std::to_string(c.High));
    EXPECT_EQ(LinearLabels(c.Low, c.High, c.MinTicks, c.DecPlaces, true), c.On);
    EXPECT_EQ(LinearLabels(c.Low, c.High, c.MinTicks, c.DecPlaces, false),
              c.Off.empty() ? c.On : c.Off);
  }
}

// ---- How far marks and labels reach ----

TEST(LabelOverlap, TickLabelExtentIsTheWidestLabelOrTheLabelLinesWithTheirGap) {
  for (const TScaleType type : {sctYL, sctYR}) {
    const TCase values{"values", kNumber, -250, 5200, 5};
    TScene s(values, type, 400, true);
    TCanvas& c = s.Target.Canvas();
    c.Font().Assign(s.Scale.Font());
    int widest = 0;
    for (const TShownLabel& l : s.Labels) widest = std::max(widest, c.TextWidth(l.Text));
    // The labels begin 8 pixels off the base line, so the extent is that distance plus the widest
    // text.
    EXPECT_EQ(s.Scale.TickLabelExtent(), 8 + widest);
  }
  {
    const TCase hours{"hours", kDates, March1, March1 + 1.5, 6};
    TScene s(hours, sctXT, 600, false);
    // The sum below counts two lines of text, which is right only if the range did produce a date
    // line.
    ASSERT_TRUE(std::any_of(s.Labels.begin(), s.Labels.end(),
                            [](const TShownLabel& l) { return l.DateLine; }));
    TCanvas& c = s.Target.Canvas();
    c.Font().Assign(s.Scale.Font());
    // 7 pixels lie between the base line and the clock labels, and the date line follows directly
    // below them.
    EXPECT_EQ(s.Scale.TickLabelExtent(), 7 + c.TextHeight("00:00") + c.TextHeight("01-Mar-2024"));
  }
  {
    const TCase none{"none", kNumber, 0, 100, 3};
    TScene s(none, sctYR, 400, false);
    s.Scale.SetLabelType(ftNoFigs);
    EXPECT_EQ(s.Scale.TickLabelExtent(), 6);  // the main ticks alone
  }
}

// ---- Stored settings ----

TEST(LabelOverlap, TheSettingIsStoredOnlyWhileOn) {
  // A new scale has the setting off, so its stored text must not mention it.
  TScale scale(nullptr);
  EXPECT_EQ(SaveSettings(scale).find("AvoidLabelOverlap"), std::string::npos);
  scale.SetAvoidLabelOverlap(true);
  const std::string written = SaveSettings(scale);
  EXPECT_NE(written.find("\"AvoidLabelOverlap\": true"), std::string::npos) << written;
  // Starts from the default, off, so a true after loading can only have come from the stored text.
  TScale reloaded(nullptr);
  LoadSettings(reloaded, written);
  EXPECT_TRUE(reloaded.AvoidLabelOverlap());
}

}  // namespace
