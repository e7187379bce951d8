#pragma once
// A recording shown on the window's chart.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/series/SampleColumns.h"
#include "platform/Color.h"
#include "recording/RecordingReader.h"

namespace plotix {

class TCustomPlotix;

// A recording made ready to show, on any thread: the samples of its series
// with their index, built.
struct TPreparedRecording {
  struct TSeries {
    std::string Name;
    TColor Color;
    TSampleColumns Samples;
  };
  std::vector<TSeries> Series;
  bool DateTime = false;
  // What the reader left out, and where the times are shown (TimeZoneNote).
  std::vector<std::string> LeftOut;
  std::string TimeZone;
  // Where the read ended, to follow the file (TRecordingFollower); none for
  // text read from memory.
  std::shared_ptr<const TRecordingContinuation> Continuation;
};

// The series of the recording's value columns, in colours that read well on
// white, named by their columns; a column's missing samples are left out, so
// that its line joins the samples around them. The columns are freed one by
// one as their series are built. `progress`, when given, hears 0..1 as the
// series are built; answering false cancels (ERecordingCancelled).
TPreparedRecording PrepareRecording(TRecording&& recording,
                                    const std::function<bool(double)>& progress = {});

// Where a recording's times are shown: "UTC", the machine's zone ("local
// time, CET/CEST"), or nothing for times as written.
std::string TimeZoneNote(const TRecording& recording);

// Replaces the chart's series by the prepared ones on layer 1, with the
// legend shown, and fits layer 1 to them. The time axis shows dates and
// times, or plain numbers when the recording's time is not a date. One
// repaint.
void ShowRecording(TCustomPlotix& chart, TPreparedRecording&& recording);

// The window's title for a file: its name, a dash, the window's caption.
std::string RecordingTitle(const std::string& path, const std::string& caption);

}  // namespace plotix
