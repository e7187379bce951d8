// The views the window chooses for recordings, compared pixel by pixel with
// kept pictures: two value axes, several files, lanes, a one-row recording
// and more columns than the legend has rows for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "chart/plot/Plotix.h"
#include "tests/KeptPicture.h"

using namespace plotix;

namespace {

namespace fs = std::filesystem;

// Rows every quarter of an hour from 15 March 2024, a cell a column.
std::string Rows(int count, const std::vector<std::string>& names,
                 const std::function<std::string(int row, int column)>& cell) {
  std::string text = "time";
  for (const std::string& name : names) text += "," + name;
  text += "\n";
  for (int r = 0; r < count; ++r) {
    // Minutes carry over into hours and days: row 37 is 555 minutes, 09:15 on the 15th, and row 96
    // is 1440 minutes, 00:00 on the 16th, so 97 rows span one full day with both ends.
    const int minutes = r * 15;
    char time[32];
    std::snprintf(time, sizeof time, "2024-03-%02dT%02d:%02d:00", 15 + minutes / 1440,
                  minutes / 60 % 24, minutes % 60);
    text += time;
    for (std::size_t c = 0; c < names.size(); ++c) text += "," + cell(r, static_cast<int>(c));
    text += "\n";
  }
  return text;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// One picture: its files are written and shown together, and Name is both the trace label and the
// stem of the kept .png.
struct TScene {
  const char* Name;
  // File names and contents.
  std::vector<std::pair<std::string, std::string>> Files;
  // Runs once the recordings are shown and before the paint; may be empty.
  std::function<void(TForm1&)> After;
};

std::vector<TScene> Scenes() {
  // Column 0 swings between 6 and 18 and peaks at hour 15, where the sine's argument is a quarter
  // turn; any other column starts at 1013 and stays within 3 of 1010.
  const auto weather = [](int r, int c) {
    const double hour = r / 4.0;
    return Number(c == 0 ? 12 + 6 * std::sin((hour - 9) / 24 * 6.2832)
                         : 1010 + 3 * std::cos(hour / 11));
  };
  std::vector<std::string> many;
  for (int c = 0; c < 30; ++c)
    many.push_back(c == 2 ? "flow through the second bypass valve of the heat exchanger in litres a minute"
                          : "sensor " + std::to_string(c + 1));
  return {
      {"recording-two-axes", {{"day.csv", Rows(97, {"temperature", "pressure"}, weather)}}, {}},
      {"recording-files",
       {{"day.csv", Rows(97, {"temperature", "pressure"}, weather)},
        {"wind.csv", Rows(60, {"wind"}, [](int r, int) { return Number(4 + 3 * std::sin(r / 5.0)); })}},
       {}},
      {"recording-lanes",
       {{"signals.csv",
         Rows(97, {"temperature", "door", "flow", "pressure"},
              [&](int r, int c) {
                if (c == 1) return std::string((r / 12) % 2 ? "1" : "0");
                // Rows 5 and 7 of every 20 are NaN, which leaves row 6 a lone sample between two
                // gaps.
                if (c == 2) return r % 20 == 5 || r % 20 == 7 ? std::string("NaN") : Number(r * 0.1);
                // Column 3 is the pressure here, so it is mapped to the second curve of weather.
                return weather(r, c == 0 ? 0 : 1);
              })}},
       [](TForm1& form) { form.View().SetLanes(true); }},
      {"recording-one-row", {{"one.csv", "time,value\n2024-03-15T12:00:00,5\n"}}, {}},
      {"recording-many-columns",
       {{"many.csv", Rows(97, many, [](int r, int c) { return Number(c * 10 + 5 * std::sin(r / 9.0 + c)); })}},
       {}},
  };
}

TEST(RecordingPictures, EveryViewPaintsAsKept) {
  const fs::path dir =
      fs::temp_directory_path() / ("time-diagram-recording-pictures-" + std::to_string(getpid()));
  // The process id keeps parallel runs apart; a folder left under the same id is cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const TScene& scene : Scenes()) {
    SCOPED_TRACE(scene.Name);
    // A new window for each scene, so lanes switched on in one do not reach the next.
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::vector<TPreparedRecording> recordings;
    for (const auto& [name, text] : scene.Files) {
      const std::string path = (dir / name).string();
      // The temporary stream closes at the end of this statement, so the text is on file before it
      // is read back.
      std::ofstream(path, std::ios::binary) << text;
      recordings.push_back(PrepareRecording(ReadRecording(path)));
      recordings.back().Path = path;
    }
    EXPECT_TRUE(form.ShowRecordings(std::move(recordings), false).empty());
    if (scene.After) scene.After(form);
    // Paints after the scene's last change, so the surface compared next shows it.
    form.Plotix1->SendPaint();
    ExpectKeptPicture(form.Plotix1->WindowSurface(), std::string(scene.Name) + ".png");
  }
  fs::remove_all(dir);
}

}  // namespace
