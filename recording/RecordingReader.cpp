#include "recording/RecordingReader.h"

#include <fast_float/fast_float.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>

#include "platform/DateTime.h"
#include "platform/LargePages.h"

namespace plotix {
namespace {

constexpr std::int64_t kMicrosecondsPerDay = 86400000000;
// The delimiter is found from the lines in the first this many bytes; they
// also give the bytes per row from which the columns are reserved.
constexpr std::size_t kSampleBytes = 64 * 1024;
constexpr std::size_t kSampleLines = 16;
constexpr std::size_t kProgressBytes = 1 << 20;
// Text past the first data row is split into parts read on threads of their
// own, each at least this long.
constexpr std::size_t kPartBytes = std::size_t{1} << 20;
constexpr unsigned kMostThreads = 8;
// Found text in messages is cut after this many bytes.
constexpr std::size_t kQuoteBytes = 40;

// Length of the UTF-8 sequence at s[i], 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  std::uint32_t c;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) n = 2, c = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, c = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, c = b & 0x07;
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = c << 6 | (t & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return n;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// s in double quotes for a message: control characters and bytes that are no
// UTF-8 as \xNN, cut at a character after kQuoteBytes with "…".
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    if (i >= kQuoteBytes) {
      out += "\xE2\x80\xA6";  // …
      break;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = Utf8Length(s, i);
    if (n == 0 || b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out + "\"";
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsNaNText(std::string_view s) {
  return s.size() == 3 && (s[0] | 0x20) == 'n' && (s[1] | 0x20) == 'a' && (s[2] | 0x20) == 'n';
}

// A finite number taking all of s (with a decimal comma when allowed), or NaN
// for "NaN" in any case; nothing otherwise.
std::optional<double> ParseNumber(std::string_view s, bool decimalComma) {
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  const char* first = s.data();
  const char* last = first + s.size();
  double v;
  auto r = fast_float::from_chars(first, last, v);
  if (decimalComma && r.ec == std::errc() && r.ptr != last && *r.ptr == ',')
    r = fast_float::from_chars_advanced(first, last, v,
                                        fast_float::parse_options{fast_float::chars_format::general, ','});
  if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
  if (std::isfinite(v)) return v;
  if (IsNaNText(s)) return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

// n digits at s[i..], or -1.
inline int Digits(std::string_view s, std::size_t i, std::size_t n) {
  if (i + n > s.size()) return -1;
  int v = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    const unsigned d = static_cast<unsigned char>(s[k]) - '0';
    if (d > 9) return -1;
    v = v * 10 + static_cast<int>(d);
  }
  return v;
}

// The last date read, as written, and its day number (-1 for none): rows
// mostly share their date with the row before.
struct TDateMemo {
  char Text[10] = {};
  std::int64_t Days = -1;
};

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The day number of an ISO 8601 date or date-time of the years 0001..9999:
// YYYY-MM-DD, optionally followed by T or a space and hh:mm, hh:mm:ss or
// hh:mm:ss.fraction (up to nine digits, rounded to the microsecond), and then
// optionally Z or an offset ±hh:mm, ±hhmm or ±hh, which is taken off to give
// UTC. Counted in whole microseconds, so that the double is exact to the
// microsecond as far as its precision allows. With `used`, s need only begin
// with the date (whose fraction then takes a point only, a comma being
// possibly the delimiter), and `used` tells its length. With `memo`, a date
// written as the one before is not worked out again.
std::optional<double> ParseIsoDateTime(std::string_view s, std::size_t* used = nullptr, TDateMemo* memo = nullptr) {
  if (s.size() < 10) return std::nullopt;
  std::int64_t days;
  if (memo && memo->Days >= 0 && std::memcmp(s.data(), memo->Text, sizeof memo->Text) == 0) {
    days = memo->Days;
  } else {
    const int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
    if (year < 1 || s[4] != '-' || s[7] != '-' || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
      return std::nullopt;
    // EncodeDate is exact: a whole number of days well inside 2^53.
    days = static_cast<std::int64_t>(EncodeDate(year, month, day));
    if (memo) {
      std::memcpy(memo->Text, s.data(), sizeof memo->Text);
      memo->Days = days;
    }
  }
  std::int64_t micros = 0;
  std::size_t i = 10;
  if (i < s.size() && (!used || s[i] == 'T' || s[i] == 't' || s[i] == ' ')) {
    if (s[i] != 'T' && s[i] != 't' && s[i] != ' ') return std::nullopt;
    const int hour = Digits(s, i + 1, 2), minute = Digits(s, i + 4, 2);
    if (hour < 0 || minute < 0 || hour > 23 || minute > 59 || s[i + 3] != ':') return std::nullopt;
    i += 6;
    int second = 0;
    if (i < s.size() && s[i] == ':') {
      second = Digits(s, i + 1, 2);
      if (second < 0 || second > 59) return std::nullopt;
      i += 3;
    }
    std::int64_t nanos = 0;
    if (i < s.size() && (s[i] == '.' || (s[i] == ',' && !used))) {
      std::size_t n = 0;
      for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++n) {
        if (n == 9) return std::nullopt;
        nanos = nanos * 10 + (s[i] - '0');
      }
      if (n == 0) return std::nullopt;
      for (; n < 9; ++n) nanos *= 10;
    }
    micros = ((hour * 60 + minute) * 60 + second) * std::int64_t{1000000} + (nanos + 500) / 1000;
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
      ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      const int sign = s[i] == '+' ? 1 : -1;
      const int oh = Digits(s, i + 1, 2);
      if (oh < 0 || oh > 23) return std::nullopt;
      i += 3;
      int om = 0;
      if (i < s.size()) {
        if (s[i] == ':') ++i;
        om = Digits(s, i, 2);
        if (om < 0 || om > 59) return std::nullopt;
        i += 2;
      }
      micros -= sign * (oh * 60 + om) * std::int64_t{60000000};
    }
  }
  if (used) *used = i;
  else if (i != s.size()) return std::nullopt;
  // An offset can move the time to the day before or after.
  if (micros < 0) --days, micros += kMicrosecondsPerDay;
  if (micros >= kMicrosecondsPerDay) ++days, micros -= kMicrosecondsPerDay;
  if (days < FirstDateTimeDay || days > LastDateTimeDay) return std::nullopt;
  return static_cast<double>(days) + static_cast<double>(micros) / kMicrosecondsPerDay;
}

// Columns of millions of rows fault in 2 MiB at a time.
void AdviseColumn(const std::vector<double>& column) {
  AdviseLargePages(column.data(), column.capacity() * sizeof(double));
}

// What the text was refused for and where: Line 0 for the whole text, else a
// line counted from the start of the text the reader was given.
struct TRefusal {
  std::int64_t Line;
  int Column;
  std::string Reason;
};

// A part read on a thread of its own met a quoted cell, which may hold line
// ends: the parts after it may not begin at rows, and are read again in turn.
struct TQuoteInPart {};

// A part read on a thread of its own is no longer wanted.
struct TPartStopped {};

class TReader {
 public:
  TReader(std::string_view text, const TReadOptions& options)
      : FOptions(options), FBegin(text.data()), FEnd(text.data() + text.size()), FP(FBegin), FLineStart(FBegin) {}

  TRecording Read();

 private:
  enum class TMode { Unknown, DateTime, Number };
  struct TCell {
    std::string_view Text;
    std::int64_t Line;
  };
  struct TPlace {
    const char* P;
    const char* LineStart;
    std::int64_t Line;
  };
  // The rows of a part, read on a thread of their own.
  struct TPart {
    TPart(const char* begin, const char* end) : Begin(begin), End(end) {}
    const char* Begin;
    const char* End;
    std::vector<double> Time;
    std::vector<std::vector<double>> Values;
    std::int64_t Lines = 0;
    std::exception_ptr Failure;
  };

  // A reader of one part of the text, beginning at a row, that goes on as
  // `whole` would; it reports no progress but stops when asked.
  TReader(const TReader& whole, const TPart& part)
      : FOptions(whole.FOptions), FBegin(part.Begin), FEnd(part.End), FP(FBegin), FLineStart(FBegin),
        FDelimiter(whole.FDelimiter), FMode(whole.FMode), FBytesPerRow(whole.FBytesPerRow), FInPart(true) {}

  [[noreturn]] void Fail(const std::string& reason) const { throw TRefusal{0, 0, reason}; }
  [[noreturn]] void Fail(std::int64_t line, int column, const std::string& reason) const {
    throw TRefusal{line, column, reason};
  }
  void NewLine(const char* next) {
    ++FLine;
    FLineStart = next;
  }
  bool AtRowEnd() const { return FP == FEnd || *FP == '\n' || (*FP == '\r' && (FP + 1 == FEnd || FP[1] == '\n')); }
  bool SkipBlankLines();
  void CheckText();
  void FindDelimiter();
  const char* CellEnd(const char* p) const;
  bool EndCell(const char* stop);
  bool ReadCell(TCell& cell, int column);
  bool ReadQuotedCell(TCell& cell, int column);
  bool ReadValue(double& value, TCell& cell, int column);
  std::vector<std::string> ReadHeaderRow();
  bool ReadTimeDirectly(std::vector<double>& times);
  double ParseTime(const TCell& cell, int column);
  double ParseValue(const TCell& cell, int column) const;
  void ReportProgress();
  void Reserve(std::vector<double>& time, std::vector<std::vector<double>>& values, std::size_t columns) const;
  void ReadRow(std::vector<double>& time, std::vector<std::vector<double>>& values);
  void ReadRows(std::vector<double>& time, std::vector<std::vector<double>>& values);
  void ReadPart(TPart& part, std::size_t columns, std::stop_token stop);
  std::vector<TPart> SplitRest() const;
  void ReadRowsInParts(TRecording& r, std::vector<TPart>& parts);

  const TReadOptions& FOptions;
  const char* FBegin;
  const char* FEnd;
  const char* FP;
  const char* FLineStart;
  std::int64_t FLine = 1;
  char FDelimiter = ',';
  TMode FMode = TMode::Unknown;
  std::size_t FBytesPerRow = 0;
  const char* FNextProgress = nullptr;
  // A quoted cell with doubled quotes, undoubled.
  std::string FScratch;
  TDateMemo FDateMemo;
  std::stop_token FStop;
  bool FInPart = false;
};

// Skips empty lines; false at the end of the text.
bool TReader::SkipBlankLines() {
  while (FP != FEnd && AtRowEnd()) {
    FP += *FP == '\r' ? 2 : 1;
    if (FP > FEnd) FP = FEnd;
    NewLine(FP);
  }
  return FP != FEnd;
}

// Refuses what is plainly not text: a zero byte early on.
void TReader::CheckText() {
  const std::size_t n = std::min<std::size_t>(FEnd - FP, kSampleBytes);
  const void* zero = std::memchr(FP, 0, n);
  if (!zero) return;
  const auto at = static_cast<const char*>(zero);
  Fail(FLine + std::count(FP, at, '\n'), 1, "expected text, found a zero byte (a binary file?)");
}

// The delimiter that splits the first lines into the same number of cells,
// preferring tab, then semicolon (a decimal comma may share its lines with it),
// then comma; failing that, the one the first line has most of. Also the mean
// bytes per line, for reserving the columns.
void TReader::FindDelimiter() {
  static constexpr char kCandidates[] = {'\t', ';', ','};
  std::size_t counts[kSampleLines][3] = {};
  std::size_t lines = 0;
  bool quoted = false;
  const char* p = FP;
  const char* lineStart = FP;
  const char* sampleEnd = FP + std::min<std::size_t>(FEnd - FP, kSampleBytes);
  for (; p != sampleEnd && lines < kSampleLines; ++p) {
    const char c = *p;
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') {
      // Blank lines, skipped when reading, count not.
      if (p != lineStart && !(p - lineStart == 1 && *lineStart == '\r')) ++lines;
      lineStart = p + 1;
      continue;
    }
    for (int k = 0; k < 3; ++k) counts[lines][k] += c == kCandidates[k];
  }
  // A line cut off by the end of the sample counts not; one ended by the text does.
  if (p == FEnd && lines < kSampleLines && p != FP && p[-1] != '\n') ++lines;
  FBytesPerRow = lines > 0 ? std::max<std::size_t>(1, (p - FP) / lines) : 0;
  if (lines == 0) lines = 1;
  for (int k = 0; k < 3; ++k) {
    bool same = counts[0][k] > 0;
    for (std::size_t l = 1; l < lines && same; ++l) same = counts[l][k] == counts[0][k];
    if (same) {
      FDelimiter = kCandidates[k];
      return;
    }
  }
  int best = -1;
  for (int k = 0; k < 3; ++k)
    if (counts[0][k] > 0 && (best < 0 || counts[0][k] > counts[0][best])) best = k;
  if (best < 0) {
    const char* eol = static_cast<const char*>(std::memchr(FP, '\n', std::min<std::size_t>(FEnd - FP, kQuoteBytes + 1)));
    Fail(FLine, 2, "expected a second column after a comma, semicolon or tab, found " +
                       Quoted(std::string_view(FP, (eol ? eol : FEnd) - FP)));
  }
  FDelimiter = kCandidates[best];
}

// The end of the unquoted cell at p: its delimiter, its LF or the end of the
// text. Cells are short, but rows many: eight bytes at a time, where a byte
// equal to the delimiter or LF shows as the lowest high bit of the mask.
const char* TReader::CellEnd(const char* p) const {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    const std::uint64_t delimiters = kOnes * static_cast<unsigned char>(FDelimiter), lineEnds = kOnes * '\n';
    while (FEnd - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t a = word ^ delimiters, b = word ^ lineEnds;
      const std::uint64_t found = (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs;
      if (found) return p + std::countr_zero(found) / 8;
      p += 8;
    }
  }
  while (p != FEnd && *p != FDelimiter && *p != '\n') ++p;
  return p;
}

// Past the delimiter or the row end (CR LF or LF) at stop; true when more
// cells follow in the row.
bool TReader::EndCell(const char* stop) {
  FP = stop;
  if (FP != FEnd && *FP == FDelimiter) {
    ++FP;
    return true;
  }
  if (FP != FEnd && *FP == '\r') ++FP;
  if (FP != FEnd) {
    ++FP;
    NewLine(FP);
  }
  return false;
}

// The cell at FP, and past it and its delimiter or line end; true when more
// cells follow in the row.
bool TReader::ReadCell(TCell& cell, int column) {
  if (FP != FEnd && *FP == '"') return ReadQuotedCell(cell, column);
  cell.Line = FLine;
  const char* stop = CellEnd(FP);
  if (static_cast<std::size_t>(stop - FLineStart) > MaxRecordingLineBytes)
    Fail(FLine, column, "expected a line of at most 1 MiB, found a longer one");
  cell.Text = std::string_view(FP, stop - FP);
  if ((stop == FEnd || *stop == '\n') && !cell.Text.empty() && cell.Text.back() == '\r') cell.Text.remove_suffix(1);
  return EndCell(stop);
}

bool TReader::ReadQuotedCell(TCell& cell, int column) {
  if (FInPart) throw TQuoteInPart();
  cell.Line = FLine;
  const char* start = ++FP;
  bool doubled = false;
  for (;; ++FP) {
    if (FP == FEnd) Fail(cell.Line, column, "expected a closing quote, found the end of the file");
    if (static_cast<std::size_t>(FP - start) > MaxRecordingLineBytes)
      Fail(cell.Line, column, "expected a cell of at most 1 MiB, found a longer one");
    if (*FP == '\n') {
      NewLine(FP + 1);
    } else if (*FP == '"') {
      if (FP + 1 != FEnd && FP[1] == '"') {
        doubled = true;
        ++FP;
      } else {
        break;
      }
    }
  }
  cell.Text = std::string_view(start, FP - start);
  ++FP;
  if (static_cast<std::size_t>(FP - FLineStart) > MaxRecordingLineBytes)
    Fail(FLine, column, "expected a line of at most 1 MiB, found a longer one");
  if (doubled) {
    FScratch.clear();
    for (std::size_t i = 0; i < cell.Text.size(); ++i) {
      FScratch += cell.Text[i];
      if (cell.Text[i] == '"') ++i;
    }
    cell.Text = FScratch;
  }
  if (FP != FEnd && *FP != FDelimiter && !AtRowEnd()) {
    const char* stop = FP;
    while (stop != FEnd && *stop != FDelimiter && *stop != '\n' && stop - FP <= 40) ++stop;
    Fail(FLine, column, "expected a delimiter after the closing quote, found " +
                            Quoted(std::string_view(FP, stop - FP)));
  }
  return EndCell(FP);
}

// A value cell: a plain number ended by the delimiter or the row end is read
// straight from the text; anything else (quotes, blanks, gaps, a decimal
// comma, errors) as a cell.
bool TReader::ReadValue(double& value, TCell& cell, int column) {
  if (FP != FEnd && *FP != '"') {
    const auto r = fast_float::from_chars(FP, FEnd, value);
    const char* stop = r.ptr;
    if (r.ec == std::errc() && stop != FP && std::isfinite(value) &&
        static_cast<std::size_t>(stop - FLineStart) <= MaxRecordingLineBytes &&
        (stop == FEnd || *stop == FDelimiter || *stop == '\n' ||
         (*stop == '\r' && (stop + 1 == FEnd || stop[1] == '\n'))))
      return EndCell(stop);
  }
  const bool more = ReadCell(cell, column);
  value = ParseValue(cell, column);
  return more;
}

std::vector<std::string> TReader::ReadHeaderRow() {
  std::vector<std::string> cells;
  TCell cell;
  bool more = true;
  while (more) {
    more = ReadCell(cell, static_cast<int>(cells.size()) + 1);
    cells.emplace_back(cell.Text);
  }
  return cells;
}

// Once the column holds date-times: one followed by the delimiter, read
// straight from the text; false for anything else, to be read as a cell.
bool TReader::ReadTimeDirectly(std::vector<double>& times) {
  if (FMode != TMode::DateTime || FP == FEnd || *FP == '"') return false;
  std::size_t used;
  const auto day = ParseIsoDateTime(std::string_view(FP, std::min<std::size_t>(FEnd - FP, 64)), &used, &FDateMemo);
  if (!day || used == static_cast<std::size_t>(FEnd - FP) || FP[used] != FDelimiter) return false;
  FP += used + 1;
  times.push_back(*day);
  return true;
}

double TReader::ParseTime(const TCell& cell, int column) {
  const std::string_view s = Trimmed(cell.Text);
  if (FMode != TMode::Number) {
    if (const auto day = ParseIsoDateTime(s, nullptr, &FDateMemo)) {
      FMode = TMode::DateTime;
      return *day;
    }
    if (FMode == TMode::DateTime)
      Fail(cell.Line, column, "expected an ISO 8601 date or date-time, found " + Quoted(cell.Text));
  }
  const auto v = ParseNumber(s, false);
  if (!v || std::isnan(*v)) {
    Fail(cell.Line, column,
         std::string(FMode == TMode::Unknown ? "expected an ISO 8601 date or date-time or a number"
                                             : "expected a number") +
             ", found " + Quoted(cell.Text));
  }
  FMode = TMode::Number;
  double day = *v;
  switch (FOptions.TimeUnit) {
    case TTimeUnit::Plain:
      return *v;
    case TTimeUnit::UnixSeconds:
      day = DateTimeFromUnixSeconds(*v);
      break;
    case TTimeUnit::UnixMilliseconds:
      day = DateTimeFromUnixMilliseconds(*v);
      break;
    case TTimeUnit::Days:
      break;
  }
  if (!(day >= FirstDateTimeDay && day < LastDateTimeDay + 1))
    Fail(cell.Line, column, "expected a time within the years 0001 to 9999, found " + Quoted(cell.Text));
  return day;
}

double TReader::ParseValue(const TCell& cell, int column) const {
  const std::string_view s = Trimmed(cell.Text);
  if (s.empty()) return std::numeric_limits<double>::quiet_NaN();
  const auto v = ParseNumber(s, FDelimiter == ';');
  if (!v) Fail(cell.Line, column, "expected a number, found " + Quoted(cell.Text));
  return *v;
}

// The part of the text read so far; a reader of a part only looks whether it
// is still wanted. While parts are read on other threads too, the first part
// stands for them all: they all go at about the same pace.
void TReader::ReportProgress() {
  if (FInPart) {
    if (FStop.stop_requested()) throw TPartStopped();
  } else if (FOptions.Progress &&
             !FOptions.Progress(static_cast<double>(FP - FBegin) / static_cast<double>(FEnd - FBegin))) {
    throw ERecordingCancelled();
  }
  FNextProgress = FP + kProgressBytes;
}

// Room for the rows the first lines promise for the rest of the text, a little
// more for luck.
void TReader::Reserve(std::vector<double>& time, std::vector<std::vector<double>>& values,
                      std::size_t columns) const {
  const std::size_t rows = FBytesPerRow ? (FEnd - FP) / FBytesPerRow : 0;
  const std::size_t expected = rows + rows / 32 + 16;
  time.reserve(expected);
  AdviseColumn(time);
  values.resize(columns - 1);
  for (auto& v : values) {
    v.reserve(expected);
    AdviseColumn(v);
  }
}

void TReader::ReadRow(std::vector<double>& time, std::vector<std::vector<double>>& values) {
  const std::int64_t rowLine = FLine;
  const int columns = static_cast<int>(values.size()) + 1;
  TCell cell;
  if (!ReadTimeDirectly(time)) {
    // A row of one cell tells of a different delimiter better than its time does.
    if (!ReadCell(cell, 1)) Fail(rowLine, 2, "expected " + std::to_string(columns) + " cells, found 1");
    time.push_back(ParseTime(cell, 1));
  }
  bool more = true;
  for (int c = 2; c <= columns; ++c) {
    if (!more) Fail(rowLine, c, "expected " + std::to_string(columns) + " cells, found " + std::to_string(c - 1));
    double value;
    more = ReadValue(value, cell, c);
    values[c - 2].push_back(value);
  }
  if (more) {
    ReadCell(cell, columns + 1);
    Fail(cell.Line, columns + 1,
         "expected the end of the row after " + std::to_string(columns) + " cells, found " + Quoted(cell.Text));
  }
}

void TReader::ReadRows(std::vector<double>& time, std::vector<std::vector<double>>& values) {
  while (SkipBlankLines()) {
    ReadRow(time, values);
    if (FP >= FNextProgress) ReportProgress();
  }
}

// Splits the text after the first data row at line ends into parts for the
// machine's threads (or as many as TReadOptions asks for), each at least
// kPartBytes long. The first part is this reader's; none when the text is too
// short to be worth it.
std::vector<TReader::TPart> TReader::SplitRest() const {
  const unsigned threads =
      std::clamp(FOptions.Threads ? FOptions.Threads : std::thread::hardware_concurrency(), 1u, kMostThreads);
  const std::size_t rest = FEnd - FP;
  const std::size_t count = std::min<std::size_t>(threads, rest / kPartBytes);
  std::vector<TPart> parts;
  if (count < 2) return parts;
  const char* begin = FP;
  for (std::size_t k = 1; k < count; ++k) {
    const char* target = FP + rest / count * k;
    // A line too long to split after is refused by whoever reads it.
    const std::size_t look = std::min<std::size_t>(FEnd - target, MaxRecordingLineBytes + 2);
    const auto lineEnd = static_cast<const char*>(std::memchr(target, '\n', look));
    if (!lineEnd || lineEnd + 1 == FEnd || lineEnd < begin) continue;
    parts.emplace_back(begin, lineEnd + 1);
    begin = lineEnd + 1;
  }
  parts.emplace_back(begin, FEnd);
  return parts;
}

// Reads a part on the thread that calls it; what stops the read is kept for
// the reader of the whole text, which looks at the parts in order.
void TReader::ReadPart(TPart& part, std::size_t columns, std::stop_token stop) {
  FStop = std::move(stop);
  try {
    Reserve(part.Time, part.Values, columns);
    ReadRows(part.Time, part.Values);
    part.Lines = FLine - 1;
  } catch (...) {
    part.Failure = std::current_exception();
  }
}

// Reads the first part here and the others on threads of their own, then
// takes the others' rows in order. The first refusal in the text is the one
// reported, with its line counted from the start of the text; from a part
// that met a quoted cell on, the rest is read here, row after row.
void TReader::ReadRowsInParts(TRecording& r, std::vector<TPart>& parts) {
  const std::size_t columns = r.Values.size() + 1;
  // Made here, so that no thread reads this reader while it goes on.
  std::vector<std::unique_ptr<TReader>> readers;
  for (std::size_t k = 1; k < parts.size(); ++k) readers.push_back(std::unique_ptr<TReader>(new TReader(*this, parts[k])));
  {
    // Left by an exception, the threads are asked to stop, and joined.
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < parts.size(); ++k)
      threads.emplace_back([&reader = *readers[k - 1], &part = parts[k], columns](std::stop_token stop) {
        reader.ReadPart(part, columns, std::move(stop));
      });
    const char* end = FEnd;
    FEnd = parts[0].End;
    ReadRows(r.Time, r.Values);
    FEnd = end;
    for (auto& thread : threads) thread.join();
  }
  for (std::size_t k = 1; k < parts.size(); ++k) {
    TPart& part = parts[k];
    if (part.Failure) {
      try {
        std::rethrow_exception(part.Failure);
      } catch (TRefusal& refusal) {
        if (refusal.Line > 0) refusal.Line += FLine - 1;
        throw;
      } catch (const TQuoteInPart&) {
        FP = FLineStart = part.Begin;
        ReportProgress();
        ReadRows(r.Time, r.Values);
        return;
      }
    }
    r.Time.insert(r.Time.end(), part.Time.begin(), part.Time.end());
    std::vector<double>().swap(part.Time);
    for (std::size_t c = 0; c + 1 < columns; ++c) {
      r.Values[c].insert(r.Values[c].end(), part.Values[c].begin(), part.Values[c].end());
      std::vector<double>().swap(part.Values[c]);
    }
    FLine += part.Lines;
  }
}

TRecording TReader::Read() {
  if (FEnd - FP >= 3 && std::memcmp(FP, "\xEF\xBB\xBF", 3) == 0) FP += 3, FLineStart = FP;
  if (!SkipBlankLines()) Fail("the file is empty");
  CheckText();
  FindDelimiter();

  // The first row is a header unless its first cell is a time or a number.
  const TPlace firstRow{FP, FLineStart, FLine};
  std::vector<std::string> header = ReadHeaderRow();
  const std::size_t columns = header.size();
  if (columns < 2) Fail(firstRow.Line, 2, "expected a second column, found the end of the line");
  const std::string_view first = Trimmed(header[0]);
  const bool hasHeader = !ParseIsoDateTime(first) && !ParseNumber(first, false);
  TRecording r;
  for (std::size_t c = 1; c < columns; ++c) {
    std::string_view name = hasHeader ? Trimmed(header[c]) : std::string_view();
    if (!IsUtf8(name)) Fail(firstRow.Line, static_cast<int>(c) + 1, "expected UTF-8 text, found " + Quoted(name));
    r.Names.push_back(name.empty() ? "Column " + std::to_string(c + 1) : std::string(name));
  }
  if (!hasHeader) FP = firstRow.P, FLineStart = firstRow.LineStart, FLine = firstRow.Line;
  if (!SkipBlankLines()) Fail("no data rows after the header");

  Reserve(r.Time, r.Values, columns);
  ReportProgress();
  // The first row settles what the time column holds, for every part.
  ReadRow(r.Time, r.Values);
  std::vector<TPart> parts = SplitRest();
  if (parts.empty()) ReadRows(r.Time, r.Values);
  else ReadRowsInParts(r, parts);
  r.DateTime = FMode == TMode::DateTime || FOptions.TimeUnit != TTimeUnit::Plain;
  if (FOptions.Progress && !FOptions.Progress(1.0)) throw ERecordingCancelled();
  return r;
}

// Bytes [From, To) of a file read into Data + From, as far as the file goes.
struct TRange {
  char* Data;
  std::size_t From, To;
  std::size_t Got = 0;
  int Error = 0;  // errno, or 0

