// The time-diagram program as scripts run it: a recording to a picture
// without a display, its size, and what it says and answers when something
// is wrong.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/TestOutput.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through the shell and judges it by its exit status, its two output
// streams and the picture files it leaves. A test writes its input with Write, passes the path to
// Run, and loads any picture once Run has returned, when the program has ended. Run sends both
// streams to fixed file names in the test's folder and reads them back, so the next run overwrites
// those files while each TRun keeps its own copy. The folder exists only between SetUp and
// TearDown.
struct TRun {
  // Exit statuses lie in 0..255, so -1 equals none that a test expects.
  int Status = -1;
  std::string Output;
  std::string Errors;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder's name holds the process and the test, which keeps the fixed stream file names
    // apart when tests run in parallel.
    FDir = plotix::FreshTestFolder("time-diagram-cli");
  }
  void TearDown() override { fs::remove_all(FDir); }

  // Returned without quotes; a caller that puts it on a command line wraps it in single quotes, as
  // the folder may contain blanks.
  std::string Path(const std::string& name) const { return (FDir / name).string(); }

  std::string Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program starts. Binary mode keeps the line ends as given.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs the program as on a machine without a display.
  TRun Run(const std::string& arguments) const {
    // The variables are removed for the child alone. Without QT_QPA_PLATFORM the program has to
    // find its own way to paint without a display, even where the test run itself has set that
    // variable. The arguments reach the shell as they stand, so they arrive already quoted.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                std::string(TIME_DIAGRAM) + "' " + arguments + " > '" +
                                Path("stdout.txt") + "' 2> '" + Path("stderr.txt") + "'";
    TRun run;
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Output = Read("stdout.txt");
    run.Errors = Read("stderr.txt");
    return run;
  }

  fs::path FDir;
};

// Two value columns make two series, matching the two colours that SeriesPixels counts.
constexpr const char* Recording =
    "time,temperature,pressure\n"
    "2024-03-15T00:00:00.000,12.5,1013\n"
    "2024-03-15T06:00:00.000,14.0,1010\n"
    "2024-03-15T12:00:00.000,19.5,1008\n"
    "2024-03-15T18:00:00.000,16.0,1011\n";

// Pixels of a series' colour (TColor 0x00BBGGRR of the first two colours).
int SeriesPixels(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // Only exact matches count, not the blended pixels at a smoothed edge. The bytes are in RGB
      // order here: TColor 0x00A65A1F is QColor(0x1F, 0x5A, 0xA6).
      if (c == QColor(0x1F, 0x5A, 0xA6) || c == QColor(0xE0, 0x70, 0x0F)) ++count;
    }
  return count;
}

TEST_F(CommandLine, ARecordingBecomesAPictureWithoutADisplay) {
  const std::string file = Write("day.csv", Recording);
  // The window without a recording is the control: it must hold no pixel of the series' colours,
  // so those counted in the other picture come from the data.
  const TRun empty = Run("--screenshot '" + Path("empty.png") + "'");
  ASSERT_EQ(empty.Status, 0) << empty.Errors;
  const TRun run = Run("'" + file + "' --screenshot '" + Path("day.png") + "'");
  ASSERT_EQ(run.Status, 0) << run.Errors;
  const QImage picture(QString::fromStdString(Path("day.png")));
  const QImage window(QString::fromStdString(Path("empty.png")));
  // A picture that failed to load has size 0x0 and stops the test here, before its pixels are
  // counted.
  ASSERT_EQ(picture.size(), QSize(895, 462));
  EXPECT_EQ(window.size(), picture.size());
  EXPECT_GT(SeriesPixels(picture), 200);
  EXPECT_EQ(SeriesPixels(window), 0);

  // Here the options precede the file, while the run above names the file first; both orders must
  // work.
  const TRun sized =
      Run("--size 640x360 --screenshot '" + Path("small.png") + "' '" + file + "'");
  ASSERT_EQ(sized.Status, 0) << sized.Errors;
  EXPECT_EQ(QImage(QString::fromStdString(Path("small.png"))).size(), QSize(640, 360));
}

