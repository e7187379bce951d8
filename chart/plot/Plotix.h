#pragma once
// The chart control: sixteen coordinate layers, each with an X and a Y scale
// and their settings, four cross-hairs, thirty text labels, background and
// layer-coupling settings, and the bitmaps the picture is composed in.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/base/Enums.h"
#include "chart/base/Events.h"
#include "chart/plot/BakGndImg.h"
#include "chart/plot/CrossHair.h"
#include "chart/plot/DataSeries.h"
#include "chart/plot/DisplayList.h"
#include "chart/plot/JointLayers.h"
#include "chart/plot/ScaleProps.h"
#include "chart/plot/TextLabel.h"
#include "chart/scale/Scale.h"
#include "chart/series/SeriesReduction.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/Cursor.h"

namespace plotix {

// Layer n's scales are drawn in colour n by default.
inline constexpr std::array<TColor, 16> DefaultScaleColors = {
    clBlack, clMaroon, clGreen, clOlive, clNavy,   clPurple,  clTeal, clGray,
    clSilver, clRed,   clLime,  clYellow, clBlue,  clFuchsia, clAqua, clWhite};

// The chart's own cursors, registered in the cursor table by every chart.
inline constexpr TCursor crHand = 1;               // panning
inline constexpr TCursor crZoomWindow = 2;         // zooming to a dragged window
inline constexpr TCursor crZoomDrag = 3;           // zooming by dragging
inline constexpr TCursor crZoomWindowOrdered = 4;  // zooming to a window, ends ordered

class EVemoError : public Exception {
 public:
  using Exception::Exception;
};

// The errors the chart reports: a logarithmic axis with a non-positive end,
// and refused layer couplings.
class EVemoPlotixError : public EVemoError {
 public:
  using EVemoError::EVemoError;
};

class TCustomPlotix : public TCustomControl {
 public:
  static constexpr int LayerCount = 16;
  static constexpr int CrossHairCount = 4;
  static constexpr int TextLabelCount = 30;

  // A 280 x 200 chart in the standard layout pxl_X1Bottom_Y1Left, with
  // painting suspended until its window exists.
  explicit TCustomPlotix(TComponent* owner);
  ~TCustomPlotix() override;

  std::string_view ClassName() const override { return "TCustomPlotix"; }

  // Copies the settings of every scale onto its inner scale, computes the
  // transforms and paints.
  void Loaded() override;
  // Painting starts once the window exists; creating it paints nothing by itself.
  void CreateWnd() override;
  // Keeps the chart at least 80 x 20 pixels larger than its margins and shadow,
  // then lays the scales out anew and recomputes the transforms.
  void SetBounds(int left, int top, int width, int height) override;
  // Arrow keys and Tab reach the chart instead of moving the focus.
  int DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTTAB; }

  // ---- Chart area, inclusive control pixels ----

  // Far-out margins are limited to the integer range rather than wrapping.
  int ChartLeft() const { return FMarginLeft; }
  int ChartRight() const;
  int ChartTop() const { return FMarginTop; }
  int ChartBottom() const;

  // ---- Layers, ranges and mapping ----

  // Recomputes the transforms of all layers from their ranges and the chart
  // area; not while loading. A logarithmic axis with an end <= 0 raises
  // EVemoPlotixError. An axis without extent or without usable span maps
  // every value to the middle of its side.
  virtual void UpdateTransforms();
  // Layer coordinates to control pixels; the layer is clamped to 1..16.
  // Non-positive values on a logarithmic axis go to the control's edge,
  // everything else is limited to +-2147483647.
  void LayerToPixel(int layer, double x, double y, int& xpix, int& ypix) const;
  // Control pixels to layer coordinates; the layer is clamped to 1..16. On an
  // axis that maps everything to one pixel the answer is the middle of its range.
  void PixelToLayer(int layer, int xpix, int ypix, double& x, double& y) const;
  // Sets both ranges of one layer, carries them to the layers coupled to it
  // and repaints, unless painting was suspended. An axis coupled to another
  // layer keeps that layer's range. Layers outside 1..16 are ignored.
  void SetLayerRanges(int layer, long double xLow, long double yLow, long double xHigh,
                      long double yHigh);
  // Stores the ranges of one layer only, without coupling and repaint. An
  // axis keeps its range when the requested span is below its MinRange or an
  // end is not a finite double; a logarithmic axis drops an end below LogFloor.
  void ApplyLayerRanges(int layer, long double xLow, long double yLow, long double xHigh,
                        long double yHigh);
  // The half Y span that keeps the layer's Y units as long as its X units on
  // the screen; the current half Y span while the chart area has no extent.
  // The layer is clamped to 1..16.
  long double IsometricHalfSpan(int layer) const;

  long double KX(int layer) const { return LayerEntry(FKX, layer); }
  long double DX(int layer) const { return LayerEntry(FDX, layer); }
  long double KY(int layer) const { return LayerEntry(FKY, layer); }
  long double DY(int layer) const { return LayerEntry(FDY, layer); }
  int DeviceAspectX() const { return FDeviceAspectX; }
  int DeviceAspectY() const { return FDeviceAspectY; }
  // The layer the grid and the move report use.
  int ReferenceLayer() const { return FReferenceLayer; }

  // Whether mouse actions act on the layer; layers outside 1..16 are ignored
  // (and read as false).
  bool MouseAffectsLayer(int layer) const;
  void SetMouseAffectsLayer(int layer, bool value);

  // ---- Scales and their settings (layer 1..16, nullptr outside) ----

