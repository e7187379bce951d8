// The legend: a row for each named series, its line and mark beside its name.
//
// A paint lays the legend out once (its rows, their texts and the box's
// size), places it (in a corner of the chart area, or beside it), draws it
// and remembers the box, so that a host can ask what a pixel of it shows.

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "chart/base/Primitives.h"
#include "chart/plot/FittedText.h"
#include "chart/plot/Plotix.h"
#include "chart/plot/SeriesMark.h"

namespace plotix {

namespace {

// Legend geometry, in pixels.
constexpr int LegendInset = 6;    // from the chart-area frame
constexpr int LegendPadding = 4;  // inside the box
constexpr int LegendSampleLength = 24;
constexpr int LegendGap = 6;  // between sample and name
// What a box is wider than its widest text.
constexpr long long LegendFixedWidth = 2 * LegendPadding + LegendSampleLength + LegendGap + 2;
constexpr long long NoLimit = std::numeric_limits<long long>::max();

// The text as wide as `limit` at most: whole, or its longest start before a
// code point, with an ellipsis. An ellipsis alone where not even that fits.
std::string FittedText(TCanvas& canvas, std::string_view text, long long limit, bool& shortened) {
  shortened = canvas.TextWidth(text) > limit;
  if (!shortened) return std::string(text);
  std::string_view kept = text.substr(0, FittingStart(canvas, text, limit));
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  std::string fitted(kept);
  fitted += Ellipsis;
  return fitted;
}

}  // namespace

// ---- Legend settings ----

void TCustomPlotix::SetShowLegend(bool value) {
  FShowLegend = value;
  AutoRepaint();
}

void TCustomPlotix::SetLegendCorner(TLegendCorner value) {
  FLegendCorner = value;
  AutoRepaint();
}

void TCustomPlotix::SetLegendPlacement(TLegendPlacement value) {
  FLegendPlacement = value;
  AutoRepaint();
}

void TCustomPlotix::SetLegendNameWidth(int value) {
  FLegendNameWidth = std::max(value, 0);
  AutoRepaint();
}

void TCustomPlotix::SetLegendShowsHidden(bool value) {
  FLegendShowsHidden = value;
  AutoRepaint();
}

// ---- What a host asks ----

int TCustomPlotix::LegendRowAt(int x, int y) const {
  const TRect& box = FLegendBox;
  if (x < box.Left || x >= box.Right || y < box.Top || y >= box.Bottom) return LegendNoRow;
  const long long offset = static_cast<long long>(y) - box.Top - 1 - LegendPadding;
  if (offset < 0 || FLegendRowHeight <= 0) return LegendNoRow;
  const long long r = offset / FLegendRowHeight;
  if (r >= static_cast<long long>(FLegendRows.size())) return LegendNoRow;
  return FLegendRows[r].Series;
}

bool TCustomPlotix::LegendNameShortened(int series) const {
  return std::any_of(FLegendRows.begin(), FLegendRows.end(),
                     [&](const TLegendRow& row) { return row.Series == series && row.Shortened; });
}

std::string TCustomPlotix::LegendRowText(int row) const {
  for (const TLegendRow& r : FLegendRows)
    if (r.Series == row) return r.Text;
  return "";
}

// ---- Laying out ----

void TCustomPlotix::LayOutLegend(TCanvas& surface, long long roomWidth, long long roomHeight,
                                 bool fit) {
  FLegendRows.clear();
  const auto listed = [this](const TDataSeries& series) {
    return (series.Visible() || FLegendShowsHidden) && LayerVisible(series.Layer()) &&
           !series.Name().empty();
  };
  const long long count = std::count_if(FSeries.begin(), FSeries.end(),
                                        [&](const auto& series) { return listed(*series); });
  if (count == 0) return;

  FLegendTextHeight = surface.TextHeight("");
  FLegendRowHeight = std::max(FLegendTextHeight, 2 * SymbolMarkReach + 3);
  long long limit = FLegendNameWidth > 0 ? FLegendNameWidth : NoLimit;
  long long rows = count;
  if (fit) {
    const long long fitting = (roomHeight - 2 * LegendPadding - 2) / FLegendRowHeight;
    limit = std::min(limit, roomWidth - LegendFixedWidth);
    // A legend with no room for one row, or for an ellipsis, is left out.
    if (fitting < 1 || limit < surface.TextWidth(Ellipsis)) return;
    rows = std::min(count, fitting);
  }
  // With rows left over, the last row that fits counts them.
  const long long named = rows < count ? rows - 1 : rows;

  long long textWidth = 0;
  for (std::size_t i = 0; i < FSeries.size() && static_cast<long long>(FLegendRows.size()) < named;
       ++i) {
    if (!listed(*FSeries[i])) continue;
    TLegendRow row;
    row.Series = static_cast<int>(i);
    row.Data = FSeries[i].get();
    row.Text = FittedText(surface, FSeries[i]->Name(), limit, row.Shortened);
    textWidth = std::max<long long>(textWidth, surface.TextWidth(row.Text));
    FLegendRows.push_back(std::move(row));
  }
  if (named < rows) {
    // The count, without a sample, starts where the samples do; where the
    // words do not fit, the count alone stands.
    TLegendRow more;
    more.Series = LegendMoreRow;
    const std::string countText = "+" + std::to_string(count - named);
    const long long moreLimit = limit == NoLimit ? NoLimit : limit + LegendSampleLength + LegendGap;
    more.Text = countText + " more";
    if (surface.TextWidth(more.Text) > moreLimit)
      more.Text = FittedText(surface, countText, moreLimit, more.Shortened);
    textWidth = std::max<long long>(textWidth,
                                    surface.TextWidth(more.Text) - LegendSampleLength - LegendGap);
    FLegendRows.push_back(std::move(more));
  }
  FLegendWidth = LegendFixedWidth + textWidth;
  FLegendHeight = 2 * LegendPadding + FLegendRowHeight * rows + 2;
}

void TCustomPlotix::LayOutLegendBeside() {
  int reserve = 0;
  if (FShowLegend && FLegendPlacement == lpBeside) {
    TCanvas& canvas = FControlBitmap->Canvas();
    const TFont canvasFont = canvas.Font();
    canvas.Font() = Font();
    // The legend takes half the chart area at most, and its rows stay on the control.
    const long long width =
        static_cast<long long>(Width()) - FMarginLeft - FMarginRight - FShadowWidth;
    const long long height =
        std::min<long long>(ChartBottom() + 1LL, Height() - FShadowWidth) - LegendBesideTop();
    LayOutLegend(canvas, width / 2 - LegendInset, height, true);
    canvas.Font() = canvasFont;
    if (!FLegendRows.empty()) reserve = ClampToInt(FLegendWidth + LegendInset);
  }
  if (reserve == FLegendReserve) return;
  FLegendReserve = reserve;
  ApplyLayout(lcRight);
}

// ---- Placing ----

// Beside the chart area the legend starts level with its top, on the control.
int TCustomPlotix::LegendBesideTop() const { return std::max(ChartTop(), 0); }

TRect TCustomPlotix::LegendCornerBox(TLegendCorner corner, int xOffset, int yOffset) const {
  const long long areaRight = static_cast<long long>(xOffset) + ChartAreaWidth() - 1;
  const long long areaBottom = static_cast<long long>(yOffset) + ChartAreaHeight() - 1;
  const bool leftSide = corner == lgTopLeft || corner == lgBottomLeft;
  const bool topSide = corner == lgTopLeft || corner == lgTopRight;
  const long long left =
      leftSide ? xOffset + LegendInset : areaRight - LegendInset - FLegendWidth + 1;
  const long long top =
      topSide ? yOffset + LegendInset : areaBottom - LegendInset - FLegendHeight + 1;
  return {ClampToInt(left), ClampToInt(top), ClampToInt(left + FLegendWidth),
          ClampToInt(top + FLegendHeight)};
}

namespace {

// The corners in the order they are preferred when they cover as much: the
// chosen corner first, then the others as declared.
std::array<TLegendCorner, 4> CornersFrom(TLegendCorner first) {
  std::array<TLegendCorner, 4> corners{first, first, first, first};
  int n = 1;
  for (const TLegendCorner c : {lgTopLeft, lgTopRight, lgBottomLeft, lgBottomRight})
    if (c != first) corners[n++] = c;
  return corners;
}

// A box in the bitmap's own pixels, cut to the bitmap.
TRect BitmapPixels(const TBitmap& bitmap, const TRect& box) {
  const long long k = bitmap.PixelRatio();
  return {static_cast<int>(std::clamp<long long>(box.Left * k, 0, bitmap.Width())),
          static_cast<int>(std::clamp<long long>(box.Top * k, 0, bitmap.Height())),
          static_cast<int>(std::clamp<long long>(box.Right * k, 0, bitmap.Width())),
          static_cast<int>(std::clamp<long long>(box.Bottom * k, 0, bitmap.Height()))};
}

}  // namespace

void TCustomPlotix::PrepareLegend(TCanvas& surface, int xOffset, int yOffset) {
  if (FShowLegend && FLegendPlacement == lpBeside) return;
  FLegendRows.clear();
  FLegendUnder.clear();
  if (!FShowLegend) return;
  const TFont surfaceFont = surface.Font();
  surface.Font() = Font();
  const bool fit = FLegendPlacement != lpInCorner;
  // Half the chart area's width at most, as beside it.
  LayOutLegend(surface, static_cast<long long>(ChartAreaWidth()) / 2 - LegendInset,
               static_cast<long long>(ChartAreaHeight()) - 2 * LegendInset, fit);
  surface.Font() = surfaceFont;
  if (FLegendPlacement != lpFewestCovered || FLegendRows.empty()) return;
  // What the corners held before the series were drawn, to count what they drew.
  const TBitmap& bitmap = surface.Target();
  for (const TLegendCorner corner : CornersFrom(FLegendCorner)) {
    const TRect box = BitmapPixels(bitmap, LegendCornerBox(corner, xOffset, yOffset));
    for (int y = box.Top; y < box.Bottom; ++y) {
      const std::uint32_t* line = bitmap.ScanLine(y);
      FLegendUnder.insert(FLegendUnder.end(), line + box.Left, line + box.Right);
    }
  }
}

void TCustomPlotix::ChooseLegendCorner(TCanvas& surface, int xOffset, int yOffset) {
  FLegendChosenCorner = FLegendCorner;
  if (FLegendPlacement != lpFewestCovered || FLegendRows.empty()) return;
  const TBitmap& bitmap = surface.Target();
  std::size_t at = 0;
  long long fewest = -1;
  for (const TLegendCorner corner : CornersFrom(FLegendCorner)) {
    const TRect box = BitmapPixels(bitmap, LegendCornerBox(corner, xOffset, yOffset));
    long long covered = 0;
    for (int y = box.Top; y < box.Bottom; ++y) {
      const std::uint32_t* line = bitmap.ScanLine(y);
      for (int x = box.Left; x < box.Right; ++x) covered += line[x] != FLegendUnder[at++];
    }
    if (fewest < 0 || covered < fewest) {
      fewest = covered;
      FLegendChosenCorner = corner;
    }
  }
}

// ---- Drawing ----

void TCustomPlotix::DrawLegend(TCanvas& surface, int xOffset, int yOffset, bool monochrome) {
  if (FShowLegend && FLegendPlacement == lpBeside) return;
  FLegendBox = {};
  if (FLegendRows.empty()) return;
  const TRect box = LegendCornerBox(FLegendChosenCorner, xOffset, yOffset);
  DrawLegendBox(surface, box.Left, box.Top, monochrome);
  const long long dx = static_cast<long long>(FMarginLeft) - xOffset;
  const long long dy = static_cast<long long>(FMarginTop) - yOffset;
  FLegendBox = {ClampToInt(box.Left + dx), ClampToInt(box.Top + dy), ClampToInt(box.Right + dx),
                ClampToInt(box.Bottom + dy)};
}

void TCustomPlotix::DrawLegendBeside(TCanvas& surface) {
  FLegendBox = {};
  if (!FShowLegend || FLegendPlacement != lpBeside || FLegendRows.empty()) return;
  const long long left = static_cast<long long>(Width()) - FShadowWidth - FLegendReserve;
  const long long top = LegendBesideTop();
  DrawLegendBox(surface, left, top, false);
  FLegendBox = {ClampToInt(left), ClampToInt(top), ClampToInt(left + FLegendWidth),
                ClampToInt(top + FLegendHeight)};
}

void TCustomPlotix::DrawLegendBox(TCanvas& surface, long long left, long long top,
                                  bool monochrome) {
  const TFont surfaceFont = surface.Font();
  surface.Font() = Font();
  if (monochrome) surface.Font().SetColor(clBlack);
  const TColor textColor = surface.Font().Color();
  surface.ResetTextAlign();
  const long long rowHeight = FLegendRowHeight;

  TPen& pen = surface.Pen();
  pen.SetMode(pmCopy);
  pen.SetWidth(1);
  pen.SetStyle(psSolid);
  pen.SetColor(monochrome ? clBlack : FChartFrameColor);
  surface.Brush().SetColor(FChartColor);
  surface.Rectangle(ClampToInt(left), ClampToInt(top), ClampToInt(left + FLegendWidth),
                    ClampToInt(top + FLegendHeight));

  const long long sampleLeft = left + 1 + LegendPadding;
  for (std::size_t r = 0; r < FLegendRows.size(); ++r) {
    const TLegendRow& row = FLegendRows[r];
    const long long rowTop = top + 1 + LegendPadding + rowHeight * static_cast<long long>(r);
    const int middle = ClampToInt(rowTop + rowHeight / 2);
    if (row.Data) {
      const TDataSeries& series = *row.Data;
      // A hidden series is greyed, so that it reads as one to show again.
      const bool greyed = !series.Visible() && !monochrome;
      pen.SetColor(monochrome ? clBlack : greyed ? clGrayText : series.Color());
      surface.Font().SetColor(greyed ? clGrayText : textColor);
      if (series.HasLine()) {
        // Kept inside its row, round ends included.
        const int width =
            static_cast<int>(std::min<long long>({series.LineWidth(), rowHeight - 2, 9}));
        pen.SetWidth(width);
        pen.SetStyle(series.LineStyle());
        surface.Brush().SetStyle(bsClear);
        surface.MoveTo(ClampToInt(sampleLeft + width / 2), middle);
        surface.LineTo(ClampToInt(sampleLeft + LegendSampleLength - width / 2), middle);
        pen.SetWidth(1);
        pen.SetStyle(psSolid);
      }
      if (series.HasMarks())
        DrawSeriesMark(surface, series.MarkStyle(), ClampToInt(sampleLeft + LegendSampleLength / 2),
                       middle);
    } else {
      surface.Font().SetColor(textColor);
    }
    surface.Brush().SetStyle(bsClear);
    const long long textLeft = row.Data ? sampleLeft + LegendSampleLength + LegendGap : sampleLeft;
    surface.TextOut(ClampToInt(textLeft), ClampToInt(rowTop + (rowHeight - FLegendTextHeight) / 2),
                    row.Text);
  }
  surface.Brush().SetStyle(bsSolid);
  surface.Font() = surfaceFont;
}

}  // namespace plotix
