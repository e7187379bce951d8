#pragma once
// The rows that the recording benchmarks read: ISO date-times with
// milliseconds, 250 ms apart from 2024-03-15T00:00:00, a random walk and a
// sawtooth.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

class TRecordingRows {
 public:
  // Appends the next row, with its line end, to `text`.
  void Append(std::string& text) {
    const std::int64_t ms = Start + FRow * 250;
    const std::time_t seconds = ms / 1000;
    std::tm tm;
    gmtime_r(&seconds, &tm);
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d,", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
    text.append(buf, n);
    FState ^= FState << 13;
    FState ^= FState >> 7;
    FState ^= FState << 17;
    FWalk += double(FState >> 11) * 0x1p-53 - 0.5;
    text.append(buf, std::to_chars(buf, buf + sizeof buf, FWalk, std::chars_format::fixed, 4).ptr - buf);
    text += ',';
    text.append(buf, std::to_chars(buf, buf + sizeof buf, double(FRow % 1000) * 0.125, std::chars_format::fixed, 3).ptr - buf);
    text += '\n';
    ++FRow;
  }

 private:
  static constexpr std::int64_t Start = 1710460800000;  // 2024-03-15T00:00:00 in Unix ms
  std::int64_t FRow = 0;
  std::uint64_t FState = 88172645463325252u;
  double FWalk = 100;
};

// A file of `rows` such rows, written in blocks.
inline void WriteRecording(const std::string& path, std::int64_t rows) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  std::string block;
  TRecordingRows generator;
  for (std::int64_t i = 0; i < rows; ++i) {
    generator.Append(block);
    if (block.size() > (1 << 20)) {
      std::fwrite(block.data(), 1, block.size(), f);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), f);
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}
