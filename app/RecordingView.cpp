#include "app/RecordingView.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "app/AxisAssignment.h"
#include "app/OnePaint.h"
#include "chart/plot/Plotix.h"
#include "platform/Threads.h"

namespace plotix {
namespace {

// Dark and saturated enough for a one-pixel line on white, and far apart in
// hue; after eight they repeat. (TColor is 0x00BBGGRR.)
constexpr std::array<TColor, 8> SeriesColors = {
    0x00A65A1F,  // blue
    0x000F70E0,  // orange
    0x003A8B2E,  // green
    0x003C28C8,  // red
    0x00A84674,  // purple
    0x00325A8C,  // brown
    0x008C8713,  // teal
    0x008E39C0,  // magenta
};

// Samples are taken in runs of at most this many, with a word of progress
// between them.
constexpr std::size_t ProgressSamples = std::size_t{1} << 20;

// How many samples of each column are missing: counted a run of
// ProgressSamples at a time, on as many threads as the machine runs at once.
std::vector<std::size_t> CountMissing(const TRecording& recording) {
  const std::size_t rows = recording.Time.size(), columns = recording.Values.size();
  const std::size_t runs = (rows + ProgressSamples - 1) / ProgressSamples;
  std::vector<std::atomic<std::size_t>> missing(columns);
  std::atomic<std::size_t> next{0};
  const auto count = [&] {
    for (std::size_t k; (k = next++) < runs * columns;) {
      const std::size_t c = k / runs, from = k % runs * ProgressSamples;
      std::size_t n = 0;
      recording.Values[c].ForEachRun(from, std::min(rows, from + ProgressSamples), [&](const double* p, std::size_t m) {
        n += static_cast<std::size_t>(std::count_if(p, p + m, IsMissingSample));
      });
      missing[c] += n;
    }
  };
  RunOnThreads(std::min<std::size_t>(MachineThreads(), runs * columns / 4), [&](bool) { count(); });
  return {missing.begin(), missing.end()};
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

TPreparedRecording PrepareRecording(TRecording&& recording,
                                    const std::function<bool(double)>& progress) {
  TPreparedRecording prepared;
  prepared.DateTime = recording.DateTime;
  prepared.LeftOut = std::move(recording.LeftOut);
  prepared.TimeZone = TimeZoneNote(recording);
  prepared.Continuation = std::move(recording.Continuation);
  const std::size_t rows = recording.Time.size();
  const std::size_t columns = recording.Values.size();
  const double total = static_cast<double>(rows) * static_cast<double>(columns) + 1;
  double done = 0;
  const auto step = [&](std::size_t samples) {
    done += static_cast<double>(samples);
    if (progress && !progress(done / total)) throw ERecordingCancelled();
  };
  // Asked while a column is indexed, with the part of the work before it.
  const auto goOn = [&] { return !progress || progress(done / total); };
  const std::vector<std::size_t> missing = CountMissing(recording);
  // The columns that leave out a sample take the times of their samples
  // first; then the time column goes, without a copy, to the others to
  // share, and their values go into their series as they are.
  std::vector<TSampleColumns> samples(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    if (missing[c] == 0) continue;
    const TRecordingColumn& values = recording.Values[c];
    samples[c].Reserve(rows - missing[c]);
    // Runs of samples between missing ones, a part at a time; the two
    // columns lie in memory alike, so a run of one is a run of the other.
    for (std::size_t i = 0; i < rows;) {
      const std::size_t stop = std::min(rows, i + ProgressSamples);
      std::size_t at = i;
      values.ForEachRun(i, stop, [&](const double* y, std::size_t n) {
        const double* const x = recording.Time.Column().At(at);
        at += n;
        for (std::size_t run = 0; run < n;) {
          while (run < n && IsMissingSample(y[run])) ++run;
          std::size_t end = run;
          while (end < n && !IsMissingSample(y[end])) ++end;
          if (end > run) samples[c].Append(std::span(x + run, end - run), std::span(y + run, end - run));
          run = end;
        }
      });
      step(stop - i);
      i = stop;
    }
    recording.Values[c] = {};
  }
  const TSharedColumn shared(recording.Time.Take());
  for (std::size_t c = 0; c < columns; ++c) {
    if (missing[c] == 0) {
      if (!samples[c].Assign(shared, recording.Values[c].Take(), goOn)) throw ERecordingCancelled();
      step(rows);
    }
    prepared.Series.push_back({std::move(recording.Names[c]), std::move(samples[c])});
  }
  return prepared;
}

std::string TimeZoneNote(const TRecording& recording) {
  if (!recording.Instants) return {};
  return recording.LocalTime ? "local time, " + TLocalZone::Name() : "UTC";
}

std::string PathsText(const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  return paths.size() > 1 ? paths.front() + " +" + std::to_string(paths.size() - 1) : paths.front();
}

std::string RecordingTitle(const std::vector<std::string>& paths, const std::string& caption) {
  if (paths.empty()) return caption;
  std::vector<std::string> names = paths;
  names.front() = FileName(names.front());
  return PathsText(names) + " \u2014 " + caption;
}

// ---- The view ----

namespace {

constexpr int LeftLayer = 1, RightLayer = 2;
// The left margin of lanes, for their names: as wide as the window stores it.
constexpr int StoredMarginLeft = 100;
// Longer names end in an ellipsis, so that the legend leaves the data room.
constexpr int LegendNameWidth = 180;
// A sample alone between gaps is a dot this wide, to be seen beside lines of
// one pixel.
constexpr int LoneSampleWidth = 3;
// A series that covers this share of its axis's height, on average over the
// time shown, is drawn behind the others; the share is taken in this many
// stretches of time.
constexpr double FillingShare = 0.2;
constexpr int FillStretches = 64;

// The share of the height of its layer that a series covers on average over
// the time shown, from its index; 0 where that cannot be told cheaply
// (unsorted x, logarithmic or empty ranges).
double FilledShare(const TCustomPlotix& chart, const TDataSeries& series) {
  const TScaleProps& x = *chart.XScaleProps(series.Layer());
  const TScaleProps& y = *chart.YScaleProps(series.Layer());
  const double xLow = static_cast<double>(x.RangeLow()), xHigh = static_cast<double>(x.RangeHigh());
  const double yLow = static_cast<double>(std::min(y.RangeLow(), y.RangeHigh()));
  const double yHigh = static_cast<double>(std::max(y.RangeLow(), y.RangeHigh()));
  if (!series.Samples().SortedX() || x.Logarithmic() || y.Logarithmic() || !(xHigh != xLow) || !(yHigh > yLow))
    return 0;
  double covered = 0;
  for (int k = 0; k < FillStretches; ++k) {
    const TRangeStats stretch = series.Samples().RangeStats(xLow + (xHigh - xLow) * k / FillStretches,
                                                            xLow + (xHigh - xLow) * (k + 1) / FillStretches);
    if (stretch.Count == 0) continue;
    covered += std::clamp((std::min(stretch.Max, yHigh) - std::max(stretch.Min, yLow)) / (yHigh - yLow), 0.0, 1.0);
  }
  return covered / FillStretches;
}

}  // namespace

std::vector<std::string> TRecordingView::Show(std::vector<TPreparedRecording>&& recordings,
                                              bool add) {
  std::vector<std::string> refused;
  TOnePaint paint(FChart);
  if (!add) {
    FChart.ClearSeries();
    FFiles.clear();
    FContinuations.clear();
    FShown.clear();
  }
  for (TPreparedRecording& recording : recordings) {
    if (!FFiles.empty() && recording.DateTime != FDateTime) {
      refused.push_back(recording.Path + ": its times are " +
                        (recording.DateTime ? "dates" : "plain numbers") +
                        ", those shown are " + (FDateTime ? "dates" : "plain numbers") +
                        ": it cannot share their time axis");
      continue;
    }
    if (FFiles.empty()) {
      FDateTime = recording.DateTime;
      FTimeZone = recording.TimeZone;
    }
    const std::size_t file = FFiles.size();
    FFiles.push_back(recording.Path);
    FContinuations.push_back(std::move(recording.Continuation));
    for (TPreparedRecording::TSeries& prepared : recording.Series) {
      TDataSeries& series = FChart.AddSeries(LeftLayer);
      series.SetColor(SeriesColors[FShown.size() % SeriesColors.size()]);
      series.SetDotWidth(LoneSampleWidth);
      series.SetSamples(std::move(prepared.Samples));
      FShown.push_back({file, std::move(prepared.Name)});
    }
  }
  NameSeries();
  ChooseAxes();
  ApplyLayout();
  ShowWholeData();
  return refused;
}

void TRecordingView::NameSeries() {
  for (std::size_t i = 0; i < FShown.size(); ++i) {
    const TShown& shown = FShown[i];
    FChart.Series(static_cast<int>(i))
        .SetName(FFiles.size() > 1 ? FileName(FFiles[shown.File]) + ": " + shown.Column
                                   : shown.Column);
  }
}

void TRecordingView::ChooseAxes() {
  std::vector<TValueExtent> extents(FShown.size());
  for (std::size_t i = 0; i < extents.size(); ++i) {
    double xl, xh;
    TValueExtent& e = extents[i];
    e.Valid = FChart.Series(static_cast<int>(i)).Samples().Extent(false, false, xl, xh, e.Low, e.High);
  }
  const std::vector<bool> right = SplitOverTwoAxes(extents);
  for (std::size_t i = 0; i < right.size(); ++i)
    FChart.Series(static_cast<int>(i)).SetLayer(right[i] ? RightLayer : LeftLayer);
}

std::vector<std::string> TRecordingView::PutOnRight(const std::vector<std::string>& names) {
  std::vector<bool> named(names.size(), false);
  std::vector<bool> right(FShown.size(), false);
  for (std::size_t i = 0; i < FShown.size(); ++i) {
    const std::string& full = FChart.Series(static_cast<int>(i)).Name();
    for (std::size_t n = 0; n < names.size(); ++n)
      if (names[n] == FShown[i].Column || names[n] == full) {
        right[i] = true;
        named[n] = true;
      }
  }
  std::vector<std::string> unknown;
  for (std::size_t n = 0; n < names.size(); ++n)
    if (!named[n]) unknown.push_back(names[n]);
  // All on the right reads as all on the left.
  if (std::find(right.begin(), right.end(), false) == right.end()) right.assign(right.size(), false);
  TOnePaint paint(FChart);
  for (std::size_t i = 0; i < right.size(); ++i)
    FChart.Series(static_cast<int>(i)).SetLayer(right[i] ? RightLayer : LeftLayer);
  AxesChanged();
  return unknown;
}

bool TRecordingView::OnRight(int series) const {
  return series >= 0 && series < FChart.SeriesCount() &&
         FChart.Series(series).Layer() == RightLayer;
}

bool TRecordingView::CanMoveToOtherAxis(int series) const {
  if (series < 0 || series >= FChart.SeriesCount() || FLanes) return false;
  if (OnRight(series)) return true;
  int left = 0;
  for (int i = 0; i < FChart.SeriesCount(); ++i) left += OnRight(i) ? 0 : 1;
  return left > 1;
}

void TRecordingView::MoveToOtherAxis(int series) {
  if (!CanMoveToOtherAxis(series)) return;
  TOnePaint paint(FChart);
  FChart.Series(series).SetLayer(OnRight(series) ? LeftLayer : RightLayer);
  AxesChanged();
}

void TRecordingView::AxesChanged() {
  ApplyLayout();
  FitValueAxes();
  FitMargins(true);
  PutFillingSeriesBehind();
}

void TRecordingView::SetLanes(bool value) {
  if (value == FLanes) return;
  FLanes = value;
  if (Empty()) return;
  TOnePaint paint(FChart);
  ApplyLayout();
}

void TRecordingView::SetLegendInside(bool value) {
  if (value == FLegendInside) return;
  FLegendInside = value;
  if (Empty()) return;
  TOnePaint paint(FChart);
  ApplyLayout();
}

std::vector<TDataSeries*> TRecordingView::SeriesOf(std::size_t file) const {
  std::vector<TDataSeries*> series;
  for (std::size_t i = 0; i < FShown.size(); ++i)
    if (FShown[i].File == file) series.push_back(&FChart.Series(static_cast<int>(i)));
  return series;
}

// Each value axis to its own series, the time axis as it is.
void TRecordingView::FitValueAxes() {
  for (const int layer : {LeftLayer, RightLayer}) {
    const TScaleProps& x = *FChart.XScaleProps(layer);
    const long double xLow = x.RangeLow(), xHigh = x.RangeHigh();
    FChart.FitToData(layer);
    const TScaleProps& y = *FChart.YScaleProps(layer);
    FChart.SetLayerRanges(layer, xLow, y.RangeLow(), xHigh, y.RangeHigh());
  }
}

void TRecordingView::ShowWholeData() {
  if (FShown.empty()) return;
  TOnePaint paint(FChart);
  FitWholeData();
  if (FLanes) FChart.FitLanes();
  FitMargins(true);
  PutFillingSeriesBehind();
}

void TRecordingView::PutFillingSeriesBehind() {
  for (int i = 0; i < FChart.SeriesCount(); ++i) {
    TDataSeries& series = FChart.Series(i);
    const double share = FilledShare(FChart, series);
    series.SetDrawOrder(share >= FillingShare ? -static_cast<int>(share * 1000) : 0);
  }
}

void TRecordingView::FitWholeData() {
  FChart.FitToData(LeftLayer);
  FChart.FitToData(RightLayer);
  // One time axis: both layers take the span of both.
  const TScaleProps& x1 = *FChart.XScaleProps(LeftLayer);
  const TScaleProps& x2 = *FChart.XScaleProps(RightLayer);
  bool anyRight = false;
  for (int i = 0; i < FChart.SeriesCount(); ++i)
    anyRight = anyRight || (OnRight(i) && FChart.Series(i).Visible());
  const long double low = anyRight ? std::min(x1.RangeLow(), x2.RangeLow()) : x1.RangeLow();
  const long double high = anyRight ? std::max(x1.RangeHigh(), x2.RangeHigh()) : x1.RangeHigh();
  for (const int layer : {LeftLayer, RightLayer}) {
    const TScaleProps& y = *FChart.YScaleProps(layer);
    FChart.SetLayerRanges(layer, low, y.RangeLow(), high, y.RangeHigh());
  }
}

void TRecordingView::ApplyLayout() {
  int left = 0, right = 0;
  TColor leftColor = clBlack, rightColor = clBlack;
  for (int i = 0; i < FChart.SeriesCount(); ++i) {
    const bool onRight = OnRight(i);
    (onRight ? right : left) += 1;
    (onRight ? rightColor : leftColor) = FChart.Series(i).Color();
  }
  // The grid lies on the ticks of the left axis and the time axis; the value
  // axes have no short ticks, so that it lies on labelled ones only.
  FChart.SetGridDx(0);
  FChart.SetGridDy(0);
  TScalePropsHoriz& time = *FChart.Scale1X();
  time.SetLabelType(FDateTime ? ftDateTime : ftNum);
  TScalePropsVert& leftAxis = *FChart.Scale1Y();
  TScalePropsVert& rightAxis = *FChart.Scale2Y();
  // Labels apart, numbers with the decimals their step needs.
  for (TScaleProps* axis : std::initializer_list<TScaleProps*>{&time, &leftAxis, &rightAxis}) {
    axis->SetAvoidLabelOverlap(true);
    axis->SetDecPlaces(axis->LabelType() == ftNum ? -2 : axis->DecPlaces());
  }
  leftAxis.SetShortTicks(false);
  rightAxis.SetShortTicks(false);
  // An axis of one series reads in its colour, labels included.
  const auto colour = [](TScaleProps& axis, TColor c) {
    axis.SetColorScale(c);
    TFont font = axis.Font();
    font.SetColor(c);
    axis.SetFont(font);
  };
  colour(leftAxis, left == 1 ? leftColor : clBlack);
  leftAxis.SetVisible(left > 0 && !FLanes);
  rightAxis.SetScaleLocation(slRight);
  rightAxis.SetScalePos(0);
  rightAxis.SetMinTicks(leftAxis.MinTicks());
  colour(rightAxis, right == 1 ? rightColor : clBlack);
  rightAxis.SetVisible(right > 0 && !FLanes);
  // Lanes are named at their left: no legend.
  FChart.SetLanes(FLanes);
  FChart.SetShowLegend(!FLanes);
  // Beside the data (or where it covers least of it), listing the hidden
  // series too, so that a click on their rows shows them again.
  FChart.SetLegendPlacement(FLegendInside ? lpFewestCovered : lpBeside);
  FChart.SetLegendShowsHidden(true);
  FChart.SetLegendNameWidth(LegendNameWidth);
  FitMargins(true);
}

void TRecordingView::FollowNewRows() {
  TOnePaint paint(FChart);
  if (FLanes) FChart.FitLanes();
  FitMargins();
}

void TRecordingView::FitMargins(bool shrink) {
  if (FShown.empty()) return;
  // Room beside the labels, and the least room for a side.
  constexpr int Gap = 6, Least = 20;
  const auto fit = [shrink](int current, int wanted) {
    return shrink ? wanted : std::max(current, wanted);
  };
  const auto side = [&](int layer, const TScaleProps& axis) {
    return axis.Visible() ? FChart.YScale(layer)->TickLabelExtent() + Gap : Least;
  };
  const int left = FLanes ? StoredMarginLeft : side(LeftLayer, *FChart.Scale1Y());
  const int right = FLanes ? Least : side(RightLayer, *FChart.Scale2Y());
  const int bottom = FChart.XScale(LeftLayer)->TickLabelExtent() + Gap;
  if (fit(FChart.MarginLeft(), left) != FChart.MarginLeft())
    FChart.SetMarginLeft(fit(FChart.MarginLeft(), left));
  if (fit(FChart.MarginRight(), right) != FChart.MarginRight())
    FChart.SetMarginRight(fit(FChart.MarginRight(), right));
  if (fit(FChart.MarginBottom(), bottom) != FChart.MarginBottom())
    FChart.SetMarginBottom(fit(FChart.MarginBottom(), bottom));
}

}  // namespace plotix
