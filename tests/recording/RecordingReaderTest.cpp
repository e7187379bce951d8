// Recordings read from CSV text and files: a table of good files, one per
// feature of the format, and a table of bad ones with their exact messages.

#include "recording/RecordingReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/DateTime.h"

using namespace plotix;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The day number of a date-time given to the microsecond.
double Day(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, std::int64_t us = 0) {
  return EncodeDate(y, mo, d) + static_cast<double>(((h * 60 + mi) * 60 + s) * std::int64_t{1000000} + us) / 86400e6;
}

bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}

struct TGood {
  const char* What;
  std::string Text;
  TTimeUnit Unit;
  std::vector<std::string> Names;
  std::vector<double> Time;
  std::vector<std::vector<double>> Values;
  bool DateTime;
};

TEST(RecordingReader, ReadsEachFeatureOfTheFormat) {
  const TGood cases[] = {
      {"one row, header", "time,a\n2024-03-15,1.5\n", TTimeUnit::Plain, {"a"}, {45366}, {{1.5}}, true},
      {"no header, no final newline", "2024-03-15,1.5,2\n2024-03-16,-3e2,0.25", TTimeUnit::Plain,
       {"Column 2", "Column 3"}, {Day(2024, 3, 15), Day(2024, 3, 16)}, {{1.5, -300}, {2, 0.25}}, true},
      {"BOM and CRLF", "\xEF\xBB\xBFt,x\r\n2024-03-15T13:45:00,1\r\n", TTimeUnit::Plain, {"x"},
       {Day(2024, 3, 15, 13, 45)}, {{1}}, true},
      {"T or space, minutes only, fractions to the microsecond",
       "t;v\n2024-03-15 13:45:00.250;1\n2024-03-15t13:46;2\n2024-03-15T13:47:01.000001;3\n"
       "2024-03-15T13:47:01.1234565;4\n",
       TTimeUnit::Plain, {"v"},
       {Day(2024, 3, 15, 13, 45, 0, 250000), Day(2024, 3, 15, 13, 46), Day(2024, 3, 15, 13, 47, 1, 1),
        Day(2024, 3, 15, 13, 47, 1, 123457)},
       {{1, 2, 3, 4}}, true},
      {"Z and offsets to UTC, across midnight",
       "t,v\n2024-03-15T13:45:00Z,1\n2024-03-15T13:45:00+02:00,2\n2024-03-15T23:30:00-01:00,3\n"
       "2024-03-01T00:30:00+0100,4\n2024-03-15T12:00:00-05,5\n",
       TTimeUnit::Plain, {"v"},
       {Day(2024, 3, 15, 13, 45), Day(2024, 3, 15, 11, 45), Day(2024, 3, 16, 0, 30), Day(2024, 2, 29, 23, 30),
        Day(2024, 3, 15, 17)},
       {{1, 2, 3, 4, 5}}, true},
      {"decimal comma with semicolons", "Zeit;Temperatur °C;Druck\n2024-03-15;12,5;1013\n2024-03-16;-0,25;1.5\n",
       TTimeUnit::Plain, {"Temperatur °C", "Druck"}, {Day(2024, 3, 15), Day(2024, 3, 16)},
       {{12.5, -0.25}, {1013, 1.5}}, true},
      {"tabs, gaps, NaN, blanks around numbers", "x\ta\tb\n1\t\tNaN\n2\t nan \t+3\n\n3\t4\t5\n",
       TTimeUnit::Plain, {"a", "b"}, {1, 2, 3}, {{NaN, NaN, 4}, {NaN, 3, 5}}, false},
      {"RFC 4180 quoting",
       "\"time\",\"a, \"\"quoted\"\"\",\"line\nbreak\"\n\"2024-03-15\",\"1.5\",\"\"\n", TTimeUnit::Plain,
       {"a, \"quoted\"", "line\nbreak"}, {Day(2024, 3, 15)}, {{1.5}, {NaN}}, true},
      {"empty header cell named by its column", "t,,b\n1,2,3\n", TTimeUnit::Plain, {"Column 2", "b"}, {1},
       {{2}, {3}}, false},
      {"times out of order and duplicates kept in file order", "3,1\n1,2\n1,3\n2,4\n", TTimeUnit::Plain,
       {"Column 2"}, {3, 1, 1, 2}, {{1, 2, 3, 4}}, false},
      {"years 0001 and 9999", "0001-01-01,1\n9999-12-31T23:59:59.999999,2\n1899-12-29T12:00,3\n",
       TTimeUnit::Plain, {"Column 2"},
       {FirstDateTimeDay, Day(9999, 12, 31, 23, 59, 59, 999999), -0.5}, {{1, 2, 3}}, true},
      {"a comma after the seconds ends the time in comma files, and is a decimal comma in others",
       "t,a\n2024-03-15T13:45:00,250\n", TTimeUnit::Plain, {"a"}, {Day(2024, 3, 15, 13, 45)}, {{250}}, true},
      {"", "t;a\n2024-03-15T13:45:00,5;1\n2024-03-15 13:45:01.5;2\n", TTimeUnit::Plain, {"a"},
       {Day(2024, 3, 15, 13, 45, 0, 500000), Day(2024, 3, 15, 13, 45, 1, 500000)}, {{1, 2}}, true},
      {"leap day", "2000-02-29,1\n", TTimeUnit::Plain, {"Column 2"}, {Day(2000, 2, 29)}, {{1}}, true},
      {"Unix seconds", "t,v\n1710510300,1\n", TTimeUnit::UnixSeconds, {"v"}, {25569 + 1710510300.0 / 86400}, {{1}},
       true},
      {"Unix milliseconds", "1710510300250,1\n", TTimeUnit::UnixMilliseconds, {"Column 2"},
       {25569 + 1710510300250.0 / 86400000}, {{1}}, true},
      {"day numbers", "45366.5,1\n", TTimeUnit::Days, {"Column 2"}, {45366.5}, {{1}}, true},
      {"a time unit leaves ISO dates alone", "2024-03-15,1\n", TTimeUnit::UnixSeconds, {"Column 2"},
       {Day(2024, 3, 15)}, {{1}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TReadOptions options;
    options.TimeUnit = c.Unit;
    const TRecording r = ReadRecordingText(c.Text, "good.csv", options);
    EXPECT_EQ(r.Names, c.Names);
    EXPECT_TRUE(SameValues(r.Time, c.Time));
    ASSERT_EQ(r.Values.size(), c.Values.size());
    for (std::size_t i = 0; i < c.Values.size(); ++i) EXPECT_TRUE(SameValues(r.Values[i], c.Values[i])) << i;
    EXPECT_EQ(r.DateTime, c.DateTime);
  }
}

template <class TRead>
void ExpectRefused(TRead read, const std::string& message) {
  try {
    read();
    ADD_FAILURE() << "read";
  } catch (const ERecordingError& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

struct TBad {
  const char* What;
  std::string Text;
  std::string Message;
  TTimeUnit Unit = TTimeUnit::Plain;
};

TEST(RecordingReader, RefusesBadTextWithThePlaceAndWhatWasExpected) {
  const std::string longLine(3 << 20, '7');
  const TBad cases[] = {
      {"empty", "", "bad.csv: the file is empty"},
      {"only a BOM and blank lines", "\xEF\xBB\xBF\r\n\n", "bad.csv: the file is empty"},
      {"header only", "time,a,b\r\n", "bad.csv: no data rows after the header"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "bad.csv:3:1: expected text, found a zero byte (a binary file?)"},
      {"a line of several MiB without a newline", "t,v\n1," + longLine,
       "bad.csv:2:2: expected a line of at most 1 MiB, found a longer one"},
      {"one column", "2024-03-15\n2024-03-16\n",
       "bad.csv:1:2: expected a second column after a comma, semicolon or tab, found \"2024-03-15\""},
      {"mixed delimiters", "t,a,b\n2024-03-15;1;2\n", "bad.csv:2:2: expected 3 cells, found 1"},
      {"too many cells", "t,a\n1,2\n2,3,4\n", "bad.csv:3:3: expected the end of the row after 2 cells, found \"4\""},
      {"quote left open", "t,a\n1,2\n2,\"3\n4,5\n", "bad.csv:3:2: expected a closing quote, found the end of the file"},
      {"text after a closing quote", "t,a\n1,\"2\"x\n", "bad.csv:2:2: expected a delimiter after the closing quote, found \"x\""},
      {"bad number", "t,a,b\n1,2,3\n2,\"12,5.3\",4\n", "bad.csv:3:2: expected a number, found \"12,5.3\""},
      {"text after a number", "t,a\n1,1.5x\n", "bad.csv:2:2: expected a number, found \"1.5x\""},
      {"decimal comma in a comma file", "t,a\n1,\"12,5\"\n", "bad.csv:2:2: expected a number, found \"12,5\""},
      {"infinity", "t,a\n1,inf\n", "bad.csv:2:2: expected a number, found \"inf\""},
      {"number too large", "t,a\n1,1e999\n", "bad.csv:2:2: expected a number, found \"1e999\""},
      {"long text cut", "t,a\n1,abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n",
       "bad.csv:2:2: expected a number, found \"abcdefghijklmnopqrstuvwxyzabcdefghijklmn\xE2\x80\xA6\""},
      {"control characters escaped", "t;a\n1;\"\x01\xff\"\n", "bad.csv:2:2: expected a number, found \"\\x01\\xff\""},
      {"a number among dates", "t,a\n2024-03-15,1\n45366,2\n",
       "bad.csv:3:1: expected an ISO 8601 date or date-time, found \"45366\""},
      {"a date among numbers", "1,1\n2024-03-15,2\n", "bad.csv:2:1: expected a number, found \"2024-03-15\""},
      {"neither a time nor a number", "t,a\nsoon,1\n",
       "bad.csv:2:1: expected an ISO 8601 date or date-time or a number, found \"soon\""},
      {"empty time", "t,a\n1,1\n,2\n", "bad.csv:3:1: expected a number, found \"\""},
      {"NaN time", "t,a\nNaN,2\n", "bad.csv:2:1: expected an ISO 8601 date or date-time or a number, found \"NaN\""},
      {"month 13", "2024-03-15,1\n2024-13-01,2\n", "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"2024-13-01\""},
      {"30 February", "2024-03-15,1\n2024-02-30,2\n", "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"2024-02-30\""},
      {"hour 24", "2024-03-15,1\n2024-03-15T24:00:00,2\n",
       "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"2024-03-15T24:00:00\""},
      {"too many fraction digits", "2024-03-15,1\n2024-03-15T10:00:00.1234567890,2\n",
       "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"2024-03-15T10:00:00.1234567890\""},
      {"bad offset", "2024-03-15,1\n2024-03-15T10:00+2:00,2\n",
       "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"2024-03-15T10:00+2:00\""},
      {"year 0000", "2024-03-15,1\n0000-01-01,2\n", "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"0000-01-01\""},
      {"year 10000", "2024-03-15,1\n10000-01-01,2\n",
       "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"10000-01-01\""},
      {"an offset before the year 0001", "2024-03-15,1\n0001-01-01T00:30+01:00,2\n",
       "bad.csv:2:1: expected an ISO 8601 date or date-time, found \"0001-01-01T00:30+01:00\""},
      {"Unix seconds past 9999", "1,1\n253402300800,2\n",
       "bad.csv:2:1: expected a time within the years 0001 to 9999, found \"253402300800\"", TTimeUnit::UnixSeconds},
      {"header not UTF-8", "t,\xff\xfe\n1,2\n", "bad.csv:1:2: expected UTF-8 text, found \"\\xff\\xfe\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TReadOptions options;
    options.TimeUnit = c.Unit;
    ExpectRefused([&] { ReadRecordingText(c.Text, "bad.csv", options); }, c.Message);
  }
}

TEST(RecordingReader, ReportsProgressAndCancels) {
  std::string text = "t,v\n";
  for (int i = 0; i < 300000; ++i) text += std::to_string(i) + ",1.25\n";
  std::vector<double> parts;
  TReadOptions options;
  options.Progress = [&](double part) {
    parts.push_back(part);
    return true;
  };
  EXPECT_EQ(ReadRecordingText(text, "p.csv", options).Time.size(), 300000u);
  ASSERT_GE(parts.size(), 3u);
  EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
  EXPECT_EQ(parts.back(), 1.0);

  int calls = 0;
  options.Progress = [&](double) { return ++calls < 2; };
  EXPECT_THROW(ReadRecordingText(text, "p.csv", options), ERecordingCancelled);
  EXPECT_EQ(calls, 2);
}

// A text long enough to be read in parts: date-times, CRLF and LF, blank
// lines and gaps, with `insert` written in as row `at` (counted from 0).
std::string LongText(std::size_t at = SIZE_MAX, const std::string& insert = "") {
  std::string text = "time,a,b\r\n";
  for (std::size_t i = 0; i < 130000; ++i) {
    if (i == at) text += insert;
    text += "2024-03-" + std::to_string(10 + i / 86400) + "T" + std::to_string(10 + i / 3600 % 14) + ":" +
            std::to_string(10 + i / 60 % 50) + ":" + std::to_string(10 + i % 50) + "." + std::to_string(i % 1000) +
            "," + std::to_string(i * 0.25) + (i % 7 ? ",-1.5" : ",") + (i % 3 ? "\n" : "\r\n");
    if (i % 1000 == 0) text += "\n";
  }
  return text;
}

// Parts read on threads of their own give what one thread gives: the same
// rows, the first refusal in the text with its line, quoted cells read row
// after row, and a cancel that stops them all.
TEST(RecordingReader, ReadsLongTextsInPartsAsInOne) {
  TReadOptions one, parts;
  one.Threads = 1;
  parts.Threads = 3;
  const auto same = [&](const std::string& text) {
    const TRecording a = ReadRecordingText(text, "long.csv", one), b = ReadRecordingText(text, "long.csv", parts);
    EXPECT_EQ(a.Names, b.Names);
    EXPECT_TRUE(SameValues(a.Time, b.Time));
    EXPECT_EQ(a.Values.size(), b.Values.size());
    for (std::size_t c = 0; c < std::min(a.Values.size(), b.Values.size()); ++c)
      EXPECT_TRUE(SameValues(a.Values[c], b.Values[c]));
    return a.Time.size();
  };
  const std::string text = LongText();
  ASSERT_GT(text.size(), 3u << 20);
  EXPECT_EQ(same(text), 130000u);
  // Quoted cells far into the text.
  EXPECT_EQ(same(LongText(125000, "2024-03-15T00:00:00,\"1\",\"2\"\n")), 130001u);

  const auto refusal = [&](const std::string& text, const TReadOptions& options) {
    try {
      ReadRecordingText(text, "long.csv", options);
    } catch (const ERecordingError& e) {
      return std::string(e.what());
    }
    return std::string("read");
  };
  const std::string late = LongText(125000, "2024-03-15T00:00:00,1,x\n");
  EXPECT_EQ(refusal(late, parts), refusal(late, one));
  EXPECT_EQ(refusal(late, parts), "long.csv:125127:3: expected a number, found \"x\"");
  const std::string lineEnd = LongText(125000, "2024-03-15T00:00:00,1,\"2\n\"\n");
  EXPECT_EQ(refusal(lineEnd, parts), refusal(lineEnd, one));
  EXPECT_EQ(refusal(lineEnd, parts), "long.csv:125127:3: expected a number, found \"2\\x0a\"");
  std::string twice = late;
  twice.insert(twice.find('\n', twice.size() / 2) + 1, "2024-03-15T00:00:00,y,1\n");
  EXPECT_EQ(refusal(twice, parts), refusal(twice, one));
  EXPECT_NE(refusal(twice, parts).find(": expected a number, found \"y\""), std::string::npos);

  parts.Progress = [](double) { return false; };
  EXPECT_THROW(ReadRecordingText(text, "long.csv", parts), ERecordingCancelled);
}

class RecordingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() /
           ("recording_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(FDir / "secret.csv", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(FDir, ignored);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (FDir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path FDir;
};

TEST_F(RecordingFile, ReadsAFileFromDisk) {
  const std::string path = Write("data.csv", "time;a\n2024-03-15T00:00:00.5;1,5\n");
  const TRecording r = ReadRecording(path);
  EXPECT_EQ(r.Names, std::vector<std::string>{"a"});
  EXPECT_EQ(r.Time, std::vector<double>{Day(2024, 3, 15, 0, 0, 0, 500000)});
  EXPECT_EQ(r.Values, std::vector<std::vector<double>>{{1.5}});
  EXPECT_THROW(ReadRecording(Write("empty.csv", "")), ERecordingError);
}

// A file of some MiB is read in two halves at once, and gives its text whole.
TEST_F(RecordingFile, ReadsALongFileWhole) {
  const std::string text = LongText(129999, "2024-03-15T00:00:00,1,2\n");
  ASSERT_GT(text.size(), 4u << 20);
  TReadOptions one;
  one.Threads = 1;
  const TRecording fromFile = ReadRecording(Write("long.csv", text), one);
  const TRecording fromText = ReadRecordingText(text, "long.csv", one);
  EXPECT_EQ(fromFile.Time.size(), 130001u);
  EXPECT_TRUE(SameValues(fromFile.Time, fromText.Time));
  EXPECT_TRUE(SameValues(fromFile.Values[1], fromText.Values[1]));
}

TEST_F(RecordingFile, NamesTheSystemsReasonForFilesItCannotRead) {
  const std::string missing = (FDir / "missing.csv").string();
  const std::string dir = FDir.string();
  const std::string secret = Write("secret.csv", "1,2\n");
  chmod(secret.c_str(), 0);
  struct TCase {
    std::string Path, Message;
  };
  std::vector<TCase> cases = {
      {missing, missing + ": cannot open: No such file or directory"},
      {dir, dir + ": cannot read: Is a directory"},
      {"/dev/null", "/dev/null: cannot read: not a regular file"},
  };
  // Root reads a file whatever its permissions say.
  if (access(secret.c_str(), R_OK) != 0) cases.push_back({secret, secret + ": cannot open: Permission denied"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    ExpectRefused([&] { ReadRecording(c.Path); }, c.Message);
  }
}

}  // namespace
