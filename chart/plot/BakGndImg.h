#pragma once
// The settings of the chart area's background: an image file and a coloured
// area given in layer-1 coordinates.

#include <memory>
#include <string>

#include "chart/base/Enums.h"
#include "platform/Color.h"
#include "platform/Persistent.h"

namespace plotix {

class TSettingsSnapshot;

// Every setter raises OnChange, also when the value stays the same.
class TBakGndImg : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TBakGndImg"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // The image file; empty means no image. Without IncludePath only the file
  // name is kept, and it is looked for in the current directory.
  const std::string& Name() const { return FName; }
  void SetName(std::string value);
  // Switching it off cuts the current name down to its file name; switching
  // it on does not bring the directories back.
  bool IncludePath() const { return FIncludePath; }
  void SetIncludePath(bool value);

  TBkgFill FillMode() const { return FFillMode; }
  void SetFillMode(TBkgFill value);
  TBGAreaMode AreaMode() const { return FAreaMode; }
  void SetAreaMode(TBGAreaMode value);
  TColor AreaColor() const { return FAreaColor; }
  void SetAreaColor(TColor value);
  double AreaLeft() const { return FAreaLeft; }
  void SetAreaLeft(double value);
  double AreaRight() const { return FAreaRight; }
  void SetAreaRight(double value);
  double AreaTop() const { return FAreaTop; }
  void SetAreaTop(double value);
  double AreaBottom() const { return FAreaBottom; }
  void SetAreaBottom(double value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

 private:
  void Change();
  std::unique_ptr<TSettingsSnapshot> SettingsSnapshot();

  std::string FName;
  TNotifyEvent FOnChange;
  bool FIncludePath = false;
  TBkgFill FFillMode = bfStretch;
  TBGAreaMode FAreaMode = bamNone;
  TColor FAreaColor = 0xDDDDDD;
  double FAreaLeft = -1.0;
  double FAreaRight = 1.0;
  double FAreaTop = 1.0;
  double FAreaBottom = -1.0;
};

}  // namespace plotix
