// Recordings read from CSV text and files: a table of good files, one per
// feature of the format, and a table of bad ones with their exact messages.

#include "recording/RecordingReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "tests/TestOutput.h"

using namespace plotix;

namespace {

// Stands for a gap in the expected columns; SameValues lets one NaN match another.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The day number of a date-time given to the microsecond.
double Day(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, std::int64_t us = 0) {
  // The time of day is summed in whole microseconds and divided once, so it is rounded once. The
  // 64-bit factor is needed: 86399 seconds in microseconds overflow an int. For example, 13:45 is
  // 49500 seconds, or 0.572916... of a day. The fraction is added forwards before day 0 too:
  // 1899-12-29 12:00 is -1 + 0.5 = -0.5.
  return EncodeDate(y, mo, d) + static_cast<double>(((h * 60 + mi) * 60 + s) * std::int64_t{1000000} + us) / 86400e6;
}

// Columns read (or the vectors a case expects), compared as vectors of doubles.
template <class A, class B = std::vector<double>>
bool SameValues(const A& a, const B& b) {
  // Settles the length first, so that the loop can index both sides.
  if (a.size() != b.size()) return false;
  // NaN is not equal to itself, so two NaNs at the same place need a test of their own to count as
  // a match.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}

// One good text with the result expected of it. DateTime tells whether the time column holds
// points in the calendar or plain numbers.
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
  // Unix second 0 is day 25569, so 1710510300 gives 25569 + 19797.5729..., which is 2024-03-15
  // 13:45. An offset is taken away to reach UTC: 23:30-01:00 becomes 00:30 of the next day.
  // Fractions are rounded to the microsecond, .1234565 to 123457. The case without a title belongs
  // to the one above it: with semicolons between the cells, 13:45:00,5 is half a second past.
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
    // Stops the test when a column is missing, since the next loop indexes r.Values by the
    // expected count.
    ASSERT_EQ(r.Values.size(), c.Values.size());
    for (std::size_t i = 0; i < c.Values.size(); ++i) EXPECT_TRUE(SameValues(r.Values[i], c.Values[i])) << i;
    // Plain numbers give false. ISO dates give true, and so do numbers whose unit the options
    // name, day numbers included.
    EXPECT_EQ(r.DateTime, c.DateTime);
  }
}

