// Settings and items at the ends of their types. The sanitizer build stops at
// the first signed overflow, so painting each case is the test; what is
// stored afterwards must still be usable.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "PaintHelpers.h"

using namespace plotix;

namespace {

// Set runs on a started 200 x 150 chart just before it is painted, so a case has only to change
// settings and add items. What is used for nothing but the trace of a failure.
struct THostileCase {
  const char* What;
  std::function<void(TPaintPlotix&)> Set;
};

// Margins at the ends of int put the chart area's pixels there, and every
// item is placed after its point has been limited to int.
const THostileCase kPaintCases[] = {
    {"centred text moved left from the right end of int",
     [](TPaintPlotix& c) {
       c.SetMarginLeft(INT_MAX);
       c.SetTextAlignment(taCenter);
       // The point is already limited to INT_MAX, so the offset of -100000 and the shift for the
       // alignment both have to be applied to a value at the end of the type.
       c.AddTextRel(1, .5, .5, -100000, 0, "t", 8);
     }},
    {"right-aligned text moved left from the right end of int",
     [](TPaintPlotix& c) {
       c.SetMarginLeft(INT_MAX);
       c.SetTextAlignment(taRightJustify);
       c.AddTextRel(1, .5, .5, -100000, 0, "t", 8);
     }},
    {"text moved up from the bottom end of int",
     [](TPaintPlotix& c) {
       c.SetMarginTop(INT_MAX);
       c.AddTextRel(1, .5, .5, 0, -100000, "t", 8);
     }},
    {"rectangle at the left end of int",
     [](TPaintPlotix& c) {
       // The left edge is now the smallest int, and one more step to the left from there would
       // overflow.
       c.SetMarginLeft(INT_MIN);
       c.AddRect(1, 1, .4, 1, .6);
     }},
    {"ellipse at the left end of int",
     [](TPaintPlotix& c) {
       c.SetMarginLeft(INT_MIN);
       c.AddEllipse(1, 1, .5, 0, .1);
     }},
    {"3D bar at the left end of int",
     [](TPaintPlotix& c) {
       c.SetMarginLeft(INT_MIN);
       c.AddBar3D(1, 1, .4, 1, .6, 45, 10);
     }},
    {"embossed and engraved 3D frames at the left end of int",
     [](TPaintPlotix& c) {
       c.SetMarginLeft(INT_MIN);
       c.AddRect3D(1, 1, 0, 1, 1, fsEmbossed, clGray, clWhite);
       c.AddRect3D(1, 1, 0, 1, 1, fsEngraved, clGray, clWhite);
     }},
    {"mark at 0 on a logarithmic axis with the chart at the right end of int",
     [](TPaintPlotix& c) {
       c.Scale1X()->SetRangeLow(1);
       c.Scale1X()->SetRangeHigh(10);
       c.Scale1X()->SetLogarithmic(true);
       c.SetMarginLeft(INT_MAX);
       // 0 has no logarithm, so the position of this mark follows the rule for non-positive values
       // instead of the axis transform.
       c.AddMark(1, 0, .5, 8);
     }},
    {"text of 1610612736 points, whose pixels reach 2^31",
     [](TPaintPlotix& c) { c.AddText(1, .5, .5, "x", 1610612736); }},
};

TEST(HostileInput, ItemsAtTheEndsOfIntPaintWithoutOverflow) {
  int i = 0;
  for (const THostileCase& c : kPaintCases) {
    // CASE in the environment picks one case by its place, counted from 0: CASE=3 paints only the
    // rectangle. The counter moves on in every pass while CASE is set, including the pass that
    // matches. Text that is not a number counts as 0.
    if (std::getenv("CASE") && std::atoi(std::getenv("CASE")) != i++) continue;
    SCOPED_TRACE(c.What);
    // Each case gets a new chart, so extreme margins do not carry over into the next one.
    TPaintPlotix chart;
    chart.SetBounds(0, 0, 200, 150);
    chart.Start();
    c.Set(chart);
    chart.Paint();
  }
}

TEST(HostileInput, FontSizesBeyondTheIntPixelRangeStopAtItsEdge) {
  // A size becomes a negative height at 4/3 pixel per point: 8 gives 10.67, rounded to -11.
  // 1610612735 gives 2147483646.67, which still rounds to INT_MAX; one point more gives 2^31 and
  // is limited. INT_MIN turns positive and is limited at the other side.
  const struct {
    int Points;
    int Height;
  } cases[] = {{8, -11}, {1610612735, -INT_MAX}, {1610612736, -INT_MAX}, {INT_MAX, -INT_MAX},
               {INT_MIN, INT_MAX}};
  for (const auto& c : cases) {
    TFont font;
    font.SetSize(c.Points);
    EXPECT_EQ(font.Height(), c.Height) << c.Points;
  }
}

TEST(HostileInput, LayerNumbersFarOutsideTheRangeAreRefusedBeforeAnyArithmetic) {
  TPlotix chart(nullptr);
  TJointLayers& joint = *chart.JointLayers();
  // 0 and 17 are the nearest numbers outside 1..16. For INT_MIN, even taking 1 off to get an index
  // would overflow.
  for (int layer : {INT_MIN, 0, 17, INT_MAX}) {
    SCOPED_TRACE(layer);
    EXPECT_THROW(chart.KX(layer), std::out_of_range);
    EXPECT_THROW(chart.DX(layer), std::out_of_range);
    EXPECT_THROW(chart.KY(layer), std::out_of_range);
    EXPECT_THROW(chart.DY(layer), std::out_of_range);
    EXPECT_THROW(joint.XControlledBy(layer), std::out_of_range);
    EXPECT_THROW(joint.YControlledBy(layer), std::out_of_range);
    // The leader 1 is valid, so the exception can only be about the layer.
    EXPECT_THROW(joint.SetXControlledBy(layer, 1), std::out_of_range);
    EXPECT_THROW(joint.SetYControlledBy(layer, 1), std::out_of_range);
  }
  EXPECT_EQ(joint.XControlledBy(16), 16);
}

}  // namespace