  void Read(int fd) {
    while (From + Got < To) {
      const ssize_t got = pread(fd, Data + From + Got, To - From - Got, static_cast<off_t>(From + Got));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) Error = errno;
      if (got <= 0) return;
      Got += static_cast<std::size_t>(got);
    }
  }
};

// A whole file read into memory once. Read, not mapped: a mapping of a file
// that another program shortens meanwhile ends the process at the first page
// past the new end, where a read just comes back shorter. A large file is read
// in two halves at once: most of a read's time is the kernel making fresh
// pages and copying into them.
class TFileText {
 public:
  explicit TFileText(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ERecordingError(path + ": cannot open: " + std::strerror(errno));
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0) error = errno;
    else if (S_ISDIR(st.st_mode)) error = EISDIR;
    else if (!S_ISREG(st.st_mode)) error = -1;
    else if (st.st_size > 0) {
      const std::size_t size = static_cast<std::size_t>(st.st_size);
      FData.reset(new (std::nothrow) char[size]);
      if (!FData) error = ENOMEM;
      else AdviseLargePages(FData.get(), size);
      if (error == 0) error = ReadAll(fd, size);
    }
    close(fd);
    if (error > 0) throw ERecordingError(path + ": cannot read: " + std::strerror(error));
    if (error < 0) throw ERecordingError(path + ": cannot read: not a regular file");
  }