// Passes if the callable throws ERecordingError with exactly this message. Returning without an
// error is recorded as a failure, and an exception of another type leaves the function and fails
// the test that called it.
template <class TRead>
void ExpectRefused(TRead read, const std::string& message) {
  try {
    read();
    ADD_FAILURE() << "read";
  } catch (const ERecordingError& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// The unit comes last and has a default, so a row names it just where the case depends on it.
struct TBad {
  const char* What;
  std::string Text;
  std::string Message;
  TTimeUnit Unit = TTimeUnit::Plain;
};

// A place is written as file, line and cell, both counted from 1; the last number counts cells,
// not characters. "2,3,4" under a header of two columns is thus refused at 3:3. Faults that belong
// to no single cell, such as an empty file, carry the file's name alone.
TEST(RecordingReader, RefusesBadTextWithThePlaceAndWhatWasExpected) {
  // Three MiB on a single line, well past the limit of 1 MiB that the message states.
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
      {"number too large", "t,a\n1,1e999\n", "bad.csv:2:2: expected a number, found \"1e999\""},
      {"long text cut", "t,a\n1,2\n2,abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n",
       "bad.csv:3:2: expected a number, found \"abcdefghijklmnopqrstuvwxyzabcdefghijklmn\xE2\x80\xA6\""},
      {"control characters escaped", "t;a\n0;1\n1;\"\x01\xff\"\n", "bad.csv:3:2: expected a number, found \"\\x01\\xff\""},
      {"a number among dates", "t,a\n2024-03-15,1\n45366,2\n",
       "bad.csv:3:1: expected an ISO 8601 date or date-time, found \"45366\""},
      {"a date among numbers", "1,1\n2024-03-15,2\n", "bad.csv:2:1: expected a number, found \"2024-03-15\""},
      {"words beside the only numbers", "t,a\nsoon,1\n",
       "bad.csv: expected a column of numbers besides the time, found none"},
      {"empty time", "t,a\n1,1\n,2\n", "bad.csv:3:1: expected a number, found \"\""},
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
    // The result is dropped: the call is made for its error alone.
    ExpectRefused([&] { ReadRecordingText(c.Text, "bad.csv", options); }, c.Message);
  }
}

// Values equal, NaN to NaN, and a missing sample only to a missing one.
template <class A, class B = std::vector<double>>
bool SameSamples(const A& a, const B& b) {
  // A missing sample is a NaN as well, so SameValues cannot tell it from a written gap; the loop
  // below does. It may index b, because the sizes are known to be equal by then.
  if (!SameValues(a, b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (IsMissingSample(a[i]) != IsMissingSample(b[i])) return false;
  return true;
}

// Writes the byte-order mark and then two bytes for each character, the zero byte first for
// big-endian. This holds for ASCII alone, where the upper byte is zero: '1' becomes 31 00 in
// little-endian. The result contains zero bytes, so it has to stay a std::string and not pass
// through a C string.
std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    out += bigEndian ? '\0' : c;
    out += bigEndian ? c : '\0';
  }
  return out;
}

// As TGood, but with full read options and the columns left out of the result. Both have defaults,
// so a plain case ends after its values.
struct TForm {
  const char* What;
  std::string Text;
  std::vector<std::string> Names;
  std::vector<double> Time;
  std::vector<std::vector<double>> Values;
  TReadOptions Options = {};
  std::vector<std::string> LeftOut = {};
};

// Lets a table row change one option in place. It takes a plain function pointer, so the lambda
// passed to it cannot capture anything.
TReadOptions With(void (*set)(TReadOptions&)) {
  TReadOptions options;
  set(options);
  return options;
}

TEST(RecordingReader, ReadsFilesAsLoggersSpreadsheetsAndScriptsWriteThem) {
  constexpr double M = MissingSample;
  // Where the order of day and month is open, another row decides: 03/15 cannot be day first, so
  // 03/04 above it is 4 March, while 15/04 makes it 3 April. Of two-digit years, 03 is 2003 and 69
  // is 1969. Half a minute in 12:30.5 is 30 seconds. Cells left out at the end of a row count as
  // empty ones and become missing samples, whereas written words such as NA, and infinities,
  // become gaps.
  const TForm cases[] = {
      {"comment lines above the header and among the rows",
       "# logger 2\n#site: A, B\ntime,a\n2024-03-15,1\n# pause\n2024-03-16,2\n", {"a"},
       {Day(2024, 3, 15), Day(2024, 3, 16)}, {{1, 2}}},
      {"a delimiter at the end of every row", "t,a,b,\n1,2,3,\n2,4,5,\n", {"a", "b"}, {1, 2}, {{2, 4}, {3, 5}}},
      {"a delimiter at the end of the data rows only", "t,a\n1,2,\n2,3,\n", {"a"}, {1, 2}, {{2, 3}}},
      {"rows that leave out empty cells at their end", "t,a,b,c\n1,2\n2,3,4,5\n3,4,,\n", {"a", "b", "c"},
       {1, 2, 3}, {{2, 3, 4}, {M, 4, M}, {M, 5, M}}},
      {"rows of only delimiters and blanks", "t,a,b\n1,2,3\n,,\n \t, ,\r\n2,4,5\n", {"a", "b"}, {1, 2},
       {{2, 4}, {3, 5}}},
      {"blanks around numbers, a decimal comma without a whole part", "t;a;b\n1; \t12,5\t ;,5\n2;-,5; 3 \n",
       {"a", "b"}, {1, 2}, {{12.5, -0.5}, {0.5, 3}}},
      {"written gaps in any letter case, infinities", "t,a\n1,NA\n2,n/a\n3,NULL\n4,NaN\n5,-nan\n6,inf\n7,-Inf\n8,Infinity\n9,#N/A\n10,5\n",
       {"a"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {{NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, 5}}},
      {"an empty cell is a missing sample, a written NaN a gap", "t,a,b\n1,1,\n2,,5\n3,3,NaN\n", {"a", "b"}, {1, 2, 3},
       {{1, M, 3}, {M, 5, NaN}}},
      {"--empty-cells gap", "t,a,b\n1,1,\n2,,5\n", {"a", "b"}, {1, 2}, {{1, NaN}, {NaN, 5}},
       With([](TReadOptions& o) { o.EmptyCells = TEmptyCells::Gap; })},
      {"CR line ends", "t,a\r1,2\r2,3\r", {"a"}, {1, 2}, {{2, 3}}},
      {"UTF-16 LE", Utf16("t,a\r\n1,2\r\n", false), {"a"}, {1}, {{2}}},
      {"UTF-16 BE", Utf16("t,a\n1,2\n", true), {"a"}, {1}, {{2}}},
      {"a column of words is left out", "time,weather,temp\n2024-03-15,rain,1\n2024-03-16,drizzle,2\n", {"temp"},
       {Day(2024, 3, 15), Day(2024, 3, 16)}, {{1, 2}}, {}, {"\"weather\" (column 2): words, not numbers"}},
      {"the time column need not be the first", "station,n,date,temp\nKSEA,1,2024-03-15,5.5\nKSEA,2,2024-03-16,6\n",
       {"n", "temp"}, {Day(2024, 3, 15), Day(2024, 3, 16)}, {{1, 2}, {5.5, 6}}, {},
       {"\"station\" (column 1): words, not numbers"}},
      {"the time column is one that reads as dates, not one that only looks like them",
       "version,date,v\n1.2.3,2024-03-15,1\n1.2.4,2024-03-16,2\n", {"v"}, {Day(2024, 3, 15), Day(2024, 3, 16)},
       {{1, 2}}, {}, {"\"version\" (column 1): dates or times, not numbers"}},
      {"--time-column by name", "a,b,c\n1,10,100\n2,20,200\n", {"a", "c"}, {10, 20}, {{1, 2}, {100, 200}},
       With([](TReadOptions& o) { o.TimeColumn = "b"; })},
      {"--time-column by number", "a,b,c\n1,10,100\n2,20,200\n", {"a", "b"}, {100, 200}, {{1, 2}, {10, 20}},
       With([](TReadOptions& o) { o.TimeColumn = "3"; })},
      {"YYYY/MM/DD HH:MM", "t,v\n2010/01/01 00:00,1\n2010/01/01 00:30,2\n", {"v"},
       {Day(2010, 1, 1), Day(2010, 1, 1, 0, 30)}, {{1, 2}}},
      {"DD.MM.YYYY HH:MM:SS", "t;v\n15.03.2024 13:45:10;1\n", {"v"}, {Day(2024, 3, 15, 13, 45, 10)}, {{1}}},
      {"month first, as the data tell", "t,v\n03/04/2024,1\n03/15/2024,2\n", {"v"},
       {Day(2024, 3, 4), Day(2024, 3, 15)}, {{1, 2}}},
      {"day first, as the data tell", "t,v\n03/04/2024,1\n15/04/2024,2\n", {"v"},
       {Day(2024, 4, 3), Day(2024, 4, 15)}, {{1, 2}}},
      {"day first, as --date-order tells", "t,v\n03/04/2024,1\n", {"v"}, {Day(2024, 4, 3)}, {{1}},
       With([](TReadOptions& o) { o.DateOrder = TDateFieldOrder::DayFirst; })},
      {"month names and two-digit years", "t,v\n19-Sep-03,1\n1-Jan-69,2\n", {"v"},
       {Day(2003, 9, 19), Day(1969, 1, 1)}, {{1, 2}}},
      {"month first with names", "t,v\nJan 1 2000,1\n", {"v"}, {Day(2000, 1, 1)}, {{1}}},
      {"full month names", "t,v\n1 January 2000,1\n", {"v"}, {Day(2000, 1, 1)}, {{1}}},
      {"a comma inside a quoted date", "t,v\n\"Sep 19, 2003\",1\n", {"v"}, {Day(2003, 9, 19)}, {{1}}},
      {"AM and PM", "t,v\n03/15/2024 12:30 AM,1\n03/15/2024 1:05:30 PM,2\n", {"v"},
       {Day(2024, 3, 15, 0, 30), Day(2024, 3, 15, 13, 5, 30)}, {{1, 2}}},
      {"a date and the time of day in the next column", "date,time,v\n2024-03-15,13:45:00,1\n2024-03-16,00:00:01.5,2\n",
       {"v"}, {Day(2024, 3, 15, 13, 45), Day(2024, 3, 16, 0, 0, 1, 500000)}, {{1, 2}}},
      {"--time-format", "date,v\n19580329,1\n19580330,2\n", {"v"}, {Day(1958, 3, 29), Day(1958, 3, 30)}, {{1, 2}},
       With([](TReadOptions& o) { o.TimeFormat = "%Y%m%d"; })},
      {"a decimal fraction of the minute", "t,v\n2024-01-01T12:30.5,1\n", {"v"}, {Day(2024, 1, 1, 12, 30, 30)}, {{1}}},
      {"infinity", "t,a\n1,inf\n", {"a"}, {1}, {{NaN}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TRecording r = ReadRecordingText(c.Text, "good.csv", c.Options);
    EXPECT_EQ(r.Names, c.Names);
    EXPECT_TRUE(SameValues(r.Time, c.Time));
    ASSERT_EQ(r.Values.size(), c.Values.size());
    // Stricter than in the first table: a missing sample where a gap belongs fails here.
    for (std::size_t i = 0; i < c.Values.size(); ++i) EXPECT_TRUE(SameSamples(r.Values[i], c.Values[i])) << i;
    // A column that is dropped must be reported with its name, its number and the reason, not
    // vanish silently.
    EXPECT_EQ(r.LeftOut, c.LeftOut);
  }
}

TEST(RecordingReader, RefusesWhatNoFormReadsWithThePlace) {
  const std::string wide = "t" + [] {
    std::string cells;
    for (int i = 0; i < 5000; ++i) cells += ",x";
    return cells;
  }() + "\n1,2\n";
  const TBad cases[] = {
      {"an invalid date in the first row is data, not a header", "2024-02-30T00:00:00,10,20\n",
       "bad.csv:1:1: expected an ISO 8601 date or date-time, found \"2024-02-30T00:00:00\""},
      {"the hour 24 in the first row", "2024-01-01T24:00,10\n",
       "bad.csv:1:1: expected an ISO 8601 date or date-time, found \"2024-01-01T24:00\""},
      {"a stray word among numbers", "t,a\n1,2\n2,rain\n", "bad.csv:3:2: expected a number, found \"rain\""},
      {"a word first among numbers", "t,a\n1,rain\n2,2\n", "bad.csv:2:2: expected a number, found \"rain\""},
      {"another form further down", "t;a\n15.03.2024;1\n2024-03-16;2\n",
       "bad.csv:3:1: expected a date or date-time of the form %d.%m.%Y, found \"2024-03-16\""},
      {"too many columns", wide,
       "bad.csv:1:4098: expected at most 4097 columns (a time and 4096 values), found more"},
      {"text after a closing quote on a later line names the cell's line", "t,a\n1,\"2\n\n3\"x\n",
       "bad.csv:2:2: expected a delimiter after the closing quote, found \"x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ExpectRefused([&] { ReadRecordingText(c.Text, "bad.csv"); }, c.Message);
  }
  TReadOptions options;
  options.TimeColumn = "zz";
  // The fault lies in the option and not in a cell, so the message has no line and lists what
  // would be accepted.
  ExpectRefused([&] { ReadRecordingText("a,b\n1,2\n", "bad.csv", options); },
                "bad.csv: no column \"zz\" to take the time from: expected a name of the header or a number from 1 to 2");
}

// Times with an offset are instants, shown in the machine's zone when asked;
// times without one stay as written.
TEST(RecordingReader, ShowsInstantsInTheLocalZone) {
  const char* old = std::getenv("TZ");
  // Copied before TZ is changed, because setenv may invalidate the string that getenv returned.
  // After this the old pointer is just tested for null.
  const std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  // Makes the C library take up the new zone; the same is needed after the old one is put back.
  tzset();
  TReadOptions local;
  local.LocalTime = true;
  // One instant in summer and one in winter, so a fixed offset cannot pass: 12:00Z in July is
  // 14:00 in Berlin, and 12:00+01:00 in December stays 12:00.
  const TRecording summer = ReadRecordingText("t,v\n2024-07-01T12:00:00Z,1\n2024-12-01T12:00:00+01:00,2\n", "z.csv", local);
  const TRecording utc = ReadRecordingText("t,v\n2024-07-01T12:00:00Z,1\n", "z.csv");
  // Local time is asked for here too, but a time without an offset names no instant and must not
  // be moved.
  const TRecording written = ReadRecordingText("t,v\n2024-07-01T12:00:00,1\n", "z.csv", local);
  // An instant at the calendar's end is past it in a zone east of UTC.
  ExpectRefused([&] { ReadRecordingText("t,v\n9999-12-31T23:30:00Z,1\n", "z.csv", local); },
                "z.csv:2:1: expected a time within the years 0001 to 9999 in local time, found "
                "\"9999-12-31T23:30:00Z\"");
  // The zone belongs to the whole process, so it is put back before the results are checked; a
  // variable that was not set is removed, not set to an empty text.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_TRUE(summer.Instants && summer.LocalTime);
  EXPECT_TRUE(SameValues(summer.Time, {Day(2024, 7, 1, 14), Day(2024, 12, 1, 12)}));
  EXPECT_TRUE(utc.Instants && !utc.LocalTime);
  EXPECT_TRUE(SameValues(utc.Time, {Day(2024, 7, 1, 12)}));
  EXPECT_FALSE(written.Instants || written.LocalTime);
  EXPECT_TRUE(SameValues(written.Time, {Day(2024, 7, 1, 12)}));
}

// A line without an end, or binary bytes, are refused from the first piece
// read, however long the text is.
TEST(RecordingReader, RefusesLongTextsFromTheirFirstPiece) {
  // Each text is 64 MiB, so the place where reading stopped shows clearly in the progress.
  const struct {
    std::string Text, Message;
  } cases[] = {
      {"t,v\n" + std::string(64 << 20, '7'), "big.csv:2:1: expected a line of at most 1 MiB, found a longer one"},
      {std::string(64 << 20, '\0'), "big.csv:1:1: expected text, found a zero byte (a binary file?)"},
  };
  for (const auto& c : cases) {
    double read = 0;
    TReadOptions options;
    options.Progress = [&](double part) {
      read = part;
      return true;
    };
    ExpectRefused([&] { ReadRecordingText(c.Text, "big.csv", options); }, c.Message);
    // Holds as well if the refusal comes before the first progress report, as the value starts at
    // 0.
    EXPECT_LT(read, 0.5);
  }
}

// Rows of several MiB (quoted cells of many lines, each line and cell within
// its limit) are read whole wherever the pieces of the text fall: at the
// start, across a piece's end, and as a piece's only row.
TEST(RecordingReader, ReadsRowsOfSeveralMiBAcrossPieces) {
  // Twelve notes of 600 KiB each make a row of about 7 MiB.
  constexpr int kNotes = 12;
  std::string header = "t,v", shortNotes, longNotes;
  for (int n = 0; n < kNotes; ++n) {
    header += ",note" + std::to_string(n);
    shortNotes += ",a";
    // The line break in the middle keeps each line within the limit of 1 MiB: a line holds the
    // second half of one note and the first half of the next, about 600 KiB.
    longNotes += ",\"" + std::string(300 << 10, 'x') + "\n" + std::string(300 << 10, 'y') + "\"";
  }
  // The number of short rows before the long one, which moves it to the start of the text, to
  // about 6 MiB and to about 10 MiB.
  for (const std::size_t before : {std::size_t{1}, std::size_t{200000}, std::size_t{330000}}) {
    std::string text = header + "\n";
    for (std::size_t i = 0; i < before; ++i) text += std::to_string(i) + ",1" + shortNotes + "\n";
    // Value 2 marks the long row between rows of 1 and rows of 3, so a row lost or doubled before
    // it shows at its index.
    text += std::to_string(before) + ",2" + longNotes + "\n";
    for (std::size_t i = before + 1; i < before + 1000; ++i) text += std::to_string(i) + ",3" + shortNotes + "\n";
    for (const unsigned threads : {1u, 0u}) {
      TReadOptions options;
      options.Threads = threads;
      const TRecording r = ReadRecordingText(text, "long-rows.csv", options);
      // The rows before, the long one and 999 after it: before + 1 + 999.
      ASSERT_EQ(r.Time.size(), before + 1000) << before;
      EXPECT_EQ(r.Time[before], static_cast<double>(before));
      EXPECT_EQ(r.Values[0][before], 2.0);
      EXPECT_EQ(r.Time.back(), static_cast<double>(before + 999));
    }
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
  // Equal neighbours are allowed: progress may stand still but must not go back.
  EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
  EXPECT_EQ(parts.back(), 1.0);

  int calls = 0;
  // Lets the first report pass and refuses the second. The count of 2 below shows that no report
  // follows a refusal.
  options.Progress = [&](double) { return ++calls < 2; };
  EXPECT_THROW(ReadRecordingText(text, "p.csv", options), ERecordingCancelled);
  EXPECT_EQ(calls, 2);
}

// A text long enough to be read in parts: date-times, CRLF and LF, blank
// lines and gaps, with `insert` written in as row `at` (counted from 0).
std::string LongText(std::size_t at = SIZE_MAX, const std::string& insert = "") {
  // The default for `at` is larger than any row index, so nothing is inserted unless a caller asks
  // for it.
  std::string text = "time,a,b\r\n";
  for (std::size_t i = 0; i < 130000; ++i) {
    if (i == at) text += insert;
    // Starting each field at 10 keeps it at two digits without padding. Row 3661 reads
    // 2024-03-10T11:21:21.661,915.250000, with an empty last cell, because 3661 is a multiple of
    // 7. The times are valid but not in order, which the reader accepts.
    text += "2024-03-" + std::to_string(10 + i / 86400) + "T" + std::to_string(10 + i / 3600 % 14) + ":" +
            std::to_string(10 + i / 60 % 50) + ":" + std::to_string(10 + i % 50) + "." + std::to_string(i % 1000) +
            "," + std::to_string(i * 0.25) + (i % 7 ? ",-1.5" : ",") + (i % 3 ? "\n" : "\r\n");
    // A blank line after rows 0, 1000, 2000 and so on makes the line of a row differ from its
    // index, which the line numbers in refusals depend on.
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
  // Reads the text both ways, compares the results and returns the number of rows, so that the
  // caller can check that count against a known one.
  const auto same = [&](const std::string& text) {
    const TRecording a = ReadRecordingText(text, "long.csv", one), b = ReadRecordingText(text, "long.csv", parts);
    EXPECT_EQ(a.Names, b.Names);
    EXPECT_TRUE(SameValues(a.Time, b.Time));
    EXPECT_EQ(a.Values.size(), b.Values.size());
    // The smaller count keeps the loop within both results when the check above has already
    // failed.
    for (std::size_t c = 0; c < std::min(a.Values.size(), b.Values.size()); ++c)
      EXPECT_TRUE(SameValues(a.Values[c], b.Values[c]));
    return a.Time.size();
  };
  const std::string text = LongText();
  // Guards the test itself: a text that became too short would not be split, and the comparison
  // would prove nothing.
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
  // The line end inside the quotes belongs to the cell. It is shown escaped, and the line named is
  // the one where the row begins.
  EXPECT_EQ(refusal(lineEnd, parts), "long.csv:125127:3: expected a number, found \"2\\x0a\"");
  std::string twice = late;
  // Puts a second bad row near the middle, directly after a line end so that it is a row of its
  // own. The part holding the later fault may finish first, yet the earlier fault has to be the
  // one reported.
  twice.insert(twice.find('\n', twice.size() / 2) + 1, "2024-03-15T00:00:00,y,1\n");
  EXPECT_EQ(refusal(twice, parts), refusal(twice, one));
  EXPECT_NE(refusal(twice, parts).find(": expected a number, found \"y\""), std::string::npos);

  parts.Progress = [](double) { return false; };
  EXPECT_THROW(ReadRecordingText(text, "long.csv", parts), ERecordingCancelled);
}

// What a read gives, for comparing reads: its refusal, or its rows.
std::string Outcome(const std::string& text, unsigned threads) {
  // Turns a read into a single string, so that rows and refusals compare in the same way. It holds
  // the row count and every 997th value of each column, which keeps it short; a lost or doubled
  // row still shows in the count.
  TReadOptions options;
  options.Threads = threads;
  try {
    const TRecording r = ReadRecordingText(text, "long.csv", options);
    std::string rows = std::to_string(r.Time.size()) + " rows";
    for (std::size_t i = 0; i < r.Time.size(); i += 997) rows += " " + std::to_string(r.Time[i]);
    for (const auto& column : r.Values)
      for (std::size_t i = 0; i < column.size(); i += 997) rows += " " + std::to_string(column[i]);
    return rows;
  } catch (const ERecordingError& e) {
    return e.what();
  }
}

// The first refusal and the rows read do not depend on how many threads
// read: not with quoted cells that hold line ends across the points where
// the text is split, nor with faults put in at random.
TEST(RecordingReader, ReadsTheSameWithAnyNumberOfThreads) {
  std::string text = "time,a,note\n";
  // 5 << 19 bytes are 2.5 MiB.
  for (int i = 0; text.size() < (5u << 19); ++i) {
    text += std::to_string(i) + "," + std::to_string(i % 977) + ".5,";
    // Every 50th row has a note of three lines.
    text += i % 50 == 0 ? "\"a note\n\nof three lines\"\n" : "ok\n";
  }
  const std::string one = Outcome(text, 1);
  // The count stands before the first blank of the outcome. Checking it once against a fixed
  // number rules out that the runs agree on a wrong result or on a refusal.
  EXPECT_EQ(one.substr(0, one.find(' ')), "167363");
  for (const unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(Outcome(text, threads), one) << threads;

  // A fixed seed gives the same faults on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 8; ++round) {
    std::string mutated = text;
    for (int k = 0; k < 3; ++k) {
      // Picks a place in the last two thirds of the text, away from the header and the first rows.
      std::size_t at = mutated.size() / 3 + random() % (mutated.size() * 2 / 3);
      // If no comma follows, find gives npos, and adding 1 wraps round to 0: the quote then goes
      // to the start of the text, which is still a valid place.
      if (k == 0) at = mutated.find(',', at) + 1;  // a quote that opens a cell
      static constexpr char kBytes[] = {'"', '"', '\n', ',', 'x'};
      mutated.insert(at, 1, kBytes[k == 0 ? 0 : random() % 5]);
    }
    // One thread sets the standard, whether the faults lead to a refusal or still leave a text
    // that can be read.
    const std::string expected = Outcome(mutated, 1);
    for (const unsigned threads : {2u, 8u}) EXPECT_EQ(Outcome(mutated, threads), expected) << round << " " << threads;
  }
}

// A text long enough for threads that read their own chunks of it: long rows
// for its first 9 MiB, so that the room guessed from them runs short, then
// short ones, many of them after blank lines, with comment lines; about
// 14 MiB.
std::string ChunkedText() {
  std::string text = "time,a,b\n";
  for (int i = 0; text.size() < (14u << 20); ++i) {
    text += std::to_string(i) + ",";
    // Decided by the size reached, not by the row index, so the change from long to short rows
    // falls at 9 MiB.
    const bool early = text.size() < (9u << 20);
    text += early ? std::to_string(i % 977) + ".2500000000000000000000000000000000000000000,-1.5"
                  : std::to_string(i % 13) + ",2";
    // After each 5000th row come a blank line and a comment. Of the other rows, the short ones
    // whose index is a multiple of 3 are followed by two blank lines, so lines far outnumber rows
    // there.
    text += i % 5000 == 0 ? "\n\n# a comment\n" : !early && i % 3 == 0 ? "\n\n\n" : "\n";
  }
  return text;
}

// Threads that read their own chunks give what one thread gives: the rows,
// the first refusal with its line, and quoted cells with line ends across
// the chunks' ends, read in turn; a last row without its line end; a cancel
// among them.
TEST(RecordingReader, ReadsChunksOnTheirOwnThreadsAsInOne) {
  const std::string text = ChunkedText();
  const std::string one = Outcome(text, 1);
  for (const unsigned threads : {3u, 0u}) EXPECT_EQ(Outcome(text, threads), one) << threads;
  // The text ends with a line end, so the addition is a row of its own that lacks one.
  EXPECT_EQ(Outcome(text + "999,1,7", 4), Outcome(text + "999,1,7", 1));
  // A refusal a few chunks in, after chunks with quoted cells read again in
  // turn, while threads still wait for their first turn.
  std::string early = text;
  // An x before a number, 50 KiB ahead of the 9 MiB mark, makes that cell unreadable. The quoted
  // cells below all lie before it, so they have to be read first.
  early.insert(early.find(',', (9u << 20) - (50u << 10)) + 1, "x");
  // Works from the back to the front in steps of 60 KiB, so an insertion does not shift the places
  // still to come. That makes 16 quoted cells, from 100 KiB to 1000 KiB before the 9 MiB mark.
  for (std::size_t at = (9u << 20) - (100u << 10); at > (8u << 20); at -= 60u << 10) {
    const std::size_t cell = early.find(',', at) + 1, end = early.find_first_of(",\n", cell);
    // The closing quote goes in first; the other way round, the opening one would move the cell's
    // end by a character.
    early.insert(end, "\"");
    early.insert(cell, "\"");
  }
  EXPECT_EQ(Outcome(early, 16), Outcome(early, 1));

  std::mt19937 random(11);
  for (int round = 0; round < 6; ++round) {
    std::string mutated = text;
    for (int k = 0; k < 3; ++k) {
      // Faults fall after the first 9 MiB, among the short rows and blank lines, where counting
      // lines is hardest.
      std::size_t at = (9u << 20) + random() % (mutated.size() - (9u << 20));
      if (k == 0) at = mutated.find(',', at) + 1;  // a quote that opens a cell
      static constexpr char kBytes[] = {'"', '"', '\n', ',', 'x'};
      mutated.insert(at, 1, kBytes[k == 0 ? 0 : random() % 5]);
    }
    EXPECT_EQ(Outcome(mutated, 4), Outcome(mutated, 1)) << round;
  }

  TReadOptions options;
  double last = 0;
  options.Progress = [&](double part) {
    // Threads finish their chunks in varying order, but the reports must still not go back.
    EXPECT_GE(part, last);
    last = part;
    return part < 0.8;
  };
  EXPECT_THROW(ReadRecordingText(text, "long.csv", options), ERecordingCancelled);
  // The report that cancels is recorded before it returns false, so the last value is at least
  // 0.8.
  EXPECT_GE(last, 0.8);
}

// A text longer than the pieces it is read in: rows, comments and quoted
// cells with line ends cut off by the end of a piece are read whole.
TEST(RecordingReader, ReadsRowsAcrossThePiecesOfALongText) {
  std::string text = "time,a,note,b\n";
  std::int64_t rows = 0;
  // Adds numbered rows until the text has reached the size, going past it by less than one row.
  // The numbering carries on from call to call.
  const auto fill = [&](std::size_t size) {
    while (text.size() < size) text += std::to_string(rows++) + ",1.25,ok,2.5\n";
  };
  // Stops about 200 bytes short of 16 MiB, so that the next row, with its 300 line ends inside a
  // quoted cell, runs across that mark.
  fill((16u << 20) - 200);
  text += std::to_string(rows++) + ",7,\"a note of\n" + std::string(300, '\n') + "lines\",3\n";
  // The same for a comment line of about 250 bytes across the mark at 24 MiB; the rows up to 26
  // MiB show that reading goes on after it.
  fill((24u << 20) - 50);
  text += "# a comment that the end of the second piece cuts off" + std::string(200, '.') + "\n";
  fill(26u << 20);
  for (const unsigned threads : {1u, 2u}) {
    TReadOptions options;
    options.Threads = threads;
    const TRecording r = ReadRecordingText(text, "long.csv", options);
    ASSERT_EQ(r.Time.size(), static_cast<std::size_t>(rows));
    // Each time equals its row's index, so a row lost, doubled or put out of place at a cut shows
    // at once.
    for (std::int64_t i = 0; i < rows; ++i) ASSERT_EQ(r.Time[i], static_cast<double>(i)) << i;
    // The note column holds words and is left out, which makes b the second column of values. The
    // 3 stands in the row with the long note alone.
    EXPECT_EQ(std::count(r.Values[1].begin(), r.Values[1].end(), 3.0), 1);
  }
}

// Gives each test a fresh folder and removes it afterwards, also when the test has failed.
class RecordingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = FreshTestFolder("recording_test");
  }
  void TearDown() override {
    std::error_code ignored;
    // Gives back the permissions that one test takes away. In the other tests the file does not
    // exist, and the error code keeps that from throwing.
    std::filesystem::permissions(FDir / "secret.csv", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(FDir, ignored);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (FDir / name).string();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the path is handed out. Binary mode keeps line ends and byte-order marks as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path FDir;
};

TEST_F(RecordingFile, ReadsAFileFromDisk) {
  // With semicolons between cells, the comma in 1,5 is a decimal comma, while the seconds use a
  // point; both forms stand in one row.
  const std::string path = Write("data.csv", "time;a\n2024-03-15T00:00:00.5;1,5\n");
  const TRecording r = ReadRecording(path);
  EXPECT_EQ(r.Names, std::vector<std::string>{"a"});
  EXPECT_TRUE(SameValues(r.Time, {Day(2024, 3, 15, 0, 0, 0, 500000)}));
  ASSERT_EQ(r.Values.size(), 1u);
  EXPECT_TRUE(SameValues(r.Values[0], {1.5}));
  EXPECT_THROW(ReadRecording(Write("empty.csv", "")), ERecordingError);
}

// A long file, with a byte-order mark, read by threads that each read their
// own chunks of it, gives its text whole.
TEST_F(RecordingFile, ReadsALongFileWhole) {
  const std::string text = ChunkedText();
  TReadOptions one, chunks;
  one.Threads = 1;
  chunks.Threads = 3;
  // The mark goes in front of the file's text alone; the text read for comparison has none, so
  // equal columns show that it was not taken for data.
  const TRecording fromFile = ReadRecording(Write("long.csv", "\xEF\xBB\xBF" + text), chunks);
  const TRecording fromText = ReadRecordingText(text, "long.csv", one);
  // Makes sure that the comparison is about a long text and not about two short or empty results.
  EXPECT_GT(fromFile.Time.size(), 500000u);
  EXPECT_TRUE(SameValues(fromFile.Time, fromText.Time));
  EXPECT_TRUE(SameValues(fromFile.Values[1], fromText.Values[1]));
}

TEST_F(RecordingFile, NamesTheSystemsReasonForFilesItCannotRead) {
  const std::string missing = (FDir / "missing.csv").string();
  const std::string dir = FDir.string();
  // Written while it is still allowed; the permissions are taken away below.
  const std::string secret = Write("secret.csv", "1,2\n");
  // Opening a named pipe for reading would wait for a writer.
  const std::string fifo = (FDir / "pipe.csv").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  chmod(secret.c_str(), 0);
  struct TCase {
    std::string Path, Message;
  };
  std::vector<TCase> cases = {
      {missing, missing + ": cannot open: No such file or directory"},
      {dir, dir + ": not a regular file"},
      {"/dev/null", "/dev/null: not a regular file"},
      {fifo, fifo + ": not a regular file"},
  };
  // Root reads a file whatever its permissions say.
  if (access(secret.c_str(), R_OK) != 0) cases.push_back({secret, secret + ": cannot open: Permission denied"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    // A pipe has to be turned away before it is opened, or the test would hang here instead of
    // failing.
    ExpectRefused([&] { ReadRecording(c.Path); }, c.Message);
  }
}

}  // namespace