  TScale* XScale(int layer) const;
  TScale* YScale(int layer) const;
  TScalePropsHoriz* XScaleProps(int layer) const;
  TScalePropsVert* YScaleProps(int layer) const;
  // Copies the settings onto the scale and places its base line ScalePos
  // pixels outside the chart area.
  void ApplyScaleProps(TScale& scale, const TScaleProps& props);
  // The change notification of every scale setting: copies all settings onto
  // the scales, re-applies every layer's ranges and paints.
  void ScalePropsChanged(TObject* sender);

  TScalePropsHoriz* Scale1X() const { return XScaleProps(1); }
  TScalePropsHoriz* Scale2X() const { return XScaleProps(2); }
  TScalePropsHoriz* Scale3X() const { return XScaleProps(3); }
  TScalePropsHoriz* Scale4X() const { return XScaleProps(4); }
  TScalePropsVert* Scale1Y() const { return YScaleProps(1); }
  TScalePropsVert* Scale2Y() const { return YScaleProps(2); }
  TScalePropsVert* Scale3Y() const { return YScaleProps(3); }
  TScalePropsVert* Scale4Y() const { return YScaleProps(4); }

  // ---- Sub-objects; their changes repaint through SubObjectChanged ----

  // Cross-hair 1..4, label 1..30; nullptr outside.
  TCrossHair* CrossHair(int index) const;
  TCrossHair* CrossHair1() const { return CrossHair(1); }
  TCrossHair* CrossHair2() const { return CrossHair(2); }
  TCrossHair* CrossHair3() const { return CrossHair(3); }
  TCrossHair* CrossHair4() const { return CrossHair(4); }
  // Labels 1..30 (nullptr outside). They start hidden: a label shows once it
  // is Visible and its Mode is other than tlOff, so set both.
  TTextLabel* TextLabel(int index) const;
  TBakGndImg* BackGroundImg() const { return FBackGroundImg.get(); }
  TJointLayers* JointLayers() const { return FJointLayers.get(); }
  // Repaints when AutoRedraw is set or the chart is being designed.
  void SubObjectChanged(TObject* sender);
  // The chart's whole settings, its settings objects' included, put back
  // without any setter and then brought to the screen: a settings document
  // that is refused half way changes nothing.
  std::unique_ptr<TSettingsSnapshot> SettingsSnapshot();

  // ---- Painting ----

  // While set, Paint does nothing. Clearing it paints at once.
  bool PaintSuspended() const { return FPaintSuspended; }
  virtual void SetPaintSuspended(bool value);
  TBitmap& ImageBitmap() { return *FImageBitmap; }
  // The chart area: once painted, the part of the control bitmap it takes
  // (a bitmap of its own while the area reaches out of the control).
  TBitmap& ChartAreaBitmap() { return *FChartAreaBitmap; }
  // The whole control: the window surface's pixels, through a canvas of its own.
  TBitmap& ControlBitmap() { return *FControlBitmap; }

  // ---- Display list ----
  //
  // Items are placed in a layer's coordinates (the layer is clamped to 1..16)
  // and take their colours, pen and class from the chart's DataColor,
  // FillColor, PenStyle, LineWidth and ClassDefault. Every change repaints
  // when AutoRedraw is on, unless an update bracket is open. A chart that uses
  // another's data adds to, and clears, that shared list.

  // The items drawn: this chart's own, or those of the chart in UseDataOf.
  const TItemList& Items() const;
  int ItemCount() const { return Items().Count(); }
  // Appends a record as it is, after clamping its layer and PenWidth to >= 1.
  void AddItem(TDrawItem item);
  // Mark symbol style (see DrawMark) at a point.
  void AddMark(int layer, double x, double y, std::uint8_t style);
  void AddLine(int layer, double x1, double y1, double x2, double y2);
  // Starts a polyline at a point; AddLineTo continues it.
  void AddMoveTo(int layer, double x, double y);
  void AddLineTo(int layer, double x, double y);
  // Moves the pen, or draws from it, by whole pixels.
  void AddMoveRel(int layer, int dx, int dy);
  void AddLineRel(int layer, int dx, int dy);
  // Filled with FillColor unless transparent; both corners are covered.
  void AddRect(int layer, double x1, double y1, double x2, double y2, bool transparent = false);
  // A rectangle of (2 halfWidth + 1) x (2 halfHeight + 1) pixels around a point.
  void AddRectPix(int layer, double x, double y, int halfWidth, int halfHeight,
                  bool transparent = false);
  void AddRect3D(int layer, double x1, double y1, double x2, double y2, TFrameStyle frame,
                 TColor dark, TColor light);
  // A bar with a top and side face going back at angle degrees, depth pixels deep.
  void AddBar3D(int layer, double x1, double y1, double x2, double y2, int angle, int depth);
  // Centre and radii in layer units.
  void AddEllipse(int layer, double x, double y, double rx, double ry, bool transparent = false);
  // A head of headLength pixels at (x2, y2); open when transparent.
  void AddArrow(int layer, double x1, double y1, double x2, double y2, int headLength,
                bool transparent = false);
  // Text in size points, aligned by TextAlignment and centred vertically on
  // the point, optionally moved by whole pixels. Only the first 17 bytes are
  // kept; a longer text is cut there without a word (a text label takes more).
  void AddText(int layer, double x, double y, std::string_view text, int size);
  void AddTextRel(int layer, double x, double y, int dx, int dy, std::string_view text, int size);
  void ClearItems();
  // Brackets many changes made through this chart so that they repaint once,
  // at its last EndUpdate; an unmatched EndUpdate does nothing.
  void BeginUpdate();
  void EndUpdate();

