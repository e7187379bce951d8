// One paint: the control bitmap with its scales, the chart window, the
// display-list pass, and the cross-hair overlay that puts the frame on screen.

#include <algorithm>
#include <utility>

#include "chart/plot/Plotix.h"

namespace plotix {

namespace {

// Background-area corners are limited so that no drawing call receives
// coordinates far beyond any surface.
constexpr int AreaLimit = 30000;

}  // namespace

void TCustomPlotix::Paint() {
  const auto mayPaint = [this] {
    return (Visible() || IsDesigning()) && !IsLoading() && !FPaintSuspended;
  };
  if (!mayPaint()) {
    FPaintRefused = true;
    return;
  }
  // A handler that changes something while the picture is composed asks for
  // a paint inside this one. It runs once this pass is done, and only once, so
  // a handler that changes something on every pass can neither recurse nor loop.
  if (FPaintDepth > 0) {
    FRepaintWanted = true;
    return;
  }
  const TPaintGuard guard(*this);
  FRepaintWanted = false;
  PaintPass();
  if (std::exchange(FRepaintWanted, false) && mayPaint()) PaintPass();
  FRepaintWanted = false;
}

void TCustomPlotix::PaintPass() {
  LayOutLegendBeside();
  DrawControlBitmap(FControlBitmap->Canvas());
  DrawLegendBeside(FControlBitmap->Canvas());
  // A chart area inside the control is drawn in place, in the control bitmap,
  // so that copying it there costs nothing; one reaching out of the control is
  // drawn in a bitmap of its own and copied as far as it shows.
  // Both bitmaps have the screen's pixels, k of them to a control pixel.
  const long long k = PixelRatio();
  const TRect box = ChartAreaBox();
  const TRect pixels{static_cast<int>(box.Left * k), static_cast<int>(box.Top * k),
                     static_cast<int>(box.Right * k), static_cast<int>(box.Bottom * k)};
  if (box.Left >= 0 && box.Top >= 0 && box.Left < box.Right && box.Top < box.Bottom &&
      box.Right * k <= FControlBitmap->Width() && box.Bottom * k <= FControlBitmap->Height())
    FChartAreaBitmap->ShowPartOf(*FControlBitmap, pixels);
  DrawChartWindow(FChartAreaBitmap->Canvas(), 0, 0);
  DrawDisplayList(FChartAreaBitmap->Canvas(), 0, 0, false, 0);
  // The window colour was left out where the chart area goes; a chart window
  // drawn in another size leaves some of that place to it after all.
  const TBitmap& area = *FChartAreaBitmap;
  if (area.Width() != ChartAreaWidth() * k || area.Height() != ChartAreaHeight() * k) {
    FControlBitmap->Canvas().Brush().SetColor(FWindColor);
    FControlBitmap->Canvas().FillRect(ChartAreaBox());
  }
  FControlBitmap->Canvas().Draw(FMarginLeft, FMarginTop, area);
  DrawCrossHairOverlay(Canvas(), *FControlBitmap);
  Present();
}

// Where the chart area is copied into the control bitmap.
TRect TCustomPlotix::ChartAreaBox() const {
  const int right = ClampToInt(static_cast<long long>(FMarginLeft) + ChartAreaWidth());
  const int bottom = ClampToInt(static_cast<long long>(FMarginTop) + ChartAreaHeight());
  return {FMarginLeft, FMarginTop, right, bottom};
}

void TCustomPlotix::DrawControlBitmap(TCanvas& surface) {
  const int w = Width();
  const int h = Height();
  const int sw = FShadowWidth;
  // The frame is composed at the screen's pixel ratio, as the window shows it.
  FControlBitmap->SetPixelRatio(PixelRatio());
  FControlBitmap->SetLogicalSize(w, h);
  TPen& pen = surface.Pen();
  TBrush& brush = surface.Brush();
  // The width stays as the surface has it, 1 unless a handler changed it,
  // as the chart area's is.
  pen.SetStyle(psSolid);
  pen.SetMode(pmCopy);
  pen.SetColor(FWindColor);
  brush.SetColor(FWindColor);
  // The window colour, outline and fill alike, everywhere but where the chart
  // area is copied over it at the end of the paint.
  const TRect area = ChartAreaBox();
  if (area.Left >= area.Right || area.Top >= area.Bottom) {
    surface.FillRect({0, 0, w, h});
  } else {
    surface.FillRect({0, 0, w, area.Top});
    surface.FillRect({0, area.Bottom, w, h});
    surface.FillRect({0, area.Top, area.Left, area.Bottom});
    surface.FillRect({area.Right, area.Top, w, area.Bottom});
  }

  if (sw > 0) {
    pen.SetColor(FShadowBakColor);
    brush.SetColor(FShadowBakColor);
    surface.Rectangle(w - sw, 0, w, sw);
    surface.Rectangle(0, h - sw, sw, h);
    brush.SetColor(FShadowColor);
    int e = 0;
    if (FShadowStyle == ssFlying) {
      pen.SetColor(FShadowColor);
      e = sw - 1;
    } else {
      pen.SetColor(clBlack);
    }
    const TPoint bottom[] = {{e, h - sw}, {sw - 1, h - 1}, {w - 1, h - 1}, {w - sw, h - sw}};
    surface.Polygon(bottom);
    const TPoint right[] = {{w - sw, h - sw}, {w - 1, h - 1}, {w - 1, sw - 1}, {w - sw, e}};
    surface.Polygon(right);
    pen.SetColor(clBlack);
    surface.MoveTo(0, 0);
    surface.LineTo(w - sw, 0);
    surface.LineTo(w - sw, h - sw);
    surface.LineTo(0, h - sw);
    surface.LineTo(0, 0);
  }

  pen.SetColor(FChartFrameColor);
  brush.SetStyle(bsClear);
  surface.Font() = Font();

  if (!FCaption.empty()) {
    const long long ml = FMarginLeft;
    const long long mt = FMarginTop;
    long long x = FCaptionPosX;
    switch (FCaptionAnchorHoriz) {
      case cahControlLeft: break;
      case cahChartLeft: x += ml; break;
      case cahChartCenter: x += ml + (w - ml - AreaMarginRight() - sw) / 2; break;
      case cahChartRight: x += w - AreaMarginRight() - sw; break;
      case cahControlRight: x += w; break;
    }
    long long y = FCaptionPosY;
    switch (FCaptionAnchorVert) {
      case cavControlTop: break;
      case cavChartTop: y += mt; break;
      case cavChartCenter: y += mt + (h - mt - FMarginBottom - sw) / 2; break;
      case cavChartBottom: y += h - static_cast<long long>(FMarginBottom); break;
      case cavControlBottom: y += h; break;
    }
    const int textWidth = surface.TextWidth(FCaption);
    if (FCaptionAlignment == taRightJustify) x -= textWidth;
    if (FCaptionAlignment == taCenter) x -= textWidth / 2;
    surface.ResetTextAlign();
    surface.TextOut(ClampToInt(x), ClampToInt(y), FCaption);
  }

  UpdateTransforms();
  for (TLayer& layer : FLayers) layer.XScale->ForceRedraw();
  // Lanes show each series' values beside its own band instead.
  if (FLanes)
    DrawLaneNames(surface);
  else
    for (TLayer& layer : FLayers) layer.YScale->ForceRedraw();
  if (FOnScalesRendered) FOnScalesRendered(this, surface, 0, 0);
}

void TCustomPlotix::DrawChartWindow(TCanvas& surface, int x0, int y0) {
  const int bw = ChartAreaWidth();
  const int bh = ChartAreaHeight();
  FChartAreaBitmap->SetPixelRatio(PixelRatio());
  FChartAreaBitmap->SetLogicalSize(bw, bh);
  TPen& pen = surface.Pen();
  TBrush& brush = surface.Brush();
  pen.SetStyle(psSolid);
  pen.SetMode(pmCopy);
  brush.SetColor(FChartColor);
  pen.SetColor(FChartFrameColor);
  const int right = ClampToInt(static_cast<long long>(x0) + bw);
  const int bottom = ClampToInt(static_cast<long long>(y0) + bh);
  const TBakGndImg& image = *FBackGroundImg;

  if (image.Name().empty()) {
    surface.Rectangle(x0, y0, right, bottom);
    // Also without an area: the display-list pass starts with these colours.
    pen.SetColor(image.AreaColor());
    brush.SetColor(image.AreaColor());
    int xl, yt, xr, yb;
    LayerToPixel(1, image.AreaLeft(), image.AreaTop(), xl, yt);
    LayerToPixel(1, image.AreaRight(), image.AreaBottom(), xr, yb);
    // Area bounds in surface coordinates.
    const auto ax = [&](int px) {
      return ClampToInt(static_cast<long long>(x0) + std::clamp(px, -AreaLimit, AreaLimit) -
                        FMarginLeft);
    };
    const auto ay = [&](int py) {
      return ClampToInt(static_cast<long long>(y0) + std::clamp(py, -AreaLimit, AreaLimit) -
                        FMarginTop);
    };
    switch (image.AreaMode()) {
      case bamNone: break;
      case bamLeft: surface.Rectangle(x0, y0, ax(xl), bottom); break;
      case bamRight: surface.Rectangle(ax(xr), y0, right, bottom); break;
      case bamTop: surface.Rectangle(x0, y0, right, ay(yt)); break;
      case bamBottom: surface.Rectangle(x0, ay(yb), right, bottom); break;
      case bamVStripe: surface.Rectangle(ax(xl), y0, ax(xr), bottom); break;
      case bamHStripe: surface.Rectangle(x0, ay(yt), right, ay(yb)); break;
      case bamRect: surface.Rectangle(ax(xl), ay(yt), ax(xr), ay(yb)); break;
    }
    return;
  }

  TBitmap& picture = *FImageBitmap;
  if (!LoadBackgroundPicture(image.Name())) {
    surface.Rectangle(x0, y0, right, bottom);
    // This paint already shows the chart without the image, so dropping the
    // name must not start a second paint inside this one.
    const bool suspended = FPaintSuspended;
    FPaintSuspended = true;
    FBackGroundImg->SetName("");
    FPaintSuspended = suspended;
    return;
  }
  const int iw = picture.Width();
  const int ih = picture.Height();
  switch (image.FillMode()) {
    case bfSimple:
      surface.Rectangle(x0, y0, right, bottom);
      surface.Draw(x0, y0, picture);
      break;
    case bfStretch:
      surface.StretchDraw({x0, y0, right, bottom}, picture);
      break;
    case bfTile: {
      const int columns = (bw - 1) / iw + 1;
      const int rows = (bh - 1) / ih + 1;
      for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
          surface.Draw(ClampToInt(x0 + static_cast<long long>(i) * iw),
                       ClampToInt(y0 + static_cast<long long>(j) * ih), picture);
      break;
    }
  }
}

// The file is looked at on every paint, but decoded again only when its name,
// size or modification time changed: decoding a large picture can take far
// longer than a paint, and panning paints on every step. A changed or
// vanished file is still seen at the next paint.
bool TCustomPlotix::LoadBackgroundPicture(const std::string& name) {
  const std::optional<TFileStamp> stamp = FileStamp(name);
  if (stamp && stamp == FImageStamp && name == FImageFile) return true;
  FImageStamp.reset();
  TBitmap& picture = *FImageBitmap;
  if (!stamp || !picture.LoadFromFile(name) || picture.Width() == 0 || picture.Height() == 0)
    return false;
  FImageFile = name;
  FImageStamp = stamp;
  return true;
}

void TCustomPlotix::DrawCrossHairOverlay(TCanvas& target, TBitmap& source) {
  const bool anyOn = std::any_of(FCrossHairs.begin(), FCrossHairs.end(),
                                 [](const auto& hair) { return hair->Mode() != chOff; });
  if (anyOn) {
    TCanvas& surface = source.Canvas();
    TPen& pen = surface.Pen();
    const TColor savedColor = pen.Color();
    const int savedWidth = pen.Width();
    const TPenStyle savedStyle = pen.Style();
    const long long left = ChartLeft();
    const long long right = ChartRight();
    const long long top = ChartTop();
    const long long bottom = ChartBottom();
    for (const auto& hair : FCrossHairs) {
      const TCrossHMode mode = hair->Mode();
      if (mode == chOff) continue;
      int px, py;
      LayerToPixel(hair->Layer(), hair->PosX(), hair->PosY(), px, py);
      pen.SetColor(hair->Color());
      pen.SetWidth(hair->LineWid());
      pen.SetStyle(hair->LineType());
      surface.Brush().SetColor(FChartColor);
      const long long half = hair->LineWid() / 2;
      if ((mode == chHoriz || mode == chBoth) && top + half < py && py < bottom - half) {
        surface.MoveTo(ClampToInt(left + half + 1), py);
        surface.LineTo(ClampToInt(right - half), py);
      }
      if ((mode == chVert || mode == chBoth) && left + half < px && px < right - half) {
        surface.MoveTo(px, ClampToInt(top + half + 1));
        surface.LineTo(px, ClampToInt(bottom - half));
      }
      if (mode == chBox) {
        const auto at = [](int v, long long d) { return ClampToInt(v + d); };
        surface.MoveTo(at(px, -10), py);
        surface.LineTo(at(px, 10), py);
        surface.MoveTo(px, at(py, -10));
        surface.LineTo(px, at(py, 10));
        surface.Rectangle(at(px, -2), at(py, -2), at(px, 3), at(py, 3));
      }
    }
    pen.SetColor(savedColor);
    pen.SetWidth(savedWidth);
    pen.SetStyle(savedStyle);
  }
  // Nothing to copy while the control bitmap shows the window surface's pixels.
  target.Draw(0, 0, source);
}

}  // namespace plotix
