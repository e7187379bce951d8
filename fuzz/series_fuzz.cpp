// Feeds a chart data series with hostile samples and settings: NaN, infinities
// and values near the double limit, logarithmic axes with non-positive
// samples, reversed and far-out ranges, layers outside 1..16, every kind, pen
// and mark, the legend, fitting to the data, and series deleted or cleared by
// an event handler while the chart paints. The chart must neither crash nor
// store a range end that is not a finite number, and a series must never
// draw outside the chart area.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

#include "chart/plot/Plotix.h"
#include "fuzz/FuzzInput.h"
#include "platform/Bitmap.h"

using namespace plotix;

namespace {

// Mostly the values that break arithmetic, otherwise any double at all or a
// small number near the visible ranges.
double Value(TFuzzInput& in) {
  static constexpr double kHostile[] = {
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      1e308,
      -1e308,
      std::numeric_limits<double>::denorm_min(),
      1e-100,
      1e-300,
      0.0,
      -0.0,
      -1.0,
      1.0,
      1e15,
      -1e15,
  };
  const std::uint8_t kind = in.Byte();
  if (kind < 64) return kHostile[kind % std::size(kHostile)];
  if (kind < 96) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | in.Byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  return in.Short() / 64.0;
}

// Paints with the series hidden and then shown: outside the chart area the
// two pictures must agree.
void CheckClipped(TPlotix& chart) {
  std::vector<bool> shown;
  chart.BeginUpdate();
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    shown.push_back(chart.Series(i).Visible());
    chart.Series(i).SetVisible(false);
  }
  chart.EndUpdate();
  chart.SendPaint();
  const TBitmap& surface = chart.WindowSurface();
  const std::vector<std::uint32_t> without(
      surface.Bits(), surface.Bits() + std::size_t(surface.Width()) * surface.Height());
  chart.BeginUpdate();
  for (int i = 0; i < chart.SeriesCount() && i < int(shown.size()); ++i)
    chart.Series(i).SetVisible(shown[i]);
  chart.EndUpdate();
  chart.SendPaint();
  if (surface.Width() * surface.Height() != int(without.size())) return;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) {
      const bool inside = x >= chart.ChartLeft() && x <= chart.ChartRight() &&
                          y >= chart.ChartTop() && y <= chart.ChartBottom();
      if (!inside && surface.Bits()[std::size_t(y) * surface.Width() + x] !=
                         without[std::size_t(y) * surface.Width() + x])
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput in(data, size);
  TPlotix chart(nullptr);
  chart.SetBounds(0, 0, 240, 160);
  chart.SetMarginLeft(40);
  chart.SetMarginBottom(30);
  chart.CreateWnd();
  chart.SetLayerRanges(2, 1, 1, 1000, 1000);
  chart.Scale2X()->SetLogarithmic(true);
  chart.Scale2Y()->SetLogarithmic(true);
  chart.SetLayerRanges(3, 10, 10, -10, -10);
  chart.SetLayerRanges(4, -1e300, 1e300, 1e300, -1e300);
  chart.SetMouseAction(maPan);
  // Painting is what makes an input slow: it paints when the input asks, or
  // on every change once the input switches AutoRedraw on.
  chart.SetAutoRedraw(false);
  for (int n = 2; n <= 4; ++n) chart.SetMouseAffectsLayer(n, true);

  // What the handlers do while the chart paints or pans, chosen by the input.
  // A change made in a handler asks for a paint, which runs once after the
  // paint that raised it.
  std::uint8_t handlerAction = 0;
  auto meddle = [&chart, &handlerAction] {
    switch (handlerAction % 4) {
      case 1:
        if (chart.SeriesCount() > 0) chart.DeleteSeries(chart.SeriesCount() - 1);
        break;
      case 2:
        chart.ClearSeries();
        break;
      case 3:
        if (chart.SeriesCount() > 0) chart.Series(0).Clear();
        break;
    }
  };
  chart.SetOnBeforeRenderData([&](TObject*, TCanvas&, int, int) { meddle(); });
  chart.SetOnDataRendered([&](TObject*, TCanvas&, int, int) { meddle(); });
  chart.SetOnZoomPan([&](TObject*) { meddle(); });

  std::vector<double> xs, ys;
  int openUpdates = 0;
  for (int events = 0; events < 64 && !in.Empty(); ++events) {
    const std::uint8_t kind = in.Byte();
    const std::uint8_t arg = in.Byte();
    TDataSeries* series =
        chart.SeriesCount() > 0 ? &chart.Series(arg % chart.SeriesCount()) : nullptr;
    try {
      switch (kind % 22) {
        case 0:
          if (chart.SeriesCount() < 8) chart.AddSeries(static_cast<std::int8_t>(in.Byte()));
          break;
        case 1:
        case 2:
          if (series) {
            const double x = Value(in);
            series->Append(x, Value(in));
          }
          break;
        case 3:
        case 4: {
          // Runs of samples, sorted or not, sometimes of different lengths.
          if (!series) break;
          const int n = in.Byte() * 8;
          const double x0 = Value(in), dx = Value(in), y0 = Value(in), dy = Value(in);
          const std::uint8_t hole = in.Byte();
          const bool mismatched = (arg & 0x81) == 0x81;
          xs.resize(n);
          ys.resize(n + mismatched);
          for (int i = 0; i < n; ++i) {
            xs[i] = kind % 22 == 3 ? x0 + i * dx : x0 + (i * 7919 % 97) * dx;
            ys[i] = y0 + dy * ((i * 31) % 17 - 8);
            if (hole && i % hole == 0) ys[i] = std::numeric_limits<double>::quiet_NaN();
          }
          const std::size_t before = series->Count();
          try {
            if (arg & 2)
              series->SetData(xs, ys);
            else
              series->Append(xs, ys);
            if (mismatched) std::abort();
          } catch (const std::invalid_argument&) {
            if (!mismatched || series->Count() != before) std::abort();
          }
          break;
        }
        case 5:
          if (series) series->Clear();
          break;
        case 6:
          if (series) chart.DeleteSeries(arg % chart.SeriesCount());
          break;
        case 7:
          chart.ClearSeries();
          break;
        case 8:
          if (series) series->SetLayer(static_cast<std::int8_t>(in.Byte()));
          break;
        case 9:
          // Bracketed: a paint between the two could let a handler delete the series.
          if (series) {
            chart.BeginUpdate();
            series->SetKind(static_cast<TSeriesKind>(in.Byte() % 4));
            series->SetMarkStyle(in.Byte());
            chart.EndUpdate();
          }
          break;
        case 10:
          if (series) {
            chart.BeginUpdate();
            series->SetLineWidth(static_cast<std::int8_t>(in.Byte()));
            series->SetLineStyle(static_cast<TPenStyle>(in.Byte() % 7));
            series->SetColor(static_cast<TColor>(in.Byte() * 0x010101u));
            chart.EndUpdate();
          }
          break;
        case 11:
          if (series) {
            chart.BeginUpdate();
            series->SetName(arg & 1 ? std::string(in.Byte(), 'W') : std::string());
            series->SetVisible(arg & 2);
            chart.EndUpdate();
          }
          break;
        case 12:
          chart.FitToData(static_cast<std::int8_t>(in.Byte()), Value(in));
          break;
        case 13: {
          const int layer = in.Byte() % 18;
          const double x1 = Value(in), y1 = Value(in), x2 = Value(in), y2 = Value(in);
          chart.SetLayerRanges(layer, x1, y1, x2, y2);
          break;
        }
        case 14: {
          const int layer = in.Byte() % 17;
          if (TScaleProps* p = arg & 1 ? static_cast<TScaleProps*>(chart.XScaleProps(layer))
                                       : static_cast<TScaleProps*>(chart.YScaleProps(layer)))
            p->SetLogarithmic(arg & 2);
          break;
        }
        case 15:
          chart.SetShowLegend(arg & 1);
          chart.SetLegendCorner(static_cast<TLegendCorner>(arg / 2 % 4));
          break;
        case 16:
          chart.SetLayerVisible(in.Byte() % 18, arg & 1);
          break;
        case 17: {
          // A drag in pan mode, the handlers meddling on each step.
          const int x = in.Short() / 64, y = in.Short() / 64;
          chart.SendMouseDown(mbLeft, {ssLeft}, 120, 60);
          chart.SendMouseMove({ssLeft}, 120 + x, 60 + y);
          chart.SendMouseUp(mbLeft, {ssLeft}, 120 + x, 60 + y);
          break;
        }
        case 18:
          handlerAction = arg;
          break;
        case 19:
          if (arg & 1) {
            chart.BeginUpdate();
            ++openUpdates;
          } else if (openUpdates > 0) {
            chart.EndUpdate();
            --openUpdates;
          }
          break;
        case 20:
          chart.SendPaint();
          break;
        case 21:
          chart.SetAutoRedraw(!chart.AutoRedraw());
          break;
      }
    } catch (const EVemoPlotixError&) {
      // A refused range on a logarithmic axis is the documented answer.
    }
    CheckRanges(chart);
  }
  handlerAction = 0;
  try {
    for (; openUpdates > 0; --openUpdates) chart.EndUpdate();
    CheckClipped(chart);
  } catch (const EVemoPlotixError&) {
    // A logarithmic axis left with an end <= 0 refuses every paint.
  }
  return 0;
}
