// How a scale paints itself: surface and offset, opaque or transparent, base
// line, tick marks, labels, caption and frame, and the events around them.

#include <algorithm>
#include <cmath>

#include "chart/base/Primitives.h"
#include "chart/scale/DateTimeTicks.h"
#include "chart/scale/NumericTicks.h"
#include "chart/scale/Scale.h"
#include "platform/Bitmap.h"

namespace plotix {
namespace {

// Geometry is worked out in 64 bits, since sizes, margins and offsets may each
// be near the ends of int, and handed to the canvas clamped.
void Line(TCanvas& c, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  c.MoveTo(ClampToInt(x1), ClampToInt(y1));
  c.LineTo(ClampToInt(x2), ClampToInt(y2));
}

constexpr int MainTickHoriz = 7;
constexpr int MainTickVert = 6;
constexpr int ShortTick = 4;
constexpr int LabelGapHoriz = 7;
constexpr int LabelGapVert = 8;
// Horizontal labels stay this far inside the scale's left and right edges.
constexpr int LabelInset = 2;
// Distances of a message, shown in place of ticks, from the base line.
constexpr int MessageGapHoriz = 7;
constexpr int MessageGapVert = 2;

}  // namespace

void TScale::Paint() {
  if (FPaintSuspended || IsLoading()) return;
  if (!Visible() && !(IsDesigning() && !FDrawOnTarget)) return;
  // A handler that changes a setting asks for a paint while one is running;
  // the running pass owns the surface and an opaque scale's picture, so that
  // paint waits until the pass is over.
  if (FPainting) {
    FRepaintWanted = true;
    return;
  }
  FRepaintWanted = false;
  PaintPass();
  if (!FRepaintWanted) return;
  FRepaintWanted = false;
  if (HasWindow()) {
    Invalidate();
    return;
  }
  // Without a window no later paint comes, so the change is drawn now. A
  // handler that changes something in every pass gets this one more pass, not
  // an endless series.
  PaintPass();
  FRepaintWanted = false;
}

void TScale::PaintPass() {
  FPainting = true;
  try {
    if (FTargetCanvas)
      PaintOn(*FTargetCanvas, FTargetX, FTargetY);
    else
      PaintOn(Canvas(), 0, 0);
  } catch (...) {
    FPainting = false;
    FPassCanvas = nullptr;
    throw;
  }
  FPainting = false;
  if (!FTargetCanvas) Present();
}

void TScale::PaintOn(TCanvas& surface, int x0, int y0) {
  surface.Font().Assign(Font());
  if (FOnBeforeScaleRendered) FOnBeforeScaleRendered(this, surface);
  const auto render = [this](TCanvas& c, int base) {
    if (Horizontal())
      RenderHorizontal(c, base);
    else
      RenderVertical(c, base);
    if (FShowBaseLine) DrawBaseLine(c, base);
  };

  if (FTransparent) {
    surface.Pen().SetColor(FColorScale);
    render(surface, ClampToInt(BaseCoordinate(x0, y0)));
    if (FOnAfterScaleRendered) FOnAfterScaleRendered(this, surface);
    return;
  }

  // Composed aside and copied in one operation, so the surface never shows a
  // half-drawn scale.
  const int W = Width(), H = Height();
  TBitmap picture;
  picture.SetPixelRatio(surface.Target().PixelRatio());
  picture.SetLogicalSize(W, H);
  TCanvas& c = picture.Canvas();
  c.Font().Assign(Font());
  c.Pen().SetColor(FColorBackGnd);
  c.Brush().SetColor(FColorBackGnd);
  c.Rectangle(0, 0, W, H);
  c.Pen().SetColor(FColorScale);
  render(c, ClampToInt(BaseCoordinate(0, 0)));
  if (FOnAfterScaleRendered) FOnAfterScaleRendered(this, c);
  Draw3DFrame(c, FFrameStyle, 0, 0, W - 1, H - 1, FHighlightColor, clSilver, FShadowColor,
              FDarkColor, FDarkColor);
  surface.Draw(x0, y0, picture);
}

// Where the base line lies across the axis; the offset applies only across it.
std::int64_t TScale::BaseCoordinate(int x0, int y0) const {
  switch (FScaleType) {
    case sctXB: return std::int64_t{y0} + Height() - FMarginBottom - 1;
    case sctXT: return std::int64_t{y0} + FMarginTop;
    case sctYL: return std::int64_t{x0} + FMarginLeft;
    case sctYR: return std::int64_t{x0} + Width() - FMarginRight - 1;
  }
  return 0;
}

void TScale::DrawBaseLine(TCanvas& surface, int base) {
  if (Horizontal())
    Line(surface, FMarginLeft, base, std::int64_t{Width()} - FMarginRight - 1, base);
  else
    Line(surface, base, FMarginTop, base, std::int64_t{Height()} - FMarginBottom - 1);
}

void TScale::RenderHorizontal(TCanvas& surface, int base) {
  RenderTicks(surface, base);
  const std::int64_t W = Width();
  std::int64_t x = std::int64_t{FCaptionPosX} + FMarginLeft;
  if (FCaptionAnchor == uaSclCenter)
    x += (W - FMarginLeft - FMarginRight) / 2;
  else if (FCaptionAnchor == uaSclBotRgt)
    x = std::int64_t{FCaptionPosX} + W - FMarginRight;
  DrawCaption(surface, x, std::int64_t{FCaptionPosY} + base);
}

void TScale::RenderVertical(TCanvas& surface, int base) {
  RenderTicks(surface, base);
  const std::int64_t H = Height();
  std::int64_t y = std::int64_t{FCaptionPosY} + FMarginTop;
  if (FCaptionAnchor == uaSclCenter)
    y += (H - FMarginTop - FMarginBottom) / 2;
  else if (FCaptionAnchor == uaSclBotRgt)
    y = std::int64_t{FCaptionPosY} + H - FMarginBottom;
  DrawCaption(surface, std::int64_t{FCaptionPosX} + base, y);
}

void TScale::RenderTicks(TCanvas& surface, int base) {
  // An opaque scale writes its labels on its background colour.
  surface.Brush().SetStyle(FTransparent ? bsClear : bsSolid);
  FNumTicks = 0;
  FPassCanvas = &surface;
  FPassBase = base;
  RunTickRoutine(*this);
  FPassCanvas = nullptr;
}

void TScale::RunTickRoutine(TTickPainter& painter) const {
  // Copies: a label handler may change the scale's texts while the pass reads them.
  const std::string userTickText = FUserTickText;
  const std::string scaleInscript = FScaleInscript;
  const TTickSettings settings{FRangeLow,  FRangeHigh, FMinTicks,    FDecPlaces,
                               FShortTicks, FLabelType, userTickText, scaleInscript,
                               FAvoidLabelOverlap};
  if (FLabelType == ftDateTime) {
    DateTimeTicks(settings, DateFormatSettings(*FDateFormat), painter);
  } else if (FLabelType == ftTime && TimeTicks(settings, painter)) {
    // Labelled as clock readings; the ranges it declines get numbers.
  } else if (FLogarithmic) {
    LogTicks(settings, painter);
  } else {
    LinearTicks(settings, painter);
  }
}

// Lays the ticks of the current range out without drawing and keeps the
// farthest reach of marks and labels from the base line.
class TScale::TExtentProbe final : public TTickPainter {
 public:
  TExtentProbe(const TScale& scale, TCanvas& canvas)
      : FScale(scale), FCanvas(canvas), FBase(scale.BaseCoordinate(0, 0)) {}

