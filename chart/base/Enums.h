#pragma once
// The enumerated settings shared by the chart, its scales and its settings
// objects. Ordinals count from 0 in the order listed and are stored in one
// byte; stored settings name the values by these identifiers.

#include "platform/TypeInfo.h"

namespace plotix {

// Chart foundation.
PLOTIX_ENUM(TBkgFill, bfSimple, bfStretch, bfTile);
PLOTIX_ENUM(TColorScheme, csBWG, csSystem);
PLOTIX_ENUM(TFigType, ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText);
PLOTIX_ENUM(TScaleType, sctXB, sctXT, sctYL, sctYR);
PLOTIX_ENUM(TVerticalAlignment, vaTop, vaCenter, vaBottom);
PLOTIX_ENUM(TYearLength, ylNone, ylYY, ylYYYY);
PLOTIX_ENUM(TDateOrder, doMMDDYY, doDDMMYY, doYYMMDD);
PLOTIX_ENUM(TDateForTime, dtNone, dtOnePerChart, dtOnePerDay, dtAllTicks);
PLOTIX_ENUM(TShadowStyle, ssFlying, ssBox);
PLOTIX_ENUM(TFrameStyle, fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved);
PLOTIX_ENUM(TTimeFormat, tfHHMMSS, tfHHhMM, tfAMPM);
PLOTIX_ENUM(TCrossHMode, chOff, chHoriz, chVert, chBoth, chBox);
PLOTIX_ENUM(TTxtLblAttachMode, tlamNone, tlamXOnly, tlamYOnly, tlamBoth);
PLOTIX_ENUM(TTxtLblMode, tlOff, tlsimple, tlBox, tlUnderline, tlShadow);
// maZoom and the four rotation modes are accepted values without mouse behaviour.
PLOTIX_ENUM(TMouseActMode, maNone, maPan, maPanHoriz, maPanVert, maRubberBand, maZoom, maZoomWind,
            maZoomWindPos, maZoomDrag, maDragCrossH, maDragLabel, maRotate, maRotAndZoom,
            maRotXOnly, maRotZOnly);

// Scale engine.
PLOTIX_ENUM(TScaleUnitAnchor, uaSclTopLft, uaSclCenter, uaSclBotRgt);

// Chart control.
PLOTIX_ENUM(TCaptionAnchorHoriz, cahControlLeft, cahChartLeft, cahChartCenter, cahChartRight,
            cahControlRight);
PLOTIX_ENUM(TCaptionAnchorVert, cavControlTop, cavChartTop, cavChartCenter, cavChartBottom,
            cavControlBottom);
PLOTIX_ENUM(TBGAreaMode, bamNone, bamLeft, bamRight, bamTop, bamBottom, bamVStripe, bamHStripe,
            bamRect);
PLOTIX_ENUM(TScaleLocationHoriz, slTop, slBottom);
PLOTIX_ENUM(TScaleLocationVert, slLeft, slRight);
PLOTIX_ENUM(GridStyleType, gsNone, gsPoints, gsVertLines, gsHorizLines, gsLines, gsHorizDotLines,
            gsVertDotLines, gsDotLines);
PLOTIX_ENUM(TpxLayout, pxl_X1Bottom_Y1Left, pxl_X1Bottom_Y2Left, pxl_X1Bottom_Y3Left,
            pxl_X1Bottom_Y4Left, pxl_X1Bottom_Y2Both, pxl_X2Bottom_Y2Left, pxl_X2Both_Y2Both);
PLOTIX_ENUM(TTextBkg, tbClear, tbSolid);

// Data series.
// What a series draws: a line through its samples, steps (the value holds
// until the next sample, then a vertical step), marks, or a line with marks.
PLOTIX_ENUM(TSeriesKind, skLine, skSteps, skMarks, skLineMarks);
// The corner of the chart area that holds the legend.
PLOTIX_ENUM(TLegendCorner, lgTopLeft, lgTopRight, lgBottomLeft, lgBottomRight);
// Where the legend goes: in its LegendCorner, in the corner of the chart area
// where it covers the fewest drawn pixels, or beside the chart area.
PLOTIX_ENUM(TLegendPlacement, lpInCorner, lpFewestCovered, lpBeside);

}  // namespace plotix
