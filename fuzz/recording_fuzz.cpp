// Reads arbitrary bytes as a recording: plain, UTF-16 or compressed text, with
// the reader's options chosen by the first bytes.
//   byte 0: bits 0-1 the time unit, 2-3 after how many progress reports the
//           read is cancelled (0: never; 3 with bit 7 of byte 1: see below),
//           4 empty cells as gaps, 5 local time, 6 two threads, 7 a time
//           format follows
//   byte 1: bits 0-1 the date order, 2-3 the time column (none, the number
//           1 + bits 4-6, or a name that follows); bit 7 with 3 in bits 2-3
//           of byte 0: the rows are read many times over, past 2 MiB, so
//           that parts of them are read on threads of their own
//   then the time column's name (a length byte, & 15, and its bytes), then
//   the time format (a length byte, & 63, and its bytes), then the text.
// The reader must either refuse with a message that names the file or
// return whole columns: as many values in each as there are times, a name for
// each, times that are numbers (on the date/time axis, inside its years),
// values that are never infinite, and names in UTF-8. With the rows read many
// times over, one thread and two give the same recording or the same refusal.
// The zone is one with daylight saving, so that local time has something to do.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/DateTime.h"
#include "recording/CellReader.h"
#include "recording/RecordingReader.h"

using namespace plotix;

namespace {

const std::string kName = "fuzz.csv";

// The recording, or the refusal's message; cancelled reads are neither.
using TOutcome = std::variant<TRecording, std::string>;

// A length byte, & mask, and as many of the bytes after it as there are.
std::string TakeText(std::string_view& bytes, unsigned mask) {
  if (bytes.empty()) return {};
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[0]) & mask, bytes.size() - 1);
  std::string text(bytes.substr(1, length));
  bytes.remove_prefix(1 + length);
  return text;
}

void Check(const TRecording& r) {
  if (r.Names.empty() || r.Names.size() != r.Values.size() || r.Time.empty()) std::abort();
  for (const auto& column : r.Values)
    if (column.size() != r.Time.size()) std::abort();
  for (const double t : r.Time) {
    if (!std::isfinite(t)) std::abort();
    if (r.DateTime && !(t >= FirstDateTimeDay && t < LastDateTimeDay + 1)) std::abort();
  }
  for (const auto& column : r.Values)
    for (const double v : column)
      if (std::isinf(v)) std::abort();
  for (const auto& name : r.Names)
    if (!IsUtf8(name)) std::abort();
  for (const auto& left : r.LeftOut)
    if (!IsUtf8(left)) std::abort();
  if (!IsUtf8(r.TimeColumnName) || r.TimeColumnNumber < 1) std::abort();
}

std::optional<TOutcome> Read(std::string_view text, const TReadOptions& options) {
  try {
    TRecording r = ReadRecordingText(text, kName, options);
    Check(r);
    return r;
  } catch (const ERecordingError& e) {
    const std::string_view message = e.what();
    if (message.substr(0, kName.size() + 1) != kName + ":") std::abort();
    if (!IsUtf8(message)) std::abort();
    return std::string(message);
  } catch (const ERecordingCancelled&) {
    return std::nullopt;
  }
}

bool SameBits(const TRecordingColumn& a, const TRecordingColumn& b) {
  if (a.size() != b.size()) return false;
  bool same = true;
  std::size_t at = 0;
  a.ForEachRun(0, a.size(), [&](const double* p, std::size_t n) {
    b.ForEachRun(at, at + n, [&](const double* q, std::size_t m) {
      same = same && std::memcmp(p, q, m * sizeof(double)) == 0;
      p += m;
    });
    at += n;
  });
  return same;
}

bool Same(const TOutcome& a, const TOutcome& b) {
  if (a.index() != b.index()) return false;
  if (const auto* message = std::get_if<std::string>(&a)) return *message == std::get<std::string>(b);
  const TRecording& x = std::get<TRecording>(a);
  const TRecording& y = std::get<TRecording>(b);
  if (x.Names != y.Names || !SameBits(x.Time, y.Time) || x.Values.size() != y.Values.size() ||
      x.Instants != y.Instants || x.LeftOut != y.LeftOut)
    return false;
  for (std::size_t c = 0; c < x.Values.size(); ++c)
    if (!SameBits(x.Values[c], y.Values[c])) return false;
  return true;
}

// The first line once and the rest again and again, past two parts' worth.
std::string Repeated(std::string_view text) {
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos || lineEnd + 1 == text.size()) return {};
  const std::string_view rest = text.substr(lineEnd + 1);
  std::string big(text.substr(0, lineEnd + 1));
  big.reserve((std::size_t{5} << 19) + rest.size());
  while (big.size() < (std::size_t{5} << 19)) big += rest;
  return big;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0], choices = data[1];
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  TReadOptions options;
  options.TimeUnit = static_cast<TTimeUnit>(flags & 3);
  const int cancelAfter = flags >> 2 & 3;  // 0: never
  options.EmptyCells = flags & 0x10 ? TEmptyCells::Gap : TEmptyCells::Missing;
  options.LocalTime = flags & 0x20;
  options.Threads = flags & 0x40 ? 2 : 1;
  options.DateOrder = static_cast<TDateFieldOrder>((choices & 3) % 3);
  switch (choices >> 2 & 3) {
    case 0:
      break;
    case 1:
      options.TimeColumn = std::to_string((choices >> 4 & 7) + 1);
      break;
    default:
      options.TimeColumn = TakeText(text, 15);
  }
  if (flags & 0x80) options.TimeFormat = TakeText(text, 63);

  if (cancelAfter == 3 && choices & 0x80) {
    const std::string big = Repeated(text);
    if (big.empty()) return 0;
    options.Threads = 1;
    const auto one = Read(big, options);
    options.Threads = 2;
    const auto two = Read(big, options);
    if (!one || !two || !Same(*one, *two)) std::abort();
    return 0;
  }

  int reports = 0;
  if (cancelAfter) options.Progress = [&](double part) {
    if (!(part >= 0 && part <= 1)) std::abort();
    return ++reports < cancelAfter;
  };
  Read(text, options);
  return 0;
}
