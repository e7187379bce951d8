// Mouse interaction: panning and zooming by dragging, the band of the
// rubber-band and zoom-window modes, dragging cross-hairs and text labels,
// the cursor and the move report.

#include <algorithm>
#include <cmath>

#include "chart/plot/Plotix.h"
#include "chart/plot/ToDouble.h"

namespace plotix {

namespace {

bool IsBandMode(TMouseActMode mode) {
  return mode == maRubberBand || mode == maZoomWind || mode == maZoomWindPos;
}

// value x moved / extent: a displacement in pixels converted with the extent
// it is measured against. A side without extent converts nothing, so that an
// empty chart area or control leaves the ranges where they are.
long double Scaled(long double value, long long moved, long double extent) {
  return extent > 0 ? value * moved / extent : 0;
}

int Clamp(long long value, int low, int high) {
  return static_cast<int>(std::max<long long>(low, std::min<long long>(value, high)));
}

}  // namespace

bool TCustomPlotix::InChartArea(int x, int y) const {
  return x >= ChartLeft() && x <= ChartRight() && y >= ChartTop() && y <= ChartBottom();
}

// ---- Entry points ----

void TCustomPlotix::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Every drag starts where its button went down, from the ranges shown then:
  // a band, or ranges the program set since the last drag, must not leave the
  // next pan continuing an old one. The swallowed press of a double click
  // starts a drag too, and a double-click handler may have set ranges.
  if (button == mbLeft) FDragStarted = false;
  if (FSkipNextButton) {
    FSkipNextButton = false;
    return;
  }
  TCustomControl::MouseDown(button, shift, x, y);
  if (IsBandMode(FMouseAction) && !FBandActive && button == mbLeft && InChartArea(x, y)) {
    // Nothing is drawn before the first move.
    FBandActive = true;
    FBandOriginX = FBandCornerX = x;
    FBandOriginY = FBandCornerY = y;
  }
}

void TCustomPlotix::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  // While a band is dragged the cursor follows its corner, which never leaves
  // the chart area.
  int cursorX = x;
  int cursorY = y;
  switch (FMouseAction) {
    case maPan:
    case maPanHoriz:
    case maPanVert:
    case maZoomDrag:
      DragStep(shift, x, y);
      break;
    case maRubberBand:
    case maZoomWind:
    case maZoomWindPos:
      if (FBandActive) BandStep(cursorX, cursorY);
      break;
    case maDragCrossH:
      DragCrossHairStep(shift, x, y);
      break;
    case maDragLabel:
      DragLabelStep(shift, x, y);
      break;
    default:
      break;
  }
  CursorStep(cursorX, cursorY);
  ReportMove(shift, x, y);
}

void TCustomPlotix::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (FSkipNextButton) {
    FSkipNextButton = false;
    return;
  }
  TCustomControl::MouseUp(button, shift, x, y);
  if (IsBandMode(FMouseAction) && FBandActive) ReleaseBand(button);
}

void TCustomPlotix::DblClick() {
  // The press that comes with the double click is swallowed.
  FSkipNextButton = true;
  TCustomControl::DblClick();
}

// ---- Panning and zooming by dragging ----

void TCustomPlotix::RecordDragStart(int x, int y) {
  FDragOriginX = x;
  FDragOriginY = y;
  for (int n = 1; n <= LayerCount; ++n) {
    const TLayer& layer = FLayers[n - 1];
    FDragStartRanges[n - 1] = {layer.XProps->RangeLow(), layer.XProps->RangeHigh(),
                               layer.YProps->RangeLow(), layer.YProps->RangeHigh()};
  }
  FDragStarted = true;
}

