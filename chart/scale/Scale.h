#pragma once
// An axis scale: along one edge of a rectangle it draws a base line, tick
// marks, tick labels and a caption for a range of values. A scale standing
// alone paints its own window; the chart's scales paint onto the chart's
// bitmap when the chart asks them to (ForceRedraw).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "chart/base/Enums.h"
#include "chart/base/Events.h"
#include "chart/scale/DTLabel.h"
#include "chart/scale/NumericTicks.h"
#include "chart/scale/TickPainter.h"
#include "platform/Control.h"

namespace plotix {

class TScale : public TCustomControl, private TTickPainter {
 public:
  // Slots of the tick list; ticks beyond them are drawn but not stored.
  static constexpr int MaxTicks = 250;

  // A 400 x 400 scale, 0..100 along its bottom edge, with painting suspended
  // until its window exists (CreateWnd) or the owner forces a redraw.
  explicit TScale(TComponent* owner);
  ~TScale() override;

  std::string_view ClassName() const override { return "TScale"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;
  // Between scales: copies settings and state (not font, size, visibility,
  // DrawOnTarget, the rendered events), then redraws. Any other partner
  // raises EAssignError and nothing changes.
  void Assign(const TPersistent& source) override;
  void AssignTo(TPersistent& dest) const override;

  void Loaded() override;
  // Painting starts once the window exists.
  void CreateWnd() override;
  void SetBounds(int left, int top, int width, int height) override;

  // ---- Drawing, as the chart drives it ----

  // An opaque scale, or one that draws on its target, paints at once; a
  // transparent one asks its window for a later paint.
  void Redraw();
  bool PaintSuspended() const { return FPaintSuspended; }
  // Clearing the flag redraws.
  void SetPaintSuspended(bool flag);
  // Redraws once even while suspended, and stays as suspended as it was.
  void ForceRedraw();
  bool DrawOnTarget() const { return FDrawOnTarget; }
  void SetDrawOnTarget(bool flag);
  // The surface to paint on instead of the own window (nullptr: the window),
  // not owned. The offset moves the scale across its axis only. Draws nothing.
  void SetTargetCanvas(TCanvas* canvas, int x, int y);
  TCanvas* TargetCanvas() const { return FTargetCanvas; }
  int TargetX() const { return FTargetX; }
  int TargetY() const { return FTargetY; }

  // ---- Mapping of values to pixels ----

  // Recomputes the mapping from range, size and margins; not while loading.
  void UpdateMapping();
  // The pixel of v along the axis, relative to the scale's own rectangle.
  // NaN maps to 2147483647; everything else is clamped to +-2147483647.
  int ValueToPixel(double v) const;

  // ---- Ticks of the last drawing pass ----

  int NumTicks() const { return FNumTicks; }
  // The i-th stored tick value (from 1); 0 outside 1..NumTicks.
  double TickValue(int i) const;

  // How far, in pixels, the tick marks and labels of the current range reach
  // out from the base line with the scale's font: on a vertical scale the
  // main tick or the gap and the widest label, on a horizontal one the gap
  // and the label lines (two where clock labels get a date line). A margin
  // that wide beside the base line shows every label whole. The texts are
  // measured as the tick routines write them (OnBeforeTickLabel is not
  // raised); the caption is left out. Draws nothing.
  int TickLabelExtent() const;

  // ---- Published properties ----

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

  TColor ColorBackGnd() const { return FColorBackGnd; }
  void SetColorBackGnd(TColor value);
  TColor ColorScale() const { return FColorScale; }
  void SetColorScale(TColor value);
  // csBWG frames in grey and white, csSystem in the system's button colours.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle value);
  // Frame colours chosen by ColorScheme.
  TColor ShadowColor() const { return FShadowColor; }
  TColor HighlightColor() const { return FHighlightColor; }

  // The scale keeps its own object; setting copies the seven settings into it.
  TDTLabel& DateFormat() { return *FDateFormat; }
  const TDTLabel& DateFormat() const { return *FDateFormat; }
  void SetDateFormat(const TDTLabel& value);

  // Off by default. On, a scale whose neighbouring labels would crowd each
  // other takes the next coarser tick step, or on a date/time scale a
  // shorter date form where that keeps more ticks, until they keep a gap: a
  // digit's width between texts on a horizontal scale, a quarter of a
  // digit's height on a vertical one. Automatic decimals (DecPlaces -2, -3)
  // then follow the tick step: 0.25 apart gives two, 1000 apart none. The
  // texts of ftUserText keep their ticks.
  bool AvoidLabelOverlap() const { return FAvoidLabelOverlap; }
  void SetAvoidLabelOverlap(bool value);

  // -3..12; -1 exponent form, -2 and -3 automatic.
  int DecPlaces() const { return FDecPlaces; }
  void SetDecPlaces(int value);
  // ftTime also sets DecPlaces 4; ftDateTime switches Logarithmic off.
  TFigType LabelType() const { return FLabelType; }
  void SetLabelType(TFigType value);
  // Once loading has ended, true is refused while a range end is below
  // LogFloor or the labels are date/time.
  bool Logarithmic() const { return FLogarithmic; }
  void SetLogarithmic(bool value);

  // Distances of the drawing rectangle from the control's edges; never negative.
  int MarginTop() const { return FMarginTop; }
  void SetMarginTop(int value);
  int MarginBottom() const { return FMarginBottom; }
  void SetMarginBottom(int value);
  int MarginLeft() const { return FMarginLeft; }
  void SetMarginLeft(int value);
  int MarginRight() const { return FMarginRight; }
  void SetMarginRight(int value);

  // 0, or 2..10 tick intervals at least.
  int MinTicks() const { return FMinTicks; }
  void SetMinTicks(int value);

  // Equal ends are pushed apart: the other end becomes the value + 1. A low
  // end above the high end runs the axis the other way.
  double RangeLow() const { return FRangeLow; }
  void SetRangeLow(double value);
  double RangeHigh() const { return FRangeHigh; }
  void SetRangeHigh(double value);

  bool ShortTicks() const { return FShortTicks; }
  void SetShortTicks(bool value);
  bool ShowBaseLine() const { return FShowBaseLine; }
  void SetShowBaseLine(bool value);
  // Decorates every label; "&" stands for the label text.
  const std::string& ScaleInscript() const { return FScaleInscript; }
  void SetScaleInscript(std::string value);
  TScaleType ScaleType() const { return FScaleType; }
  void SetScaleType(TScaleType value);
  // Draws straight onto the surface, without background and frame.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // Label texts of ftUserText, separated by "|".
  const std::string& UserTickText() const { return FUserTickText; }
  void SetUserTickText(std::string value);

  const TScaleTickDrawnEvent& OnScaleTickDrawn() const { return FOnScaleTickDrawn; }
  void SetOnScaleTickDrawn(TScaleTickDrawnEvent handler) { FOnScaleTickDrawn = std::move(handler); }
  const TBeforeTickLabelEvent& OnBeforeTickLabel() const { return FOnBeforeTickLabel; }
  void SetOnBeforeTickLabel(TBeforeTickLabelEvent handler) {
    FOnBeforeTickLabel = std::move(handler);
  }
  const TScaleRenderedEvent& OnBeforeScaleRendered() const { return FOnBeforeScaleRendered; }
  void SetOnBeforeScaleRendered(TScaleRenderedEvent handler) {
    FOnBeforeScaleRendered = std::move(handler);
  }
  const TScaleRenderedEvent& OnAfterScaleRendered() const { return FOnAfterScaleRendered; }
  void SetOnAfterScaleRendered(TScaleRenderedEvent handler) {
    FOnAfterScaleRendered = std::move(handler);
  }

 protected:
  // Draws nothing while suspended, loading or invisible (an invisible scale
  // being designed still draws unless it draws on a target).
  void Paint() override;
  // Ticks, labels and caption onto surface, base line at `base` across the axis.
  void RenderHorizontal(TCanvas& surface, int base);
  void RenderVertical(TCanvas& surface, int base);

 private:
  // The per-tick steps the tick routines call during a pass.
  void DrawTickMark(double value, bool main, bool store) override;
  void DrawTickLabel(double value, std::string& text) override;
  void DrawDateLabel(double value, std::string& text) override;
  void DrawDateLine(double value, std::string& text) override;
  void DrawMessage(double value, std::span<const std::string_view> lines) override;
  void TickDrawn(double value) override;
  TLabelSpan LabelSpan(double value, std::string_view text, TLabelKind kind) override;
  bool Horizontal() const override { return FScaleType == sctXB || FScaleType == sctXT; }

  // Where a label of the given kind lies on surface `c` with the base line
  // at `base`, and the room it claims along the axis.
  struct TLabelBox {
    std::int64_t Left, Top, Width, Height;
  };
  TLabelBox LabelBox(TCanvas& c, std::int64_t base, double value, std::string_view text,
                     TLabelKind kind) const;
  TLabelSpan LabelRoom(TCanvas& c, const TLabelBox& box) const;
  // Draws a label whose event has been raised.
  void DrawLabelText(double value, const std::string& text, TLabelKind kind);
  // Runs the tick routine of the label type, with the settings of the scale,
  // on `painter`.
  void RunTickRoutine(TTickPainter& painter) const;
  class TExtentProbe;

  // One pass onto the target or the scale's own surface.
  void PaintPass();
  void PaintOn(TCanvas& surface, int x0, int y0);
  std::int64_t BaseCoordinate(int x0, int y0) const;
  void DrawBaseLine(TCanvas& surface, int base);
  void RenderTicks(TCanvas& surface, int base);
  void DrawCaption(TCanvas& surface, std::int64_t x, std::int64_t y);
  void DateFormatChanged(TObject* sender);
  // The settings put back as they were, then mapped and drawn anew.
  std::unique_ptr<TSettingsSnapshot> SettingsSnapshot();

  TFrameStyle FFrameStyle = fsLowered;
  TColor FColorScale = clBlack;
  TColor FColorBackGnd = clBtnFace;
  TColor FDarkColor = clBlack;
  TColor FShadowColor = clGray;
  TColor FHighlightColor = clWhite;
  TColorScheme FColorScheme = csBWG;
  TScaleTickDrawnEvent FOnScaleTickDrawn;
  TBeforeTickLabelEvent FOnBeforeTickLabel;
  bool FLogarithmic = false;
  double FFactor = 1.0;
  double FOffset = 0.0;
  double FRangeHigh = 100.0;
  double FRangeLow = 0.0;
  bool FShortTicks = true;
  int FNumTicks = 0;
  int FMinTicks = 3;
  int FDecPlaces = -2;
  bool FInitialising = true;
  bool FShowBaseLine = true;
  bool FTransparent = false;
  TFigType FLabelType = ftNum;
  std::unique_ptr<TDTLabel> FDateFormat;
  int FMarginTop = 20;
  int FMarginBottom = 20;
  int FMarginRight = 20;
  int FMarginLeft = 20;
  bool FDrawOnTarget = false;
  int FCaptionPosX = 4;
  int FCaptionPosY = 4;
  TAlignment FCaptionAlignment = taCenter;
  TScaleUnitAnchor FCaptionAnchor = uaSclTopLft;
  std::string FUserTickText;
  std::string FScaleInscript;
  std::array<double, MaxTicks> FTicks{};
  std::string FCaption;
  TCanvas* FTargetCanvas = nullptr;
  int FTargetX = 0;
  int FTargetY = 0;
  TScaleType FScaleType = sctXB;
  TScaleRenderedEvent FOnBeforeScaleRendered;
  TScaleRenderedEvent FOnAfterScaleRendered;
  bool FPaintSuspended = true;
  bool FAvoidLabelOverlap = false;

  // State of the running drawing pass.
  bool FPainting = false;
  bool FRepaintWanted = false;  // a handler changed a setting during the pass
  TCanvas* FPassCanvas = nullptr;
  int FPassBase = 0;
  TPoint FLastMark;  // anchor of the last tick mark, reported by TickDrawn
};

}  // namespace plotix
