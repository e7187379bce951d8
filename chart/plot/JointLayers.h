#pragma once
// Coupling of layers: a layer's X axis, or its Y axis, can follow the range of
// another layer. Couplings are one level deep: a layer that leads on an axis
// is free on it, and a layer that follows leads nobody on that axis.

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Persistent.h"

namespace plotix {

class TCustomPlotix;
class TSettingsSnapshot;

// The entry of `layer`, counted from 1, in a per-layer table. Any other layer
// raises std::out_of_range; it is checked before the subtraction, which would
// overflow for the most negative int.
template <class Table>
auto& LayerEntry(Table& table, int layer) {
  if (layer < 1 || static_cast<std::size_t>(layer) > table.size())
    throw std::out_of_range("layer " + std::to_string(layer) + " is not 1.." +
                            std::to_string(table.size()));
  return table[static_cast<std::size_t>(layer) - 1];
}

class TJointLayers : public TPersistent {
 public:
  // All layers free. The chart outlives this object.
  explicit TJointLayers(TCustomPlotix& plotix);

  std::string_view ClassName() const override { return "TJointLayers"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // The layer whose range the X (Y) axis of `layer` follows; `layer` itself
  // when the axis is free. `layer` must be 1..16 (std::out_of_range otherwise).
  int XControlledBy(int layer) const { return LayerEntry(FXControlledBy, layer); }
  int YControlledBy(int layer) const { return LayerEntry(FYControlledBy, layer); }
  // Couples the X (Y) axis of `layer` to `leader`: the axis takes the leader's
  // range at once and OnChange is raised. `leader` == `layer` frees the axis
  // silently. A leader outside 1..16, a leader that follows another layer, and
  // a layer that others follow are refused with EVemoPlotixError, and nothing
  // changes.
  void SetXControlledBy(int layer, int leader);
  void SetYControlledBy(int layer, int leader);

  // The published names of the 32 entries, as stored settings use them.
#define PLOTIX_JOINT_LAYER(nn, n)                                              \
  int L##nn##xControlledBy() const { return XControlledBy(n); }                \
  void SetL##nn##xControlledBy(int leader) { SetXControlledBy(n, leader); }    \
  int L##nn##yControlledBy() const { return YControlledBy(n); }                \
  void SetL##nn##yControlledBy(int leader) { SetYControlledBy(n, leader); }
  PLOTIX_JOINT_LAYER(01, 1)
  PLOTIX_JOINT_LAYER(02, 2)
  PLOTIX_JOINT_LAYER(03, 3)
  PLOTIX_JOINT_LAYER(04, 4)
  PLOTIX_JOINT_LAYER(05, 5)
  PLOTIX_JOINT_LAYER(06, 6)
  PLOTIX_JOINT_LAYER(07, 7)
  PLOTIX_JOINT_LAYER(08, 8)
  PLOTIX_JOINT_LAYER(09, 9)
  PLOTIX_JOINT_LAYER(10, 10)
  PLOTIX_JOINT_LAYER(11, 11)
  PLOTIX_JOINT_LAYER(12, 12)
  PLOTIX_JOINT_LAYER(13, 13)
  PLOTIX_JOINT_LAYER(14, 14)
  PLOTIX_JOINT_LAYER(15, 15)
  PLOTIX_JOINT_LAYER(16, 16)
#undef PLOTIX_JOINT_LAYER

  // Into another TJointLayers: copies both tables as they are, without checks
  // and without touching any range, then raises this object's OnChange. Any
  // other destination raises EAssignError.
  void AssignTo(TPersistent& dest) const override;

  // Both tables, put back as they are, without checks, range changes or
  // notification: for the chart taking a refused settings document back.
  std::unique_ptr<TSettingsSnapshot> SettingsSnapshot();

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

 private:
  using TTable = std::array<int, 16>;
  enum TAxis { axX, axY };
  void SetControlledBy(TAxis axis, int layer, int leader);

  TTable FXControlledBy;
  TTable FYControlledBy;
  TNotifyEvent FOnChange;
  TCustomPlotix& FPlotix;
};

}  // namespace plotix
