#pragma once
// The tokenizer of recordings: cells of delimited text, quoted as in RFC
// 4180, line by line, with the place of each for messages; and what a cell's
// text says as a number or a gap.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "recording/RecordingReader.h"

namespace plotix {

// What the text was refused for and where: Line 0 for the whole text, else a
// line counted from 1 at the start of the text.
struct TRefusal {
  std::int64_t Line;
  int Column;
  std::string Reason;
};

// A quoted cell ran into the end of the text read so far: its row is read
// again once more text has come.
struct TNeedMoreText {};

// A reader of a part of the text met a quoted cell, which may hold line ends:
// the parts after it may not begin at rows, so they are read in turn.
struct TQuoteInPart {};

// s in double quotes for a message: control characters and bytes that are no
// UTF-8 as \xNN, cut at a character after 40 bytes with "…".
std::string Quoted(std::string_view s);
// The same without the quotes, for text within a message.
inline std::string Unquoted(std::string quoted) { return quoted.substr(1, quoted.size() - 2); }
bool IsUtf8(std::string_view s);

// s without the spaces and tabs around it.
std::string_view Trimmed(std::string_view s);
// A finite number taking all of s, with a decimal comma when allowed (",5"
// and "-,5" too); nothing for anything else.
std::optional<double> ParseNumber(std::string_view s, bool decimalComma);
// Whether s is one of the ways a logger writes a missing value, in any
// letter case: NA, N/A, #N/A, null, NaN, -nan, inf, -inf, Infinity.
bool IsGapText(std::string_view s);
// Whether s looks like a number rather than a word: it begins with a digit,
// or with a sign or a decimal point before one.
bool HasNumberShape(std::string_view s);

// Reads cells from text [P, End): P moves past each cell and its delimiter
// or line end, Line and LineStart follow the line ends.
class TCellReader {
 public:
  struct TCell {
    std::string_view Text;
    std::int64_t Line;
  };

  TCellReader(const char* begin, const char* end, char delimiter) : FP(begin), FEnd(end), FLineStart(begin), FDelimiter(delimiter) {}

  [[noreturn]] static void Fail(std::int64_t line, int column, const std::string& reason) {
    throw TRefusal{line, column, reason};
  }

  bool AtEnd() const { return FP == FEnd; }
  bool AtRowEnd() const { return FP == FEnd || *FP == '\n' || (*FP == '\r' && (FP + 1 == FEnd || FP[1] == '\n')); }
  // Skips blank lines, comment lines (# first), and lines of nothing but
  // delimiters and blanks; false at the end of the text. With `final`
  // false, a line that the text cuts off is waited for (TNeedMoreText).
  bool SkipNonRows(bool final);
  // The cell at P, and past it and its delimiter or line end; true when more
  // cells follow in the row.
  bool ReadCell(TCell& cell, int column) {
    if (FP != FEnd && *FP == '"') return ReadQuotedCell(cell, column);
    cell.Line = FLine;
    const char* stop = CellEnd(FP);
    if (static_cast<std::size_t>(stop - FLineStart) > MaxRecordingLineBytes) LineTooLong(column);
    cell.Text = std::string_view(FP, stop - FP);
    if ((stop == FEnd || *stop == '\n') && !cell.Text.empty() && cell.Text.back() == '\r') cell.Text.remove_suffix(1);
    return EndCell(stop);
  }
  // Past the delimiter or the row end (CR LF or LF) at stop; true when more
  // cells follow in the row.
  bool EndCell(const char* stop) {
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
  // Whether the number or time just read at P ends its cell.
  bool CellEndsAt(const char* stop) const {
    return stop == FEnd || *stop == FDelimiter || *stop == '\n' ||
           (*stop == '\r' && (stop + 1 == FEnd || stop[1] == '\n'));
  }
  [[noreturn]] void LineTooLong(int column) const {
    Fail(FLine, column, "expected a line of at most 1 MiB, found a longer one");
  }

  const char* FP;
  const char* FEnd;
  const char* FLineStart;
  std::int64_t FLine = 1;
  char FDelimiter;
  // Quoted cells raise TQuoteInPart (a reader of a part of the text).
  bool FRefuseQuotes = false;
  // The end of the text is the end of the file; otherwise a quoted cell
  // that runs into it raises TNeedMoreText.
  bool FFinal = true;

 private:
  void NewLine(const char* next) {
    ++FLine;
    FLineStart = next;
  }
  // The end of the unquoted cell at p: its delimiter, its LF or the end of
  // the text. Cells are short, but rows many: eight bytes at a time, where a
  // byte equal to the delimiter or LF shows as the lowest high bit of the mask.
  const char* CellEnd(const char* p) const {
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
  bool ReadQuotedCell(TCell& cell, int column);

  // A quoted cell with doubled quotes, undoubled.
  std::string FScratch;
};

}  // namespace plotix
