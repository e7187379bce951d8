#pragma once
// Recordings shown on the window's chart, and the view the window chooses
// for them: the time axis below, the series on a value axis at the left
// (layer 1) or at the right (layer 2), a grid on the ticks, and a legend.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/series/SampleColumns.h"
#include "recording/RecordingReader.h"

namespace plotix {

class TCustomPlotix;
class TDataSeries;

// A recording made ready to show, on any thread: the samples of its series
// with their index, built.
struct TPreparedRecording {
  struct TSeries {
    std::string Name;
    TSampleColumns Samples;
  };
  // The file it was read from.
  std::string Path;
  std::vector<TSeries> Series;
  bool DateTime = false;
  // What the reader left out, and where the times are shown (TimeZoneNote).
  std::vector<std::string> LeftOut;
  std::string TimeZone;
  // Where the read ended, to follow the file (TRecordingFollower); none for
  // text read from memory.
  std::shared_ptr<const TRecordingContinuation> Continuation;
};

// The series of the recording's value columns, named by their columns; a
// column's missing samples are left out, so that its line joins the samples
// around them. The columns are freed one by one as their series are built.
// `progress`, when given, hears 0..1 as the series are built; answering
// false cancels (ERecordingCancelled).
TPreparedRecording PrepareRecording(TRecording&& recording,
                                    const std::function<bool(double)>& progress = {});

// Where a recording's times are shown: "UTC", the machine's zone ("local
// time, CET/CEST"), or nothing for times as written.
std::string TimeZoneNote(const TRecording& recording);

// Files for a message: the first as given, "+N" for the others.
std::string PathsText(const std::vector<std::string>& paths);

// The window's title for the files shown: the first one's name, "+N" for the
// others, a dash, the window's caption.
std::string RecordingTitle(const std::vector<std::string>& paths, const std::string& caption);

// What a chart shows of recordings. The chart's series are the view's: the
// view adds and removes them, in the order of the files and their columns.
class TRecordingView {
 public:
  explicit TRecordingView(TCustomPlotix& chart) : FChart(chart) {}
  TCustomPlotix& Chart() const { return FChart; }

  // Replaces what is shown by the recordings, or adds them beside it, on one
  // time axis, with one repaint. Series are named by their columns, or
  // "file: column" once more than one file is shown. The value axes are
  // chosen anew (SplitOverTwoAxes) and every axis is fitted. A recording whose
  // time is a date while the shown ones' is a number, or the other way round,
  // is not added: its refusal is answered, one text a file.
  std::vector<std::string> Show(std::vector<TPreparedRecording>&& recordings, bool add);
  bool Empty() const { return FFiles.empty(); }
  const std::vector<std::string>& Files() const { return FFiles; }
  // Where the first file's times are shown (TimeZoneNote).
  const std::string& TimeZone() const { return FTimeZone; }

  // Puts the series of the named columns (a column's name, or "file: column")
  // on the right axis and all others on the left, and fits both; answers the
  // names that name no series.
  std::vector<std::string> PutOnRight(const std::vector<std::string>& names);
  bool OnRight(int series) const;
  // The last series on the left axis stays there: the grid and the pointer's
  // read-out follow that axis.
  bool CanMoveToOtherAxis(int series) const;
  void MoveToOtherAxis(int series);

  // The legend beside the chart area (the default), or inside it, in the
  // corner where it covers the fewest drawn pixels.
  bool LegendInside() const { return FLegendInside; }
  void SetLegendInside(bool value);

  // Each series in a band of its own, on the shared time axis.
  bool Lanes() const { return FLanes; }
  void SetLanes(bool value);

  // Fits the time axis to all series and each value axis to its own, and
  // the margins to the labels, with one repaint. Series that then fill much
  // of the chart area (a dense sawtooth, noise) are drawn behind the others,
  // those that fill most furthest behind, so that they hide no line; the
  // others keep their order.
  void ShowWholeData();
  // Widens the margins where the labels of the present ranges need more room
  // (and, when `shrink`, narrows them to what they need), so that no label
  // is cut off; for the window to call when the ranges change.
  void FitMargins(bool shrink = false);
  // After rows were appended to the series: lanes fitted to them, margins
  // to their labels.
  void FollowNewRows();
  // The series of one of the files shown, in the order of its columns, and
  // where its first read ended (none for text that cannot be followed).
  std::vector<TDataSeries*> SeriesOf(std::size_t file) const;
  const std::shared_ptr<const TRecordingContinuation>& Continuation(std::size_t file) const {
    return FContinuations[file];
  }

 private:
  struct TShown {
    std::size_t File;
    std::string Column;
  };
  void NameSeries();
  void ChooseAxes();
  void FitValueAxes();
  void FitWholeData();
  void ApplyLayout();
  void PutFillingSeriesBehind();
  // After series moved between the value axes: both fitted anew, with the
  // margins and the draw order.
  void AxesChanged();

  TCustomPlotix& FChart;
  std::vector<std::string> FFiles;
  std::vector<std::shared_ptr<const TRecordingContinuation>> FContinuations;
  // One per series of the chart, in the same order.
  std::vector<TShown> FShown;
  bool FDateTime = false;
  bool FLanes = false;
  bool FLegendInside = false;
  std::string FTimeZone;
};

}  // namespace plotix
