// The time-diagram program as scripts run it: a recording to a picture
// without a display, its size, and what it says and answers when something
// is wrong.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;
  std::string Errors;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("time-diagram-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Path(const std::string& name) const { return (FDir / name).string(); }

  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }

  // Runs the program as on a machine without a display.
  TRun Run(const std::string& arguments) const {
    const std::string errors = Path("stderr.txt");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                std::string(TIME_DIAGRAM) + "' " + arguments + " > /dev/null 2> '" +
                                errors + "'";
    TRun run;
    const int status = std::system(command.c_str());
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    run.Errors = text.str();
    return run;
  }

  fs::path FDir;
};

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
      if (c == QColor(0x1F, 0x5A, 0xA6) || c == QColor(0xE0, 0x70, 0x0F)) ++count;
    }
  return count;
}

TEST_F(CommandLine, ARecordingBecomesAPictureWithoutADisplay) {
  const std::string file = Write("day.csv", Recording);
  const TRun empty = Run("--screenshot '" + Path("empty.png") + "'");
  ASSERT_EQ(empty.Status, 0) << empty.Errors;
  const TRun run = Run("'" + file + "' --screenshot '" + Path("day.png") + "'");
  ASSERT_EQ(run.Status, 0) << run.Errors;
  const QImage picture(QString::fromStdString(Path("day.png")));
  const QImage window(QString::fromStdString(Path("empty.png")));
  ASSERT_EQ(picture.size(), QSize(895, 462));
  EXPECT_EQ(window.size(), picture.size());
  EXPECT_GT(SeriesPixels(picture), 200);
  EXPECT_EQ(SeriesPixels(window), 0);

  const TRun sized =
      Run("--size 640x360 --screenshot '" + Path("small.png") + "' '" + file + "'");
  ASSERT_EQ(sized.Status, 0) << sized.Errors;
  EXPECT_EQ(QImage(QString::fromStdString(Path("small.png"))).size(), QSize(640, 360));
}

TEST_F(CommandLine, RefusalsSayWhyAndAnswerNonZero) {
  const std::string bad = Write("bad.csv", "time,a\n2024-03-15,1\n2024-03-16,12;5\n");
  const std::string out = " --screenshot '" + Path("out.png") + "'";
  struct TCase {
    std::string Arguments;
    int Status;
    std::string Says;
  };
  const TCase cases[] = {
      {"'" + bad + "'" + out, 1, "bad.csv:3:2: expected a number"},
      {"'" + Path("missing.csv") + "'" + out, 1, "missing.csv"},
      {"--size 0x5" + out, 2, "--size takes WIDTHxHEIGHT"},
      {"--size 640" + out, 2, "--size takes WIDTHxHEIGHT"},
      {"--time-unit h" + out, 2, "--time-unit takes s, ms or days"},
      {"--bogus" + out, 2, "unknown option \"--bogus\""},
      {"a.csv b.csv" + out, 2, "one file at a time"},
      {"--screenshot", 2, "--screenshot needs a value"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments << ": " << run.Errors;
    EXPECT_NE(run.Errors.find(c.Says), std::string::npos) << c.Arguments << ": " << run.Errors;
    EXPECT_FALSE(fs::exists(Path("out.png"))) << c.Arguments;
  }
}

}  // namespace
