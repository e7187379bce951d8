/*
 * Tests the table that couples the axis ranges of a chart's sixteen layers, in which a layer that
 * is free on an axis is entered as its own leader. The fixture gives every layer its own range and
 * counts change reports; the tests then join layers through the table and read the resulting
 * ranges back from the chart. A join takes the leader's range at once, and later changes to the
 * leader reach its followers, separately for X and Y. Refused joins throw and leave both table and
 * ranges as they were.
 */
#include "chart/plot/JointLayers.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/plot/Plotix.h"

using namespace plotix;

namespace {

// Layer n starts with X range n..n+10 and Y range -n..n, so a taken range
// shows whose it is.
class JointLayers : public ::testing::Test {
 protected:
  JointLayers() {
    // The low ends of both axes come before the high ends: layer 2 gets X 2..12 and Y -2..2.
    for (int n = 1; n <= 16; ++n) plot.SetLayerRanges(n, n, -n, n + 10, n);
    joint.SetOnChange([this](TObject* sender) {
      EXPECT_EQ(sender, &joint);
      ++changes;
    });
  }
  void ExpectX(int layer, double low, double high) const {
    EXPECT_EQ(plot.XScaleProps(layer)->RangeLow(), low) << layer;
    EXPECT_EQ(plot.XScaleProps(layer)->RangeHigh(), high) << layer;
  }
  void ExpectY(int layer, double low, double high) const {
    EXPECT_EQ(plot.YScaleProps(layer)->RangeLow(), low) << layer;
    EXPECT_EQ(plot.YScaleProps(layer)->RangeHigh(), high) << layer;
  }
  // The setter is passed as a member pointer so that one helper serves both axes. An empty result
  // means that the join was accepted.
  std::string ErrorOf(void (TJointLayers::*set)(int, int), int layer, int leader) {
    try {
      (joint.*set)(layer, leader);
    } catch (const EVemoPlotixError& e) {
      return e.what();
    }
    return "";
  }
  // Must stay declared before joint, which is initialised from it.
  TPlotix plot{nullptr};
  TJointLayers& joint = *plot.JointLayers();
  int changes = 0;
};

TEST_F(JointLayers, FreshTableHasEveryLayerFree) {
  EXPECT_EQ(joint.L07yControlledBy(), 7);
  EXPECT_EQ(joint.L16xControlledBy(), 16);
  EXPECT_THROW(joint.XControlledBy(0), std::out_of_range);
}

TEST_F(JointLayers, JoiningTakesTheLeadersRangeAtOnce) {
  joint.SetL02xControlledBy(1);
  EXPECT_EQ(joint.XControlledBy(2), 1);
  EXPECT_EQ(changes, 1);
  ExpectX(2, 1, 11);
  ExpectY(2, -2, 2);
  EXPECT_EQ(plot.XScale(2)->RangeLow(), 1);

  joint.SetL02yControlledBy(3);  // X and Y are coupled independently
  ExpectY(2, -3, 3);
  ExpectX(2, 1, 11);
  EXPECT_EQ(changes, 2);
}

TEST_F(JointLayers, RefusalsChangeNothing) {
  joint.SetXControlledBy(2, 1);
  joint.SetXControlledBy(5, 1);
  changes = 0;
  struct Case {
    int layer, leader;
    const char* message;
  };
  // Layers 2 and 5 follow layer 1 here. A follower cannot lead and a leader cannot follow, so
  // joins never form a chain through these setters.
  const Case cases[] = {
      {3, 2, "Destination layer 2 is already joined"},
      {1, 4, "Layer 1 is joined by other layers (2, 5)"},
      {4, 0, "Destination layer 0 is out of range"},
      {4, 17, "Destination layer 17 is out of range"},
      {4, -1, "Destination layer -1 is out of range"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(&TJointLayers::SetXControlledBy, c.layer, c.leader), c.message);
    EXPECT_EQ(joint.XControlledBy(c.layer), c.layer);
  }
  EXPECT_EQ(ErrorOf(&TJointLayers::SetYControlledBy, 4, 17),
            "Destination layer 17 is out of range");
  // Naming itself as leader frees layer 5, so the next message lists only layer 2.
  joint.SetXControlledBy(5, 5);
  EXPECT_EQ(ErrorOf(&TJointLayers::SetXControlledBy, 1, 4),
            "Layer 1 is joined by other layers (2)");
  EXPECT_EQ(changes, 0);
  ExpectX(1, 1, 11);
  ExpectX(3, 3, 13);
}

TEST_F(JointLayers, FreeingIsSilent) {
  joint.SetXControlledBy(2, 1);
  changes = 0;
  joint.SetL02xControlledBy(2);
  EXPECT_EQ(joint.XControlledBy(2), 2);
  EXPECT_EQ(changes, 0);
  // The freed layer keeps the range it took from layer 1 and does not go back to its own 2..12.
  ExpectX(2, 1, 11);
  plot.SetLayerRanges(1, 0, 0, 1, 1);
  ExpectX(2, 1, 11);
}

TEST_F(JointLayers, LeadersCarryTheirFollowers) {
  joint.SetXControlledBy(2, 1);
  joint.SetYControlledBy(3, 1);
  plot.SetLayerRanges(1, 100, 200, 101, 202);
  ExpectX(2, 100, 101);
  ExpectY(2, -2, 2);
  ExpectX(3, 3, 13);
  ExpectY(3, 200, 202);
  EXPECT_EQ(plot.KX(2), plot.KX(1));

  // A follower's own request moves only its free axis.
  plot.SetLayerRanges(2, 7, 8, 9, 10);
  ExpectX(2, 100, 101);
  // The request was X 7..9 and Y 8..10; the X part is dropped because layer 1 controls that axis.
  ExpectY(2, 8, 10);

  // So does a scale setting, which re-applies every layer's ranges.
  plot.Scale2X()->SetRangeHigh(500);
  ExpectX(2, 100, 101);
}

TEST_F(JointLayers, AssignCopiesWithoutChecksAndReportsAtTheSource) {
  joint.SetXControlledBy(1, 3);
  TPlotix other(nullptr);
  TJointLayers& target = *other.JointLayers();
  // Layer 1 leads layer 2 here, so the setters would not let it follow layer 3.
  target.SetXControlledBy(2, 1);
  // A join that the source does not have, to show that Assign replaces the whole table and does
  // not merge into it.
  target.SetYControlledBy(9, 8);
  int targetChanges = 0;
  target.SetOnChange([&](TObject*) { ++targetChanges; });
  changes = 0;
  target.Assign(joint);
  EXPECT_EQ(target.XControlledBy(1), 3);
  EXPECT_EQ(target.XControlledBy(2), 2);
  EXPECT_EQ(target.YControlledBy(9), 9);
  // The handler that runs is the one of the table copied from; the target's own handler stays
  // silent.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(targetChanges, 0);
  EXPECT_EQ(other.XScaleProps(1)->RangeHigh(), 1);

  TScalePropsHoriz props;
  EXPECT_THROW(props.Assign(joint), EAssignError);
  EXPECT_THROW(joint.Assign(props), EAssignError);
  EXPECT_EQ(joint.XControlledBy(1), 3);
}

}  // namespace
