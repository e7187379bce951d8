/*
 * Reads cells from delimited text and judges what a cell's text holds. SkipNonRows moves FP over
 * comment and blank lines to the next row; ReadQuotedCell takes a quoted cell at FP and leaves
 * what follows it to EndCell. The text may come in pieces: where a piece ends too early to decide,
 * both throw TNeedMoreText unless it is the final one. The free functions keep no state.
 */
#include "recording/CellReader.h"

#include <fast_float/fast_float.h>

#include <array>
#include <cmath>
#include <system_error>

namespace plotix {
namespace {

// Found text in messages is cut after this many bytes.
constexpr std::size_t kQuoteBytes = 40;

// Length of the UTF-8 sequence at s[i], 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  std::uint32_t c;
  if (b < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms, and lead bytes from F5 up
  // would pass U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) n = 2, c = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, c = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, c = b & 0x07;
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is
    // U+00E9.
    c = c << 6 | (t & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return n;
}

// The second argument must already be in lower case; only ASCII letters of s are folded.
bool EqualsIgnoringCase(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != lower[i]) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    // Tested between sequences, so a character is never split: one that starts at byte 39 is still
    // shown whole.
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
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<double> ParseNumber(std::string_view s, bool decimalComma) {
  // from_chars refuses a leading plus, so it is dropped here, but "+-5" keeps it and fails.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  const char* first = s.data();
  const char* last = first + s.size();
  double v;
  auto r = fast_float::from_chars(first, last, v);
  // The point form is tried first, so "1.5" is read with either setting; "1,5" stops at the comma
  // and is read again as 1.5.
  if (decimalComma && (r.ec != std::errc() || r.ptr != last))
    r = fast_float::from_chars_advanced(first, last, v, fast_float::parse_options{fast_float::chars_format::general, ','});
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool IsGapText(std::string_view s) {
  static constexpr std::array<std::string_view, 4> kWords = {"na", "n/a", "#n/a", "null"};
  for (const std::string_view word : kWords)
    if (EqualsIgnoringCase(s, word)) return true;
  // The sign goes only after the words are compared: "-nan" is a gap, "-na" is not.
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return EqualsIgnoringCase(s, "nan") || EqualsIgnoringCase(s, "inf") || EqualsIgnoringCase(s, "infinity");
}

bool HasNumberShape(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) ++i;
  return i < s.size() && IsDigit(s[i]);
}

bool TCellReader::SkipNonRows(bool final) {
  while (FP != FEnd) {
    const char c = *FP;
    if (c != '\n' && c != '\r' && c != '#' && c != FDelimiter && c != ' ' && c != '\t') return true;
    // What the line holds up to its end: a comment, or only blanks and delimiters.
    const char* stop = static_cast<const char*>(std::memchr(FP, '\n', FEnd - FP));
    const char* lineEnd = stop ? stop : FEnd;
    if (c != '#') {
      for (const char* p = FP; p != lineEnd; ++p)
        if (*p != FDelimiter && *p != ' ' && *p != '\t' && *p != '\r') return true;
    }
    if (static_cast<std::size_t>(lineEnd - FLineStart) > MaxRecordingLineBytes) LineTooLong(1);
    if (!stop) {
      // More text could still make this line a row. FP stands at the line's start, so the scan can
      // be repeated from there.
      if (!final) throw TNeedMoreText();
      FP = FEnd;
      return false;
    }
    FP = stop + 1;
    NewLine(FP);
  }
  return false;
}

bool TCellReader::ReadQuotedCell(TCell& cell, int column) {
  if (FRefuseQuotes) throw TQuoteInPart();
  cell.Line = FLine;
  const char* start = ++FP;
  bool doubled = false;
  for (;; ++FP) {
    if (FP == FEnd) {
      if (!FFinal) throw TNeedMoreText();
      Fail(cell.Line, column, "expected a closing quote, found the end of the file");
    }
    // Counted across line breaks, so a missing closing quote is noticed without scanning all the
    // remaining text.
    if (static_cast<std::size_t>(FP - start) > MaxRecordingLineBytes)
      Fail(cell.Line, column, "expected a cell of at most 1 MiB, found a longer one");
    if (*FP == '\n') {
      NewLine(FP + 1);
    } else if (*FP == '"') {
      // A quote at the end of a piece may be the first of a doubled pair.
      if (FP + 1 == FEnd && !FFinal) throw TNeedMoreText();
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
    Fail(cell.Line, column, "expected a line of at most 1 MiB, found a longer one");
  if (doubled) {
    FScratch.clear();
    // The first quote of each pair is copied and the second skipped: a""b becomes a"b.
    for (std::size_t i = 0; i < cell.Text.size(); ++i) {
      FScratch += cell.Text[i];
      if (cell.Text[i] == '"') ++i;
    }
    cell.Text = FScratch;
  }
  if (FP != FEnd && *FP != FDelimiter && !AtRowEnd()) {
    // Up to 41 bytes are taken, one more than Quoted's limit, so that a longer text can show the
    // ellipsis.
    const char* stop = FP;
    while (stop != FEnd && *stop != FDelimiter && *stop != '\n' && stop - FP <= 40) ++stop;
    Fail(cell.Line, column,
         "expected a delimiter after the closing quote, found " + Quoted(std::string_view(FP, stop - FP)));
  }
  return EndCell(FP);
}

}  // namespace plotix
