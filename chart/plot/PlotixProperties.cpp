// The settings of the chart that stored settings name, in the order the chart
// declares them, and how a refused settings document is taken back. A value
// equal to its streaming default is left out when settings are written; the
// defaults are the values after construction, the standard layout included,
// so a value that is left out comes back as it was written.

#include <utility>

#include "chart/plot/Plotix.h"
#include "platform/Settings.h"

namespace plotix {

namespace {

// The chart of the same owner that stored settings name; nullptr without an
// owner or such a chart.
TCustomPlotix* ChartNamed(const TCustomPlotix& chart, std::string_view name) {
  const TComponent* owner = chart.Owner();
  if (!owner) return nullptr;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TCustomPlotix*>(owner->Components(i));
    if (other && other->Name() == name) return other;
  }
  return nullptr;
}

std::string UsedChartName(const TCustomPlotix& chart) {
  const TCustomPlotix* used = chart.UseDataOf();
  if (!used) return "";
  if (used->Name().empty() || ChartNamed(chart, used->Name()) != used)
    throw ESettingsError(
        "uses the data of a chart that stored settings cannot name: it needs a name of its own "
        "among the charts of the same owner",
        "", 0, 0);
  return used->Name();
}

std::string CheckUsedChartName(const TCustomPlotix& chart, const std::string& name) {
  if (name.empty() || ChartNamed(chart, name)) return "";
  if (!chart.Owner()) return "names a chart, but this chart has no owner to find it among";
  return "no chart of the same owner is named " + QuotedInMessage(name);
}

// A logarithmic axis with an end at or below zero cannot be painted, and the
// setters let one through while loading; a document must not leave one. Ends
// below LogFloor, which the setters keep out otherwise, are refused as well,
// so that what is accepted reads back the same.
std::optional<TSettingsFault> CheckLogarithmicAxes(const TCustomPlotix& chart) {
  const auto unusable = [](const TScaleProps& props) {
    return props.Logarithmic() && !(props.RangeLow() >= LogFloor && props.RangeHigh() >= LogFloor);
  };
  for (int n = 1; n <= TCustomPlotix::LayerCount; ++n)
    for (const bool x : {true, false}) {
      const TScaleProps& props =
          x ? static_cast<const TScaleProps&>(*chart.XScaleProps(n)) : *chart.YScaleProps(n);
      if (!unusable(props)) continue;
      const std::string axis = x ? "X" : "Y";
      // Layers above 4 are not published, so their faults have no key.
      const std::string key = n <= 4 ? "Scale" + std::to_string(n) + axis + ".Logarithmic" : "";
      return TSettingsFault{key, "the " + axis + " axis of layer " + std::to_string(n) +
                                     " is logarithmic, so both of its range ends must be above "
                                     "zero (at least 1e-100)"};
    }
  return std::nullopt;
}

}  // namespace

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
        .Bool("MouseCursorFixed", &P::MouseCursorFixed, &P::SetMouseCursorFixed)
        .Bool("WheelZoom", &P::WheelZoom, &P::SetWheelZoom, false);
    // Scale by scale, X before Y, as stored settings apply them.
    for (int n = 1; n <= 4; ++n) {
      list.Object("Scale" + std::to_string(n) + "X",
                  [n](const P& p) -> const TScalePropsHoriz& { return *p.XScaleProps(n); });
      list.Object("Scale" + std::to_string(n) + "Y",
                  [n](const P& p) -> const TScalePropsVert& { return *p.YScaleProps(n); });
    }
    // Applies a preset; reading it tells nothing, so it is never written.
    list.Enum("StandardLayout", nullptr, &P::SetStandardLayout)
        .Int("ShadowWidth", &P::ShadowWidth, &P::SetShadowWidth, 0)
        .Enum("ShadowStyle", &P::ShadowStyle, &P::SetShadowStyle)
        .Color("ShadowColor", &P::ShadowColor, &P::SetShadowColor)
        .Color("ShadowBakColor", &P::ShadowBakColor, &P::SetShadowBakColor)
        // The chart whose items this chart shows, by its name among the
        // charts of the same owner; empty for none.
        .String(
            "UseDataOf", [](const P& p) { return UsedChartName(p); },
            [](P& p, const std::string& name) {
              if (name.empty())
                p.SetUseDataOf(nullptr);
              else if (TCustomPlotix* used = ChartNamed(p, name))
                p.SetUseDataOf(used);
            },
            "")
        .CheckValue<std::string>(CheckUsedChartName)
        .Set("TextFontStyle", &P::TextFontStyle, &P::SetTextFontStyle)
        .Enum("TextBkStyle", &P::TextBkStyle, &P::SetTextBkStyle)
        .Color("TextBkColor", &P::TextBkColor, &P::SetTextBkColor)
        .Enum("TextAlignment", &P::TextAlignment, &P::SetTextAlignment)
        .Bool("ShowLegend", &P::ShowLegend, &P::SetShowLegend, false)
        .Enum("LegendCorner", &P::LegendCorner, &P::SetLegendCorner, lgTopRight)
        .Enum("LegendPlacement", &P::LegendPlacement, &P::SetLegendPlacement, lpInCorner)
        .Int("LegendNameWidth", &P::LegendNameWidth, &P::SetLegendNameWidth, 0)
        .Bool("LegendShowsHidden", &P::LegendShowsHidden, &P::SetLegendShowsHidden, false)
        .Snapshot(&P::SettingsSnapshot)
        .Validate(CheckLogarithmicAxes);
    return list;
  }();
  return &properties;
}

