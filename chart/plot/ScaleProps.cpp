#include "chart/plot/ScaleProps.h"

#include <algorithm>
#include <cmath>

#include "chart/scale/Scale.h"
#include "platform/Settings.h"

namespace plotix {

TScaleProps::TScaleProps() : FDateFormat(std::make_unique<TDTLabel>()) {
  FDateFormat->SetTimeFormat(tfHHMMSS);
  FDateFormat->SetDateSeparator('-');
  FDateFormat->SetTimeSeparator(':');
  FDateFormat->SetYearLength(ylYYYY);
  FDateFormat->SetMonthName(true);
  FDateFormat->SetDateForTime(dtOnePerDay);
  FDateFormat->SetDateOrder(doDDMMYY);
}

TScaleProps::~TScaleProps() = default;

void TScaleProps::Change() {
  if (FOnChange) FOnChange(this);
}

void TScaleProps::SetCaption(std::string value) {
  FCaption = std::move(value);
  Change();
}

void TScaleProps::SetCaptionPosX(int value) {
  FCaptionPosX = value;
  Change();
}

void TScaleProps::SetCaptionPosY(int value) {
  FCaptionPosY = value;
  Change();
}

void TScaleProps::SetCaptionAlignment(TAlignment value) {
  FCaptionAlignment = value;
  Change();
}

void TScaleProps::SetCaptionAnchor(TScaleUnitAnchor value) {
  FCaptionAnchor = value;
  Change();
}

void TScaleProps::SetColorScale(TColor value) {
  FColorScale = value;
  Change();
}

void TScaleProps::SetDecPlaces(int value) {
  FDecPlaces = std::clamp(value, -3, 12);
  Change();
}

void TScaleProps::SetLogarithmic(bool value) {
  if (!value)
    FLogarithmic = false;
  else if (FLoading ||
           (FRangeLow >= LogFloor && FRangeHigh >= LogFloor && FLabelType != ftDateTime))
    FLogarithmic = true;
  Change();
}

void TScaleProps::SetLabelType(TFigType value) {
  FLabelType = value;
  if (value == ftDateTime) FLogarithmic = false;
  if (value == ftTime) FDecPlaces = 4;
  Change();
}

void TScaleProps::SetFont(const TFont& value) {
  FFont.Assign(value);
  Change();
}

void TScaleProps::SetMinTicks(int value) {
  FMinTicks = value;
  Change();
}

void TScaleProps::SetRangeLow(double value) {
  if (std::isfinite(value)) {
    if (std::abs(FRangeHigh - value) < FMinRange) {
      FRangeLow = value;
      FRangeHigh = value + FMinRange;
    } else if (!(FLogarithmic && value < LogFloor)) {
      FRangeLow = value;
    }
  }
  Change();
}

void TScaleProps::SetRangeHigh(double value) {
  if (std::isfinite(value)) {
    if (std::abs(FRangeLow - value) < FMinRange) {
      FRangeHigh = value;
      FRangeLow = value - FMinRange;
    } else if (!(FLogarithmic && value < LogFloor)) {
      FRangeHigh = value;
    }
  }
  Change();
}

void TScaleProps::SetShortTicks(bool value) {
  FShortTicks = value;
  Change();
}

void TScaleProps::SetScaleInscript(std::string value) {
  FScaleInscript = std::move(value);
  Change();
}

void TScaleProps::SetScalePos(int value) {
  FScalePos = value;
  Change();
}

void TScaleProps::SetMinRange(double value) {
  if (value <= LogFloor || !std::isfinite(value)) return;
  FMinRange = value;
  if (std::abs(FRangeHigh - FRangeLow) >= FMinRange) return;
  // Halved first, so that ends near the largest double cannot overflow.
  const double centre = FRangeHigh / 2 + FRangeLow / 2;
  FRangeLow = centre - FMinRange / 2;
  FRangeHigh = centre + FMinRange / 2;
  Change();
}

void TScaleProps::SetUserTickText(std::string value) {
  FUserTickText = std::move(value);
  Change();
}

void TScaleProps::SetVisible(bool value) {
  FVisible = value;
  Change();
}

void TScalePropsHoriz::SetScaleLocation(TScaleLocationHoriz value) {
  FScaleLocation = value;
  SetScaleType(value == slTop ? sctXB : sctXT);
  Change();
}

void TScalePropsVert::SetScaleLocation(TScaleLocationVert value) {
  FScaleLocation = value;
  SetScaleType(value == slLeft ? sctYR : sctYL);
  Change();
}

const TPropertyList* TScaleProps::PublishedProperties() const {
  // Ranges come after MinRange, so that a stored range is checked against the
  // stored minimum span.
  static const TPropertyList properties = TPublished<TScaleProps>()
      .String("Caption", &TScaleProps::Caption, &TScaleProps::SetCaption, "")
      .Int("CaptionPosX", &TScaleProps::CaptionPosX, &TScaleProps::SetCaptionPosX)
      .Int("CaptionPosY", &TScaleProps::CaptionPosY, &TScaleProps::SetCaptionPosY)
      .Enum("CaptionAlignment", &TScaleProps::CaptionAlignment, &TScaleProps::SetCaptionAlignment)
      .Enum("CaptionAnchor", &TScaleProps::CaptionAnchor, &TScaleProps::SetCaptionAnchor)
      .Color("ColorScale", &TScaleProps::ColorScale, &TScaleProps::SetColorScale)
      .Object("DateFormat", &TScaleProps::DateFormat)
      .Int("DecPlaces", &TScaleProps::DecPlaces, &TScaleProps::SetDecPlaces)
      .Object("Font", &TScaleProps::Font)
      .Bool("Logarithmic", &TScaleProps::Logarithmic, &TScaleProps::SetLogarithmic)
      .Enum("LabelType", &TScaleProps::LabelType, &TScaleProps::SetLabelType)
      .Int("MinTicks", &TScaleProps::MinTicks, &TScaleProps::SetMinTicks)
      .Double("MinRange", &TScaleProps::MinRange, &TScaleProps::SetMinRange, 0.0)
      .Double("RangeHigh", &TScaleProps::RangeHigh, &TScaleProps::SetRangeHigh, 0.0)
      .Double("RangeLow", &TScaleProps::RangeLow, &TScaleProps::SetRangeLow, 0.0)
      .Bool("ShortTicks", &TScaleProps::ShortTicks, &TScaleProps::SetShortTicks)
      .String("ScaleInscript", &TScaleProps::ScaleInscript, &TScaleProps::SetScaleInscript, "")
      .Int("ScalePos", &TScaleProps::ScalePos, &TScaleProps::SetScalePos)
      .String("UserTickText", &TScaleProps::UserTickText, &TScaleProps::SetUserTickText, "")
      .Bool("Visible", &TScaleProps::Visible, &TScaleProps::SetVisible);
  return &properties;
}

const TPropertyList* TScalePropsHoriz::PublishedProperties() const {
  static const TPropertyList properties =
      TPublished<TScalePropsHoriz>(TScaleProps::PublishedProperties())
          .Enum("ScaleLocation", &TScalePropsHoriz::ScaleLocation,
                &TScalePropsHoriz::SetScaleLocation);
  return &properties;
}

const TPropertyList* TScalePropsVert::PublishedProperties() const {
  static const TPropertyList properties =
      TPublished<TScalePropsVert>(TScaleProps::PublishedProperties())
          .Enum("ScaleLocation", &TScalePropsVert::ScaleLocation,
                &TScalePropsVert::SetScaleLocation);
  return &properties;
}

}  // namespace plotix
