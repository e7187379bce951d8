// Reading a recording beside counting the lines of the same file with wc -l,
// plain and compressed, in one run. The file (one ISO date-time column with
// milliseconds and two value columns) is written to a temporary directory
// first, compressed there with the gzip and zstd tools at their default
// levels when first asked for, and removed at the end. Run with
// --benchmark_enable_random_interleaving=true and a few repetitions, and
// compare by their ratio:
//   Read/10000000 : WcL/10000000              10^7 rows, about 400 MB
//   Read/1000000 : WcL/1000000                10^6 rows
//   ReadGzip/10000000 : ZcatWcL/10000000      zcat FILE | wc -l (also 10^6)
//   ReadZstd/10000000 : ZstdcatWcL/10000000   zstdcat FILE | wc -l (also 10^6)
// PLOTIX_RECORDING_FILE=PATH measures that file instead (as Read/0, WcL/0...);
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
#include <utility>

#include "bench/RecordingRows.h"
#include "recording/RecordingReader.h"

using namespace plotix;

namespace {

// How the file is stored: the command that compresses it, the one that
// writes its text to standard output, and the suffix of the compressed file.
struct TForm {
  const char* Compress;
  const char* Cat;
  const char* Suffix;
};
constexpr TForm kPlain{nullptr, nullptr, ""};
constexpr TForm kGzip{"gzip -c", "zcat", ".gz"};
constexpr TForm kZstd{"zstd -q -c", "zstdcat", ".zst"};

std::string ShellQuoted(const std::string& s) {
  std::string quoted = "'";
  for (const char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The files of this run by their rows and form, written when first asked for.
class TFiles {
 public:
  ~TFiles() {
    if (!FDir.empty()) std::filesystem::remove_all(FDir);
  }
  const std::string& Get(std::int64_t rows, const TForm& form = kPlain) {
    auto& path = FPaths[{rows, form.Suffix}];
    if (!path.empty()) return path;
    if (!form.Compress) {
      if (rows == 0) {
        const char* given = std::getenv("PLOTIX_RECORDING_FILE");
        return path = given ? given : "";
      }
      path = Dir() + "/recording_" + std::to_string(rows) + ".csv";
      WriteRecording(path, rows);
      return path;
    }
    const std::string& plain = Get(rows);
    const std::string compressed =
        Dir() + "/" + std::filesystem::path(plain).filename().string() + form.Suffix;
    const std::string command = std::string(form.Compress) + " " + ShellQuoted(plain) + " > " + ShellQuoted(compressed);
    if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
    return path = compressed;
  }

 private:
  const std::string& Dir() {
    if (FDir.empty()) {
      char pattern[] = "/tmp/recording_bench_XXXXXX";
      if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary directory");
      FDir = pattern;
    }
    return FDir;
  }

  std::string FDir;
  std::map<std::pair<std::int64_t, std::string>, std::string> FPaths;
} Files;

// Bytes of text a second, whatever the form, so that the forms compare.
void Report(benchmark::State& state, const std::string& path) {
  state.counters["stored_MB"] = double(std::filesystem::file_size(path)) / 1e6;
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(std::filesystem::file_size(Files.Get(state.range(0)))));
}

void Read(benchmark::State& state, const TForm& form) {
  const std::string& path = Files.Get(state.range(0), form);
  std::size_t rows = 0;
  for (auto _ : state) {
    const TRecording r = ReadRecording(path);
    rows = r.Time.size();
    benchmark::DoNotOptimize(r.Values.data());
  }
  state.counters["rows"] = double(rows);
  Report(state, path);
}

// Through the shell, as a person would run it.
void WcL(benchmark::State& state, const TForm& form) {
  const std::string& path = Files.Get(state.range(0), form);
  const std::string command =
      (form.Cat ? std::string(form.Cat) + " " + ShellQuoted(path) + " | wc -l" : "wc -l < " + ShellQuoted(path)) +
      " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError((command + " failed").c_str());
  Report(state, path);
}

void Sizes(benchmark::internal::Benchmark* b) {
  if (std::getenv("PLOTIX_RECORDING_FILE")) b->Arg(0);
  else b->Arg(1000000)->Arg(10000000);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
    WriteRecording(argv[2], std::strtoll(argv[3], nullptr, 10));
    return 0;
  }
  const struct {
    const char* Read;
    const char* Count;
    const TForm& Form;
  } pairs[] = {{"Read", "WcL", kPlain}, {"ReadGzip", "ZcatWcL", kGzip}, {"ReadZstd", "ZstdcatWcL", kZstd}};
  for (const auto& pair : pairs) {
    benchmark::RegisterBenchmark(pair.Read, Read, pair.Form)->Apply(Sizes);
    benchmark::RegisterBenchmark(pair.Count, WcL, pair.Form)->Apply(Sizes);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
