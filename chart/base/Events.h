#pragma once
// Event signatures of the chart and its scales. An event is a std::function;
// an empty one is never called. Sender is the raising object. Positions of
// rubber-band and move events are layer coordinates, not pixels.

#include <functional>
#include <string>

#include "chart/base/Enums.h"
#include "platform/Input.h"
#include "platform/Types.h"

namespace plotix {

class TCanvas;
class TCrossHair;
class TTextLabel;

using TZoomPanEvent = std::function<void(TObject* Sender)>;
using TRubberBandEvent =
    std::function<void(TObject* Sender, int Layer, double LoX, double LoY, double HiX, double HiY)>;
using TMouseMoveInChartEvent = std::function<void(TObject* Sender, bool InChart, TShiftState Shift,
                                                  double rMousePosX, double rMousePosY)>;
// The cross-hair and label are the chart's own objects, not copies.
using TCrossHairMoveEvent = std::function<void(TObject* Sender, TCrossHair* WhichCrossHair)>;
using TTextLabelMoveEvent = std::function<void(TObject* Sender, TTextLabel* WhichTextLabel)>;
// Canvas is the surface being painted; Top and Left the offset of its origin.
using TRenderEvent = std::function<void(TObject* Sender, TCanvas& Canvas, int Top, int Left)>;
using TScaleTickDrawnEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, TScaleType ScaleType,
                       double CurrentTickPos, int ChartX, int ChartY)>;
// The handler may replace the label text the scale is about to draw.
using TBeforeTickLabelEvent = std::function<void(TObject* Sender, TScaleType ScaleType,
                                                 double CurrentTickPos, std::string& TickLabel)>;
using TScaleRenderedEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;

}  // namespace plotix
