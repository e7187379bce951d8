/*
 * Keeps the settings of an axis scale and the linear mapping, a factor and an offset, that turns
 * values or their logarithms into pixels. Setters store or clamp a value, recompute the mapping
 * where range, size, margins, direction or logarithmic mode may have changed, and then call
 * Redraw, which paints at once or invalidates the window. The mapping has to be current before
 * Redraw, since a paint may follow immediately. FPaintSuspended holds painting back until the
 * window exists, during an Assign, or for as long as the owner wants. FInitialising relaxes the
 * check on logarithmic mode until Loaded has run.
 */
#include "chart/scale/Scale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace plotix {
namespace {

// The other end for a range whose ends came out equal. Beyond 2^53 adding 1
// changes nothing, so the next representable value keeps the ends apart.
double PushedApart(double v) {
  // For 5 the result is 6. At 1e17 the sum rounds back to 1e17, so the result is the next double,
  // 1e17 + 16.
  const double up = v + 1;
  return up != v ? up : std::nextafter(v, HUGE_VAL);
}

}  // namespace

TScale::TScale(TComponent* owner) : TCustomControl(owner) {
  // The base version is called by name because TScale::SetBounds would also map and redraw, before
  // FDateFormat exists.
  TCustomControl::SetBounds(Left(), Top(), 400, 400);
  FDateFormat = std::make_unique<TDTLabel>();
  FDateFormat->SetTimeFormat(tfHHMMSS);
  FDateFormat->SetDateSeparator('-');
  FDateFormat->SetTimeSeparator(':');
  FDateFormat->SetYearLength(ylYYYY);
  FDateFormat->SetMonthName(true);
  FDateFormat->SetDateForTime(dtOnePerDay);
  FDateFormat->SetDateOrder(doDDMMYY);
  // Connected after the defaults are set, so that setting them does not call Redraw on a
  // half-built scale.
  FDateFormat->SetOnChange([this](TObject* sender) { DateFormatChanged(sender); });
  UpdateMapping();
}

TScale::~TScale() = default;

void TScale::DateFormatChanged(TObject*) { Redraw(); }

// ---- Lifecycle ----

void TScale::Loaded() {
  // The base class goes first: UpdateMapping returns early for as long as IsLoading() holds.
  TCustomControl::Loaded();
  UpdateMapping();
  FInitialising = false;
  Redraw();
}

void TScale::CreateWnd() {
  TCustomControl::CreateWnd();
  // The flag is cleared directly; SetPaintSuspended(false) would also redraw from here.
  FPaintSuspended = false;
}

void TScale::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  UpdateMapping();
  Redraw();
}

// ---- Assignment ----