  // Items of a hidden class or layer, and labels of a hidden layer, are not drawn.
  bool ClassVisible(std::uint8_t itemClass) const { return FClassVisible[itemClass]; }
  void SetClassVisible(std::uint8_t itemClass, bool value);
  // Layers outside 1..16 are ignored (and read as false).
  bool LayerVisible(int layer) const { return IsLayer(layer) && FLayerVisible[layer - 1]; }
  void SetLayerVisible(int layer, bool value);

  // Shows the items of another chart (of its owner, when that chart uses
  // another's data itself). Refusals are shown in a message box and change
  // nothing. A chart that leaves, or whose owner goes, keeps a copy of the
  // items it showed.
  TCustomPlotix* UseDataOf() const { return FUseDataOf; }
  void SetUseDataOf(TCustomPlotix* value);
  int DataUserCount() const { return FDataUserCount; }

  // ---- Data series ----
  //
  // Series belong to this chart (a chart that uses another's data shares its
  // display list, not its series) and are drawn in the order added, after
  // the grid and before the display-list items. Their data are not stored
  // settings. Adding, deleting and every change of a series repaint as the
  // display list does, batched by BeginUpdate/EndUpdate.

  // A new, empty series in a layer (clamped to 1..16), drawn in DataColor.
  TDataSeries& AddSeries(int layer = 1);
  int SeriesCount() const { return static_cast<int>(FSeries.size()); }
  // 0-based; an index outside raises std::out_of_range.
  TDataSeries& Series(int index);
  const TDataSeries& Series(int index) const;
  // Also safe from an event handler while the chart paints: a deleted series
  // lives on until the paint is done.
  void DeleteSeries(int index);
  void ClearSeries();
  // Sets both ranges of a layer (1..16, others are ignored) to the extent of
  // its visible series' finite samples, widened by margin x span on each side
  // (a NaN or negative margin counts as 0), through SetLayerRanges, so coupled
  // layers follow and the chart repaints as a range change does. A reversed
  // axis stays reversed. A zero span is widened by a fixed time on a
  // date/time axis (an hour, 1/24 of a day, on each side) and on a time axis
  // (3600 seconds), and by half the value on each side on a number axis (to
  // -1..1 around 0); a logarithmic axis ignores samples <= 1e-100,
  // widens by factors, and halves and doubles a single value. The margin
  // stops where the axis stops showing values: a date/time axis at the
  // calendar's ends (1 January 0001, the end of 31 December 9999), the others
  // at the largest doubles (a logarithmic one at 1e-100); samples beyond stay
  // in view. A layer without finite samples keeps its ranges. MinRange does
  // not limit a fit: data whose span is below it (1e-12 with the default
  // 1e-10) fill the layer all the same, and only the zooms and pans after it
  // keep to MinRange (a zoom further in is refused). Inside
  // BeginUpdate/EndUpdate too, the repaint comes at once.
  void FitToData(int layer, double margin = 0.05);

  // ---- Lanes ----
  //
  // With Lanes on, every visible series of a visible layer is drawn in a
  // horizontal band of the chart area of its own, the lanes: equal heights
  // with a small gap and a thin separator between them, in series order from
  // the top, each named at its left in the series' colour and, where it is
  // tall enough, with the values of its bottom and top edges beside it. x is
  // the series' layer's, so panning and zooming the time moves every lane
  // together; y is each lane's own fitted range, which vertical panning and
  // zooming leave alone. The value scales are not drawn while lanes are on,
  // and a logarithmic y axis is drawn linear in a lane. Off by default; with
  // it off nothing of this is drawn.

  bool Lanes() const { return FLanes; }
  // Turning lanes on fits every lane that has not been fitted; repaints.
  void SetLanes(bool value);
  // Fits every lane to its series' finite samples, widened by margin x span
  // on each side, a zero span as FitToData widens one on a number axis;
  // repaints. A lane is fitted when first shown and after SetData,
  // SetSamples or Clear of its series; samples appended since a fit may lie
  // outside the band and are cut at its edges until the next.
  void FitLanes(double margin = 0.05);
  // The lanes shown: one for each visible series of a visible layer.
  int LaneCount() const;
  // The index (for Series) of the series shown in lane 0..LaneCount()-1; -1 outside.
  int LaneSeries(int lane) const;
  // The lane whose band holds control row y, or -1 (outside the bands, in a
  // gap between them, or with lanes off).
  int LaneAt(int y) const;
  // Lane's band in control pixels: the chart area's columns inside its
  // frame, the band's rows, right and bottom excluded; empty for a lane
  // outside, or one that has no row left in a chart area lower than the
  // number of lanes.
  TRect LaneBand(int lane) const;
  // The values lane's band shows from its bottom row to its top row; false
  // for a lane outside or a series without finite samples.
  bool LaneRange(int lane, double& low, double& high) const;

  // ---- Published properties ----

  // Growth step of the display list; values outside 1..1000000 are ignored.
  int AllocSize() const { return FAllocSize; }
  void SetAllocSize(int value);
  // Repaint after each property change.
  bool AutoRedraw() const { return FAutoRedraw; }
  void SetAutoRedraw(bool value) { FAutoRedraw = value; }

