// Following a recording as rows are appended to it: whatever pieces the rows
// come in, the rows read first and those read on are the rows of reading the
// whole file at once, and its refusals are the whole file's, place included.

#include "recording/GrowingFile.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TestOutput.h"

using namespace plotix;

namespace {

// Columns read (or the vectors a case expects), compared as vectors of doubles.
template <class A, class B = std::vector<double>>
bool SameValues(const A& a, const B& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}

class GrowingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = FreshTestFolder("growing_test");
    FPath = (FDir / "log.csv").string();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(FDir, ignored);
  }
  void Write(const std::string& text) { std::ofstream(FPath, std::ios::binary) << text; }
  void Append(const std::string& text) { std::ofstream(FPath, std::ios::binary | std::ios::app) << text; }
  // The first read's rows, and its continuation.
  TRecordingContinuation Start(TRecording& first, bool following = false) {
    TReadOptions options;
    options.Following = following;
    first = ReadRecording(FPath, options);
    EXPECT_TRUE(first.Continuation);
    return *first.Continuation;
  }
  // Takes what follows into `shown` as a window shows it.
  static TFollowed Follow(TRecordingContinuation& at, TRecording& shown) {
    TAppendedRows rows;
    const TFollowed found = ReadAppendedRows(at, rows);
    if (found != TFollowed::Rows) return found;
    EXPECT_EQ(rows.Values.size(), shown.Values.size());
    shown.Time.Append(rows.Time);
    for (std::size_t c = 0; c < rows.Values.size(); ++c) shown.Values[c].Append(rows.Values[c]);
    return found;
  }
  static std::string Refusal(TRecordingContinuation& at) {
    TAppendedRows rows;
    try {
      ReadAppendedRows(at, rows);
    } catch (const ERecordingError& e) {
      return e.what();
    }
    return "no refusal";
  }
  void ExpectAsWholeFile(const TRecording& shown) {
    const TRecording whole = ReadRecording(FPath);
    ASSERT_TRUE(SameValues(shown.Time, whole.Time)) << shown.Time.size() << " rows, " << whole.Time.size() << " whole";
    ASSERT_EQ(shown.Values.size(), whole.Values.size());
    for (std::size_t c = 0; c < whole.Values.size(); ++c) ASSERT_TRUE(SameValues(shown.Values[c], whole.Values[c]));
  }

  std::filesystem::path FDir;
  std::string FPath;
};

// Every cut of the appended text, inside a line, a quoted cell (line end
// included) or a CR LF, in files of each line end and with a byte-order mark.
TEST_F(GrowingFile, ReadsAppendedRowsCutAnywhereAsTheWholeFile) {
  struct TCase {
    const char* What;
    std::string First, Appended;
  };
  const TCase cases[] = {
      {"LF, header, dates", "time,a,b\n2024-01-01T00:00:00,1,2\n",
       "2024-01-01T00:00:01,3,\"4\"\n# note\n2024-01-01T00:00:02,\"5\",,\n\n2024-01-01T00:00:03,NA,7\n"},
      {"CR LF, a quoted line end", "time;a;text\r\n2024-01-01 00:00;1,5;x\r\n",
       "2024-01-01 00:01;2,5;\"two\r\nlines\"\r\n2024-01-01 00:02;3;\"\"\"q\"\"\"\r\n"},
      {"byte-order mark, numbers", "\xEF\xBB\xBF" "1\t10\n2\t20\n", "3\t30\n4\t40\n"},
      {"CR line ends", "t,v\r1,1\r", "2,2\r3,3\r"},
      {"trailing delimiter dropped", "t,v,\n1,1,\n", "2,2,\n3,3,\n"},
  };
  for (const TCase& c : cases) {
    for (std::size_t cut = 0; cut <= c.Appended.size(); ++cut) {
      SCOPED_TRACE(std::string(c.What) + ", cut at " + std::to_string(cut));
      Write(c.First);
      TRecording shown;
      TRecordingContinuation at = Start(shown);
      Append(c.Appended.substr(0, cut));
      ASSERT_NE(Follow(at, shown), TFollowed::ReadAnew);
      Append(c.Appended.substr(cut));
      ASSERT_NE(Follow(at, shown), TFollowed::ReadAnew);
      EXPECT_EQ(Follow(at, shown), TFollowed::Nothing);
      ExpectAsWholeFile(shown);
    }
  }
}

