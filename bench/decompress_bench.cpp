// Reading a compressed recording's text through TTextSource (zlib, libzstd,
// liblzma, libbz2 straight into the reader's 4 MiB buffer, counting its lines)
// beside the command-line decompressors piped into wc -l, and beside
// libarchive's raw format (its filters over the same libraries), in one run.
// The file, about 100 MB of CSV (PLOTIX_DECOMPRESS_MB for another size), is
// written to a temporary directory with the libraries at their command-line
// tools' default levels, each form when first asked for, and removed at the
// end. Run with --benchmark_enable_random_interleaving=true and a few
// repetitions, and compare by their ratio:
//   Source/gzip : Tool/gzip          zcat FILE | wc -l
//   Source/zstd : Tool/zstd          zstdcat FILE | wc -l
//   Source/gzip : Archive/gzip       (also zstd, xz, bzip2)
//   Source/plain : Tool/plain        wc -l FILE

#include <archive.h>
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/RecordingRows.h"
#include "recording/TextSource.h"

using namespace plotix;

namespace {

constexpr std::size_t kBuffer = std::size_t{4} << 20;

// The benchmark's rows, about `bytes` of them, under a header.
std::string MakeText(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 64);
  text = "time,walk,saw\n";
  TRecordingRows generator;
  while (text.size() < bytes) generator.Append(text);
  return text;
}

// Compressed as gzip -6, zstd -3, xz -6 and bzip2 -9 would.
std::string Compress(const std::string& text, const std::string& form) {
  std::string out;
  if (form == "plain") return text;
  if (form == "gzip") {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    out.resize(deflateBound(&z, uLong(text.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(z.total_out);
    deflateEnd(&z);
  } else if (form == "zstd") {
    out.resize(ZSTD_compressBound(text.size()));
    const std::size_t n = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3);
    if (ZSTD_isError(n)) throw std::runtime_error("zstd failed");
    out.resize(n);
  } else if (form == "xz") {
    out.resize(lzma_stream_buffer_bound(text.size()));
    std::size_t n = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()),
                                text.size(), reinterpret_cast<std::uint8_t*>(out.data()), &n, out.size()) != LZMA_OK)
      throw std::runtime_error("xz failed");
    out.resize(n);
  } else if (form == "bzip2") {
    out.resize(text.size() + text.size() / 100 + 600);
    unsigned n = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(text.data()), unsigned(text.size()), 9, 0, 0) !=
        BZ_OK)
      throw std::runtime_error("bzip2 failed");
    out.resize(n);
  }
  return out;
}

class TFiles {
 public:
  ~TFiles() {
    if (!FDir.empty()) std::filesystem::remove_all(FDir);
  }
  const std::string& Get(const std::string& form) {
    auto& path = FPaths[form];
    if (path.empty()) {
      if (FDir.empty()) {
        char pattern[] = "/tmp/decompress_bench_XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary directory");
        FDir = pattern;
        const char* mb = std::getenv("PLOTIX_DECOMPRESS_MB");
        FText = MakeText((mb ? std::strtoull(mb, nullptr, 10) : 100) << 20);
      }
      path = FDir + "/recording.csv." + form;
      const std::string bytes = Compress(FText, form);
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
    }
    return path;
  }
  std::size_t TextBytes() const { return FText.size(); }

 private:
  std::string FDir, FText;
  std::map<std::string, std::string> FPaths;
} Files;

void Report(benchmark::State& state, std::size_t lines, const std::string& path) {
  state.counters["lines"] = double(lines);
  state.counters["stored_MB"] = double(std::filesystem::file_size(path)) / 1e6;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Files.TextBytes()));
}

void Source(benchmark::State& state, const std::string& form) {
  const std::string& path = Files.Get(form);
  std::vector<char> buffer(kBuffer);
  std::size_t lines = 0;
  for (auto _ : state) {
    auto source = TTextSource::OpenFile(path);
    lines = 0;
    for (std::size_t n; (n = source->Read(buffer.data(), buffer.size())) > 0;)
      lines += std::size_t(std::count(buffer.data(), buffer.data() + n, '\n'));
    benchmark::DoNotOptimize(lines);
  }
  Report(state, lines, path);
}

// Through the shell, as a person would run it.
void Tool(benchmark::State& state, const std::string& form) {
  const std::string& path = Files.Get(form);
  const std::map<std::string, std::string> tools = {
      {"plain", "cat"}, {"gzip", "zcat"}, {"zstd", "zstdcat"}, {"xz", "xzcat"}, {"bzip2", "bzcat"}};
  const std::string command = (form == "plain" ? "wc -l < '" + path + "'" : tools.at(form) + " '" + path + "' | wc -l") +
                              " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError((command + " failed").c_str());
  Report(state, 0, path);
}

// libarchive's raw format over its decompression filters.
void Archive(benchmark::State& state, const std::string& form) {
  const std::string& path = Files.Get(form);
  std::vector<char> buffer(kBuffer);
  std::size_t lines = 0;
  for (auto _ : state) {
    std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
    archive_read_support_filter_all(a.get());
    archive_read_support_format_raw(a.get());
    archive_entry* entry = nullptr;
    if (archive_read_open_filename(a.get(), path.c_str(), std::size_t{1} << 20) != ARCHIVE_OK ||
        archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) {
      state.SkipWithError(archive_error_string(a.get()));
      break;
    }
    lines = 0;
    for (la_ssize_t n; (n = archive_read_data(a.get(), buffer.data(), buffer.size())) > 0;)
      lines += std::size_t(std::count(buffer.data(), buffer.data() + n, '\n'));
    benchmark::DoNotOptimize(lines);
  }
  Report(state, lines, path);
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* form : {"plain", "gzip", "zstd", "xz", "bzip2"}) {
    benchmark::RegisterBenchmark((std::string("Source/") + form).c_str(), Source, form)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Tool/") + form).c_str(), Tool, form)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    if (std::string(form) != "plain")
      benchmark::RegisterBenchmark((std::string("Archive/") + form).c_str(), Archive, form)
          ->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