  // Margins of the chart area; not checked, so they can leave it empty.
  int MarginLeft() const { return FMarginLeft; }
  void SetMarginLeft(int value);
  int MarginRight() const { return FMarginRight; }
  void SetMarginRight(int value);
  int MarginTop() const { return FMarginTop; }
  void SetMarginTop(int value);
  int MarginBottom() const { return FMarginBottom; }
  void SetMarginBottom(int value);
  // The margins' older names, still found in stored settings.
  int LRim() const { return MarginLeft(); }
  void SetLRim(int value) { SetMarginLeft(value); }
  int RRim() const { return MarginRight(); }
  void SetRRim(int value) { SetMarginRight(value); }
  int TRim() const { return MarginTop(); }
  void SetTRim(int value) { SetMarginTop(value); }
  int BRim() const { return MarginBottom(); }
  void SetBRim(int value) { SetMarginBottom(value); }
  // Clamped to 0..32.
  int ShadowWidth() const { return FShadowWidth; }
  void SetShadowWidth(int value);
  TShadowStyle ShadowStyle() const { return FShadowStyle; }
  void SetShadowStyle(TShadowStyle value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor value);
  TColor ShadowBakColor() const { return FShadowBakColor; }
  void SetShadowBakColor(TColor value);

  // Class given to new display-list items; 255 is ignored.
  std::uint8_t ClassDefault() const { return FClassDefault; }
  void SetClassDefault(std::uint8_t value);

