// A recording followed on a real chart in a widget: rows appended to the
// file are drawn, a part line waits for its end, the view moves with the
// newest time only when it showed the end, and a file that shrinks, turns
// bad or vanishes keeps the rows shown and ends following with its reason.

#include "app/RecordingFollower.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/RecordingView.h"
#include "chart/plot/Plotix.h"
#include "platform/qt/ControlWidget.h"
#include "tests/TestOutput.h"
#include "tests/app/ChartPixels.h"

using namespace plotix;

namespace {

namespace fs = std::filesystem;

class RecordingFollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = FreshTestFolder("follower");
    FPath = (FDir / "log.csv").string();
    auto owned = std::make_unique<TPlotix>(nullptr);
    chart = owned.get();
    chart->SetBounds(0, 0, 400, 300);
    chart->SetMouseAffectsLayer(1, true);
    // Each change would repaint at once, were it not for the update.
    chart->SetAutoRedraw(true);
    chart->SetOnScalesRendered([this](TObject*, TCanvas&, int, int) { ++paints; });
    widget = new TControlWidget(std::move(owned), &window);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    follower.reset();
    std::error_code ignored;
    fs::remove_all(FDir, ignored);
  }

  void Write(const std::string& text) { std::ofstream(FPath, std::ios::binary) << text; }
  void Append(const std::string& text) { std::ofstream(FPath, std::ios::binary | std::ios::app) << text; }

  // Shows the file as the window does and follows it.
  void ShowAndFollow(const std::string& text) {
    Write(text);
    TPreparedRecording prepared = PrepareRecording(ReadRecording(FPath));
    ASSERT_TRUE(prepared.Continuation);
    const TRecordingContinuation continuation = *prepared.Continuation;
    view = std::make_unique<TRecordingView>(*chart);
    std::vector<TPreparedRecording> shown;
    shown.push_back(std::move(prepared));
    view->Show(std::move(shown), false);
    std::vector<TDataSeries*> series;
    for (int i = 0; i < chart->SeriesCount(); ++i) series.push_back(&chart->Series(i));
    TRecordingFollower::TCallbacks callbacks;
    callbacks.Error = [this](const std::string& text) { error = text; };
    callbacks.ReadAnew = [this] { ++readAnew; };
    callbacks.Updated = [this] { ++updates; };
    follower = std::make_unique<TRecordingFollower>(nullptr, *chart, std::move(series), continuation,
                                                    std::move(callbacks), 25);
  }
  // Runs the window's events until `done`, or for at most a few seconds.
  static bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) QTest::qWait(5);
    return done();
  }
  bool DrawnAt(int series, double x, double y) { return DrawnNear(*widget, *chart, series, x, y); }
  double XHigh() const { return chart->XScaleProps(1)->RangeHigh(); }

  fs::path FDir;
  std::string FPath;
  QWidget window;
  TPlotix* chart = nullptr;
  TControlWidget* widget = nullptr;
  std::unique_ptr<TRecordingView> view;
  std::unique_ptr<TRecordingFollower> follower;
  std::string error;
  int readAnew = 0, updates = 0, paints = 0;
};

TEST_F(RecordingFollowerTest, DrawsAppendedRowsAndMovesWithTheNewestTime) {
  ShowAndFollow("t,a,b\n1,10,5\n2,20,5\n3,15,5\n");
  const double high = XHigh();
  paints = 0;
  Append("4,12,5\n5,18,5\n6,1");  // the last line is still being written
  ASSERT_TRUE(WaitFor([&] { return chart->Series(0).Count() == 5; }));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(paints, 1);
  // The view moves by whole pixels: the newest time stays within one.
  const double pixel = 1 / static_cast<double>(chart->KX(1));
  EXPECT_NEAR(XHigh(), high + 2, pixel);
  EXPECT_TRUE(DrawnAt(0, 4.5, 15));
  EXPECT_TRUE(DrawnAt(1, 4.5, 5));

  Append("4,5\n");
  ASSERT_TRUE(WaitFor([&] { return chart->Series(0).Count() == 6; }));
  EXPECT_EQ(chart->Series(0).Y(5), 14.0);
  EXPECT_NEAR(XHigh(), high + 3, pixel);
  // A value beyond the values shown widens them rather than hide it.
  EXPECT_TRUE(DrawnAt(0, 5.5, 16));
  Append("7,40,5\n");
  ASSERT_TRUE(WaitFor([&] { return chart->Series(0).Count() == 7; }));
  EXPECT_GE(chart->YScaleProps(1)->RangeHigh(), 40);
  EXPECT_TRUE(DrawnAt(0, 6.5, 27));
  EXPECT_TRUE(follower->Following());
  EXPECT_EQ(error, "");
}

TEST_F(RecordingFollowerTest, KeepsAViewAwayFromTheEnd) {
  ShowAndFollow("t,a\n1,10\n2,20\n3,15\n4,12\n");
  chart->SetLayerRanges(1, 1, 0, 2.5, 30);
  Append("5,18\n");
  ASSERT_TRUE(WaitFor([&] { return chart->Series(0).Count() == 5; }));
  EXPECT_EQ(chart->XScaleProps(1)->RangeLow(), 1);
  EXPECT_EQ(XHigh(), 2.5);
  chart->SetLayerRanges(1, 1, 0, 6, 30);
  EXPECT_TRUE(DrawnAt(0, 4.5, 15));
}

TEST_F(RecordingFollowerTest, EndsWithTheReasonAndKeepsTheRowsShown) {
  struct TCase {
    const char* What;
    std::function<void()> Change;
    std::string Error;  // with the path before it; empty: read anew
  };
  const TCase cases[] = {
      {"a bad cell", [this] { Append("3,x\n"); },
       ":4:2: expected a number, found \"x\""},
      {"binary", [this] { Append(std::string("\0\0\x01\n", 4)); },
       ":4:1: expected text, found a zero byte (a binary file?)"},
      {"vanished", [this] { fs::remove(FPath); }, ": vanished"},
      {"shrunk", [this] { Write("t,a\n1,10\n"); }, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    error.clear();
    readAnew = 0;
    ShowAndFollow("t,a\n1,10\n2,20\n");
    c.Change();
    ASSERT_TRUE(WaitFor([&] { return !follower->Following(); }));
    EXPECT_EQ(error, c.Error.empty() ? "" : FPath + c.Error);
    EXPECT_EQ(readAnew, c.Error.empty() ? 1 : 0);
    EXPECT_EQ(chart->Series(0).Count(), 2u);
    EXPECT_TRUE(DrawnAt(0, 1.5, 15));
  }
}

}  // namespace
