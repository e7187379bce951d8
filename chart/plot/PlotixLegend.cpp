// The legend: a row for each named series, its line and mark beside its name.

#include <algorithm>
#include <vector>

#include "chart/base/Primitives.h"
#include "chart/plot/Plotix.h"
#include "chart/plot/SeriesMark.h"

namespace plotix {

namespace {

// Legend geometry, in pixels.
constexpr int LegendInset = 6;    // from the chart-area frame
constexpr int LegendPadding = 4;  // inside the box
constexpr int LegendSampleLength = 24;
constexpr int LegendGap = 6;  // between sample and name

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

void TCustomPlotix::DrawLegend(TCanvas& surface, int xOffset, int yOffset, bool monochrome) {
  if (!FShowLegend) return;
  std::vector<const TDataSeries*> rows;
  for (const auto& series : FSeries)
    if (series->Visible() && LayerVisible(series->Layer()) && !series->Name().empty())
      rows.push_back(series.get());
  if (rows.empty()) return;

  const TFont surfaceFont = surface.Font();
  surface.Font() = Font();
  if (monochrome) surface.Font().SetColor(clBlack);
  surface.ResetTextAlign();
  const int textHeight = surface.TextHeight("");
  const long long rowHeight = std::max(textHeight, 2 * SymbolMarkReach + 3);
  long long textWidth = 0;
  for (const TDataSeries* series : rows)
    textWidth = std::max<long long>(textWidth, surface.TextWidth(series->Name()));
  const long long boxWidth = 2 * LegendPadding + LegendSampleLength + LegendGap + textWidth + 2;
  const long long boxHeight =
      2 * LegendPadding + rowHeight * static_cast<long long>(rows.size()) + 2;

  const long long areaRight = static_cast<long long>(xOffset) + ChartAreaWidth() - 1;
  const long long areaBottom = static_cast<long long>(yOffset) + ChartAreaHeight() - 1;
  const bool leftSide = FLegendCorner == lgTopLeft || FLegendCorner == lgBottomLeft;
  const bool topSide = FLegendCorner == lgTopLeft || FLegendCorner == lgTopRight;
  const long long left = leftSide ? xOffset + LegendInset : areaRight - LegendInset - boxWidth + 1;
  const long long top = topSide ? yOffset + LegendInset : areaBottom - LegendInset - boxHeight + 1;

  TPen& pen = surface.Pen();
  pen.SetMode(pmCopy);
  pen.SetWidth(1);
  pen.SetStyle(psSolid);
  pen.SetColor(monochrome ? clBlack : FChartFrameColor);
  surface.Brush().SetColor(FChartColor);
  surface.Rectangle(ClampToInt(left), ClampToInt(top), ClampToInt(left + boxWidth),
                    ClampToInt(top + boxHeight));

  const long long sampleLeft = left + 1 + LegendPadding;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TDataSeries& series = *rows[r];
    const long long rowTop = top + 1 + LegendPadding + rowHeight * static_cast<long long>(r);
    const int middle = ClampToInt(rowTop + rowHeight / 2);
    pen.SetColor(monochrome ? clBlack : series.Color());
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
    surface.Brush().SetStyle(bsClear);
    surface.TextOut(ClampToInt(sampleLeft + LegendSampleLength + LegendGap),
                    ClampToInt(rowTop + (rowHeight - textHeight) / 2), series.Name());
  }
  surface.Brush().SetStyle(bsSolid);
  surface.Font() = surfaceFont;
}

}  // namespace plotix
