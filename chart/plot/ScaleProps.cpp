#include "chart/plot/ScaleProps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

// Defaulted here, where TDTLabel is a complete type, as deleting the owned FDateFormat needs.
TScaleProps::~TScaleProps() = default;

// Runs inside the setter that calls it, so related fields must agree before the call. Setters do
// not compare old and new values: storing an equal value notifies as well. Without a callback it
// does nothing.
void TScaleProps::Change() {
  if (FOnChange) FOnChange(this);
}

void TScaleProps::SetCaption(std::string value) {
  FCaption = ValidUtf8(std::move(value));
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
  // Out-of-range values are clamped, not refused: 20 becomes 12 and -7 becomes -3.
  FDecPlaces = std::clamp(value, -3, 12);
  Change();
}

void TScaleProps::SetLogarithmic(bool value) {
  // Switching off always succeeds. Switching on needs both ends at LogFloor or above and labels
  // other than ftDateTime; otherwise the flag keeps its value. While FLoading is set the test is
  // skipped, because the property list reads Logarithmic before the range ends, which may still be
  // those of a new object.
  if (!value)
    FLogarithmic = false;
  else if (FLoading ||
           (FRangeLow >= LogFloor && FRangeHigh >= LogFloor && FLabelType != ftDateTime))
    FLogarithmic = true;
  Change();
}

