// The settings of the chart that stored settings name, in the order the chart
// declares them. Values equal to their streaming default are left out when
// settings are written; doubles of 0.0 and empty strings as well. The margins'
// defaults are the values the standard layout leaves after construction, so a
// margin that is left out comes back as it was written.

#include "chart/plot/Plotix.h"
#include "platform/Settings.h"

namespace plotix {

const TPropertyList* TPlotix::PublishedProperties() const {
  using P = TPlotix;
  static const TPropertyList properties = [this] {
    TPublished<P> list(TCustomControl::PublishedProperties());
    list.Int("AllocSize", &P::AllocSize, &P::SetAllocSize)
        .Bool("AutoRedraw", &P::AutoRedraw, &P::SetAutoRedraw)
        .Int("MarginLeft", &P::MarginLeft, &P::SetMarginLeft, 50)
        .Int("MarginRight", &P::MarginRight, &P::SetMarginRight, 20)
        .Int("MarginTop", &P::MarginTop, &P::SetMarginTop, 20)
        .Int("MarginBottom", &P::MarginBottom, &P::SetMarginBottom, 40)
        .Int("LRim", &P::LRim, &P::SetLRim, 50)
        .Int("RRim", &P::RRim, &P::SetRRim, 20)
        .Int("TRim", &P::TRim, &P::SetTRim, 20)
        .Int("BRim", &P::BRim, &P::SetBRim, 40)
        .Object("BackGroundImg", [](const P& p) -> const TBakGndImg& { return *p.BackGroundImg(); })
        .Int("ClassDefault", &P::ClassDefault, &P::SetClassDefault)
        .Enum("GridStyle", &P::GridStyle, &P::SetGridStyle)
        .Double("GridDx", &P::GridDx, &P::SetGridDx, 0.0)
        .Double("GridDy", &P::GridDy, &P::SetGridDy, 0.0)
        .Bool("Isometric", &P::Isometric, &P::SetIsometric)
        .Color("DataColor", &P::DataColor, &P::SetDataColor, clBlack)
        .Enum("PenStyle", &P::PenStyle, &P::SetPenStyle, psSolid)
        .Color("ChartFrameColor", &P::ChartFrameColor, &P::SetChartFrameColor, clBlack)
        .Color("FillColor", &P::FillColor, &P::SetFillColor, clSilver)
        .Color("ChartColor", &P::ChartColor, &P::SetChartColor, clWhite)
        .Color("WindColor", &P::WindColor, &P::SetWindColor, clBtnFace)
        .Color("GridColor", &P::GridColor, &P::SetGridColor, clBlack)
        .Object("JointLayers", [](const P& p) -> const TJointLayers& { return *p.JointLayers(); })
        .Int("LineWidth", &P::LineWidth, &P::SetLineWidth, 1)
        .String("Caption", &P::Caption, &P::SetCaption, "")
        .Int("CaptionPosX", &P::CaptionPosX, &P::SetCaptionPosX)
        .Int("CaptionPosY", &P::CaptionPosY, &P::SetCaptionPosY)
        .Enum("CaptionAlignment", &P::CaptionAlignment, &P::SetCaptionAlignment)
        .Enum("CaptionAnchorHoriz", &P::CaptionAnchorHoriz, &P::SetCaptionAnchorHoriz)
        .Enum("CaptionAnchorVert", &P::CaptionAnchorVert, &P::SetCaptionAnchorVert);
    for (int n = 1; n <= CrossHairCount; ++n)
      list.Object("CrossHair" + std::to_string(n),
                  [n](const P& p) -> const TCrossHair& { return *p.CrossHair(n); });
    list.Enum("MouseAction", &P::MouseAction, &P::SetMouseAction)
        .Bool("MouseCursorFixed", &P::MouseCursorFixed, &P::SetMouseCursorFixed);
    // Scale by scale, X before Y, as stored settings apply them.
    for (int n = 1; n <= 4; ++n) {
      list.Object("Scale" + std::to_string(n) + "X",
                  [n](const P& p) -> const TScalePropsHoriz& { return *p.XScaleProps(n); });
      list.Object("Scale" + std::to_string(n) + "Y",
                  [n](const P& p) -> const TScalePropsVert& { return *p.YScaleProps(n); });
    }
    // StandardLayout applies a preset and is never stored.
    list.Int("ShadowWidth", &P::ShadowWidth, &P::SetShadowWidth, 0)
        .Enum("ShadowStyle", &P::ShadowStyle, &P::SetShadowStyle)
        .Color("ShadowColor", &P::ShadowColor, &P::SetShadowColor)
        .Color("ShadowBakColor", &P::ShadowBakColor, &P::SetShadowBakColor)
        .Set("TextFontStyle", &P::TextFontStyle, &P::SetTextFontStyle)
        .Enum("TextBkStyle", &P::TextBkStyle, &P::SetTextBkStyle)
        .Color("TextBkColor", &P::TextBkColor, &P::SetTextBkColor)
        .Enum("TextAlignment", &P::TextAlignment, &P::SetTextAlignment);
    return list;
  }();
  return &properties;
}

}  // namespace plotix
