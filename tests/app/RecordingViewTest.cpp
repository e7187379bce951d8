// Preparing a recording for the view: the series take the reader's columns.

#include "app/RecordingView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chart/series/ValueColumn.h"
#include "recording/RecordingReader.h"

using namespace plotix;

namespace {

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Columns that leave no sample out share the one time column and hold their
// values where the reader put them; a column with empty cells (here across a
// segment's end, where the runs split) holds just the samples it has, at
// their times.
TEST(PrepareRecording, SeriesTakeTheColumnsReadAndLeaveOutEmptyCells) {
  const std::size_t rows = TValueColumn::SegmentSize + 500;
  std::string text = "t,full,gaps,sparse\n";
  for (std::size_t i = 0; i < rows; ++i) {
    const bool empty = i % 7 == 3 || (i >= TValueColumn::SegmentSize - 5 && i < TValueColumn::SegmentSize + 5);
    text += std::to_string(i * 2) + "," + std::to_string(i % 100) + "," + (i % 11 == 0 ? "NaN" : "1.5") + "," +
            (empty ? "" : std::to_string(i)) + "\n";
  }
  TReadOptions options;
  options.Threads = 1;
  TRecording recording = ReadRecordingText(text, "r.csv", options);
  ASSERT_EQ(recording.Time.size(), rows);
  const double* const fullValues = recording.Values[0].Column().At(0);
  const TRecording copy = ReadRecordingText(text, "r.csv", options);

  const TPreparedRecording prepared = PrepareRecording(std::move(recording));
  ASSERT_EQ(prepared.Series.size(), 3u);
  const TSampleColumns& full = prepared.Series[0].Samples;
  const TSampleColumns& gaps = prepared.Series[1].Samples;
  const TSampleColumns& sparse = prepared.Series[2].Samples;
  EXPECT_EQ(prepared.Series[2].Name, "sparse");
  EXPECT_EQ(full.YColumn().At(0), fullValues);
  EXPECT_EQ(&full.XColumn(), &gaps.XColumn());
  EXPECT_FALSE(sparse.SharesX());
  ASSERT_EQ(full.Count(), rows);
  ASSERT_EQ(gaps.Count(), rows);
  for (std::size_t i = 0; i < rows; ++i) {
    ASSERT_EQ(full.X(i), copy.Time[i]);
    ASSERT_EQ(full.Y(i), copy.Values[0][i]);
    ASSERT_TRUE(Same(gaps.Y(i), copy.Values[1][i])) << i;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    if (IsMissingSample(copy.Values[2][i])) continue;
    ASSERT_LT(k, sparse.Count());
    ASSERT_EQ(sparse.X(k), copy.Time[i]) << i;
    ASSERT_EQ(sparse.Y(k), copy.Values[2][i]) << i;
    ++k;
  }
  EXPECT_EQ(k, sparse.Count());
  EXPECT_TRUE(full.SortedX() && sparse.SortedX());
}