void TScaleProps::SetLabelType(TFigType value) {
  FLabelType = value;
  // Keeps the rule of SetLogarithmic from the other side: date/time labels and a logarithmic axis
  // exclude each other.
  if (value == ftDateTime) FLogarithmic = false;
  // Replaces whatever count was set before, and leaving ftTime does not bring it back. A caller
  // wanting another count sets it afterwards.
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

namespace {

// The end that MinRange pushes away from `end`, in `direction` (+1 or -1): at
// least MinRange away also where the sum rounds, and nothing when no finite
// double lies that far.
std::optional<double> PushedEnd(double end, double minRange, double direction) {
  double pushed = end + direction * minRange;
  // At 1e16 doubles lie 2 apart, so adding 1 gives 1e16 again; the next double, 1e16 + 2, keeps
  // the distance.
  if (std::abs(pushed - end) < minRange) pushed = std::nextafter(pushed, direction * HUGE_VAL);
  if (!std::isfinite(pushed)) return std::nullopt;
  return pushed;
}

}  // namespace

void TScaleProps::SetRangeLow(double value) {
  if (std::isfinite(value)) {
    // The new end wins and the other gives way: with range 0 to 1 and MinRange 0.5, a low of 0.8
    // moves the high end to 1.3. If no finite end lies far enough, both stay as they were.
    if (std::abs(FRangeHigh - value) < FMinRange) {
      if (const std::optional<double> high = PushedEnd(value, FMinRange, +1)) {
        FRangeLow = value;
        FRangeHigh = *high;
      }
    } else if (!(FLogarithmic && value < LogFloor)) {
      FRangeLow = value;
    }
  }
  Change();
}

void TScaleProps::SetRangeHigh(double value) {
  if (std::isfinite(value)) {
    // Mirrors SetRangeLow, pushing downwards: on a linear axis from 0 to 1 with MinRange 0.5, a
    // high end of 0.3 moves the low end to -0.2.
    if (std::abs(FRangeLow - value) < FMinRange) {
      if (const std::optional<double> low = PushedEnd(value, FMinRange, -1)) {
        FRangeHigh = value;
        FRangeLow = *low;
      }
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
  FScaleInscript = ValidUtf8(std::move(value));
  Change();
}

void TScaleProps::SetScalePos(int value) {
  FScalePos = value;
  Change();
}

void TScaleProps::SetMinRange(double value) {
  // A refused value changes nothing and notifies nobody. The explicit finite test also catches
  // NaN, which passes the first comparison.
  if (value <= LogFloor || !std::isfinite(value)) return;
  FMinRange = value;
  // The new minimum is already stored here; a span that satisfies it needs neither widening nor a
  // notification.
  if (std::abs(FRangeHigh - FRangeLow) >= FMinRange) return;
  // Halved first, so that ends near the largest double cannot overflow. A
  // range widened beyond the largest double moves inward as a whole.
  constexpr double largest = std::numeric_limits<double>::max();
  const double centre = FRangeHigh / 2 + FRangeLow / 2;
  const double half = FMinRange / 2;
  // Compared this way round because centre + half could itself overflow.
  if (centre > largest - half) {
    FRangeHigh = largest;
    // Dereferenced without a test: a finite step inwards from the largest double stays finite, so
    // PushedEnd returns a value.
    FRangeLow = *PushedEnd(largest, FMinRange, -1);
  } else if (centre < -largest + half) {
    FRangeLow = -largest;
    FRangeHigh = *PushedEnd(-largest, FMinRange, +1);
  } else {
    // Widens evenly about the centre: 0 to 1 with a MinRange of 4 becomes -1.5 to 2.5.
    FRangeLow = centre - half;
    FRangeHigh = centre + half;
    // Far from zero, half a small MinRange can vanish in the sum.
    if (FRangeHigh - FRangeLow < FMinRange)
      FRangeHigh = PushedEnd(FRangeLow, FMinRange, +1).value_or(largest);
  }
  Change();
}

void TScaleProps::SetUserTickText(std::string value) {
  FUserTickText = ValidUtf8(std::move(value));
  Change();
}

void TScaleProps::SetVisible(bool value) {
  FVisible = value;
  Change();
}

void TScaleProps::SetAvoidLabelOverlap(bool value) {
  FAvoidLabelOverlap = value;
  Change();
}

void TScalePropsHoriz::SetScaleLocation(TScaleLocationHoriz value) {
  FScaleLocation = value;
  // The scale type follows the location, so assigning FScaleLocation alone would leave the two out
  // of step.
  SetScaleType(value == slTop ? sctXB : sctXT);
  Change();
}

void TScalePropsVert::SetScaleLocation(TScaleLocationVert value) {
  FScaleLocation = value;
  SetScaleType(value == slLeft ? sctYR : sctYL);
  Change();
}

std::unique_ptr<TSnapshotGroup> TScaleProps::SettingsSnapshot() {
  using P = TScaleProps;
  auto group = std::make_unique<TSnapshotGroup>();
  group->Add(std::make_unique<TFieldSnapshot<
                 P, &P::FCaption, &P::FCaptionPosX, &P::FCaptionPosY, &P::FCaptionAlignment,
                 &P::FCaptionAnchor, &P::FColorScale, &P::FDecPlaces, &P::FLogarithmic,
                 &P::FLabelType, &P::FMinTicks, &P::FLoading, &P::FRangeLow, &P::FRangeHigh,
                 &P::FShortTicks, &P::FScaleInscript, &P::FScaleType, &P::FScalePos, &P::FMinRange,
                 &P::FUserTickText, &P::FVisible, &P::FAvoidLabelOverlap>>(*this));
  group->Add(FDateFormat->SettingsSnapshot());
  group->Add(FFont.PublishedProperties()->TakeSnapshot(FFont));
  return group;
}

std::unique_ptr<TSnapshotGroup> TScalePropsHoriz::SettingsSnapshot() {
  std::unique_ptr<TSnapshotGroup> group = TScaleProps::SettingsSnapshot();
  using P = TScalePropsHoriz;
  // The base group already holds FScaleType, so location and type are captured together.
  group->Add(std::make_unique<TFieldSnapshot<P, &P::FScaleLocation>>(*this));
  return group;
}

std::unique_ptr<TSnapshotGroup> TScalePropsVert::SettingsSnapshot() {
  std::unique_ptr<TSnapshotGroup> group = TScaleProps::SettingsSnapshot();
  using P = TScalePropsVert;
  group->Add(std::make_unique<TFieldSnapshot<P, &P::FScaleLocation>>(*this));
  return group;
}

// Streaming defaults are the values after construction, so a value is left
// out only where a new object already holds it. LabelType comes before
// DecPlaces, which ftTime would otherwise overwrite on reading; the ranges
// come after MinRange, so that a stored range is checked against the stored
// minimum span.
const TPropertyList* TScaleProps::PublishedProperties() const {
  using P = TScaleProps;
  static const TPropertyList properties = TPublished<P>()
      .String("Caption", &P::Caption, &P::SetCaption, "")
      .Int("CaptionPosX", &P::CaptionPosX, &P::SetCaptionPosX)
      .Int("CaptionPosY", &P::CaptionPosY, &P::SetCaptionPosY)
      .Enum("CaptionAlignment", &P::CaptionAlignment, &P::SetCaptionAlignment)
      .Enum("CaptionAnchor", &P::CaptionAnchor, &P::SetCaptionAnchor)
      .Color("ColorScale", &P::ColorScale, &P::SetColorScale)
      .Object("DateFormat", &P::DateFormat)
      .Enum("LabelType", &P::LabelType, &P::SetLabelType)
      .Int("DecPlaces", &P::DecPlaces, &P::SetDecPlaces)
      // The font is changed in place; the scale learns of it as of SetFont.
      .Object("Font", &P::Font, [](P& p) { p.Change(); })
      .Bool("Logarithmic", &P::Logarithmic, &P::SetLogarithmic)
      .Int("MinTicks", &P::MinTicks, &P::SetMinTicks)
      .Double("MinRange", &P::MinRange, &P::SetMinRange, 1e-10)
      .Double("RangeHigh", &P::RangeHigh, &P::SetRangeHigh, 1.0)
      .Double("RangeLow", &P::RangeLow, &P::SetRangeLow, 0.0)
      .Bool("ShortTicks", &P::ShortTicks, &P::SetShortTicks)
      .String("ScaleInscript", &P::ScaleInscript, &P::SetScaleInscript, "")
      .Int("ScalePos", &P::ScalePos, &P::SetScalePos)
      .String("UserTickText", &P::UserTickText, &P::SetUserTickText, "")
      .Bool("Visible", &P::Visible, &P::SetVisible)
      .Bool("AvoidLabelOverlap", &P::AvoidLabelOverlap, &P::SetAvoidLabelOverlap, false);
  return &properties;
}

const TPropertyList* TScalePropsHoriz::PublishedProperties() const {
  using P = TScalePropsHoriz;
  // The base list is fetched by a qualified call; a virtual one would re-enter this function while
  // its static is being initialised. The snapshot is paired with one Change, since its fields
  // bypass the setters that would notify.
  static const TPropertyList properties =
      TPublished<P>(TScaleProps::PublishedProperties())
          .Enum("ScaleLocation", &P::ScaleLocation, &P::SetScaleLocation)
          .Snapshot([](P& p) { return FollowedBy(p.SettingsSnapshot(), [&p] { p.Change(); }); });
  return &properties;
}

const TPropertyList* TScalePropsVert::PublishedProperties() const {
  using P = TScalePropsVert;
  static const TPropertyList properties =
      TPublished<P>(TScaleProps::PublishedProperties())
          .Enum("ScaleLocation", &P::ScaleLocation, &P::SetScaleLocation)
          .Snapshot([](P& p) { return FollowedBy(p.SettingsSnapshot(), [&p] { p.Change(); }); });
  return &properties;
}

}  // namespace plotix
