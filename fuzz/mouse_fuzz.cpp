// Feeds a chart arbitrary mouse input under arbitrary interaction settings:
// every action mode, logarithmic and isometric layers, margins that leave the
// chart area empty, positions far outside the control. The chart must neither
// crash nor store a range end, or a position of a dragged cross-hair or
// label, that is not a finite number.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "chart/plot/Plotix.h"
#include "fuzz/FuzzInput.h"

using namespace plotix;

namespace {

// Mostly near the control, sometimes at the ends of the integer range.
int Coordinate(TFuzzInput& in) {
  const int v = in.Short();
  if (v == INT16_MAX) return INT_MAX;
  if (v == INT16_MIN) return INT_MIN;
  return v / 64;
}

void CheckPositions(const TCustomPlotix& chart) {
  for (int i = 1; i <= TCustomPlotix::CrossHairCount; ++i)
    if (!std::isfinite(chart.CrossHair(i)->PosX()) || !std::isfinite(chart.CrossHair(i)->PosY()))
      std::abort();
  for (int i = 1; i <= 3; ++i)
    if (!std::isfinite(chart.TextLabel(i)->PosX()) || !std::isfinite(chart.TextLabel(i)->PosY()))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput in(data, size);
  TPlotix chart(nullptr);
  // Painting is what makes an input slow; the input switches it on when it wants it.
  chart.SetVisible(false);
  chart.SetBounds(0, 0, 300, 200);
  chart.CreateWnd();
  chart.SetLayerRanges(2, 1, 1, 1000, 1000);
  chart.Scale2X()->SetLogarithmic(true);
  chart.Scale2Y()->SetLogarithmic(true);
  chart.SetLayerRanges(3, 1e300, -1e300, -1e300, 1e300);
  chart.SetMouseAffectsLayer(2, true);
  chart.SetMouseAffectsLayer(3, true);
  // Every other cross-hair and label lives on the logarithmic layer.
  for (int i = 1; i <= TCustomPlotix::CrossHairCount; ++i) {
    chart.CrossHair(i)->SetMode(chBoth);
    chart.CrossHair(i)->SetLayer(i % 2 == 0 ? 2 : 1);
  }
  for (int i = 1; i <= 3; ++i) {
    chart.TextLabel(i)->SetVisible(true);
    chart.TextLabel(i)->SetMode(tlsimple);
    chart.TextLabel(i)->SetAttachToData(static_cast<TTxtLblAttachMode>(i));
    chart.TextLabel(i)->SetLayer(i % 2 == 0 ? 2 : 1);
  }

  for (int events = 0; events < 200 && !in.Empty(); ++events) {
    const std::uint8_t kind = in.Byte();
    const TShiftState shift = TShiftState::FromBits(in.Byte() & 0x7F);
    const TMouseButton button = static_cast<TMouseButton>(in.Byte() % 3);
    const int x = Coordinate(in);
    const int y = Coordinate(in);
    try {
      switch (kind % 11) {
        case 0:
        case 1:
          chart.SendMouseMove(shift, x, y);
          break;
        case 2:
          chart.SendMouseDown(button, shift, x, y);
          break;
        case 3:
          chart.SendMouseUp(button, shift, x, y);
          break;
        case 4:
          chart.SendDblClick();
          break;
        case 5:
          chart.SetMouseAction(static_cast<TMouseActMode>((kind / 11) % 15));
          break;
        case 6:
          chart.SetIsometric(!chart.Isometric());
          break;
        case 7:
          // Far negative margins would only make the chart-area bitmap as large
          // as a bitmap may be; far positive ones leave the area empty.
          chart.SetMarginRight(std::max(x, -1000));
          chart.SetMarginBottom(std::max(y, -1000));
          break;
        case 8:
          chart.SetMouseAffectsLayer(kind / 11 % 17, shift.Contains(ssShift));
          break;
        case 9:
          chart.SetAutoRedraw(!chart.AutoRedraw());
          break;
        case 10:
          chart.SetVisible(!chart.Visible());
          break;
      }
    } catch (const EVemoPlotixError&) {
      // A refused range on a logarithmic axis is the documented answer.
    }
    CheckRanges(chart);
    CheckPositions(chart);
  }
  return 0;
}