  GridStyleType GridStyle() const { return FGridStyle; }
  void SetGridStyle(GridStyleType value);
  // Values below -3.0 are ignored.
  double GridDx() const { return FGridDx; }
  void SetGridDx(double value);
  double GridDy() const { return FGridDy; }
  void SetGridDy(double value);
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor value);

  // Keeps every layer's Y span in proportion to its X span; switching it on
  // re-centres the Y ranges of all layers.
  bool Isometric() const { return FIsometric; }
  void SetIsometric(bool value);

  TColor DataColor() const { return FDataColor; }
  void SetDataColor(TColor value) { FDataColor = value; }
  TPenStyle PenStyle() const { return FPenStyle; }
  void SetPenStyle(TPenStyle value) { FPenStyle = value; }
  TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor value) { FFillColor = value; }
  std::uint8_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(std::uint8_t value) { FLineWidth = value; }
  TColor ChartFrameColor() const { return FChartFrameColor; }
  void SetChartFrameColor(TColor value);
  TColor ChartColor() const { return FChartColor; }
  void SetChartColor(TColor value);
  // Colour of the control outside the chart area.
  TColor WindColor() const { return FWindColor; }
  void SetWindColor(TColor value);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string value);
  int CaptionPosX() const { return FCaptionPosX; }
  void SetCaptionPosX(int value);
  int CaptionPosY() const { return FCaptionPosY; }
  void SetCaptionPosY(int value);
  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment value);
  TCaptionAnchorHoriz CaptionAnchorHoriz() const { return FCaptionAnchorHoriz; }
  void SetCaptionAnchorHoriz(TCaptionAnchorHoriz value);
  TCaptionAnchorVert CaptionAnchorVert() const { return FCaptionAnchorVert; }
  void SetCaptionAnchorVert(TCaptionAnchorVert value);

  // What a drag with the left button does. Changing it resets nothing: a
  // band still being dragged, or a drag already started, carries over.
  TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode value) { FMouseAction = value; }
  // Keeps the default arrow over the chart instead of a cursor for the action.
  bool MouseCursorFixed() const { return FMouseCursorFixed; }
  void SetMouseCursorFixed(bool value) { FMouseCursorFixed = value; }
  // Lets the wheel zoom the mouse-affected layers about the pointer while it
  // is inside the chart area and the left button is up: WheelZoomFactor per
  // whole notch, in when turned away from the user; Shift zooms X only, Ctrl
  // Y only (an isometric chart always zooms both). The host's wheel events
  // come first: OnMouseWheel, and unless it handles the turn, OnMouseWheelUp
  // or OnMouseWheelDown for every whole notch; a notch its handler handles
  // does not zoom. Each notch that changes a range repaints once and then
  // raises OnZoomPan. Off by default.
  bool WheelZoom() const { return FWheelZoom; }
  void SetWheelZoom(bool value) { FWheelZoom = value; }
  static constexpr double WheelZoomFactor = 1.25;

  // ---- View steps, for the wheel and for hosts' keys ----
  //
  // Both act on the mouse-affected layers through SetLayerRanges, so coupled
  // layers follow, and repaint once when a range changed. An axis whose new
  // range would not be finite, would collapse to one value or would leave a
  // logarithmic axis at or below LogFloor keeps its range. They answer
  // whether a range changed and raise no event.

  // Zooms about a control pixel, by a factor per axis: above 1 zooms in, 1
  // leaves the axis as it is. A logarithmic axis zooms by factors. An
  // isometric chart zooms Y by the X factor.
  bool ZoomView(int x, int y, double xFactor, double yFactor);
  // Moves every range towards its RangeHigh end by a fraction of its span (a
  // logarithmic axis by that fraction of its ratio); negative fractions move
  // towards RangeLow.
  bool PanView(double xFraction, double yFraction);
  // Ends a band being dragged and erases it, as a right-button release does:
  // nothing zooms or is reported. Answers whether a band was being dragged.
  bool CancelMouseAction();

  // Applies a preset of margins, caption and scale placement. The property
  // itself keeps reading pxl_X1Bottom_Y1Left.
  TpxLayout StandardLayout() const { return FStandardLayout; }
  void SetStandardLayout(TpxLayout value);

  TFontStyles TextFontStyle() const { return FTextFontStyle; }
  void SetTextFontStyle(TFontStyles value);
  TTextBkg TextBkStyle() const { return FTextBkStyle; }
  void SetTextBkStyle(TTextBkg value);
  TColor TextBkColor() const { return FTextBkColor; }
  void SetTextBkColor(TColor value);
  TAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TAlignment value);

  // A legend of the visible named series: a sample of each one's line and
  // mark and its name, in the chart's font, in a corner of the chart area.
  bool ShowLegend() const { return FShowLegend; }
  void SetShowLegend(bool value);
  TLegendCorner LegendCorner() const { return FLegendCorner; }
  void SetLegendCorner(TLegendCorner value);
  // Off by default (lpInCorner: in LegendCorner, each row whole). Otherwise
  // the legend covers no data and keeps to its room: lpFewestCovered puts
  // it in the corner of the chart area where it covers the fewest pixels the
  // series drew (LegendCorner wins a tie), lpBeside beside the chart area at
  // its right, which narrows the area, and with it the scales, the grid and
  // the mouse mapping, by the legend's width from the next paint on. Either
  // way the legend is half the chart area wide at most, names are shortened
  // with "…" to fit, and when the rows do not fit the area's height, the last
  // row that fits reads "+N more"; a legend without room for one row is left
  // out.
  TLegendPlacement LegendPlacement() const { return FLegendPlacement; }
  void SetLegendPlacement(TLegendPlacement value);
  // Names wider than this many pixels are shortened with "…", never inside
  // a character; 0 (the default, and what a negative value becomes) keeps
  // them whole.
  int LegendNameWidth() const { return FLegendNameWidth; }
  void SetLegendNameWidth(int value);
  // Lists the hidden series of visible layers too, greyed, so that they can
  // be shown again; off by default.
  bool LegendShowsHidden() const { return FLegendShowsHidden; }
  void SetLegendShowsHidden(bool value);

  // ---- The legend as last painted, in control pixels ----

  static constexpr int LegendNoRow = -1;
  static constexpr int LegendMoreRow = -2;
  // Its box (right and bottom excluded); empty while no legend is shown.
  TRect LegendBox() const { return FLegendBox; }
  // What the row under a pixel names: the index of its series, LegendMoreRow
  // for the "+N more" row, or LegendNoRow off the rows.
  int LegendRowAt(int x, int y) const;
  // Whether the row of a series shows its name shortened.
  bool LegendNameShortened(int series) const;
  // What the row of a series (or the LegendMoreRow) reads; empty without one.
  std::string LegendRowText(int row) const;

  // ---- Events (OnMouseEnter and OnMouseLeave are the control's own) ----

  const TMouseMoveInChartEvent& OnMouseMoveInChart() const { return FOnMouseMoveInChart; }
  void SetOnMouseMoveInChart(TMouseMoveInChartEvent h) { FOnMouseMoveInChart = std::move(h); }
  const TZoomPanEvent& OnZoomPan() const { return FOnZoomPan; }
  void SetOnZoomPan(TZoomPanEvent h) { FOnZoomPan = std::move(h); }
  const TRubberBandEvent& OnRubberBand() const { return FOnRubberBand; }
  void SetOnRubberBand(TRubberBandEvent h) { FOnRubberBand = std::move(h); }
  // Relayed from every inner scale with the chart as Sender.
  const TScaleTickDrawnEvent& OnScaleTickDrawn() const { return FOnScaleTickDrawn; }
  void SetOnScaleTickDrawn(TScaleTickDrawnEvent h) { FOnScaleTickDrawn = std::move(h); }
  // Relayed from every inner scale; the handler may change the label text.
  const TBeforeTickLabelEvent& OnBeforeTickLabel() const { return FOnBeforeTickLabel; }
  void SetOnBeforeTickLabel(TBeforeTickLabelEvent h) { FOnBeforeTickLabel = std::move(h); }
  const TRenderEvent& OnDataRendered() const { return FOnDataRendered; }
  void SetOnDataRendered(TRenderEvent h) { FOnDataRendered = std::move(h); }
  const TRenderEvent& OnBeforeRenderData() const { return FOnBeforeRenderData; }
  void SetOnBeforeRenderData(TRenderEvent h) { FOnBeforeRenderData = std::move(h); }
  const TRenderEvent& OnScalesRendered() const { return FOnScalesRendered; }
  void SetOnScalesRendered(TRenderEvent h) { FOnScalesRendered = std::move(h); }
  const TCrossHairMoveEvent& OnCrossHairMove() const { return FOnCrossHairMove; }
  void SetOnCrossHairMove(TCrossHairMoveEvent h) { FOnCrossHairMove = std::move(h); }
  const TTextLabelMoveEvent& OnTextLabelMove() const { return FOnTextLabelMove; }
  void SetOnTextLabelMove(TTextLabelMoveEvent h) { FOnTextLabelMove = std::move(h); }

 protected:
  // Composes the picture and puts it on the window surface; nothing while
  // hidden (unless designed), loading or suspended.
  void Paint() override;
  // The picture composed once: control bitmap, chart window, display list,
  // overlay and presentation.
  void PaintPass();
  // Draws the chart area's background onto surface at offset (x0, y0).
  virtual void DrawChartWindow(TCanvas& surface, int x0, int y0);
  // Draws grid, display-list items and text labels onto surface.
  virtual void DrawDisplayList(TCanvas& surface, int xOffset, int yOffset, bool monochrome,
                               int omitGrid);
  // Window colour, shadow, outer frame, caption and all scales; resizes
  // ControlBitmap to the control first.
  void DrawControlBitmap(TCanvas& surface);
  // The grid of the reference layer; a layer pixel (px, py) lands on
  // (px - MarginLeft + xOffset, py - MarginTop + yOffset).
  void DrawGrid(TCanvas& surface, int xOffset, int yOffset);
  // The visible labels, 30 first, so that label 1 lies on top.
  void DrawTextLabels(TCanvas& surface, int xOffset, int yOffset);
  // Draws the active cross-hairs into source and copies it onto target at (0, 0).
  void DrawCrossHairOverlay(TCanvas& target, TBitmap& source);
  TRect ChartAreaBox() const;
  // The visible series of visible layers, placed as DrawGrid places the grid.
  void DrawSeries(TCanvas& surface, int xOffset, int yOffset, bool monochrome);
  // The legend, when shown, in its corner of the chart area, as laid out by
  // PrepareLegend in the same pass.
  void DrawLegend(TCanvas& surface, int xOffset, int yOffset, bool monochrome);
  // Lays out a legend in the chart area before the series are drawn, and
  // keeps what lies under its corners, for ChooseLegendCorner.
  void PrepareLegend(TCanvas& surface, int xOffset, int yOffset);
  // Once the series are drawn: the corner whose box they changed least.
  void ChooseLegendCorner(TCanvas& surface, int xOffset, int yOffset);
  // Lays out a legend beside the chart area, before the control is drawn,
  // and narrows the chart area for it.
  void LayOutLegendBeside();
  // Draws the legend beside the chart area onto the control bitmap.
  void DrawLegendBeside(TCanvas& surface);

  // Mouse input. Each runs the control's default handling first, which raises
  // the host's mouse events; a double click swallows the next press or release,
  // default handling included. A move ends with the move report.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void DblClick() override;
  // Wheel notches: the host's event first, then the wheel zoom.
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  // One move of a cross-hair or label drag: the first move with the left
  // button held picks the object nearest to the pointer, every later one
  // moves it to the pointer and paints.
  void DragCrossHairStep(TShiftState shift, int x, int y);
  void DragLabelStep(TShiftState shift, int x, int y);

 private:
  friend class TDisplayListPass;
  friend class TDataSeries;
  class TSettingsUndo;

  // Brings the background picture file into ImageBitmap; answers whether it
  // holds a picture.
  bool LoadBackgroundPicture(const std::string& name);

  // Counts the paints under way, so that series deleted meanwhile are freed
  // only when the outermost one is done.
  class TPaintGuard {
   public:
    explicit TPaintGuard(TCustomPlotix& plotix);
    ~TPaintGuard();
    TPaintGuard(const TPaintGuard&) = delete;
    TPaintGuard& operator=(const TPaintGuard&) = delete;

   private:
    TCustomPlotix& FPlotix;
  };

  // Suspends painting for a batch of changes. Leaving the batch restores the
  // flag by a plain store, also when an exception leaves it.
  class TPaintBatch {
   public:
    explicit TPaintBatch(TCustomPlotix& plotix);
    ~TPaintBatch();
    TPaintBatch(const TPaintBatch&) = delete;
    TPaintBatch& operator=(const TPaintBatch&) = delete;
    // Restores through SetPaintSuspended, which paints when painting was not
    // suspended before the batch.
    void Finish();

   private:
    TCustomPlotix& FPlotix;
    bool FSaved;
    bool FActive = true;
  };

  enum TLayoutChange { lcLeft, lcRight, lcTop, lcBottom, lcShadow };

  struct TLayer {
    std::unique_ptr<TScale> XScale;
    std::unique_ptr<TScalePropsHoriz> XProps;
    std::unique_ptr<TScale> YScale;
    std::unique_ptr<TScalePropsVert> YProps;
  };

  // The ranges of one layer, as recorded when a drag starts or as computed
  // from such a record.
  struct TLayerRanges {
    long double XLow = 0, XHigh = 0, YLow = 0, YHigh = 0;
  };

  static bool IsLayer(int layer) { return layer >= 1 && layer <= LayerCount; }
  bool InChartArea(int x, int y) const;
  // Remembers where a drag starts and every layer's ranges at that moment.
  void RecordDragStart(int x, int y);
  // Pan and zoom-drag moves.
  void DragStep(TShiftState shift, int x, int y);
  TLayerRanges PannedRanges(int layer, int x, int y) const;
  TLayerRanges ZoomDraggedRanges(int layer, int x, int y) const;
  // Band moves: clamps (x, y) into the chart area (squared when isometric)
  // and moves the band's corner there.
  void BandStep(int& x, int& y);
  // The band's outline from its origin to (x, y), XOR-ed onto the window surface.
  void XorBand(int x, int y);
  void ReleaseBand(TMouseButton button);
  // The common start and end of a cross-hair or label drag; `selected` is
  // the object picked so far (0 for none).
  enum TObjectDrag { odEnded, odPick, odMove };
  TObjectDrag ObjectDragStep(TShiftState shift, int x, int y, int selected);
  int NearestCrossHair(int x, int y) const;
  int NearestLabel(int x, int y) const;
  void CursorStep(int x, int y);
  void ReportMove(TShiftState shift, int x, int y);
  // One whole wheel notch, away from the user when `in`; answers whether the
  // wheel zoom took it.
  bool WheelNotch(TShiftState shift, TPoint mousePos, bool in);
  // Sets the proposed ranges of every mouse-affected layer with one repaint,
  // and answers whether any range changed.
  bool SetAffectedRanges(const std::array<TLayerRanges, LayerCount>& proposed);
  // The half Y span proportional to an X span in the current chart area.
  long double IsometricHalfSpanOf(long double xSpan) const;
  // A real to the nearest pixel, halves to even, limited to +-2147483647
  // (NaN counts as far right).
  static int ToPixel(double f);
  // Grid positions of one axis of the reference layer.
  double FirstGridValue(bool xAxis) const;
  double NextGridValue(bool xAxis, int index, double current) const;
  int ChartAreaWidth() const;
  int ChartAreaHeight() const;
  // The inner scales reach to the chart area's far edge, inside the shadow.
  int XScaleMarginRight() const;
  // Right of the chart area: MarginRight and a legend beside the area.
  long long AreaMarginRight() const {
    return static_cast<long long>(FMarginRight) + FLegendReserve;
  }
  int YScaleMarginBottom() const;

  void AutoRepaint();
  // The chart whose list this chart shows.
  TCustomPlotix& DataOwner() { return FUseDataOf ? *FUseDataOf : *this; }
  // An item with the chart's current drawing settings.
  TDrawItem NewItem(TItemKind kind, int layer) const;
  // Repaints the owner of the list and all its users.
  void ItemsChanged();
  // Repaints this chart, or marks the open update bracket.
  // Inline, as appending one sample at a time calls it for every sample.
  void SeriesChanged() {
    if (FUpdateDepth > 0)
      FSeriesChangedInUpdate = true;
    else
      AutoRepaint();
  }
  // Draws one series with the transforms of its layer, or in a lane's band.
  void DrawOneSeries(TCanvas& surface, const TDataSeries& series, long long dx, long long dy,
                     bool monochrome, const TRect* band = nullptr);
  // The lanes' separators and series, placed as DrawSeries places series.
  void DrawLanes(TCanvas& surface, long long dx, long long dy, bool monochrome);
  // The lanes' names and values in the left margin of the control bitmap.
  void DrawLaneNames(TCanvas& surface);
  // The series of the lanes, in lane order.
  std::vector<const TDataSeries*> LaneSeriesList() const;
  TRect LaneBandOf(int lane, int count) const;
  // A lane's fitted range, fitting it first if it has none.
  bool LaneFit(const TDataSeries& series, long double& low, long double& high) const;
  // The polylines and dots of FSeriesLines in the series' pen.
  void DrawSeriesLines(TCanvas& surface, const TDataSeries& series, long long dx, long long dy);
  // In a lane's band, the marks of samples on its rows only.
  void DrawSeriesMarks(TCanvas& surface, const TDataSeries& series, const TAxisTransform& x,
                       const TAxisTransform& y, long long dx, long long dy, const TRect* band);
  void RemoveDataUser(TCustomPlotix* user);
  void CreateLayer(int layer);
  std::unique_ptr<TScale> CreateScale(const std::string& name);
  // Fits the scale to the control and the chart area.
  void LayoutScale(TScale& scale, const TScaleProps& props, bool horizontal);
  void LayoutChanged(TLayoutChange change);
  // LayoutChanged without its transforms and repaint.
  void ApplyLayout(TLayoutChange change);
  // The legend's rows in the room given, those that fit when `fit`.
  void LayOutLegend(TCanvas& surface, long long roomWidth, long long roomHeight, bool fit);
  // The legend's box in a corner of a chart area drawn at (xOffset, yOffset).
  TRect LegendCornerBox(TLegendCorner corner, int xOffset, int yOffset) const;
  int LegendBesideTop() const;
  void DrawLegendBox(TCanvas& surface, long long left, long long top, bool monochrome);
  void RecentreY(int layer);
  // Stores a validated range straight into the settings, without notification;
  // a fit's range may be narrower than MinRange.
  static void ApplyAxisRange(TScaleProps& props, long double low, long double high, bool fitting);

  int FAllocSize = 1000;
  TpxLayout FStandardLayout = pxl_X1Bottom_Y1Left;
  TMouseMoveInChartEvent FOnMouseMoveInChart;
  TZoomPanEvent FOnZoomPan;
  TRubberBandEvent FOnRubberBand;
  TScaleTickDrawnEvent FOnScaleTickDrawn;
  TBeforeTickLabelEvent FOnBeforeTickLabel;
  TRenderEvent FOnDataRendered;
  TRenderEvent FOnBeforeRenderData;
  TRenderEvent FOnScalesRendered;
  TCrossHairMoveEvent FOnCrossHairMove;
  TTextLabelMoveEvent FOnTextLabelMove;
  std::unique_ptr<TBitmap> FImageBitmap;
  // The file ImageBitmap was read from, and its stamp then.
  std::string FImageFile;
  std::optional<TFileStamp> FImageStamp;
  std::unique_ptr<TBitmap> FChartAreaBitmap;
  std::unique_ptr<TBitmap> FControlBitmap;
  std::unique_ptr<TBakGndImg> FBackGroundImg;
  std::unique_ptr<TJointLayers> FJointLayers;
  GridStyleType FGridStyle = gsNone;
  TColor FGridColor = clBlack;
  double FGridDx = 0.0;
  double FGridDy = 0.0;
  int FMarginLeft = 50;
  int FMarginRight = 10;
  int FMarginTop = 16;
  int FMarginBottom = 32;
  int FShadowWidth = 0;
  TShadowStyle FShadowStyle = ssFlying;
  TColor FShadowColor = clGrayText;
  TColor FShadowBakColor = clBtnFace;
  TMouseActMode FMouseAction = maNone;
  TColor FDataColor = clBlack;
  TColor FChartFrameColor = clBlack;
  TColor FFillColor = clSilver;
  TColor FChartColor = clWhite;
  TPenStyle FPenStyle = psSolid;
  TColor FWindColor = clBtnFace;
  std::uint8_t FLineWidth = 1;
  std::string FCaption;
  int FCaptionPosX = 0;
  int FCaptionPosY = -15;
  TAlignment FCaptionAlignment = taRightJustify;
  TCaptionAnchorHoriz FCaptionAnchorHoriz = cahChartRight;
  TCaptionAnchorVert FCaptionAnchorVert = cavChartTop;
  std::uint8_t FClassDefault = 0;
  int FReferenceLayer = 1;
  std::array<bool, LayerCount> FMouseAffectsLayer{};
  std::array<long double, LayerCount> FKX{};
  std::array<long double, LayerCount> FDX{};
  std::array<long double, LayerCount> FKY{};
  std::array<long double, LayerCount> FDY{};
  bool FMouseCursorFixed = true;
  bool FWheelZoom = false;
  std::array<std::unique_ptr<TCrossHair>, CrossHairCount> FCrossHairs;
  std::array<std::unique_ptr<TTextLabel>, TextLabelCount> FTextLabels;
  std::array<TLayer, LayerCount> FLayers;
  bool FAutoRedraw = false;
  TFontStyles FTextFontStyle;
  TTextBkg FTextBkStyle = tbClear;
  TColor FTextBkColor = clWhite;
  TAlignment FTextAlignment = taCenter;
  int FDeviceAspectX = 1;
  int FDeviceAspectY = 1;
  bool FIsometric = false;
  bool FPaintSuspended = true;
  TItemList FItems;
  int FUpdateDepth = 0;
  bool FItemsChangedInUpdate = false;
  bool FSeriesChangedInUpdate = false;
  std::vector<std::unique_ptr<TDataSeries>> FSeries;
  // Series deleted while a paint was under way, freed when it is done.
  std::vector<std::unique_ptr<TDataSeries>> FRetiredSeries;
  int FPaintDepth = 0;
  // A paint was asked for while one was under way.
  bool FRepaintWanted = false;
  // While FitToData sets its ranges, on its layer and those coupled to it.
  bool FFitting = false;
  // Set by a paint that could not draw, so that a settings document applied
  // with painting suspended knows whether to paint at its end.
  bool FPaintRefused = false;
  bool FShowLegend = false;
  TLegendCorner FLegendCorner = lgTopRight;
  bool FLanes = false;
  double FLaneMargin = 0.05;
  TLegendPlacement FLegendPlacement = lpInCorner;
  int FLegendNameWidth = 0;
  bool FLegendShowsHidden = false;
  // The legend as laid out for this paint: a row reads a series' name, as
  // far as it fits, or the count of the rows left over.
  struct TLegendRow {
    int Series = 0;  // or LegendMoreRow
    // Alive until the paint is done, also when a handler deletes it meanwhile.
    const TDataSeries* Data = nullptr;
    bool Shortened = false;
    std::string Text;
  };
  std::vector<TLegendRow> FLegendRows;
  long long FLegendWidth = 0;
  long long FLegendHeight = 0;
  int FLegendRowHeight = 0;
  int FLegendTextHeight = 0;
  TLegendCorner FLegendChosenCorner = lgTopRight;
  // The pixels under the corners' boxes before the series were drawn.
  std::vector<std::uint32_t> FLegendUnder;
  // Where the legend was drawn, in control pixels.
  TRect FLegendBox;
  // The width a legend beside the chart area takes from it.
  int FLegendReserve = 0;
  // What a series draws, kept between paints so that a paint allocates nothing.
  TSeriesPolylines FSeriesLines;
  std::vector<TPoint> FSeriesPoints;
  // The series of a paint in the order they are drawn in.
  std::vector<const TDataSeries*> FDrawnSeries;
  // The pixels of the chart area a series has put a mark on, and the words of
  // it set: clearing only those keeps a series of a few marks cheap.
  std::vector<std::uint64_t> FMarkSeen;
  std::vector<std::size_t> FMarkSeenWords;
  std::array<bool, 256> FClassVisible;
  std::array<bool, LayerCount> FLayerVisible;
  TCustomPlotix* FUseDataOf = nullptr;
  // While a settings document is applied to a chart that shares no data:
  // where joining a share puts the chart's own items, to give them back if
  // the document is refused.
  std::optional<TItemList>* FItemsBeforeSharing = nullptr;
  std::array<TCustomPlotix*, 4> FDataUsers{};
  int FDataUserCount = 0;
  // The pending polyline of a display-list pass, kept between passes so that
  // a paint allocates nothing.
  static constexpr int PolylineLimit = 200;
  std::array<TPoint, PolylineLimit> FPendingPoints;
  int FPendingPointCount = 0;

  // Mouse interaction. A drag starts on its first move with the left button
  // held and ends on the first move without it.
  bool FDragStarted = false;
  int FDragOriginX = 0;
  int FDragOriginY = 0;
  std::array<TLayerRanges, LayerCount> FDragStartRanges{};
  // A band is dragged from a fixed origin; its corner is where it was last drawn.
  bool FBandActive = false;
  int FBandOriginX = 0;
  int FBandOriginY = 0;
  int FBandCornerX = 0;
  int FBandCornerY = 0;
  bool FSkipNextButton = false;
  // 1-based; 0 until a drag has picked one.
  int FSelectedCrossHair = 0;
  int FSelectedLabel = 0;
};

class TPlotix : public TCustomPlotix {
 public:
  using TCustomPlotix::TCustomPlotix;

  std::string_view ClassName() const override { return "TPlotix"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;
};

// Here, where the chart is complete, so that appending one sample at a time
// costs no call.
inline void TDataSeries::Append(double x, double y) {
  FSamples.Append(x, y);
  FChart.SeriesChanged();
}

}  // namespace plotix
