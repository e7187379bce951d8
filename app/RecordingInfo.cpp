/*
 * Turns a recording that has been read into plain text, one finding to a line in a fixed order.
 * Lines that don't apply, such as the compression of an uncompressed source or the times of an
 * empty recording, are left out. Sample counts are worked out here by sorting each value into one
 * of three kinds, and the recording itself is not changed.
 */
#include "app/RecordingInfo.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/DateTime.h"

namespace plotix {
namespace {

std::string TimeText(const TRecording& recording, double t) {
  if (!recording.DateTime) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to the pointer
    // it returns. The text is the shortest that reads back as the same number, as 0.1 for 0.1.
    return std::string(text, std::to_chars(text, text + sizeof text, t).ptr);
  }
  const auto parts = DecodeDateTime(t);
  // Stands in for a time that can't be split into calendar parts.
  if (!parts) return "?";
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%s", parts->Year, parts->Month,
                parts->Day, parts->Hour, parts->Minute, parts->Second, parts->Millisecond,
                recording.Instants ? "Z" : "");
  return text;
}

// The default covers every other character, so a further delimiter needs a case of its own.
std::string DelimiterName(char delimiter) {
  switch (delimiter) {
    case '\t':
      return "tab";
    case ';':
      return "semicolon";
    default:
      return "comma";
  }
}

}  // namespace

std::string RecordingInfo(const std::string& path, const TRecording& recording) {
  std::string info = "file: " + path + "\n";
  if (!recording.Compression.empty()) info += "compression: " + recording.Compression + "\n";
  info += "encoding: " + recording.Encoding + "\n";
  info += "delimiter: " + DelimiterName(recording.Delimiter) + "\n";
  info += std::string("header: ") + (recording.HasHeader ? "yes" : "no") + "\n";
  info += "time column: \"" + recording.TimeColumnName + "\" (column " +
          std::to_string(recording.TimeColumnNumber) + "), " + recording.TimeForm + "\n";
  if (recording.DateTime)
    info += std::string("times: ") +
            (recording.Instants ? "instants (written with an offset or Z), shown in the local time zone "
                                  "unless --utc; printed here in UTC"
                                : "as written, without a zone") +
            "\n";
  info += "rows: " + std::to_string(recording.Time.size()) + "\n";
  // front and back must not be called on an empty vector.
  if (!recording.Time.empty()) {
    info += "first time: " + TimeText(recording, recording.Time.front()) + "\n";
    info += "last time: " + TimeText(recording, recording.Time.back()) + "\n";
  }
  info += "value columns: " + std::to_string(recording.Values.size()) + "\n";
  for (std::size_t c = 0; c < recording.Values.size(); ++c) {
    std::size_t samples = 0, gaps = 0, missing = 0;
    for (const double v : recording.Values[c]) {
      // Tested before NaN, so a value that passes both tests counts as an empty cell, not a gap.
      // The three counts add up to the column's length.
      if (IsMissingSample(v)) ++missing;
      else if (std::isnan(v)) ++gaps;
      else ++samples;
    }
    // Names is indexed like Values and must have at least as many entries.
    info += "  \"" + recording.Names[c] + "\": " + std::to_string(samples) + " samples, " +
            std::to_string(gaps) + " gaps, " + std::to_string(missing) + " empty cells\n";
  }
  for (const std::string& column : recording.LeftOut) info += "left out: " + column + "\n";
  return info;
}

}  // namespace plotix
