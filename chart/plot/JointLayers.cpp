/*
 * Records for each axis which layer's range a layer follows; an entry that names its own layer
 * means the axis is free. A new coupling is checked, written to the table, carried out by the
 * chart and then reported. Loaded settings take this same path, while AssignTo and snapshots copy
 * the tables alone.
 */
#include "chart/plot/JointLayers.h"

#include <string>

#include "chart/plot/Plotix.h"
#include "platform/Settings.h"

namespace plotix {

TJointLayers::TJointLayers(TCustomPlotix& plotix) : FPlotix(plotix) {
  for (int n = 1; n <= 16; ++n) {
    FXControlledBy[n - 1] = n;
    FYControlledBy[n - 1] = n;
  }
}

void TJointLayers::SetXControlledBy(int layer, int leader) {
  SetControlledBy(axX, layer, leader);
}

void TJointLayers::SetYControlledBy(int layer, int leader) {
  SetControlledBy(axY, layer, leader);
}

// With layer 2 following layer 1, coupling 3 to 2 is refused because table[1] holds 1, not 2, and
// coupling 1 to 3 is refused because layer 2 follows 1.
void TJointLayers::SetControlledBy(TAxis axis, int layer, int leader) {
  TTable& table = axis == axX ? FXControlledBy : FYControlledBy;
  int& entry = LayerEntry(table, layer);
  if (leader < 1 || leader > 16)
    throw EVemoPlotixError("Destination layer " + std::to_string(leader) + " is out of range");
  // Must come before the next check: a layer that follows another has an entry other than its own
  // number, so that check would refuse to free it.
  if (leader == layer) {
    entry = layer;
    return;
  }
  if (table[leader - 1] != leader)
    throw EVemoPlotixError("Destination layer " + std::to_string(leader) + " is already joined");
  std::string followers;
  for (int k = 1; k <= 16; ++k) {
    // A free layer's entry names itself and would otherwise count as its own follower.
    if (k == layer || table[k - 1] != layer) continue;
    if (!followers.empty()) followers += ", ";
    followers += std::to_string(k);
  }
  if (!followers.empty())
    throw EVemoPlotixError("Layer " + std::to_string(layer) + " is joined by other layers (" +
                           followers + ")");
  entry = leader;

  const TScaleProps& ownX = *FPlotix.XScaleProps(layer);
  const TScaleProps& ownY = *FPlotix.YScaleProps(layer);
  // ApplyLayerRanges takes both axes at once, so the axis that is not coupled gets its own present
  // range back.
  if (axis == axX) {
    const TScaleProps& lead = *FPlotix.XScaleProps(leader);
    FPlotix.ApplyLayerRanges(layer, lead.RangeLow(), ownY.RangeLow(), lead.RangeHigh(),
                             ownY.RangeHigh());
  } else {
    const TScaleProps& lead = *FPlotix.YScaleProps(leader);
    FPlotix.ApplyLayerRanges(layer, ownX.RangeLow(), lead.RangeLow(), ownX.RangeHigh(),
                             lead.RangeHigh());
  }
  if (FOnChange) FOnChange(this);
}

std::unique_ptr<TSettingsSnapshot> TJointLayers::SettingsSnapshot() {
  return std::make_unique<
      TFieldSnapshot<TJointLayers, &TJointLayers::FXControlledBy, &TJointLayers::FYControlledBy>>(
      *this);
}

void TJointLayers::AssignTo(TPersistent& dest) const {
  auto* joint = dynamic_cast<TJointLayers*>(&dest);
  if (!joint) {
    TPersistent::AssignTo(dest);
    return;
  }
  joint->FXControlledBy = FXControlledBy;
  joint->FYControlledBy = FYControlledBy;
  // The source reports the copy; only the sender's identity is handed out.
  if (FOnChange) FOnChange(const_cast<TJointLayers*>(this));
}

const TPropertyList* TJointLayers::PublishedProperties() const {
  static const TPropertyList properties = [] {
    TPublished<TJointLayers> list;
    for (int n = 1; n <= 16; ++n) {
      const std::string nn = (n < 10 ? "L0" : "L") + std::to_string(n);
      // The accessors outlive the loop, so they capture n by value.
      list.Int(
          nn + "xControlledBy", [n](const TJointLayers& j) { return j.XControlledBy(n); },
          [n](TJointLayers& j, int leader) { j.SetXControlledBy(n, leader); });
      list.Int(
          nn + "yControlledBy", [n](const TJointLayers& j) { return j.YControlledBy(n); },
          [n](TJointLayers& j, int leader) { j.SetYControlledBy(n, leader); });
    }
    // A coupling takes ranges at once, so a refused document puts the whole
    // chart back.
    list.Snapshot([](TJointLayers& j) { return j.FPlotix.SettingsSnapshot(); });
    return list;
  }();
  return &properties;
}

}  // namespace plotix