// A refusal names the place the whole file's read names, and reading on
// after it refuses the same again.
TEST_F(GrowingFile, RefusesAsTheWholeFileWithItsPlace) {
  struct TCase {
    const char* What;
    std::string Appended;
    std::string Message;
  };
  const TCase cases[] = {
      {"a word among numbers", "2024-01-01T00:00:02,3\n2024-01-01T00:00:03,x\n",
       ":5:2: expected a number, found \"x\""},
      {"a bad time", "2024-01-01T00:00:02,3\n2024-13-01T00:00:03,4\n",
       ":5:1: expected an ISO 8601 date or date-time, found \"2024-13-01T00:00:03\""},
      {"binary", std::string("\x1F\x8B\x08\0\0\0\n\x03\xFF", 10), ":4:1: expected text, found a zero byte (a binary file?)"},
      {"too many cells", "2024-01-01T00:00:02,3,4\n", ":4:3: expected the end of the row after 2 cells, found \"4\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Write("time,a\n2024-01-01T00:00:00,1\n\n");
    TRecording shown;
    TRecordingContinuation at = Start(shown);
    Append(c.Appended);
    const std::uint64_t offset = at.Offset;
    EXPECT_EQ(Refusal(at), FPath + c.Message);
    EXPECT_EQ(at.Offset, offset);
    EXPECT_EQ(Refusal(at), FPath + c.Message);
    if (c.Appended.find('\0') == std::string::npos) {
      try {
        ReadRecording(FPath);
        ADD_FAILURE() << "the whole file reads";
      } catch (const ERecordingError& e) {
        EXPECT_EQ(e.what(), FPath + c.Message);
      }
    }
  }
}

TEST_F(GrowingFile, TellsAFileThatShrankWasReplacedOrVanished) {
  Write("t,v\n1,1\n2,2\n");
  TRecording shown;
  TRecordingContinuation at = Start(shown);
  EXPECT_EQ(Follow(at, shown), TFollowed::Nothing);

  Write("t,v\n1,1\n");  // truncated and written anew, in place
  EXPECT_EQ(Follow(at, shown), TFollowed::ReadAnew);

  at = Start(shown);
  const std::string other = (FDir / "other.csv").string();
  std::ofstream(other, std::ios::binary) << "t,v\n1,1\n2,2\n3,3\n";
  std::filesystem::rename(other, FPath);  // as a logger that rotates its file
  EXPECT_EQ(Follow(at, shown), TFollowed::ReadAnew);

  at = Start(shown);
  std::filesystem::remove(FPath);
  EXPECT_EQ(Follow(at, shown), TFollowed::Vanished);
}

// A last row read from a line without its end is shown: the line ended as
// it was is not read twice, one that went on is no longer what is shown.
// Read for following, the line waits for its end.
TEST_F(GrowingFile, TakesALastLineWithoutItsEndOnce) {
  Write("t,v\n1,1\n2,2");
  TRecording shown;
  TRecordingContinuation at = Start(shown);
  ASSERT_EQ(shown.Time.size(), 2u);
  Append("\r");
  EXPECT_EQ(Follow(at, shown), TFollowed::Nothing);
  Append("\n3,3\n");
  EXPECT_EQ(Follow(at, shown), TFollowed::Rows);
  ExpectAsWholeFile(shown);

  Write("t,v\n1,1\n2,2");
  at = Start(shown);
  Append("5\n");
  EXPECT_EQ(Follow(at, shown), TFollowed::ReadAnew);

  Write("t,v\n1,1\n2,2");
  at = Start(shown, true);
  EXPECT_EQ(shown.Time.size(), 1u);
  Append("5\n");
  EXPECT_EQ(Follow(at, shown), TFollowed::Rows);
  ExpectAsWholeFile(shown);
}

TEST_F(GrowingFile, RefusesToFollowCompressedAndUtf16Text) {
  gzFile gz = gzopen(FPath.c_str(), "wb");
  ASSERT_TRUE(gz);
  gzputs(gz, "t,v\n1,1\n");
  gzclose(gz);
  TRecording shown;
  TRecordingContinuation at = Start(shown);
  EXPECT_EQ(Refusal(at), FPath + ": compressed with gzip, which cannot be followed");

  Write(std::string("\xFF\xFE" "t\0,\0v\0\n\0" "1\0,\0" "1\0\n\0", 18));
  at = Start(shown);
  EXPECT_EQ(Refusal(at), FPath + ": UTF-16LE text, which cannot be followed; only UTF-8 can");
  EXPECT_FALSE(ReadRecordingText("t,v\n1,1\n", "memory").Continuation);
}

}  // namespace
