#pragma once
// A data series: samples (x, y) in one layer of a chart, drawn as a line,
// steps or marks beside the display list. The chart owns its series (see
// TCustomPlotix::AddSeries); every change of data or style repaints the chart
// as its other settings do.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "chart/base/Enums.h"
#include "chart/series/SampleColumns.h"
#include "chart/series/SeriesReduction.h"
#include "platform/Canvas.h"
#include "platform/Color.h"

namespace plotix {

class TCustomPlotix;

class TDataSeries {
 public:
  TDataSeries(const TDataSeries&) = delete;
  TDataSeries& operator=(const TDataSeries&) = delete;

  // ---- Data ----
  //
  // A NaN or infinity in x or y is a gap: a line ends at the last finite
  // sample and starts again at the next one. Steps hold the value of a
  // sample up to the x of the next one and break there, also when that one
  // is a gap (when its x is finite too); a gap lends steps nothing else, so
  // neither its y nor a riser at its x is drawn. A sample that no line
  // reaches is drawn as a dot (see DotWidth). x need not be sorted; sorted x
  // draws fastest.

  // On a chart with AutoRedraw every single Append repaints the whole chart:
  // 2000 appends one at a time take about 900 times as long as inside
  // BeginUpdate/EndUpdate, where a batch belongs (one repaint at the end).
  void Append(double x, double y);  // inline, in Plotix.h
  // Spans of different lengths raise std::invalid_argument, and samples
  // beyond the memory std::bad_alloc; either changes nothing, on the screen
  // neither.
  void Append(std::span<const double> x, std::span<const double> y);
  void SetData(std::span<const double> x, std::span<const double> y);
  // The samples (x[i], y[i]) with an x column that other series hold too,
  // as the series of one recording share its times: each series then costs
  // its y and index alone. The column lives while a series or a handle
  // holds it. Appending to a series whose x is shared keeps the sharing while
  // its series append the same x, one after another (see
  // TSampleColumns::Append); a series appended other x copies its x once and
  // owns it. SetData, SetSamples, Clear and deleting the series leave the
  // other sharers' samples as they were.
  void SetData(const TSharedColumn& x, std::span<const double> y);
  // This series' x, to give other series (SetData) without copying it.
  TSharedColumn ShareX() { return FSamples.ShareX(); }
  // Replaces the samples with columns filled elsewhere, without copying them,
  // and repaints as SetData does; `samples` is left empty. SetData copies the
  // samples and builds their index on the chart's thread, which takes seconds
  // for a large recording: columns can instead be filled on a worker thread
  // (TSampleColumns::Append or Assign) and handed over here, on the chart's
  // thread, at no cost beyond freeing the samples replaced.
  void SetSamples(TSampleColumns&& samples);
  // Keeps the memory for the samples that follow, but lets go of a shared x;
  // deleting the series frees it.
  void Clear();
  std::size_t Count() const { return FSamples.Count(); }
  double X(std::size_t i) const { return FSamples.X(i); }
  double Y(std::size_t i) const { return FSamples.Y(i); }
  // The sample at or before x, its y (NaN before the first sample and in a
  // gap), and the statistics of the samples with x in [x0, x1]: O(log n)
  // with sorted x, whatever the length of the range (see TSampleColumns).
  std::optional<std::size_t> IndexAtOrBefore(double x) const {
    return FSamples.IndexAtOrBefore(x);
  }
  double ValueAt(double x) const { return FSamples.ValueAt(x); }
  TRangeStats RangeStats(double x0, double x1) const { return FSamples.RangeStats(x0, x1); }
  // The samples with their index, as the chart draws them.
  const TSampleColumns& Samples() const { return FSamples; }

  // ---- Style ----

  // Shown in the legend; a series without a name has no legend row.
  const std::string& Name() const { return FName; }
  void SetName(std::string value);
  // 1..16; values outside are clamped.
  int Layer() const { return FLayer; }
  void SetLayer(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // 1..255 pixels; values outside are clamped. Pens wider than one pixel are
  // drawn solid, whatever their style.
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int value);
  // How wide a sample that no line reaches is drawn, as a dot: 0, the
  // default, the pen's width; else 1..255 pixels, so that a lone sample of a
  // thin line stands out.
  int DotWidth() const { return FDotWidth; }
  void SetDotWidth(int value);
  TPenStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TPenStyle value);
  // When it is drawn among the chart's series laid over each other: those of
  // a lower draw order first, those of the same in the chart's order. All
  // are 0 unless set, so that series are drawn in the chart's order; lanes
  // do not overlap and ignore it.
  int DrawOrder() const { return FDrawOrder; }
  void SetDrawOrder(int value);
  // The mark symbol (see DrawMark) of the kinds with marks; 0 draws none.
  std::uint8_t MarkStyle() const { return FMarkStyle; }
  void SetMarkStyle(std::uint8_t value);
  TSeriesKind Kind() const { return FKind; }
  void SetKind(TSeriesKind value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

  // What the kind and mark style draw: a line (or steps), and marks.
  bool HasLine() const { return FKind != skMarks; }
  bool HasMarks() const { return (FKind == skMarks || FKind == skLineMarks) && FMarkStyle != 0; }

 private:
  friend class TCustomPlotix;
  TDataSeries(TCustomPlotix& chart, int layer);
  void Changed();

  TCustomPlotix& FChart;
  TSampleColumns FSamples;
  // What the last paint learnt about the columns; painting only reads the
  // series otherwise.
  mutable TReductionMemo FMemo;
  // The values the series' lane shows, once fitted; a lane is fitted when it
  // is first drawn, which is why drawing may set them.
  mutable bool FLaneFitted = false;
  mutable double FLaneLow = 0, FLaneHigh = 0;
  std::string FName;
  int FLayer = 1;
  TColor FColor = clBlack;
  int FLineWidth = 1;
  int FDotWidth = 0;
  int FDrawOrder = 0;
  TPenStyle FLineStyle = psSolid;
  std::uint8_t FMarkStyle = 3;
  TSeriesKind FKind = skLine;
  bool FVisible = true;
};

}  // namespace plotix
