#pragma once
// What the window's two measuring cursors read off the shown series: the
// times at A and B, their difference and its rate, and for every shown
// series its values at A and B and the statistics of A..B (of the view's
// time range while the cursors are not both placed).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plotix {

class TCustomPlotix;

// The read-out as rows of cells, the first row the heading; written for
// people, with the digits the axes' pixels tell apart.
struct TMeasurement {
  // "A", "B", "B − A", "1/(B − A)" with their texts, as far as placed.
  std::vector<std::pair<std::string, std::string>> Times;
  std::vector<std::vector<std::string>> Table;
};

// The time range measured, ordered: A..B while both are placed, else the
// time the reference layer shows.
std::pair<double, double> MeasuredRange(const TCustomPlotix& chart, std::optional<double> a,
                                        std::optional<double> b);

// `a` and `b` are times on the reference layer's axis; `zone` is where the
// times are shown (TimeZoneNote), told after a date/time.
TMeasurement Measure(const TCustomPlotix& chart, std::optional<double> a, std::optional<double> b,
                     const std::string& zone);

// The read-out as tab-separated text, a line a row: the times, then the table.
std::string MeasurementText(const TMeasurement& measurement);

}  // namespace plotix