  std::int64_t Extent() const { return FExtent; }

  void DrawTickMark(double, bool main, bool) override {
    if (main) FExtent = std::max<std::int64_t>(FExtent, Horizontal() ? MainTickHoriz : MainTickVert);
  }
  void DrawTickLabel(double value, std::string& text) override { Reach(value, text, lkNumber); }
  void DrawDateLabel(double value, std::string& text) override { Reach(value, text, lkDate); }
  void DrawDateLine(double value, std::string& text) override { Reach(value, text, lkDateLine); }
  void DrawMessage(double, std::span<const std::string_view> lines) override {
    for (std::string_view line : lines) {
      const std::string text(line);
      FExtent = std::max<std::int64_t>(FExtent, Horizontal() ? MessageGapHoriz + FCanvas.TextHeight(text)
                                               : MessageGapVert + FCanvas.TextWidth(text));
    }
  }
  void TickDrawn(double) override {}
  bool Horizontal() const override { return FScale.Horizontal(); }
  TLabelSpan LabelSpan(double value, std::string_view text, TLabelKind kind) override {
    return FScale.LabelRoom(FCanvas, FScale.LabelBox(FCanvas, FBase, value, text, kind));
  }

 private:
  void Reach(double value, const std::string& text, TLabelKind kind) {
    if (text.empty()) return;
    const TLabelBox b = FScale.LabelBox(FCanvas, FBase, value, text, kind);
    std::int64_t reach = 0;
    switch (FScale.FScaleType) {
      case sctXB: reach = FBase - b.Top; break;
      case sctXT: reach = b.Top + b.Height - FBase; break;
      case sctYL: reach = b.Left + b.Width - FBase; break;
      case sctYR: reach = FBase - b.Left; break;
    }
    FExtent = std::max(FExtent, reach);
  }