TEST_F(CommandLine, RefusalsSayWhyAndAnswerNonZero) {
  // The faulty cell 12;5 is the second field of the third line, hence bad.csv:3:2 below.
  const std::string bad = Write("bad.csv", "time,a\n2024-03-15,1\n2024-03-16,12;5\n");
  // Opening a pipe for reading blocks until something writes to it, so a program that opened this
  // one would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(Path("pipe.csv").c_str(), 0600), 0);
  const std::string out = " --screenshot '" + Path("out.png") + "'";
  struct TCase {
    std::string Arguments;
    int Status;
    std::string Says;
  };
  // Status 2 answers a command line that is wrong in itself, 1 a proper one whose file, output or
  // display fails. The size 16384x16384 has 268435456 pixels, eight times the limit named in its
  // message.
  const TCase cases[] = {
      {"'" + bad + "'" + out, 1, "bad.csv:3:2: expected a number"},
      {"'" + Path("missing.csv") + "'" + out, 1, "missing.csv"},
      {"--size 0x5" + out, 2, "--size takes WIDTHxHEIGHT"},
      {"--size 640" + out, 2, "--size takes WIDTHxHEIGHT"},
      {"--size 16384x16384" + out, 2, "33554432 pixels in all"},
      {"--time-unit h" + out, 2, "--time-unit takes s, ms or days"},
      {"--date-order ydm" + out, 2, "--date-order takes mdy, dmy or ymd"},
      {"--empty-cells drop" + out, 2, "--empty-cells takes join or gap"},
      {"--time-format '%Y%Q'" + out, 2, "--time-format: time format \"%Y%Q\": %Q is not a field"},
      {"--info", 2, "--info needs a FILE"},
      {"--info '" + Path("pipe.csv") + "'", 1, "pipe.csv: not a regular file"},
      {"--bogus" + out, 2, "unknown option \"--bogus\""},
      {"--right a,,b a.csv" + out, 2, "--right takes column names separated by commas"},
      {"--screenshot", 2, "--screenshot needs a value"},
      {"--screenshot '" + Path("out.gif") + "'", 2,
       "--screenshot writes .png, .jpg, .jpeg or .bmp files, not \""},
      {"--screenshot '" + Path("out") + "'", 2, "writes .png, .jpg, .jpeg or .bmp"},
      {"--screenshot '" + Path("missing/out.png") + "'", 1,
       "cannot write the screenshot to \"" + Path("missing/out.png") + "\": No such file or directory"},
      {"--bogus", 2, "unknown option \"--bogus\""},
      {"-bogus" + out, 2, "unknown option \"-bogus\""},
      {"'" + bad + "'", 1, "no display to show the window on"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments << ": " << run.Errors;
    EXPECT_NE(run.Errors.find(c.Says), std::string::npos) << c.Arguments << ": " << run.Errors;
    // A refusal must come before any picture is written; since the rows share one folder, a file
    // left by one would also fail the rows after it.
    EXPECT_FALSE(fs::exists(Path("out.png"))) << c.Arguments;
  }
}

// What the reader finds is printed without a display, and what it leaves out
// is told beside the picture.
TEST_F(CommandLine, InfoTellsWhatTheReaderFound) {
  // The row of 14:00 holds both kinds of missing value: the blank temp is counted as an empty
  // cell, the NA in rain as a gap. Each column thus keeps two samples from three rows.
  const std::string file = Write("weather.csv",
                                 "# station 7\n"
                                 "date;time;sky;temp;rain\n"
                                 "15.03.2024;13:00;clear;12,5;0\n"
                                 "15.03.2024;14:00;rain;;NA\n"
                                 "15.03.2024;15:00;rain;11;2,5\n");
  const TRun info = Run("--info '" + file + "'");
  ASSERT_EQ(info.Status, 0) << info.Errors;
  // The whole text is compared, so any change to the wording, order or counts of the report shows
  // here.
  EXPECT_EQ(info.Output,
            "file: " + file +
                "\n"
                "encoding: UTF-8\n"
                "delimiter: semicolon\n"
                "header: yes\n"
                "time column: \"date\" (column 1), %d.%m.%Y + %H:%M of \"time\"\n"
                "times: as written, without a zone\n"
                "rows: 3\n"
                "first time: 2024-03-15T13:00:00.000\n"
                "last time: 2024-03-15T15:00:00.000\n"
                "value columns: 2\n"
                "  \"temp\": 2 samples, 0 gaps, 1 empty cells\n"
                "  \"rain\": 2 samples, 1 gaps, 0 empty cells\n"
                "left out: \"sky\" (column 3): words, not numbers\n");

  const TRun picture = Run("'" + file + "' --screenshot '" + Path("w.png") + "'");
  ASSERT_EQ(picture.Status, 0) << picture.Errors;
  // The notice goes to the error stream although the run succeeds with status 0.
  EXPECT_NE(picture.Errors.find("time-diagram: " + file +
                                 ": left out \"sky\" (column 3): words, not numbers\n"),
            std::string::npos)
      << picture.Errors;

  // The offset is taken off, 13:00 at +01:00 becoming 12:00, and the Z marks the time as UTC; the
  // times above, written without a zone, carry none.
  const TRun utc = Run("--info '" + Write("z.csv", "t,v\n2024-03-15T13:00:00+01:00,1\n") + "'");
  EXPECT_NE(utc.Output.find("first time: 2024-03-15T12:00:00.000Z\n"), std::string::npos) << utc.Output;
}

TEST_F(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
  // The last form names a file that this test never writes, so help must be answered without
  // reading it.
  for (const char* help : {"--help", "-h", "a.csv --help"}) {
    const TRun run = Run(help);
    EXPECT_EQ(run.Status, 0) << help << ": " << run.Errors;
    EXPECT_TRUE(run.Output.starts_with("usage: time-diagram")) << help << ": " << run.Output;
    EXPECT_NE(run.Output.find("--time-unit UNIT"), std::string::npos) << run.Output;
  }
  const TRun version = Run("--version");
  EXPECT_EQ(version.Status, 0) << version.Errors;
  EXPECT_TRUE(version.Output.starts_with("time-diagram ")) << version.Output;
  // Nothing may reach the error stream, not even a warning from the toolkit.
  EXPECT_TRUE(version.Errors.empty()) << version.Errors;
}

TEST_F(CommandLine, ThePictureFormatFollowsTheExtension) {
  struct TCase {
    std::string Arguments;
    std::string Name;
    // The first bytes that the written file must have.
    std::string Magic;
  };
  const TCase cases[] = {
      {"--screenshot '" + Path("a.png") + "'", "a.png", "\x89PNG"},
      {"--screenshot='" + Path("b.JPG") + "'", "b.JPG", "\xFF\xD8\xFF"},
      {"--screenshot '" + Path("c.jpeg") + "'", "c.jpeg", "\xFF\xD8\xFF"},
      {"--size=320x200 --screenshot='" + Path("d.bmp") + "'", "d.bmp", "BM"},
      // The toolkit's options and their values pass by.
      {"-platform offscreen --screenshot '" + Path("e.png") + "'", "e.png", "\x89PNG"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.Arguments);
    ASSERT_EQ(run.Status, 0) << c.Arguments << ": " << run.Errors;
    // QImage can recognise a format by its content, so loading alone would not reveal a PNG saved
    // under a .jpg name; the leading bytes do.
    EXPECT_TRUE(Read(c.Name).starts_with(c.Magic)) << c.Name;
    EXPECT_FALSE(QImage(QString::fromStdString(Path(c.Name))).isNull()) << c.Name;
  }
  // Shows that --size=320x200 was applied, not merely accepted.
  EXPECT_EQ(QImage(QString::fromStdString(Path("d.bmp"))).size(), QSize(320, 200));
}

}  // namespace