void TScale::Assign(const TPersistent& source) {
  const auto* s = dynamic_cast<const TScale*>(&source);
  if (!s) {
    TCustomControl::Assign(source);
    return;
  }
  // Read before the flag is raised below, so that assigning a scale to itself does not leave it
  // suspended. The target ends up with the source's state, not its own former one.
  const bool suspended = s->FPaintSuspended;
  FFrameStyle = s->FFrameStyle;
  FColorScale = s->FColorScale;
  FColorBackGnd = s->FColorBackGnd;
  FDarkColor = s->FDarkColor;
  FShadowColor = s->FShadowColor;
  FHighlightColor = s->FHighlightColor;
  FColorScheme = s->FColorScheme;
  FOnScaleTickDrawn = s->FOnScaleTickDrawn;
  FOnBeforeTickLabel = s->FOnBeforeTickLabel;
  FLogarithmic = s->FLogarithmic;
  FFactor = s->FFactor;
  FOffset = s->FOffset;
  FRangeHigh = s->FRangeHigh;
  FRangeLow = s->FRangeLow;
  FShortTicks = s->FShortTicks;
  FNumTicks = s->FNumTicks;
  FMinTicks = s->FMinTicks;
  FDecPlaces = s->FDecPlaces;
  FShowBaseLine = s->FShowBaseLine;
  FTransparent = s->FTransparent;
  FLabelType = s->FLabelType;
  FMarginTop = s->FMarginTop;
  FMarginBottom = s->FMarginBottom;
  FMarginRight = s->FMarginRight;
  FMarginLeft = s->FMarginLeft;
  FCaptionPosX = s->FCaptionPosX;
  FCaptionPosY = s->FCaptionPosY;
  FUserTickText = s->FUserTickText;
  FScaleInscript = s->FScaleInscript;
  FTicks = s->FTicks;
  FCaption = s->FCaption;
  FCaptionAnchor = s->FCaptionAnchor;
  FCaptionAlignment = s->FCaptionAlignment;
  FTargetCanvas = s->FTargetCanvas;
  FTargetX = s->FTargetX;
  FTargetY = s->FTargetY;
  FScaleType = s->FScaleType;
  FAvoidLabelOverlap = s->FAvoidLabelOverlap;
  // Each date-format setter notifies; a half-copied scale is not worth a paint.
  FPaintSuspended = true;
  // The settings are copied one by one into the existing object, which keeps its OnChange handler
  // tied to this scale.
  const TDTLabel& df = *s->FDateFormat;
  FDateFormat->SetTimeFormat(df.TimeFormat());
  FDateFormat->SetDateSeparator(df.DateSeparator());
  FDateFormat->SetTimeSeparator(df.TimeSeparator());
  FDateFormat->SetYearLength(df.YearLength());
  FDateFormat->SetMonthName(df.MonthName());
  FDateFormat->SetDateOrder(df.DateOrder());
  FDateFormat->SetDateForTime(df.DateForTime());
  FPaintSuspended = suspended;
  Redraw();
}

void TScale::AssignTo(TPersistent& dest) const {
  if (auto* d = dynamic_cast<TScale*>(&dest))
    d->Assign(*this);
  else
    TCustomControl::AssignTo(dest);
}

// ---- Drawing control ----

void TScale::Redraw() {
  if (!FTransparent || FDrawOnTarget)
    Paint();
  else
    Invalidate();
}

void TScale::SetPaintSuspended(bool flag) {
  if (flag == FPaintSuspended) return;
  FPaintSuspended = flag;
  if (!flag) Redraw();
}

void TScale::ForceRedraw() {
  const bool suspended = FPaintSuspended;
  FPaintSuspended = false;
  // An exception from the paint must not leave the scale unsuspended, so the old flag is put back
  // on both ways out.
  try {
    Redraw();
  } catch (...) {
    FPaintSuspended = suspended;
    throw;
  }
  FPaintSuspended = suspended;
}

void TScale::SetDrawOnTarget(bool flag) {
  if (flag == FDrawOnTarget) return;
  FDrawOnTarget = flag;
  Redraw();
}

void TScale::SetTargetCanvas(TCanvas* canvas, int x, int y) {
  FTargetCanvas = canvas;
  FTargetX = x;
  FTargetY = y;
}

// ---- Mapping ----

