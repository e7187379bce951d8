#pragma once
// The settings of one of the chart's axis scales. The chart copies them onto
// its inner scale whenever they change; they also hold the layer's current
// range on that axis.

#include <memory>
#include <string>

#include "chart/base/Enums.h"
#include "chart/scale/DTLabel.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Persistent.h"

namespace plotix {

class TCustomPlotix;
class TSettingsSnapshot;
class TSnapshotGroup;

// Every setter stores and raises OnChange, except where said otherwise.
// Setters never report bad values: they clamp or drop them.
class TScaleProps : public TPersistent {
 public:
  TScaleProps();
  ~TScaleProps() override;

  std::string_view ClassName() const override { return "TScaleProps"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string value);
  int CaptionPosX() const { return FCaptionPosX; }
  void SetCaptionPosX(int value);
  int CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosY(int value);
  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment value);
  TScaleUnitAnchor CaptionAnchor() const { return FCaptionAnchor; }
  void SetCaptionAnchor(TScaleUnitAnchor value);
  TColor ColorScale() const { return FColorScale; }
  void SetColorScale(TColor value);

  // Changed in place; its own OnChange is what reports the change.
  TDTLabel& DateFormat() { return *FDateFormat; }
  const TDTLabel& DateFormat() const { return *FDateFormat; }

  // Clamped to -3..12.
  int DecPlaces() const { return FDecPlaces; }
  void SetDecPlaces(int value);
  // Outside loading, true is refused while a range end is below LogFloor or
  // the labels are date/time; the notification is sent either way.
  bool Logarithmic() const { return FLogarithmic; }
  void SetLogarithmic(bool value);
  // ftDateTime also switches Logarithmic off, ftTime sets DecPlaces 4.
  TFigType LabelType() const { return FLabelType; }
  void SetLabelType(TFigType value);
  // Copies the font's attributes into the own font.
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& value);
  int MinTicks() const { return FMinTicks; }
  void SetMinTicks(int value);

  // Set from creation until the chart has applied stored settings.
  bool Loading() const { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }

  // The ends are not ordered: a low end above the high end reverses the axis.
  // An end closer than MinRange to the other end moves the other end away;
  // an end below LogFloor on a logarithmic axis, an end that is not a finite
  // number, and an end that would move the other one beyond the largest
  // double change nothing. The notification is sent either way.
  double RangeLow() const { return FRangeLow; }
  void SetRangeLow(double value);
  double RangeHigh() const { return FRangeHigh; }
  void SetRangeHigh(double value);

  bool ShortTicks() const { return FShortTicks; }
  void SetShortTicks(bool value);
  const std::string& ScaleInscript() const { return FScaleInscript; }
  void SetScaleInscript(std::string value);
  // Placement of the inner scale's base line; follows ScaleLocation. Plain store.
  TScaleType ScaleType() const { return FScaleType; }
  void SetScaleType(TScaleType value) { FScaleType = value; }
  // Pixels by which the scale stands outward from the chart area.
  int ScalePos() const { return FScalePos; }
  void SetScalePos(int value);
  // The smallest span of the range. Values up to LogFloor, and values that
  // are not finite, are ignored. A range narrower than the new value is
  // widened about its centre (moved inward where that passes the largest
  // double) and notified; otherwise nothing is notified.
  double MinRange() const { return FMinRange; }
  void SetMinRange(double value);
  const std::string& UserTickText() const { return FUserTickText; }
  void SetUserTickText(std::string value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Off by default, and then left out of stored settings. On, the scale
  // takes coarser steps or shorter date forms while its labels would crowd
  // each other, and automatic decimals follow the step (TScale).
  bool AvoidLabelOverlap() const { return FAvoidLabelOverlap; }
  void SetAvoidLabelOverlap(bool value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

  // All settings, put back without notification: for the chart taking a
  // refused settings document back. The subclasses add their location.
  virtual std::unique_ptr<TSnapshotGroup> SettingsSnapshot();

 protected:
  void Change();

 private:
  // The chart writes ranges it has validated itself straight into the
  // fields, without a notification.
  friend class TCustomPlotix;

  std::string FCaption;
  int FCaptionPosX = 0;
  int FCaptionPosY = 0;
  TAlignment FCaptionAlignment = taCenter;
  TScaleUnitAnchor FCaptionAnchor = uaSclTopLft;
  TColor FColorScale = clBlack;
  TNotifyEvent FOnChange;
  std::unique_ptr<TDTLabel> FDateFormat;
  int FDecPlaces = -2;
  bool FLogarithmic = false;
  TFigType FLabelType = ftNum;
  TFont FFont;
  int FMinTicks = 3;
  bool FLoading = true;
  double FRangeLow = 0.0;
  double FRangeHigh = 1.0;
  bool FShortTicks = true;
  std::string FScaleInscript;
  TScaleType FScaleType = sctXT;
  int FScalePos = 0;
  double FMinRange = 1e-10;
  std::string FUserTickText;
  bool FVisible = false;
  bool FAvoidLabelOverlap = false;
};

class TScalePropsHoriz : public TScaleProps {
 public:
  std::string_view ClassName() const override { return "TScalePropsHoriz"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // slTop puts the scale above the chart area (sctXB), slBottom below it (sctXT).
  TScaleLocationHoriz ScaleLocation() const { return FScaleLocation; }
  void SetScaleLocation(TScaleLocationHoriz value);

  std::unique_ptr<TSnapshotGroup> SettingsSnapshot() override;

 private:
  TScaleLocationHoriz FScaleLocation = slBottom;
};

class TScalePropsVert : public TScaleProps {
 public:
  std::string_view ClassName() const override { return "TScalePropsVert"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // slLeft puts the scale left of the chart area (sctYR), slRight right of it (sctYL).
  TScaleLocationVert ScaleLocation() const { return FScaleLocation; }
  void SetScaleLocation(TScaleLocationVert value);

  std::unique_ptr<TSnapshotGroup> SettingsSnapshot() override;

 private:
  TScaleLocationVert FScaleLocation = slLeft;
};

}  // namespace plotix