void TCustomPlotix::DragStep(TShiftState shift, int x, int y) {
  if (!shift.Contains(ssLeft)) {
    FDragStarted = false;
    return;
  }
  if (!FDragStarted) {
    RecordDragStart(x, y);
    return;
  }
  // Outside the chart area nothing moves; coming back applies the whole
  // displacement at once, since the ranges always derive from the start.
  if (!InChartArea(x, y)) return;
  TPaintBatch batch(*this);
  for (int n = 1; n <= LayerCount; ++n) {
    if (!FMouseAffectsLayer[n - 1]) continue;
    const TLayerRanges r =
        FMouseAction == maZoomDrag ? ZoomDraggedRanges(n, x, y) : PannedRanges(n, x, y);
    SetLayerRanges(n, r.XLow, r.YLow, r.XHigh, r.YHigh);
  }
  batch.Finish();
  if (FOnZoomPan) FOnZoomPan(this);
}

// The content follows the pointer: moving right shows smaller X values,
// moving down larger Y values. The current span (or ratio, when logarithmic)
// converts pixels into layer units and is applied to the start ranges.
TCustomPlotix::TLayerRanges TCustomPlotix::PannedRanges(int layer, int x, int y) const {
  const TScaleProps& xp = *FLayers[layer - 1].XProps;
  const TScaleProps& yp = *FLayers[layer - 1].YProps;
  const TLayerRanges& s = FDragStartRanges[layer - 1];
  TLayerRanges r{xp.RangeLow(), xp.RangeHigh(), yp.RangeLow(), yp.RangeHigh()};
  if (FMouseAction != maPanVert) {
    const long long moved = static_cast<long long>(x) - FDragOriginX;
    const long double width = static_cast<long double>(ChartRight()) - ChartLeft();
    if (xp.Logarithmic()) {
      const long double f = std::exp(Scaled(std::log(r.XHigh / r.XLow), -moved, width));
      r.XLow = s.XLow * f;
      r.XHigh = s.XHigh * f;
    } else {
      const long double d = Scaled(r.XHigh - r.XLow, moved, width);
      r.XLow = s.XLow - d;
      r.XHigh = s.XHigh - d;
    }
  }
  if (FMouseAction != maPanHoriz) {
    const long long moved = static_cast<long long>(y) - FDragOriginY;
    const long double height = static_cast<long double>(ChartBottom()) - ChartTop();
    if (yp.Logarithmic()) {
      const long double f = std::exp(Scaled(std::log(r.YHigh / r.YLow), moved, height));
      r.YLow = s.YLow * f;
      r.YHigh = s.YHigh * f;
    } else {
      const long double d = Scaled(r.YHigh - r.YLow, moved, height);
      r.YLow = s.YLow + d;
      r.YHigh = s.YHigh + d;
    }
  }
  return r;
}

// Zooms about the centre of the start ranges, linearly also on logarithmic
// axes: dragging right or up zooms in, left or down zooms out, by the part of
// the control's whole width or height moved.
TCustomPlotix::TLayerRanges TCustomPlotix::ZoomDraggedRanges(int layer, int x, int y) const {
  const TLayerRanges& s = FDragStartRanges[layer - 1];
  const long double fx = 1 - Scaled(1, static_cast<long long>(x) - FDragOriginX, Width());
  const long double fy =
      FIsometric ? fx : 1 + Scaled(1, static_cast<long long>(y) - FDragOriginY, Height());
  const long double cx = (s.XHigh + s.XLow) / 2;
  const long double hx = (s.XHigh - s.XLow) * fx / 2;
  const long double cy = (s.YHigh + s.YLow) / 2;
  const long double hy = (s.YHigh - s.YLow) * fy / 2;
  return {cx - hx, cx + hx, cy - hy, cy + hy};
}

// ---- Bands ----

