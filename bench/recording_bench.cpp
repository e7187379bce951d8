// Reading a recording beside counting the lines of the same file with wc -l,
// in one run. The file (one ISO date-time column with milliseconds and two
// value columns) is written to a temporary directory first and removed at the
// end. Run with --benchmark_enable_random_interleaving=true and a few
// repetitions, and compare by their ratio:
//   Read/10000000 : WcL/10000000     10^7 rows, about 400 MB
//   Read/1000000 : WcL/1000000       10^6 rows
// PLOTIX_RECORDING_FILE=PATH measures that file instead (as Read/0 and WcL/0);
// "recording_bench --write PATH ROWS" only writes such a file, for
// bench/recording_vs_pandas.sh.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "recording/RecordingReader.h"

using namespace plotix;

namespace {

// Rows one millisecond-stamped date-time apart (250 ms), with a random walk
// and a sawtooth as the values, written in blocks.
void WriteRecording(const std::string& path, std::int64_t rows) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::string block;
  std::uint64_t state = 88172645463325252u;
  double walk = 100;
  const std::int64_t start = 1710460800000;  // 2024-03-15T00:00:00 in Unix ms
  char buf[64];
  for (std::int64_t i = 0; i < rows; ++i) {
    const std::int64_t ms = start + i * 250;
    const std::time_t seconds = ms / 1000;
    std::tm tm;
    gmtime_r(&seconds, &tm);
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d,", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    block.append(buf, n);
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    walk += double(state >> 11) * 0x1p-53 - 0.5;
    block.append(buf, std::to_chars(buf, buf + sizeof buf, walk, std::chars_format::fixed, 4).ptr - buf);
    block += ',';
    block.append(buf, std::to_chars(buf, buf + sizeof buf, double(i % 1000) * 0.125, std::chars_format::fixed, 3).ptr - buf);
    block += '\n';
    if (block.size() > (1 << 20)) {
      std::fwrite(block.data(), 1, block.size(), f);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), f);
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

// The files of this run by their rows, written when first asked for.
class TFiles {
 public:
  ~TFiles() {
    if (!FDir.empty()) std::filesystem::remove_all(FDir);
  }
  const std::string& Get(std::int64_t rows) {
    if (rows == 0) {
      static const std::string given = std::getenv("PLOTIX_RECORDING_FILE") ? std::getenv("PLOTIX_RECORDING_FILE") : "";
      return given;
    }
    auto& path = FPaths[rows];
    if (path.empty()) {
      if (FDir.empty()) {
        char pattern[] = "/tmp/recording_bench_XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary directory");
        FDir = pattern;
      }
      path = FDir + "/recording_" + std::to_string(rows) + ".csv";
      WriteRecording(path, rows);
    }
    return path;
  }

 private:
  std::string FDir;
  std::map<std::int64_t, std::string> FPaths;
} Files;

void Read(benchmark::State& state) {
  const std::string& path = Files.Get(state.range(0));
  std::size_t rows = 0;
  for (auto _ : state) {
    const TRecording r = ReadRecording(path);
    rows = r.Time.size();
    benchmark::DoNotOptimize(r.Values.data());
  }
  state.counters["rows"] = double(rows);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
}

// Through the shell, as a person would run it.
void WcL(benchmark::State& state) {
  const std::string& path = Files.Get(state.range(0));
  const std::string command = "wc -l < '" + path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("wc -l failed");
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
}

void Sizes(benchmark::internal::Benchmark* b) {
  if (std::getenv("PLOTIX_RECORDING_FILE")) b->Arg(0);
  else b->Arg(1000000)->Arg(10000000);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(Read)->Apply(Sizes);
BENCHMARK(WcL)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
    WriteRecording(argv[2], std::strtoll(argv[3], nullptr, 10));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