  const TScale& FScale;
  TCanvas& FCanvas;
  std::int64_t FBase;
  std::int64_t FExtent = 0;
};

int TScale::TickLabelExtent() const {
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas().Font().Assign(Font());
  TExtentProbe probe(*this, scratch.Canvas());
  RunTickRoutine(probe);
  return ClampToInt(probe.Extent());
}

void TScale::DrawCaption(TCanvas& surface, std::int64_t x, std::int64_t y) {
  if (FCaption.empty()) return;
  const std::int64_t w = surface.TextWidth(FCaption);
  if (FCaptionAlignment == taRightJustify)
    x -= w;
  else if (FCaptionAlignment == taCenter)
    x -= w / 2;
  surface.TextOut(ClampToInt(x), ClampToInt(y), FCaption);
}

void TScale::DrawTickMark(double value, bool main, bool store) {
  TCanvas& c = *FPassCanvas;
  const std::int64_t p = ValueToPixel(value), base = FPassBase;
  const int length = !main ? ShortTick : Horizontal() ? MainTickHoriz : MainTickVert;
  switch (FScaleType) {
    case sctXB: Line(c, p, base, p, base - length); break;
    case sctXT: Line(c, p, base, p, base + length); break;
    case sctYL: Line(c, base, p, base + length, p); break;
    case sctYR: Line(c, base, p, base - length, p); break;
  }
  FLastMark = Horizontal() ? TPoint{ClampToInt(p), ClampToInt(base)}
                           : TPoint{ClampToInt(base), ClampToInt(p)};
  if (store && FNumTicks < MaxTicks) FTicks[FNumTicks++] = value;
}

void TScale::DrawTickLabel(double value, std::string& text) {
  if (FOnBeforeTickLabel) FOnBeforeTickLabel(this, FScaleType, value, text);
  if (!text.empty()) DrawLabelText(value, text, lkNumber);
}

void TScale::DrawDateLabel(double value, std::string& text) {
  if (FOnBeforeTickLabel) FOnBeforeTickLabel(this, FScaleType, value, text);
  if (!text.empty()) DrawLabelText(value, text, lkDate);
}

void TScale::DrawDateLine(double value, std::string& text) {
  if (FOnBeforeTickLabel) FOnBeforeTickLabel(this, FScaleType, value, text);
  if (!text.empty()) DrawLabelText(value, text, lkDateLine);
}

TScale::TLabelBox TScale::LabelBox(TCanvas& c, std::int64_t base, double value,
                                   std::string_view text, TLabelKind kind) const {
  // A handler may return any text; only the start a scale can show is measured.
  const std::string_view shown = Utf8Prefix(text, MaxLabelBytes);
  const std::int64_t w = c.TextWidth(shown), h = c.TextHeight(shown);
  // Numbers are centred on the tick by the height of a digit, whatever the
  // text; date labels by their own. A date line lies beyond its clock label:
  // one line further out on a horizontal scale, one line above it on a
  // vertical one.
  std::int64_t raise = h / 2;
  if (kind == lkNumber) raise = c.TextHeight("0") / 2;
  if (kind == lkDateLine) {
    raise = 3 * (h / 2);
    if (Horizontal()) base += FScaleType == sctXT ? h : -h;
  }
  const std::int64_t p = ValueToPixel(value);
  std::int64_t left, top;
  if (Horizontal()) {
    // Centred on the tick, but kept inside the scale's width.
    const std::int64_t hw = w / 2, W = Width();
    left = p + hw >= W - LabelInset ? W - 2 * hw - LabelInset : p - std::min(hw, p - LabelInset);
    top = FScaleType == sctXT ? base + LabelGapHoriz : base - LabelGapHoriz - h;
  } else {
    left = FScaleType == sctYL ? base + LabelGapVert : base - w - LabelGapVert;
    top = p - raise;
  }
  return {left, top, w, h};
}

TLabelSpan TScale::LabelRoom(TCanvas& c, const TLabelBox& box) const {
  if (Horizontal()) return {box.Left, box.Left + box.Width + c.TextWidth("0")};
  return {box.Top, box.Top + box.Height + std::max<std::int64_t>(1, c.TextHeight("0") / 4)};
}

TLabelSpan TScale::LabelSpan(double value, std::string_view text, TLabelKind kind) {
  TCanvas& c = *FPassCanvas;
  return LabelRoom(c, LabelBox(c, FPassBase, value, text, kind));
}

void TScale::DrawLabelText(double value, const std::string& text, TLabelKind kind) {
  const TLabelBox box = LabelBox(*FPassCanvas, FPassBase, value, text, kind);
  FPassCanvas->TextOut(ClampToInt(box.Left), ClampToInt(box.Top),
                       Utf8Prefix(text, MaxLabelBytes));
}

void TScale::DrawMessage(double value, std::span<const std::string_view> lines) {
  TCanvas& c = *FPassCanvas;
  // Range ends that are infinite or not a number leave no pixel to centre on;
  // the middle of the scale's drawing rectangle serves instead.
  const bool mapped = std::isfinite(value);
  const std::int64_t base = FPassBase;
  if (Horizontal()) {
    const std::int64_t middle =
        FMarginLeft + (std::int64_t{Width()} - FMarginLeft - FMarginRight) / 2;
    const std::int64_t p = mapped ? ValueToPixel(value) : middle;
    for (std::string_view line : lines) {
      const std::string text(line);
      c.TextOut(ClampToInt(p - c.TextWidth(text) / 2), ClampToInt(base + MessageGapHoriz), text);
    }
    return;
  }
  const std::int64_t middle =
      FMarginTop + (std::int64_t{Height()} - FMarginTop - FMarginBottom) / 2;
  const std::int64_t p = mapped ? ValueToPixel(value) : middle;
  const std::int64_t h = c.TextHeight("T");
  // The second line's top lies at the centre.
  std::int64_t top = p - h;
  for (std::string_view line : lines) {
    const std::string text(line);
    const std::int64_t left =
        FScaleType == sctYR ? base - c.TextWidth(text) - MessageGapVert : base + MessageGapVert;
    c.TextOut(ClampToInt(left), ClampToInt(top), text);
    top += h;
  }
}

void TScale::TickDrawn(double value) {
  if (FOnScaleTickDrawn)
    FOnScaleTickDrawn(this, *FPassCanvas, FScaleType, value, FLastMark.X, FLastMark.Y);
}

}  // namespace plotix