// ---- Taking a refused document back ----

// Everything a document can reach: the chart's own settings as fields, the
// platform's settings through their setters, the settings objects as they
// take themselves back, and the data share. Scales, transforms and the chart
// area then follow the restored settings, and one paint shows them. While the
// document is applied painting is suspended: an accepted document is shown
// by one paint at its end, when any of its setters asked for one.
class TCustomPlotix::TSettingsUndo final : public TSettingsSnapshot {
 public:
  explicit TSettingsUndo(TCustomPlotix& chart)
      : FChart(chart),
        FFields(chart),
        FControl(TakeControlSnapshot(chart)),
        FPaintSuspended(chart.FPaintSuspended),
        FPaintRefused(std::exchange(chart.FPaintRefused, false)),
        FUseDataOf(chart.FUseDataOf) {
    FSubObjects.Add(chart.FJointLayers->SettingsSnapshot());
    for (TLayer& layer : chart.FLayers) {
      FSubObjects.Add(layer.XProps->SettingsSnapshot());
      FSubObjects.Add(layer.YProps->SettingsSnapshot());
    }
    for (auto& hair : chart.FCrossHairs)
      FSubObjects.Add(hair->PublishedProperties()->TakeSnapshot(*hair));
    TBakGndImg& image = *chart.FBackGroundImg;
    FSubObjects.Add(image.PublishedProperties()->TakeSnapshot(image));
    if (!FUseDataOf) chart.FItemsBeforeSharing = &FOwnItems;
    chart.FPaintSuspended = true;
  }

  ~TSettingsUndo() override {
    FChart.FItemsBeforeSharing = nullptr;
    FChart.FPaintSuspended = FPaintSuspended;
  }

  void Accepted() override {
    TCustomPlotix& c = FChart;
    c.FPaintSuspended = FPaintSuspended;
    if (std::exchange(c.FPaintRefused, FPaintRefused)) c.Paint();
  }

  void Restore() noexcept override {
    TCustomPlotix& c = FChart;
    c.FPaintSuspended = true;
    FFields.Restore();
    // Bounds go back through the chart's SetBounds, with the margins already
    // restored; the settings objects then undo what it re-centred.
    FControl->Restore();
    FSubObjects.Restore();
    RestoreSharing();
    try {
      for (TLayer& layer : c.FLayers) {
        c.LayoutScale(*layer.XScale, *layer.XProps, true);
        c.LayoutScale(*layer.YScale, *layer.YProps, false);
      }
      c.FChartAreaBitmap->SetSize(c.ChartAreaWidth(), c.ChartAreaHeight());
      c.UpdateTransforms();
    } catch (...) {
      // The restored state was the chart's before the document; whatever it
      // raises, it raised before, and the next paint reports it.
    }
    c.FPaintSuspended = FPaintSuspended;
    try {
      c.Paint();
    } catch (...) {
    }
  }

 private:
  void RestoreSharing() noexcept {
    TCustomPlotix& c = FChart;
    if (c.FUseDataOf != FUseDataOf) {
      if (c.FUseDataOf) c.FUseDataOf->RemoveDataUser(&c);
      // The chart held a slot there before the document freed it.
      if (FUseDataOf) FUseDataOf->FDataUsers[FUseDataOf->FDataUserCount++] = &c;
      c.FUseDataOf = FUseDataOf;
    }
    if (FOwnItems)
      c.FItems = std::move(*FOwnItems);
    else if (FUseDataOf)
      c.FItems = TItemList();  // a user keeps no items of its own
  }

  using C = TCustomPlotix;
  TCustomPlotix& FChart;
  TFieldSnapshot<C, &C::FAllocSize, &C::FAutoRedraw, &C::FMarginLeft, &C::FMarginRight,
                 &C::FMarginTop, &C::FMarginBottom, &C::FClassDefault, &C::FGridStyle,
                 &C::FGridDx, &C::FGridDy, &C::FIsometric, &C::FDataColor, &C::FPenStyle,
                 &C::FChartFrameColor, &C::FFillColor, &C::FChartColor, &C::FWindColor,
                 &C::FGridColor, &C::FLineWidth, &C::FCaption, &C::FCaptionPosX, &C::FCaptionPosY,
                 &C::FCaptionAlignment, &C::FCaptionAnchorHoriz, &C::FCaptionAnchorVert,
                 &C::FMouseAction, &C::FMouseCursorFixed, &C::FWheelZoom, &C::FShadowWidth,
                 &C::FShadowStyle, &C::FShadowColor, &C::FShadowBakColor, &C::FTextFontStyle,
                 &C::FTextBkStyle, &C::FTextBkColor, &C::FTextAlignment, &C::FShowLegend,
                 &C::FLegendCorner, &C::FLegendPlacement, &C::FLegendNameWidth,
                 &C::FLegendShowsHidden>
      FFields;
  std::unique_ptr<TSettingsSnapshot> FControl;
  TSnapshotGroup FSubObjects;
  bool FPaintSuspended;
  bool FPaintRefused;
  TCustomPlotix* FUseDataOf;
  std::optional<TItemList> FOwnItems;
};

std::unique_ptr<TSettingsSnapshot> TCustomPlotix::SettingsSnapshot() {
  return std::make_unique<TSettingsUndo>(*this);
}

}  // namespace plotix
