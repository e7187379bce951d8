/*
 * Drives a view history through adding, stepping, replacing and resetting, and compares the views
 * it holds afterwards. Each view is reduced to its X low end, so a whole history reads as a list
 * such as 0, 1, 3. The list is gathered by stepping, so it also exercises the moves back and
 * forth.
 */
#include <gtest/gtest.h>

#include "app/ViewHistory.h"

using namespace plotix;

namespace {

// A view of layer 1 told apart by its X low end.
TView V(double x) { return {{1, x, x + 1, 0, 1}}; }

// The views from the oldest, and the current one, as X low ends.
std::vector<double> Lows(TViewHistory h) {
  // The history comes by value, so winding back to the oldest view leaves the caller's position
  // alone.
  while (h.Back()) {
  }
  std::vector<double> lows{h.Current()->front().XLow};
  while (const TView* v = h.Forward()) lows.push_back(v->front().XLow);
  return lows;
}

TEST(ViewHistory, StepsBackAndForthAndANewViewDropsTheViewsAhead) {
  TViewHistory h;
  EXPECT_EQ(h.Current(), nullptr);
  EXPECT_EQ(h.Back(), nullptr);
  EXPECT_EQ(h.Forward(), nullptr);
  h.Reset(V(0));
  EXPECT_TRUE(h.Add(V(1)));
  EXPECT_TRUE(h.Add(V(2)));
  EXPECT_FALSE(h.Add(V(2))) << "the view shown already";
  ASSERT_NE(h.Back(), nullptr);
  EXPECT_EQ(*h.Back(), V(0));
  EXPECT_EQ(h.Back(), nullptr);
  EXPECT_EQ(*h.Current(), V(0)) << "no step past the oldest";
  EXPECT_EQ(*h.Forward(), V(1));
  EXPECT_TRUE(h.CanGoForward());
  EXPECT_TRUE(h.Add(V(3)));
  EXPECT_FALSE(h.CanGoForward());
  EXPECT_EQ(Lows(h), (std::vector<double>{0, 1, 3}));
  h.Reset(V(7));
  EXPECT_EQ(Lows(h), (std::vector<double>{7}));
}

TEST(ViewHistory, KeepsItsCapacityByDroppingTheOldest) {
  TViewHistory h(3);
  h.Reset(V(0));
  for (int i = 1; i <= 5; ++i) h.Add(V(i));
  EXPECT_EQ(h.Count(), 3u);
  EXPECT_EQ(h.Position(), 2u);
  EXPECT_EQ(Lows(h), (std::vector<double>{3, 4, 5}));
  // A capacity of 0 still holds the current view.
  TViewHistory one(0);
  one.Reset(V(0));
  one.Add(V(1));
  EXPECT_EQ(Lows(one), (std::vector<double>{1}));
}

TEST(ViewHistory, AGestureReplacesItsViewAndOneThatCameBackLeavesNone) {
  TViewHistory h;
  h.ReplaceCurrent(V(0));
  EXPECT_EQ(Lows(h), (std::vector<double>{0}));
  h.Add(V(1));
  h.Add(V(2));
  h.Back();
  h.ReplaceCurrent(V(5));
  EXPECT_EQ(Lows(h), (std::vector<double>{0, 5})) << "the views ahead are gone";
  // The view before is V(0) too, so the two become one and the position drops to 0.
  h.ReplaceCurrent(V(0));
  EXPECT_EQ(Lows(h), (std::vector<double>{0}));
  EXPECT_EQ(h.Position(), 0u);
}

}  // namespace