void TScale::UpdateMapping() {
  // Equal ends would divide by zero below; the previous mapping then stays in force.
  if (IsLoading() || FRangeHigh == FRangeLow) return;
  const double H = FRangeHigh, L = FRangeLow;
  // The pixel span in 64 bits: margins and size may each be near INT_MAX.
  if (Horizontal()) {
    // The distance between the first and last usable pixel, hence the - 1. At width 400 with
    // margins of 20 it is 359, so 0..100 gives factor 3.59 and offset 20: 0 lands on pixel 20 and
    // 100 on 379.
    const auto n = static_cast<double>(std::int64_t{Width()} - FMarginLeft - FMarginRight - 1);
    if (n <= 0) {
      // With no room between the margins, factor 0 sends finite values to the middle of the
      // control.
      FFactor = 0;
      FOffset = Width() / 2.0;
    } else if (!FLogarithmic) {
      FFactor = n / (H - L);
      FOffset = FMarginLeft - FFactor * L;
    } else if (L > 0 && H > 0) {
      // Equal ratios get equal distances: on 1..100 the value 10 lies halfway. If either end is
      // not positive, no branch applies and the former factor and offset remain.
      FFactor = n / (std::log(H) - std::log(L));
      FOffset = FMarginLeft - FFactor * std::log(L);
    }
  } else {
    const auto n = static_cast<double>(std::int64_t{Height()} - FMarginTop - FMarginBottom - 1);
    if (n <= 0) {
      FFactor = 0;
      FOffset = Height() / 2.0;
    } else if (!FLogarithmic) {
      // Pixels count downwards, so the high end sits at the top margin and the factor is negative
      // for L < H. At height 400 with margins of 20, 0..100 gives factor -3.59 and offset 379: 100
      // lands on 20 and 0 on 379.
      FFactor = n / (L - H);
      FOffset = FMarginTop - FFactor * H;
    } else if (L > 0 && H > 0) {
      FFactor = n / (std::log(L) - std::log(H));
      FOffset = FMarginTop - FFactor * std::log(H);
    }
  }
}

int TScale::ValueToPixel(double v) const {
  constexpr double Limit = INT_MAX;
  if (std::isnan(v)) return INT_MAX;
  double p;
  if (!FLogarithmic)
    p = FFactor * v + FOffset;
  else if (v > LogFloor)
    p = FFactor * std::log(v) + FOffset;
  else
    p = FRangeHigh >= FRangeLow ? 0.0 : Width();
  // A mapping built from infinite range ends turns values into NaN as well.
  if (std::isnan(p)) return INT_MAX;
  // Clamped before the cast, because converting a double outside the range of int is undefined
  // behaviour. NaN has to be gone by here, as clamp would let it through.
  return static_cast<int>(std::nearbyint(std::clamp(p, -Limit, Limit)));
}

double TScale::TickValue(int i) const { return i >= 1 && i <= FNumTicks ? FTicks[i - 1] : 0.0; }

// ---- Published properties ----

void TScale::SetCaption(std::string value) {
  FCaption = ValidUtf8(std::move(value));
  Redraw();
}

void TScale::SetCaptionPosX(int value) {
  FCaptionPosX = value;
  Redraw();
}

void TScale::SetCaptionPosY(int value) {
  FCaptionPosY = value;
  Redraw();
}

void TScale::SetCaptionAlignment(TAlignment value) {
  FCaptionAlignment = value;
  Redraw();
}

void TScale::SetCaptionAnchor(TScaleUnitAnchor value) {
  FCaptionAnchor = value;
  Redraw();
}

void TScale::SetColorBackGnd(TColor value) {
  if (value == FColorBackGnd) return;
  FColorBackGnd = value;
  Redraw();
}

void TScale::SetColorScale(TColor value) {
  if (value == FColorScale) return;
  FColorScale = value;
  Redraw();
}

void TScale::SetColorScheme(TColorScheme value) {
  if (value == FColorScheme) return;
  FColorScheme = value;
  // Other schemes leave both frame colours as they are.
  if (value == csBWG) {
    FShadowColor = clGray;
    FHighlightColor = clWhite;
  } else if (value == csSystem) {
    FShadowColor = clBtnShadow;
    FHighlightColor = clBtnHighlight;
  }
  Redraw();
}

void TScale::SetFrameStyle(TFrameStyle value) {
  if (value == FFrameStyle) return;
  FFrameStyle = value;
  Redraw();
}

// Copies into the scale's own object, so references handed out by DateFormat() stay valid.
void TScale::SetDateFormat(const TDTLabel& value) {
  FDateFormat->SetTimeFormat(value.TimeFormat());
  FDateFormat->SetDateSeparator(value.DateSeparator());
  FDateFormat->SetTimeSeparator(value.TimeSeparator());
  FDateFormat->SetYearLength(value.YearLength());
  FDateFormat->SetMonthName(value.MonthName());
  FDateFormat->SetDateOrder(value.DateOrder());
  FDateFormat->SetDateForTime(value.DateForTime());
  Redraw();
}

