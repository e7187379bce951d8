// Following a growing file beside a repaint, in one run. Run with
// --benchmark_enable_random_interleaving=true and a few repetitions, and
// compare the pair by its ratio:
//   FollowUpdate : Repaint   1,000 rows appended to a followed file, from the
//                            write to the repainted picture, onto the window's
//                            chart showing 10^7 samples, beside a repaint of
//                            that chart without new rows
//   FollowUpdate : PanRepaint   beside the view moved by as much as the rows
//                            move it, and repainted, without new rows
//   FollowUpdate : AppendUpdate   beside the same rows appended to the
//                            series of another such chart in one update that
//                            moves the view, without a file or a worker: what
//                            following adds to the chart's own work
// FollowUpdate goes the whole way a write goes: the file watcher's signal,
// the worker reading the new bytes, the rows appended on the window's thread
// and the view moved with the newest time (in whole pixels, so most updates
// keep the view), and the paint.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/RecordingFollower.h"
#include "chart/plot/Plotix.h"
#include "tests/plot/WindowChart.h"

using namespace plotix;

namespace {

constexpr std::int64_t kShownSamples = 10000000;
constexpr int kNewRows = 1000;
// One sample a second from this day on.
constexpr double kFirstDay = 45000;
constexpr double kSecond = 1.0 / 86400;

double Value(std::int64_t i) { return 5 + 4 * std::sin(double(i) * 1e-4); }

// The window's chart showing 10^7 samples of the followed file, fitted, so
// that the view shows the end and moves with it.
struct TFollowed {
  std::string Path;
  int File = -1;
  std::unique_ptr<TPlotix> Chart;
  std::unique_ptr<TRecordingFollower> Follower;
  std::int64_t Rows = kShownSamples;
  int Updates = 0;

  explicit TFollowed(bool follow) {
    // A file of its own: the unfollowed chart's file rewritten under the
    // follower would read as the followed file replaced.
    Path = (std::filesystem::temp_directory_path() /
            ("follow_bench_" + std::to_string(getpid()) + (follow ? "_followed" : "_appended") + ".csv"))
               .string();
    char row[64];
    std::snprintf(row, sizeof row, "%.10f,%.6f\n", kFirstDay + double(Rows - 1) * kSecond, Value(Rows - 1));
    std::ofstream(Path) << "time,level\n" << row;
    TReadOptions options;
    options.TimeUnit = TTimeUnit::Days;
    options.Following = true;
    const TRecording first = ReadRecording(Path, options);

    Chart = std::make_unique<TPlotix>(nullptr);
    LoadWindowChart(*Chart);
    Chart->SetMouseAffectsLayer(1, true);
    Chart->SetMouseAffectsLayer(2, true);
    TSampleColumns samples;
    samples.Reserve(kShownSamples + 100 * kNewRows);
    for (std::int64_t i = 0; i < kShownSamples; ++i) samples.Append(kFirstDay + double(i) * kSecond, Value(i));
    TDataSeries& series = Chart->AddSeries(1);
    series.SetSamples(std::move(samples));
    Chart->Scale1X()->SetLabelType(ftDateTime);
    Chart->FitToData(1);
    if (!follow) return;
    TRecordingFollower::TCallbacks callbacks;
    callbacks.Updated = [this] { ++Updates; };
    callbacks.Error = [](const std::string& error) { std::fprintf(stderr, "%s\n", error.c_str()); };
    Follower = std::make_unique<TRecordingFollower>(nullptr, *Chart, std::vector<TDataSeries*>{&series},
                                                    *first.Continuation, std::move(callbacks));
    File = ::open(Path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  ~TFollowed() {
    Follower.reset();
    if (File >= 0) ::close(File);
    std::filesystem::remove(Path);
  }
  std::string NextRows() {
    std::string text;
    char row[64];
    for (int k = 0; k < kNewRows; ++k, ++Rows) {
      std::snprintf(row, sizeof row, "%.10f,%.6f\n", kFirstDay + double(Rows) * kSecond, Value(Rows));
      text += row;
    }
    return text;
  }
};

TFollowed& Followed() {
  static TFollowed followed(true);
  return followed;
}

void FollowUpdate(benchmark::State& state) {
  TFollowed& f = Followed();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string rows = f.NextRows();
    const int before = f.Updates;
    state.ResumeTiming();
    if (::write(f.File, rows.data(), rows.size()) != static_cast<ssize_t>(rows.size())) {
      state.SkipWithError("cannot append to the followed file");
      break;
    }
    while (f.Updates == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(f.Chart->WindowSurface().Bits());
  }
  state.counters["samples"] = double(f.Chart->Series(0).Count());
}

void Repaint(benchmark::State& state) {
  TFollowed& f = Followed();
  for (auto _ : state) {
    f.Chart->SendPaint();
    benchmark::DoNotOptimize(f.Chart->WindowSurface().Bits());
  }
}

void PanRepaint(benchmark::State& state) {
  TFollowed& f = Followed();
  TPlotix& chart = *f.Chart;
  double shift = kNewRows * kSecond;
  for (auto _ : state) {
    chart.SetPaintSuspended(true);
    for (int layer = 1; layer <= 2; ++layer) {
      const TScalePropsHoriz& x = *chart.XScaleProps(layer);
      const TScalePropsVert& y = *chart.YScaleProps(layer);
      chart.SetLayerRanges(layer, x.RangeLow() + shift, y.RangeLow(), x.RangeHigh() + shift, y.RangeHigh());
    }
    chart.SetPaintSuspended(false);
    shift = -shift;
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
}

void AppendUpdate(benchmark::State& state) {
  static TFollowed f(false);
  TPlotix& chart = *f.Chart;
  TDataSeries& series = chart.Series(0);
  std::vector<double> xs(kNewRows), ys(kNewRows);
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < kNewRows; ++k, ++f.Rows) {
      xs[k] = kFirstDay + double(f.Rows) * kSecond;
      ys[k] = Value(f.Rows);
    }
    state.ResumeTiming();
    chart.SetPaintSuspended(true);
    chart.BeginUpdate();
    series.Append(xs, ys);
    for (int layer = 1; layer <= 2; ++layer) {
      const TScalePropsHoriz& x = *chart.XScaleProps(layer);
      const TScalePropsVert& y = *chart.YScaleProps(layer);
      const double shift = kNewRows * kSecond;
      chart.SetLayerRanges(layer, x.RangeLow() + shift, y.RangeLow(), x.RangeHigh() + shift, y.RangeHigh());
    }
    chart.EndUpdate();
    chart.SetPaintSuspended(false);
    benchmark::DoNotOptimize(chart.WindowSurface().Bits());
  }
}

BENCHMARK(FollowUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Repaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PanRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AppendUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
