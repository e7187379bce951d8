// Opening a recording in the window beside counting the lines of the same
// file with wc -l, in one run, and how soon a cancelled read gives up. Run
// with --benchmark_enable_random_interleaving=true and a few repetitions:
//   OpenInWindow : WcL    the window's Open of the file to its first picture:
//                         the worker reading the file and building the
//                         series, the series shown and the window painted.
//                         Its counter stall_ms is the longest the window's
//                         thread went without running its events meanwhile.
//   CancelAnswer/K        the same read and build, cancelled at K/10 of the
//                         time a whole one takes (the shorter of two whole
//                         ones): the time from the cancel to the read giving
//                         up, its memory given back; counted in `finished`
//                         when the read ended first.
// The file is 10^7 rows (bench/RecordingRows.h, about 400 MB) written to a
// temporary directory and removed at the end, or the one at
// PLOTIX_RECORDING_FILE.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/Form1.h"
#include "app/RecordingView.h"
#include "bench/RecordingRows.h"
#include "recording/RecordingReader.h"

using namespace plotix;

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The file of this run, written when first asked for.
class TFile {
 public:
  ~TFile() {
    if (!FDir.empty()) std::filesystem::remove_all(FDir);
  }
  const std::string& Path() {
    if (!FPath.empty()) return FPath;
    if (const char* given = std::getenv("PLOTIX_RECORDING_FILE")) return FPath = given;
    char pattern[] = "/tmp/open_bench_XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary directory");
    FDir = pattern;
    FPath = FDir + "/recording.csv";
    WriteRecording(FPath, 10000000);
    return FPath;
  }

 private:
  std::string FDir, FPath;
} File;

void OpenInWindow(benchmark::State& state) {
  const std::string& path = File.Path();
  double stall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TForm1>();
    form->show();
    QCoreApplication::processEvents();
    // A tick every millisecond while the window's thread is free.
    TClock::time_point last = TClock::now();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const auto now = TClock::now();
      stall = std::max(stall, Milliseconds(now - last));
      last = now;
    });
    ticker.start();
    state.ResumeTiming();

    last = TClock::now();
    form->OpenRecordings({path});
    while (form->Loader()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(form->grab());
    stall = std::max(stall, Milliseconds(TClock::now() - last));

    state.PauseTiming();
    if (form->Plotix1->SeriesCount() == 0) state.SkipWithError("nothing shown");
    ticker.stop();
    form.reset();
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = stall;
}

// Through the shell, as a person would run it.
void WcL(benchmark::State& state) {
  const std::string command = "wc -l < '" + File.Path() + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc -l failed");
}

// Reads and builds the series, asking `goOn` as the window's worker does.
void ReadAndBuild(const std::string& path, const std::function<bool()>& goOn) {
  TReadOptions options;
  options.Progress = [&](double) { return goOn(); };
  benchmark::DoNotOptimize(PrepareRecording(ReadRecording(path, options), [&](double) { return goOn(); }));
}

void CancelAnswer(benchmark::State& state) {
  const std::string& path = File.Path();
  static double whole = 0;
  // The shorter of two, the first being slowed by memory used for the
  // first time.
  if (whole == 0) {
    whole = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 2; ++k) {
      const auto start = TClock::now();
      ReadAndBuild(path, [] { return true; });
      whole = std::min(whole, Milliseconds(TClock::now() - start));
    }
  }
  const auto after = std::chrono::duration<double, std::milli>(whole * static_cast<double>(state.range(0)) / 10);
  double longest = 0;
  int ended = 0;
  for (auto _ : state) {
    std::atomic<bool> cancel{false};
    TClock::time_point cancelled;
    const auto start = TClock::now();
    bool finished = false;
    {
      std::jthread canceller([&] {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<TClock::duration>(after));
        cancelled = TClock::now();
        cancel = true;
      });
      try {
        ReadAndBuild(path, [&] { return !cancel.load(); });
        finished = true;
      } catch (const ERecordingCancelled&) {
      }
      const auto end = TClock::now();
      canceller.join();
      const double answer = finished ? 0 : Milliseconds(end - cancelled);
      longest = std::max(longest, answer);
      state.SetIterationTime(answer / 1000);
    }
    ended += finished;
  }
  state.counters["longest_ms"] = longest;
  state.counters["finished"] = ended;
}

}  // namespace

BENCHMARK(OpenInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WcL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CancelAnswer)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseManualTime();