void TCustomPlotix::BandStep(int& x, int& y) {
  x = Clamp(x, ChartLeft(), ChartRight());
  long long corner = y;
  if (FIsometric) {
    // Square in pixels, in the quadrant the pointer is in.
    const long long dx = static_cast<long long>(x) - FBandOriginX;
    const long long dy = static_cast<long long>(y) - FBandOriginY;
    const bool sameSign = (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
    corner = sameSign ? FBandOriginY + dx : FBandOriginY - dx;
  }
  y = Clamp(corner, ChartTop(), ChartBottom());
  XorBand(FBandCornerX, FBandCornerY);
  XorBand(x, y);
  FBandCornerX = x;
  FBandCornerY = y;
  Present();
}

void TCustomPlotix::XorBand(int x, int y) {
  TCanvas& canvas = Canvas();
  canvas.Pen().SetMode(pmXor);
  canvas.Pen().SetColor(clWhite);
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(FBandOriginX, FBandOriginY, x, y);
  canvas.Pen().SetMode(pmCopy);
  canvas.Brush().SetStyle(bsSolid);
}

void TCustomPlotix::ReleaseBand(TMouseButton button) {
  FBandActive = false;
  if (button == mbRight) {
    XorBand(FBandCornerX, FBandCornerY);
    Present();
  }
  // Only the left button zooms or reports, and only a band with an area.
  if (button != mbLeft || FBandOriginX == FBandCornerX || FBandOriginY == FBandCornerY) return;
  TPaintBatch batch(*this);
  for (int n = 1; n <= LayerCount; ++n) {
    if (!FMouseAffectsLayer[n - 1]) continue;
    double x1, y1, x2, y2;
    PixelToLayer(n, FBandOriginX, FBandOriginY, x1, y1);
    PixelToLayer(n, FBandCornerX, FBandCornerY, x2, y2);
    if (FMouseAction != maZoomWind) {
      // Low and high ends in the direction the axis runs.
      const TScaleProps& xp = *FLayers[n - 1].XProps;
      const TScaleProps& yp = *FLayers[n - 1].YProps;
      if ((x2 < x1 && xp.RangeLow() < xp.RangeHigh()) ||
          (x2 > x1 && xp.RangeLow() > xp.RangeHigh()))
        std::swap(x1, x2);
      if ((y2 < y1 && yp.RangeLow() < yp.RangeHigh()) ||
          (y2 > y1 && yp.RangeLow() > yp.RangeHigh()))
        std::swap(y1, y2);
    }
    if (FIsometric) {
      const long double m = (static_cast<long double>(y1) + y2) / 2;
      const long double h = IsometricHalfSpanOf(static_cast<long double>(x2) - x1);
      y1 = ToDouble(m - h);
      y2 = ToDouble(m + h);
    }
    if (FMouseAction == maRubberBand) {
      if (FOnRubberBand) FOnRubberBand(this, n, x1, y1, x2, y2);
    } else {
      SetLayerRanges(n, x1, y1, x2, y2);
    }
  }
  if (FOnZoomPan) FOnZoomPan(this);
  // The repaint also takes the band off the screen.
  batch.Finish();
}

bool TCustomPlotix::CancelMouseAction() {
  if (!FBandActive) return false;
  FBandActive = false;
  XorBand(FBandCornerX, FBandCornerY);
  Present();
  return true;
}

// ---- Dragging cross-hairs and labels ----

TCustomPlotix::TObjectDrag TCustomPlotix::ObjectDragStep(TShiftState shift, int x, int y,
                                                         int selected) {
  if (!shift.Contains(ssLeft)) {
    FDragStarted = false;
    return odEnded;
  }
  // A drag taken over from another mode has picked nothing yet; it starts here.
  if (FDragStarted && selected != 0) return odMove;
  RecordDragStart(x, y);
  return odPick;
}

// A vertical line counts by its horizontal distance, a horizontal one by its
// vertical distance; on a tie the lower number wins, and with nothing to
// compare cross-hair 1 is taken.
int TCustomPlotix::NearestCrossHair(int x, int y) const {
  int nearest = 1;
  double best = 1.7e308;
  for (int i = 1; i <= CrossHairCount; ++i) {
    const TCrossHair& c = *FCrossHairs[i - 1];
    int px, py;
    LayerToPixel(c.Layer(), c.PosX(), c.PosY(), px, py);
    const double dx = static_cast<double>(px) - x;
    const double dy = static_cast<double>(py) - y;
    if ((c.Mode() == chVert || c.Mode() == chBoth) && dx * dx < best) {
      best = dx * dx;
      nearest = i;
    }
    if ((c.Mode() == chHoriz || c.Mode() == chBoth) && dy * dy < best) {
      best = dy * dy;
      nearest = i;
    }
  }
  return nearest;
}

// The shown label whose anchor point, before any alignment of its text, is
// nearest; label 1 when none is shown.
int TCustomPlotix::NearestLabel(int x, int y) const {
  int nearest = 1;
  double best = 1.7e308;
  for (int i = 1; i <= TextLabelCount; ++i) {
    const TTextLabel& l = *FTextLabels[i - 1];
    if (!l.Visible() || l.Mode() == tlOff) continue;
    int lx, ly;
    LayerToPixel(l.Layer(), l.PosX(), l.PosY(), lx, ly);
    const TTxtLblAttachMode attach = l.AttachToData();
    const int px = attach == tlamXOnly || attach == tlamBoth ? lx : ToPixel(l.PosX());
    const int py = attach == tlamYOnly || attach == tlamBoth ? ly : ToPixel(l.PosY());
    const double dx = static_cast<double>(px) - x;
    const double dy = static_cast<double>(py) - y;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = i;
    }
  }
  return nearest;
}

