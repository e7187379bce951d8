#pragma once
// A recording shown on the window's chart.

#include <string>

#include "recording/RecordingReader.h"

namespace plotix {

class TCustomPlotix;

// Replaces the chart's series by the recording's value columns on layer 1, in
// colours that read well on white, named by their columns, with the legend
// shown, and fits layer 1 to them. The time axis shows dates and times, or
// plain numbers when the recording's time is not a date. One repaint.
void ShowRecording(TCustomPlotix& chart, const TRecording& recording);

// The window's title for a file: its name, a dash, the window's caption.
std::string RecordingTitle(const std::string& path, const std::string& caption);

}  // namespace plotix