  std::string_view Text() const { return {FData.get(), FSize}; }

 private:
  // The text as far as it reaches without a gap; the error as errno, or 0.
  int ReadAll(int fd, std::size_t size) {
    const std::size_t half = size >= kPartBytes * 4 ? size / 2 : size;
    TRange first{FData.get(), 0, half}, second{FData.get(), half, size};
    std::thread other;
    if (half < size) {
      try {
        other = std::thread([&] { second.Read(fd); });
      } catch (const std::system_error&) {
        first.To = size;  // no thread to be had: all on this one
      }
    }
    first.Read(fd);
    if (other.joinable()) other.join();
    if (first.Error != 0) return first.Error;
    FSize = first.Got;
    if (first.Got < first.To || first.To == size) return 0;
    if (second.Error != 0) return second.Error;
    FSize += second.Got;
    return 0;
  }

  std::unique_ptr<char[]> FData;
  std::size_t FSize = 0;
};

}  // namespace

TRecording ReadRecording(const std::string& path, const TReadOptions& options) {
  const TFileText file(path);
  return ReadRecordingText(file.Text(), path, options);
}

TRecording ReadRecordingText(std::string_view text, const std::string& name, const TReadOptions& options) {
  try {
    return TReader(text, options).Read();
  } catch (const TRefusal& refusal) {
    if (refusal.Line == 0) throw ERecordingError(name + ": " + refusal.Reason);
    throw ERecordingError(name + ":" + std::to_string(refusal.Line) + ":" + std::to_string(refusal.Column) + ": " +
                          refusal.Reason);
  }
}

}  // namespace plotix