void TCustomPlotix::DragCrossHairStep(TShiftState shift, int x, int y) {
  switch (ObjectDragStep(shift, x, y, FSelectedCrossHair)) {
    case odEnded:
      return;
    case odPick:
      FSelectedCrossHair = NearestCrossHair(x, y);
      return;
    case odMove:
      break;
  }
  TCrossHair& c = *FCrossHairs[FSelectedCrossHair - 1];
  double wx, wy;
  PixelToLayer(c.Layer(), x, y, wx, wy);
  c.SetPosX(wx);
  c.SetPosY(wy);
  Paint();
  if (FOnCrossHairMove) FOnCrossHairMove(this, &c);
}

void TCustomPlotix::DragLabelStep(TShiftState shift, int x, int y) {
  switch (ObjectDragStep(shift, x, y, FSelectedLabel)) {
    case odEnded:
      return;
    case odPick:
      FSelectedLabel = NearestLabel(x, y);
      return;
    case odMove:
      break;
  }
  // Coordinates not attached to the data are pixels.
  TTextLabel& l = *FTextLabels[FSelectedLabel - 1];
  double wx, wy;
  PixelToLayer(l.Layer(), x, y, wx, wy);
  const TTxtLblAttachMode attach = l.AttachToData();
  l.SetPosX(attach == tlamXOnly || attach == tlamBoth ? wx : x);
  l.SetPosY(attach == tlamYOnly || attach == tlamBoth ? wy : y);
  Paint();
  if (FOnTextLabelMove) FOnTextLabelMove(this, &l);
}

// ---- Cursor and move report ----

void TCustomPlotix::CursorStep(int x, int y) {
  if (FMouseCursorFixed || !InChartArea(x, y)) {
    SetScreenCursor(crDefault);
    return;
  }
  switch (FMouseAction) {
    case maNone:
      SetScreenCursor(crCross);
      break;
    case maPan:
    case maPanHoriz:
    case maPanVert:
      SetScreenCursor(crHand);
      break;
    case maZoomWind:
      SetScreenCursor(crZoomWindow);
      break;
    case maZoomDrag:
      SetScreenCursor(crZoomDrag);
      break;
    case maZoomWindPos:
      SetScreenCursor(crZoomWindowOrdered);
      break;
    case maRubberBand:
    case maDragCrossH:
    case maDragLabel:
      SetScreenCursor(crDefault);
      break;
    default:
      // Zooming by clicking and the rotations keep whatever cursor is shown.
      break;
  }
}

void TCustomPlotix::ReportMove(TShiftState shift, int x, int y) {
  if (!FOnMouseMoveInChart) return;
  double wx, wy;
  PixelToLayer(FReferenceLayer, x, y, wx, wy);
  FOnMouseMoveInChart(this, InChartArea(x, y), shift, wx, wy);
}

}  // namespace plotix
