/*
 * Builds the chart control with its layers of scales and keeps them in step with its size, margins
 * and settings. A margin or shadow change goes through LayoutChanged, which passes the new layout
 * to the bitmap and scales, then updates the transforms, then repaints; plain style setters store
 * their value and go straight to AutoRepaint. SetStandardLayout drives those same setters from a
 * table of presets. FPaintSuspended is the state shared by TPaintBatch, the constructor, CreateWnd
 * and SetPaintSuspended, and it makes a run of changes end in one paint. The constructor depends
 * on its order: the control bitmap before the scales, and the scales before the first layout.
 */
#include "chart/plot/Plotix.h"

#include <algorithm>
#include <climits>

#include "platform/Cursor.h"
#include "platform/Screen.h"

namespace plotix {

namespace {

// ---- Standard layouts ----

template <class TLocation>
struct TScalePreset {
  TLocation Location;
  int CaptionPosX;
  int CaptionPosY;
  TAlignment CaptionAlignment;
  TScaleUnitAnchor CaptionAnchor;
  int ScalePos;
  // A hidden preset still carries a full set of values, so applying it also overwrites the
  // position and caption that the layer had before.
  bool Visible;
};
using TXPreset = TScalePreset<TScaleLocationHoriz>;
using TYPreset = TScalePreset<TScaleLocationVert>;

struct TLayoutPreset {
  int MarginLeft;
  int MarginRight;
  int MarginTop;
  int MarginBottom;
  int CaptionPosX;
  int CaptionPosY;
  TAlignment CaptionAlignment;
  TCaptionAnchorHoriz CaptionAnchorHoriz;
  TCaptionAnchorVert CaptionAnchorVert;
  // Only the first four layers are described; SetStandardLayout hides the axes of the others
  // itself.
  std::array<TXPreset, 4> X;  // layers 1..4
  std::array<TYPreset, 4> Y;
};

constexpr TXPreset HiddenX{slBottom, 10, 100, taCenter, uaSclCenter, 0, false};
constexpr TYPreset HiddenY{slLeft, 10, 100, taRightJustify, uaSclTopLft, 0, false};
constexpr TXPreset BottomX{slBottom, 0, 22, taCenter, uaSclCenter, 0, true};
constexpr TXPreset BottomX1Of2{slBottom, -20, 7, taRightJustify, uaSclTopLft, 0, true};
// The offset of 30 puts the second axis beside the first on the same side, and matches the step
// CreateLayer uses for X scales.
constexpr TXPreset BottomX2Of2{slBottom, -20, 7, taRightJustify, uaSclTopLft, 30, true};
constexpr TXPreset TopX{slTop, -20, -24, taRightJustify, uaSclTopLft, 0, true};
constexpr TYPreset LeftY{slLeft, 0, -16, taLeftJustify, uaSclTopLft, 0, true};
constexpr TYPreset LeftY1Of4{slLeft, 0, -23, taRightJustify, uaSclTopLft, 0, true};
// The offsets of these four grow by 50, and the left margin of the layouts using them grows with
// them: 100 for two scales, 150 for three, 200 for four.
constexpr TYPreset LeftY2Of4{slLeft, 0, -23, taRightJustify, uaSclTopLft, 50, true};
constexpr TYPreset LeftY3Of4{slLeft, 0, -23, taRightJustify, uaSclTopLft, 100, true};
constexpr TYPreset LeftY4Of4{slLeft, 0, -23, taRightJustify, uaSclTopLft, 150, true};
constexpr TYPreset RightY{slRight, 0, -23, taLeftJustify, uaSclTopLft, 0, true};
constexpr TYPreset LeftYBoth{slLeft, 0, -40, taRightJustify, uaSclTopLft, 0, true};
constexpr TYPreset RightYBoth{slRight, 0, -40, taLeftJustify, uaSclTopLft, 0, true};
constexpr TYPreset HiddenLeftY{slLeft, 0, -23, taRightJustify, uaSclTopLft, 0, false};

// Indexed by TpxLayout.
constexpr std::array<TLayoutPreset, 7> LayoutPresets = {{
    {50, 20, 20, 40, 0, -16, taRightJustify, cahChartRight, cavChartTop,
     {BottomX, HiddenX, HiddenX, HiddenX}, {LeftY, HiddenY, HiddenY, HiddenY}},
    {100, 20, 24, 40, 0, -16, taRightJustify, cahChartRight, cavChartTop,
     {BottomX, HiddenX, HiddenX, HiddenX}, {LeftY1Of4, LeftY2Of4, HiddenY, HiddenY}},
    {150, 20, 24, 40, 0, -16, taRightJustify, cahChartRight, cavChartTop,
     {BottomX, HiddenX, HiddenX, HiddenX}, {LeftY1Of4, LeftY2Of4, LeftY3Of4, HiddenY}},
    {200, 20, 24, 40, 0, -16, taRightJustify, cahChartRight, cavChartTop,
     {BottomX, HiddenX, HiddenX, HiddenX}, {LeftY1Of4, LeftY2Of4, LeftY3Of4, LeftY4Of4}},
    {50, 50, 24, 40, 0, -20, taCenter, cahChartCenter, cavChartTop,
     {BottomX, HiddenX, HiddenX, HiddenX}, {LeftY1Of4, RightY, HiddenY, HiddenY}},
    {100, 20, 24, 70, 0, -16, taRightJustify, cahChartRight, cavChartTop,
     {BottomX1Of2, BottomX2Of2, HiddenX, HiddenX}, {LeftY1Of4, LeftY2Of4, HiddenY, HiddenY}},
    {50, 50, 48, 40, 0, -46, taCenter, cahChartCenter, cavChartTop,
     {BottomX1Of2, TopX, HiddenX, HiddenX}, {LeftYBoth, RightYBoth, HiddenLeftY, HiddenLeftY}},
}};
// SetStandardLayout checks only against the size of the table, so a new layout value without its
// row has to stop the build here. Rows must keep the order of the enum.
static_assert(LayoutPresets.size() == EnumCount<TpxLayout>());

// Serves both axes: the horizontal and vertical properties share these setter names, and the type
// of the location comes from the preset.
template <class TProps, class TLocation>
void ApplyPreset(TProps& props, const TScalePreset<TLocation>& preset) {
  props.SetScaleLocation(preset.Location);
  props.SetCaptionPosX(preset.CaptionPosX);
  props.SetCaptionPosY(preset.CaptionPosY);
  props.SetCaptionAlignment(preset.CaptionAlignment);
  props.SetCaptionAnchor(preset.CaptionAnchor);
  props.SetScalePos(preset.ScalePos);
  props.SetVisible(preset.Visible);
}

}  // namespace

// ---- Paint batches ----

TCustomPlotix::TPaintBatch::TPaintBatch(TCustomPlotix& plotix)
    : FPlotix(plotix), FSaved(plotix.FPaintSuspended) {
  // FSaved took the old value in the initialiser list, before this line overwrites it. In a nested
  // batch it is therefore true, and only the outermost batch can end the suspension.
  plotix.FPaintSuspended = true;
}

TCustomPlotix::TPaintBatch::~TPaintBatch() {
  // Leaving a batch without Finish, by an exception or on purpose as in SetBounds, puts the flag
  // back directly and does not paint.
  if (FActive) FPlotix.FPaintSuspended = FSaved;
}

void TCustomPlotix::TPaintBatch::Finish() {
  // Cleared first, so that the destructor does not restore the flag a second time, even when the
  // paint started by the next line throws.
  FActive = false;
  FPlotix.SetPaintSuspended(FSaved);
}

// ---- Construction and destruction ----

TCustomPlotix::TCustomPlotix(TComponent* owner) : TCustomControl(owner) {
  // Entry 0 is layer 1; the table is indexed from 0 while layers count from 1.
  FMouseAffectsLayer[0] = true;
  FClassVisible.fill(true);
  FLayerVisible.fill(true);

  // One handler serves the cross hairs, labels, background image and joint layers. It captures
  // this chart, which owns them all.
  const auto changed = [this](TObject* sender) { SubObjectChanged(sender); };
  for (int i = 1; i <= CrossHairCount; ++i) {
    auto& hair = FCrossHairs[i - 1];
    hair = std::make_unique<TCrossHair>();
    hair->SetPosX(0);
    hair->SetPosY(0);
    hair->SetLayer(i);
    hair->SetColor(clBlack);
    hair->SetMode(chOff);
    hair->SetLineType(psSolid);
    hair->SetLineWid(1);
    // Attached after the initial values are set, so that these do not call back into a chart that
    // is still being built.
    hair->SetOnChange(changed);
  }
  for (auto& label : FTextLabels) {
    label = std::make_unique<TTextLabel>();
    label->SetPosX(0);
    label->SetPosY(0);
    label->SetLayer(1);
    label->SetAttachToData(tlamBoth);
    label->SetAlignment(taCenter);
    label->SetVerticalAlignment(vaBottom);
    label->SetColorBkg(clWhite);
    label->SetColorBorder(clBlack);
    label->SetShadowDx(3);
    label->SetShadowDy(3);
    label->SetColorShadow(clGray);
    label->SetTransparent(false);
    label->SetCaption("");
    label->SetFont(Font());
    label->SetVisible(false);
    label->SetMode(tlOff);
    label->SetOnChange(changed);
  }
  FBackGroundImg = std::make_unique<TBakGndImg>();
  FBackGroundImg->SetOnChange(changed);
  FJointLayers = std::make_unique<TJointLayers>(*this);
  FJointLayers->SetOnChange(changed);

  // The mouse cursors of dragging and zooming.
  RegisterCursor(crHand, LoadCursorResource("CURHAND"));
  RegisterCursor(crZoomWindow, LoadCursorResource("CURZOOMW"));
  RegisterCursor(crZoomDrag, LoadCursorResource("CURZOOMD"));
  RegisterCursor(crZoomWindowOrdered, LoadCursorResource("CURZOOMP"));

  // A provisional size: the margins that SetStandardLayout sets below run ApplyLayout, which
  // resizes this bitmap to the final chart area.
  FChartAreaBitmap = std::make_unique<TBitmap>(ChartAreaWidth(), ChartAreaHeight());
  // The window surface's own pixels, so that a paint composes the picture
  // where the screen shows it, with no copy.
  FControlBitmap = std::make_unique<TBitmap>(WindowSurface());
  FImageBitmap = std::make_unique<TBitmap>(10, 10);
  const TDeviceAspect aspect = ScreenAspect();
  FDeviceAspectX = aspect.X;
  FDeviceAspectY = aspect.Y;

  // Needs FControlBitmap, whose canvas each scale draws on, and must come before
  // SetStandardLayout, which uses every layer's scales and properties without a null check.
  for (int n = 1; n <= LayerCount; ++n) CreateLayer(n);

  FPaintSuspended = true;
  SetHeight(200);
  SetWidth(280);

  // Set again because CreateWnd clears the flag. It stays set after the constructor: the batch in
  // SetStandardLayout saves true, so its Finish changes nothing and does not paint.
  FPaintSuspended = true;
  SetStandardLayout(pxl_X1Bottom_Y1Left);

  for (int n = 1; n <= LayerCount; ++n) {
    const TLayer& layer = FLayers[n - 1];
    LayoutScale(*layer.XScale, *layer.XProps, true);
    LayoutScale(*layer.YScale, *layer.YProps, false);
  }
  FAutoRedraw = true;
}

TCustomPlotix::~TCustomPlotix() {
  // Signs off from the chart whose data this one uses, so that it keeps no pointer to a destroyed
  // user.
  if (FUseDataOf) FUseDataOf->RemoveDataUser(this);
  for (int i = 0; i < FDataUserCount; ++i) {
    // Charts showing this one's items are given the items before their link is cleared, as the
    // link would otherwise point to a destroyed chart.
    FDataUsers[i]->FItems = FItems;
    FDataUsers[i]->FUseDataOf = nullptr;
  }
  for (auto& hair : FCrossHairs) hair.reset();
  for (auto& label : FTextLabels) label.reset();
  // The scales go before the bitmaps, because CreateScale gave each of them the address of the
  // control bitmap's canvas.
  for (TLayer& layer : FLayers) {
    layer.XProps.reset();
    layer.XScale.reset();
    layer.YProps.reset();
    layer.YScale.reset();
  }
  FJointLayers.reset();
  FChartAreaBitmap.reset();
  FControlBitmap.reset();
  FImageBitmap.reset();
  FBackGroundImg.reset();
}

void TCustomPlotix::CreateLayer(int n) {
  TLayer& layer = FLayers[n - 1];
  const auto changed = [this](TObject* sender) { ScalePropsChanged(sender); };
  const TColor color = DefaultScaleColors[n - 1];
  const bool odd = n % 2 == 1;

  layer.XScale = CreateScale("PX_FScale_X_" + std::to_string(n));
  layer.XProps = std::make_unique<TScalePropsHoriz>();
  layer.XProps->DateFormat().SetOnChange(changed);
  layer.XProps->SetColorScale(color);
  layer.XProps->SetScaleType(odd ? sctXT : sctXB);
  // Integer division gives two neighbouring layers the same offset: layers 1 and 2 get 0, layers 3
  // and 4 get 30, layers 5 and 6 get 60. They can share it because odd and even layers have
  // different scale types.
  layer.XProps->SetScalePos((n - 1) / 2 * 30);
  // Attached last, so that ScalePropsChanged does not run for the values above, while the layer's
  // Y scale does not exist yet. The date format has a change event of its own and is wired
  // separately.
  layer.XProps->SetOnChange(changed);

  layer.YScale = CreateScale("PX_FScale_Y_" + std::to_string(n));
  layer.YProps = std::make_unique<TScalePropsVert>();
  layer.YProps->DateFormat().SetOnChange(changed);
  layer.YProps->SetColorScale(color);
  layer.YProps->SetScaleType(odd ? sctYR : sctYL);
  // The same pairing as for X with a wider step: layers 3 and 4 get 50, layers 5 and 6 get 100.
  layer.YProps->SetScalePos((n - 1) / 2 * 50);
  layer.YProps->SetOnChange(changed);
}

// The inner scales have no window of their own: they only ever draw onto the
// control bitmap, when the chart's paint asks them to.
std::unique_ptr<TScale> TCustomPlotix::CreateScale(const std::string& name) {
  auto scale = std::make_unique<TScale>(this);
  scale->SetPaintSuspended(true);
  scale->SetDrawOnTarget(true);
  // Takes the address of the canvas, so the control bitmap must exist before the first scale is
  // created.
  scale->SetTargetCanvas(&FControlBitmap->Canvas(), 0, 0);
  scale->SetName(name);
  // The chart's own event is looked up at each tick, so a handler may be set or removed at any
  // time after the scale is made. It receives the chart as sender, not the inner scale.
  scale->SetOnScaleTickDrawn(
      [this](TObject*, TCanvas& canvas, TScaleType type, double pos, int x, int y) {
        if (FOnScaleTickDrawn) FOnScaleTickDrawn(this, canvas, type, pos, x, y);
      });
  // The label is passed on by reference, which lets the chart's handler change the text.
  scale->SetOnBeforeTickLabel(
      [this](TObject*, TScaleType type, double pos, std::string& label) {
        if (FOnBeforeTickLabel) FOnBeforeTickLabel(this, type, pos, label);
      });
  return scale;
}

void TCustomPlotix::LayoutScale(TScale& scale, const TScaleProps& props, bool horizontal) {
  scale.SetTransparent(true);
  scale.SetColorBackGnd(FWindColor);
  scale.SetFrameStyle(fsNone);
  // Each scale spans the whole control; the margins set below then bring it in line with the chart
  // area. Only the two margins along the scale's own direction are set.
  scale.SetBounds(0, 0, Width(), Height());
  ApplyScaleProps(scale, props);
  if (horizontal) {
    scale.SetMarginLeft(FMarginLeft);
    scale.SetMarginRight(XScaleMarginRight());
  } else {
    scale.SetMarginTop(FMarginTop);
    scale.SetMarginBottom(YScaleMarginBottom());
  }
}

// ---- Lifecycle ----

void TCustomPlotix::Loaded() {
  TCustomControl::Loaded();
  for (TLayer& layer : FLayers) {
    // The values are copied to the scales first, and only then is the loading state of the
    // properties ended.
    ApplyScaleProps(*layer.XScale, *layer.XProps);
    ApplyScaleProps(*layer.YScale, *layer.YProps);
    layer.XProps->SetLoading(false);
    layer.YProps->SetLoading(false);
  }
  UpdateTransforms();
  // Calls Paint itself rather than AutoRepaint, so that the loaded chart is painted with
  // AutoRedraw off too.
  Paint();
}

void TCustomPlotix::CreateWnd() {
  TCustomControl::CreateWnd();
  // Assigned directly, because SetPaintSuspended(false) would paint at once, in the middle of
  // creating the window.
  FPaintSuspended = false;
}

void TCustomPlotix::SetBounds(int left, int top, int width, int height) {
  // This batch is never finished, so resizing only restores the flag on the way out and starts no
  // paint of its own.
  TPaintBatch batch(*this);
  // Keeps a minimum area inside the margins and shadow. With margins of 20 and 40 and no shadow, a
  // height of 50 is raised to 80. The sum is made in long long, so that extreme margins cannot
  // overflow before ClampToInt.
  height = std::max(height, ClampToInt(static_cast<long long>(FMarginTop) + FMarginBottom +
                                       FShadowWidth + 20));
  width = std::max(width, ClampToInt(static_cast<long long>(FMarginLeft) + FMarginRight +
                                     FShadowWidth + 80));
  TCustomControl::SetBounds(left, top, width, height);
  for (int n = 1; n <= LayerCount; ++n) {
    // Comes after the base class has taken the new size.
    if (FIsometric) RecentreY(n);
    TLayer& layer = FLayers[n - 1];
    // The platform sizes the control once before the chart has its scales.
    if (layer.XScale) {
      ApplyScaleProps(*layer.XScale, *layer.XProps);
      layer.XScale->SetBounds(0, 0, Width(), Height());
      layer.XScale->SetMarginLeft(FMarginLeft);
      layer.XScale->SetMarginRight(XScaleMarginRight());
    }
    if (layer.YScale) {
      ApplyScaleProps(*layer.YScale, *layer.YProps);
      layer.YScale->SetBounds(0, 0, Width(), Height());
      layer.YScale->SetMarginTop(FMarginTop);
      layer.YScale->SetMarginBottom(YScaleMarginBottom());
    }
  }
  TCustomControl::SetBounds(left, top, width, height);
  UpdateTransforms();
}

// ---- Chart area ----

int TCustomPlotix::ChartRight() const {
  return ClampToInt(static_cast<long long>(Width()) - AreaMarginRight() - FShadowWidth);
}

int TCustomPlotix::ChartBottom() const {
  return ClampToInt(static_cast<long long>(Height()) - FMarginBottom - FShadowWidth);
}

int TCustomPlotix::ChartAreaWidth() const {
  // Both edges belong to the area, hence the + 1: from 50 to 260 there are 211 columns. Margins
  // that meet or cross give 0, never a negative size for the bitmap.
  return ClampToInt(std::max(0LL, static_cast<long long>(ChartRight()) - ChartLeft() + 1));
}

int TCustomPlotix::ChartAreaHeight() const {
  return ClampToInt(std::max(0LL, static_cast<long long>(ChartBottom()) - ChartTop() + 1));
}

int TCustomPlotix::XScaleMarginRight() const {
  // One less than the distance ChartRight subtracts, as it is counted from the last pixel column.
  // In a width of 280 with a margin of 20 and no shadow, that column is 279, and 279 - 19 is 260,
  // the same as ChartRight.
  return ClampToInt(AreaMarginRight() + FShadowWidth - 1);
}

int TCustomPlotix::YScaleMarginBottom() const {
  return ClampToInt(static_cast<long long>(FMarginBottom) + FShadowWidth - 1);
}

// ---- Layout ----

void TCustomPlotix::SetMarginLeft(int value) {
  // Margins are stored as given, without a range check; ChartAreaWidth and ChartAreaHeight absorb
  // values that leave no room.
  FMarginLeft = value;
  LayoutChanged(lcLeft);
}

void TCustomPlotix::SetMarginRight(int value) {
  FMarginRight = value;
  LayoutChanged(lcRight);
}

void TCustomPlotix::SetMarginTop(int value) {
  FMarginTop = value;
  LayoutChanged(lcTop);
}

void TCustomPlotix::SetMarginBottom(int value) {
  FMarginBottom = value;
  LayoutChanged(lcBottom);
}

void TCustomPlotix::SetShadowWidth(int value) {
  FShadowWidth = std::clamp(value, 0, 32);
  LayoutChanged(lcShadow);
}

// The order matters: bitmap and scales take the new layout first, the transforms follow, and the
// repaint comes last so that it sees both.
void TCustomPlotix::LayoutChanged(TLayoutChange change) {
  ApplyLayout(change);
  UpdateTransforms();
  AutoRepaint();
}

void TCustomPlotix::ApplyLayout(TLayoutChange change) {
  // Left and right margins leave the height alone, and top and bottom margins the width; a shadow
  // change passes both tests and resizes both.
  if (change != lcLeft && change != lcRight) FChartAreaBitmap->SetHeight(ChartAreaHeight());
  if (change != lcTop && change != lcBottom) FChartAreaBitmap->SetWidth(ChartAreaWidth());
  for (int n = 1; n <= LayerCount; ++n) {
    if (FIsometric && change != lcShadow) RecentreY(n);
    TLayer& layer = FLayers[n - 1];
    ApplyScaleProps(*layer.XScale, *layer.XProps);
    ApplyScaleProps(*layer.YScale, *layer.YProps);
    if (change == lcLeft) layer.XScale->SetMarginLeft(FMarginLeft);
    // The shadow lies to the right of and below the area, so its width counts in the right margin
    // of the X scales and the bottom margin of the Y scales.
    if (change == lcRight || change == lcShadow) layer.XScale->SetMarginRight(XScaleMarginRight());
    if (change == lcTop) layer.YScale->SetMarginTop(FMarginTop);
    if (change == lcBottom || change == lcShadow)
      layer.YScale->SetMarginBottom(YScaleMarginBottom());
  }
}

void TCustomPlotix::SetStandardLayout(TpxLayout value) {
  // An unknown layout is ignored and leaves the chart as it was.
  if (value >= LayoutPresets.size()) return;
  const TLayoutPreset& preset = LayoutPresets[value];
  // Each setter below may repaint on its own; the batch puts this off until Finish. If one of them
  // throws, the settings already made remain, but the suspension is undone.
  TPaintBatch batch(*this);
  SetMarginLeft(preset.MarginLeft);
  SetMarginRight(preset.MarginRight);
  SetMarginTop(preset.MarginTop);
  SetMarginBottom(preset.MarginBottom);
  SetCaptionPosX(preset.CaptionPosX);
  SetCaptionPosY(preset.CaptionPosY);
  SetCaptionAlignment(preset.CaptionAlignment);
  SetCaptionAnchorHoriz(preset.CaptionAnchorHoriz);
  SetCaptionAnchorVert(preset.CaptionAnchorVert);
  for (int i = 0; i < 4; ++i) {
    ApplyPreset(*FLayers[i].XProps, preset.X[i]);
    ApplyPreset(*FLayers[i].YProps, preset.Y[i]);
  }
  // The remaining layers are only hidden; their positions, captions and other properties stay.
  for (int n = 5; n <= LayerCount; ++n) {
    FLayers[n - 1].XProps->SetVisible(false);
    FLayers[n - 1].YProps->SetVisible(false);
  }
  for (TLayer& layer : FLayers) {
    ApplyScaleProps(*layer.XScale, *layer.XProps);
    ApplyScaleProps(*layer.YScale, *layer.YProps);
  }
  // Paints once, even with AutoRedraw off, unless painting was already suspended when the batch
  // began.
  batch.Finish();
}

// ---- Sub-objects ----

TScale* TCustomPlotix::XScale(int layer) const {
  // Layers count from 1. Others give nullptr, where LayerEntry would throw, so callers must check.
  // The chart keeps ownership of what this and the next accessors return.
  return IsLayer(layer) ? FLayers[layer - 1].XScale.get() : nullptr;
}

TScale* TCustomPlotix::YScale(int layer) const {
  return IsLayer(layer) ? FLayers[layer - 1].YScale.get() : nullptr;
}

TScalePropsHoriz* TCustomPlotix::XScaleProps(int layer) const {
  return IsLayer(layer) ? FLayers[layer - 1].XProps.get() : nullptr;
}

TScalePropsVert* TCustomPlotix::YScaleProps(int layer) const {
  return IsLayer(layer) ? FLayers[layer - 1].YProps.get() : nullptr;
}

TCrossHair* TCustomPlotix::CrossHair(int index) const {
  return index >= 1 && index <= CrossHairCount ? FCrossHairs[index - 1].get() : nullptr;
}

TTextLabel* TCustomPlotix::TextLabel(int index) const {
  return index >= 1 && index <= TextLabelCount ? FTextLabels[index - 1].get() : nullptr;
}

void TCustomPlotix::SubObjectChanged(TObject*) { AutoRepaint(); }

bool TCustomPlotix::MouseAffectsLayer(int layer) const {
  return IsLayer(layer) && FMouseAffectsLayer[layer - 1];
}

void TCustomPlotix::SetMouseAffectsLayer(int layer, bool value) {
  if (IsLayer(layer)) FMouseAffectsLayer[layer - 1] = value;
}

// ---- Painting ----

void TCustomPlotix::AutoRepaint() {
  // In the designer each change shows at once, even with AutoRedraw off.
  if (FAutoRedraw || IsDesigning()) Paint();
}

void TCustomPlotix::SetPaintSuspended(bool value) {
  // Setting the present value does nothing; this is what keeps the end of a nested batch from
  // painting.
  if (value == FPaintSuspended) return;
  // Stored before the paint, which then already runs with suspension lifted.
  FPaintSuspended = value;
  if (!value) Paint();
}

// ---- Properties ----

void TCustomPlotix::SetAllocSize(int value) {
  // A value out of range leaves the old one in place, whereas SetShadowWidth clamps.
  if (value >= 1 && value <= 1000000) FAllocSize = value;
}

void TCustomPlotix::SetClassDefault(std::uint8_t value) {
  if (value != 255) FClassDefault = value;
}

void TCustomPlotix::SetGridStyle(GridStyleType value) {
  FGridStyle = value;
  AutoRepaint();
}

void TCustomPlotix::SetGridDx(double value) {
  // Negative steps down to and including -3.0 are accepted; lower ones change nothing and do not
  // repaint.
  if (value < -3.0) return;
  FGridDx = value;
  AutoRepaint();
}

void TCustomPlotix::SetGridDy(double value) {
  if (value < -3.0) return;
  FGridDy = value;
  AutoRepaint();
}

void TCustomPlotix::SetGridColor(TColor value) {
  FGridColor = value;
  AutoRepaint();
}

void TCustomPlotix::SetShadowStyle(TShadowStyle value) {
  FShadowStyle = value;
  AutoRepaint();
}

void TCustomPlotix::SetShadowColor(TColor value) {
  FShadowColor = value;
  AutoRepaint();
}

void TCustomPlotix::SetShadowBakColor(TColor value) {
  FShadowBakColor = value;
  AutoRepaint();
}

void TCustomPlotix::SetChartFrameColor(TColor value) {
  FChartFrameColor = value;
  AutoRepaint();
}

void TCustomPlotix::SetChartColor(TColor value) {
  FChartColor = value;
  AutoRepaint();
}

void TCustomPlotix::SetWindColor(TColor value) {
  FWindColor = value;
  AutoRepaint();
}

void TCustomPlotix::SetCaption(std::string value) {
  // Passed through ValidUtf8 before it is stored, so that painting works from the checked text.
  FCaption = ValidUtf8(std::move(value));
  AutoRepaint();
}

void TCustomPlotix::SetCaptionPosX(int value) {
  FCaptionPosX = value;
  AutoRepaint();
}

void TCustomPlotix::SetCaptionPosY(int value) {
  FCaptionPosY = value;
  AutoRepaint();
}

void TCustomPlotix::SetCaptionAlignment(TAlignment value) {
  FCaptionAlignment = value;
  AutoRepaint();
}

void TCustomPlotix::SetCaptionAnchorHoriz(TCaptionAnchorHoriz value) {
  FCaptionAnchorHoriz = value;
  AutoRepaint();
}

void TCustomPlotix::SetCaptionAnchorVert(TCaptionAnchorVert value) {
  FCaptionAnchorVert = value;
  AutoRepaint();
}

// Like the other plain setters, this does not compare with the old value, so setting the same
// style again repaints too.
void TCustomPlotix::SetTextFontStyle(TFontStyles value) {
  FTextFontStyle = value;
  AutoRepaint();
}

void TCustomPlotix::SetTextBkStyle(TTextBkg value) {
  FTextBkStyle = value;
  AutoRepaint();
}

void TCustomPlotix::SetTextBkColor(TColor value) {
  FTextBkColor = value;
  AutoRepaint();
}

void TCustomPlotix::SetTextAlignment(TAlignment value) {
  FTextAlignment = value;
  AutoRepaint();
}

}  // namespace plotix
