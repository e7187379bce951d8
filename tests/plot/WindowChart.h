#pragma once
// The main window's chart, configured as its stored settings do: loading
// state, the settings in their stored order, end of loading, window.

#include <string>

#include "chart/plot/Plotix.h"

namespace plotix {

inline TFont WindowFont() {
  TFont font;
  font.SetColor(clWindowText);
  font.SetHeight(-13);
  font.SetName("MS Sans Serif");
  return font;
}

template <class TProps>
void ConfigureWindowScale(TProps& props, int captionPosX, int captionPosY, TAlignment alignment,
                          TScaleUnitAnchor anchor, TColor color, int decPlaces, TFigType labelType,
                          int minTicks, double rangeHigh, int scalePos, bool visible,
                          decltype(props.ScaleLocation()) location) {
  props.SetCaptionPosX(captionPosX);
  props.SetCaptionPosY(captionPosY);
  props.SetCaptionAlignment(alignment);
  props.SetCaptionAnchor(anchor);
  props.SetColorScale(color);
  TDTLabel& format = props.DateFormat();
  format.SetTimeFormat(tfHHMMSS);
  format.SetDateSeparator('-');
  format.SetTimeSeparator(':');
  format.SetYearLength(ylYYYY);
  format.SetMonthName(true);
  format.SetDateOrder(doDDMMYY);
  format.SetDateForTime(dtOnePerDay);
  props.SetDecPlaces(decPlaces);
  props.SetFont(WindowFont());
  props.SetLogarithmic(false);
  props.SetLabelType(labelType);
  props.SetMinTicks(minTicks);
  props.SetMinRange(1e-10);
  props.SetRangeHigh(rangeHigh);
  props.SetShortTicks(true);
  props.SetScalePos(scalePos);
  props.SetVisible(visible);
  props.SetScaleLocation(location);
}

inline void ConfigureWindowChart(TPlotix& chart) {
  chart.BeginLoading();
  chart.SetFont(WindowFont());
  chart.SetBounds(0, 0, 895, 462);
  chart.SetAllocSize(1000);
  chart.SetAutoRedraw(true);
  chart.SetMarginLeft(100);
  chart.SetMarginRight(20);
  chart.SetMarginTop(20);
  chart.SetMarginBottom(40);
  chart.SetLRim(100);
  chart.SetRRim(20);
  chart.SetTRim(20);
  chart.SetBRim(40);
  TBakGndImg& image = *chart.BackGroundImg();
  image.SetIncludePath(false);
  image.SetFillMode(bfStretch);
  image.SetAreaMode(bamNone);
  image.SetAreaColor(14540253);
  image.SetAreaLeft(-1.0);
  image.SetAreaRight(1.0);
  image.SetAreaTop(1.0);
  image.SetAreaBottom(-1.0);
  chart.SetClassDefault(0);
  chart.SetGridStyle(gsHorizLines);
  chart.SetGridDx(1.0);
  chart.SetGridDy(1.0);
  chart.SetIsometric(false);
  chart.SetWindColor(clMoneyGreen);
  chart.SetGridColor(clSkyBlue);
  for (int n = 1; n <= 16; ++n) {
    chart.JointLayers()->SetXControlledBy(n, n);
    chart.JointLayers()->SetYControlledBy(n, n);
  }
  chart.SetCaptionPosX(0);
  chart.SetCaptionPosY(-16);
  chart.SetCaptionAlignment(taRightJustify);
  chart.SetCaptionAnchorHoriz(cahChartRight);
  chart.SetCaptionAnchorVert(cavChartTop);
  for (int n = 1; n <= 4; ++n) {
    TCrossHair& hair = *chart.CrossHair(n);
    hair.SetColor(clBlack);
    hair.SetLayer(n);
    hair.SetMode(chOff);
    hair.SetLineType(psSolid);
    hair.SetLineWid(1);
  }
  chart.SetMouseAction(maPan);
  chart.SetMouseCursorFixed(true);
  ConfigureWindowScale(*chart.Scale1X(), 0, 22, taCenter, uaSclCenter, clBlack, 4, ftDateTime, 6,
                       0.2, 0, true, slBottom);
  ConfigureWindowScale(*chart.Scale1Y(), 0, -16, taLeftJustify, uaSclTopLft, clBlack, -2, ftNum, 5,
                       10.0, 0, true, slLeft);
  ConfigureWindowScale(*chart.Scale2X(), 10, 100, taCenter, uaSclCenter, clMaroon, -2, ftNum, 3,
                       1.0, 0, false, slBottom);
  ConfigureWindowScale(*chart.Scale2Y(), 10, 10, taRightJustify, uaSclTopLft, clMaroon, -2, ftNum,
                       3, 50.0, 50, true, slLeft);
  ConfigureWindowScale(*chart.Scale3X(), 10, 100, taCenter, uaSclCenter, clGreen, -2, ftNum, 3,
                       1.0, 0, false, slBottom);
  ConfigureWindowScale(*chart.Scale3Y(), 10, 100, taRightJustify, uaSclTopLft, clGreen, -2, ftNum,
                       3, 1.0, 0, false, slLeft);
  ConfigureWindowScale(*chart.Scale4X(), 10, 100, taCenter, uaSclCenter, clOlive, -2, ftNum, 3,
                       1.0, 0, false, slBottom);
  ConfigureWindowScale(*chart.Scale4Y(), 10, 100, taRightJustify, uaSclTopLft, clOlive, -2, ftNum,
                       3, 1.0, 0, false, slLeft);
  chart.SetShadowStyle(ssFlying);
  chart.SetShadowColor(clGrayText);
  chart.SetShadowBakColor(clBtnFace);
  chart.SetTextFontStyle({});
  chart.SetTextBkStyle(tbClear);
  chart.SetTextBkColor(clWhite);
  chart.SetTextAlignment(taCenter);
  chart.Loaded();
  chart.CreateWnd();
}

}  // namespace plotix