void TScale::SetAvoidLabelOverlap(bool value) {
  if (value == FAvoidLabelOverlap) return;
  FAvoidLabelOverlap = value;
  Redraw();
}

void TScale::SetDecPlaces(int value) {
  FDecPlaces = std::clamp(value, -3, 12);
  UpdateMapping();
  Redraw();
}

void TScale::SetLabelType(TFigType value) {
  FLabelType = value;
  if (value == ftDateTime) {
    // Leaving logarithmic mode changes the formula in ValueToPixel, so factor and offset must be
    // recomputed with it.
    FLogarithmic = false;
    UpdateMapping();
  } else if (value == ftTime) {
    // Overwrites an earlier DecPlaces, and a later change of label type does not bring it back;
    // set DecPlaces after the label type to get another value.
    FDecPlaces = 4;
  }
  Redraw();
}

// While FInitialising holds, true is accepted unchecked, since range and label type may still be
// set afterwards. Later a refused true leaves the flag as it was, without an error.
void TScale::SetLogarithmic(bool value) {
  if (!value)
    FLogarithmic = false;
  else if (FInitialising ||
           (FRangeLow >= LogFloor && FRangeHigh >= LogFloor && FLabelType != ftDateTime))
    FLogarithmic = true;
  UpdateMapping();
  Redraw();
}

void TScale::SetMarginTop(int value) {
  FMarginTop = std::max(value, 0);
  UpdateMapping();
  Redraw();
}

void TScale::SetMarginBottom(int value) {
  FMarginBottom = std::max(value, 0);
  UpdateMapping();
  Redraw();
}

void TScale::SetMarginLeft(int value) {
  FMarginLeft = std::max(value, 0);
  UpdateMapping();
  Redraw();
}

void TScale::SetMarginRight(int value) {
  FMarginRight = std::max(value, 0);
  UpdateMapping();
  Redraw();
}

void TScale::SetMinTicks(int value) {
  // 0 passes through unclamped; 1 becomes 2 and 50 becomes 10.
  FMinTicks = value == 0 ? 0 : std::clamp(value, 2, 10);
  Redraw();
}

void TScale::SetRangeLow(double value) {
  FRangeLow = value;
  // Setting 100 on 0..100 gives 100..101. A following SetRangeHigh(200) then gives 100..200.
  if (FRangeLow == FRangeHigh) FRangeHigh = PushedApart(value);
  UpdateMapping();
  Redraw();
}

void TScale::SetRangeHigh(double value) {
  FRangeHigh = value;
  // Here the low end moves, and it moves upwards: setting 0 on 0..100 gives low 1 and high 0, an
  // axis that runs the other way until the low end is set again.
  if (FRangeHigh == FRangeLow) FRangeLow = PushedApart(value);
  UpdateMapping();
  Redraw();
}

void TScale::SetShortTicks(bool value) {
  if (value == FShortTicks) return;
  FShortTicks = value;
  Redraw();
}

void TScale::SetShowBaseLine(bool value) {
  FShowBaseLine = value;
  Redraw();
}

void TScale::SetScaleInscript(std::string value) {
  FScaleInscript = ValidUtf8(std::move(value));
  Redraw();
}

void TScale::SetScaleType(TScaleType value) {
  if (value == FScaleType) return;
  FScaleType = value;
  // A change between horizontal and vertical switches the mapping from width and side margins to
  // height and top and bottom margins.
  UpdateMapping();
  Redraw();
}

void TScale::SetTransparent(bool value) {
  // Stored before Redraw, which picks between painting and invalidating by the new value.
  FTransparent = value;
  Redraw();
}

void TScale::SetUserTickText(std::string value) {
  FUserTickText = ValidUtf8(std::move(value));
  Redraw();
}

}  // namespace plotix
