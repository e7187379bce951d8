// The settings of a scale that stored settings name, after the platform's own
// settings of a control, and how a refused settings document is taken back.

#include "chart/scale/Scale.h"
#include "platform/Settings.h"

namespace plotix {

// Streaming defaults are the values after construction, so a value is left
// out only where a new scale already holds it; the date format is always
// written whole. LabelType comes before DecPlaces, which ftTime would
// otherwise overwrite on reading.
const TPropertyList* TScale::PublishedProperties() const {
  using S = TScale;
  static const TPropertyList properties =
      TPublished<S>(TCustomControl::PublishedProperties())
          .String("Caption", &S::Caption, &S::SetCaption, "")
          .Int("CaptionPosX", &S::CaptionPosX, &S::SetCaptionPosX, 4)
          .Int("CaptionPosY", &S::CaptionPosY, &S::SetCaptionPosY, 4)
          .Enum("CaptionAlignment", &S::CaptionAlignment, &S::SetCaptionAlignment, taCenter)
          .Enum("CaptionAnchor", &S::CaptionAnchor, &S::SetCaptionAnchor, uaSclTopLft)
          .Color("ColorBackGnd", &S::ColorBackGnd, &S::SetColorBackGnd, clBtnFace)
          .Color("ColorScale", &S::ColorScale, &S::SetColorScale, clBlack)
          .Enum("ColorScheme", &S::ColorScheme, &S::SetColorScheme, csBWG)
          .Object("DateFormat", [](const S& s) -> const TDTLabel& { return s.DateFormat(); })
          .Enum("LabelType", &S::LabelType, &S::SetLabelType, ftNum)
          .Int("DecPlaces", &S::DecPlaces, &S::SetDecPlaces, -2)
          .Enum("FrameStyle", &S::FrameStyle, &S::SetFrameStyle, fsLowered)
          .Bool("Logarithmic", &S::Logarithmic, &S::SetLogarithmic, false)
          .Int("MarginTop", &S::MarginTop, &S::SetMarginTop, 20)
          .Int("MarginBottom", &S::MarginBottom, &S::SetMarginBottom, 20)
          .Int("MarginLeft", &S::MarginLeft, &S::SetMarginLeft, 20)
          .Int("MarginRight", &S::MarginRight, &S::SetMarginRight, 20)
          .Int("MinTicks", &S::MinTicks, &S::SetMinTicks, 3)
          .Double("RangeLow", &S::RangeLow, &S::SetRangeLow, 0.0)
          .Double("RangeHigh", &S::RangeHigh, &S::SetRangeHigh, 100.0)
          .Bool("ShortTicks", &S::ShortTicks, &S::SetShortTicks, true)
          .Bool("ShowBaseLine", &S::ShowBaseLine, &S::SetShowBaseLine, true)
          .String("ScaleInscript", &S::ScaleInscript, &S::SetScaleInscript, "")
          .Enum("ScaleType", &S::ScaleType, &S::SetScaleType, sctXB)
          .Bool("Transparent", &S::Transparent, &S::SetTransparent, false)
          .String("UserTickText", &S::UserTickText, &S::SetUserTickText, "")
          .Bool("AvoidLabelOverlap", &S::AvoidLabelOverlap, &S::SetAvoidLabelOverlap, false)
          .Snapshot(&S::SettingsSnapshot);
  return &properties;
}

std::unique_ptr<TSettingsSnapshot> TScale::SettingsSnapshot() {
  using S = TScale;
  class TSnapshot final : public TSettingsSnapshot {
   public:
    explicit TSnapshot(S& scale)
        : FScale(scale),
          FControl(TakeControlSnapshot(scale)),
          FFields(scale),
          FDateFormat(scale.DateFormat().SettingsSnapshot()) {}
    void Restore() noexcept override {
      FControl->Restore();
      FFields.Restore();
      FDateFormat->Restore();
      try {
        FScale.UpdateMapping();
        FScale.Redraw();
      } catch (...) {
        // A handler of the drawing events may raise; it does so at the next
        // paint again.
      }
    }

   private:
    S& FScale;
    std::unique_ptr<TSettingsSnapshot> FControl;
    // The mapping too: while loading, UpdateMapping leaves it as it is.
    TFieldSnapshot<S, &S::FFrameStyle, &S::FColorScale, &S::FColorBackGnd, &S::FShadowColor,
                   &S::FHighlightColor, &S::FColorScheme, &S::FLogarithmic, &S::FFactor,
                   &S::FOffset, &S::FRangeHigh, &S::FRangeLow, &S::FShortTicks, &S::FMinTicks,
                   &S::FDecPlaces, &S::FShowBaseLine, &S::FTransparent, &S::FLabelType,
                   &S::FMarginTop, &S::FMarginBottom, &S::FMarginRight, &S::FMarginLeft,
                   &S::FCaptionPosX, &S::FCaptionPosY, &S::FCaptionAlignment, &S::FCaptionAnchor,
                   &S::FUserTickText, &S::FScaleInscript, &S::FCaption, &S::FScaleType,
                   &S::FAvoidLabelOverlap>
        FFields;
    std::unique_ptr<TSettingsSnapshot> FDateFormat;
  };
  return std::make_unique<TSnapshot>(*this);
}

}  // namespace plotix
