// Recordings opened in the window: by name (as the command line does), by
// Ctrl+O with the file dialog answered, and by a drop; a slow read shows a
// progress dialog whose Cancel leaves the chart alone; errors are told in a
// message box and keep what was shown.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/Form1.h"
#include "app/Measurement.h"
#include "platform/DateTime.h"
#include "tests/TestOutput.h"
#include "tests/app/ChartPixels.h"
#include "platform/qt/ControlWidget.h"
#include "chart/plot/Plotix.h"
#include "tests/app/MessageBoxes.h"

using namespace plotix;

namespace {

namespace fs = std::filesystem;

class RecordingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = FreshTestFolder("time-diagram-open");
    Day = Write("day.csv",
                "time,temperature,pressure\n2024-03-15T00:00:00,12.5,1013\n"
                "2024-03-15T12:00:00,19.5,1008\n2024-03-15T23:00:00,14.0,1011\n");
    Other = Write("other.csv", "t;level\n1;0,5\n2;0,75\n3;0,25\n");
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    fs::remove_all(FDir);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (FDir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs events until the read under way has ended.
  void WaitForRead() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (form->Loader() && std::chrono::steady_clock::now() < give_up)
      QTest::qWait(10);
    ASSERT_EQ(form->Loader(), nullptr);
  }
  TPlotix& Chart() { return *form->Plotix1; }
  std::string Title() { return form->windowTitle().toStdString(); }

  fs::path FDir;
  std::string Day, Other;
  std::unique_ptr<TForm1> form;
};

TEST_F(RecordingWindow, OpensByNameAndByADrop) {
  EXPECT_EQ(Title(), "Primova Time Diagramm Quellix 4");
  form->OpenRecordings({Day});
  WaitForRead();
  ASSERT_EQ(Chart().SeriesCount(), 2);
  EXPECT_EQ(Chart().Series(0).Name(), "temperature");
  EXPECT_EQ(Chart().Series(1).Count(), 3u);
  EXPECT_TRUE(Chart().ShowLegend());
  EXPECT_EQ(Title(), "day.csv \u2014 Primova Time Diagramm Quellix 4");

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Other))});
  QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
  WaitForRead();
  ASSERT_EQ(Chart().SeriesCount(), 1);
  EXPECT_EQ(Chart().Series(0).Y(1), 0.75);
  EXPECT_EQ(Title(), "other.csv \u2014 Primova Time Diagramm Quellix 4");
}

TEST_F(RecordingWindow, CtrlOAsksForAFile) {
  bool answered = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(QString::fromStdString(Day));
      static_cast<QDialog*>(dialog)->accept();  // public there
      answered = true;
    }
  });
  watcher.start(10);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(answered);
  WaitForRead();
  EXPECT_EQ(Chart().SeriesCount(), 2);
  EXPECT_EQ(Title(), "day.csv \u2014 Primova Time Diagramm Quellix 4");
}

TEST_F(RecordingWindow, ErrorsAreToldAndKeepWhatWasShown) {
  form->OpenRecordings({Day});
  WaitForRead();
  const std::string bad = Write("bad.csv", "time,a\n2024-03-15,1\n2024-03-16,12;5\n");
  MessageBoxCloser boxes;
  for (const std::string& path : {bad, (FDir / "missing.csv").string(), FDir.string()}) {
    form->OpenRecordings({path});
    WaitForRead();
  }
  const QStringList& told = boxes.Texts();
  ASSERT_EQ(told.size(), 3);
  EXPECT_TRUE(told[0].contains("bad.csv:3:2: expected a number")) << told[0].toStdString();
  EXPECT_TRUE(told[1].contains("missing.csv")) << told[1].toStdString();
  EXPECT_EQ(Chart().SeriesCount(), 2);
  EXPECT_EQ(Title(), "day.csv \u2014 Primova Time Diagramm Quellix 4");
}

// Cancel ends the read for the window at once, while the worker may still be
// stuck in it; what it then finds, an error even, is not told.
TEST_F(RecordingWindow, CancelLeavesTheChartAsItWasAndWaitsForNothing) {
  form->OpenRecordings({Day});
  WaitForRead();
  const std::string bad = Write("bad.csv", "time,a\n2024-03-15,1\n2024-03-16,12;5\n");
  MessageBoxCloser boxes;
  for (const std::string& path : {Other, bad}) {
    // A read that is stuck until released, with the dialog at once. The flag
    // lives as long as the worker that reads it.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    TReadOptions slow;
    slow.Progress = [release](double) {
      while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return true;
    };
    form->SetReadOptions(slow);
    form->ProgressQuietMs = 0;
    form->OpenRecordings({path});
    QProgressDialog* dialog = nullptr;
    for (int i = 0; i < 500 && !dialog; ++i) {
      QTest::qWait(10);
      if (form->Loader() && form->Loader()->Dialog() && form->Loader()->Dialog()->isVisible())
        dialog = form->Loader()->Dialog();
    }
    ASSERT_NE(dialog, nullptr);
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    WaitForRead();
    *release = true;
  }
  QTest::qWait(100);
  EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("; ").toStdString();
  EXPECT_EQ(Chart().SeriesCount(), 2);
  EXPECT_EQ(Title(), "day.csv \u2014 Primova Time Diagramm Quellix 4");
}

// A named pipe is refused at once; closing the window after it waits for
// nothing.
TEST_F(RecordingWindow, APipeIsRefusedWithoutWaiting) {
  const std::string pipe = (FDir / "pipe.csv").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  MessageBoxCloser boxes;
  form->OpenRecordings({pipe});
  WaitForRead();
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_EQ(boxes.Texts()[0].toStdString(), pipe + ": not a regular file");
  form.reset();
}

// Columns of words are left out and told of; the rest is shown.
TEST_F(RecordingWindow, WhatIsLeftOutIsToldAndTheRestShown) {
  const std::string weather = Write("weather.csv",
                                    "time,weather,temp\n2024-03-15T00:00,rain,1\n"
                                    "2024-03-15T01:00,drizzle,2\n2024-03-15T02:00,rain,\n"
                                    "2024-03-15T03:00,rain,4\n");
  MessageBoxCloser boxes;
  form->OpenRecordings({weather});
  WaitForRead();
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_EQ(boxes.Texts()[0].toStdString(),
            weather + ": left out, the rest is shown:\n\"weather\" (column 2): words, not numbers");
  ASSERT_EQ(Chart().SeriesCount(), 1);
  EXPECT_EQ(Chart().Series(0).Name(), "temp");
  // The empty cell is no sample: the line joins 2 and 4.
  EXPECT_EQ(Chart().Series(0).Count(), 3u);
}

// Several files share one time axis: named "file: column", the title names
// the first and how many more; Add puts files beside those shown, Open
// replaces them, and a file of plain-number times cannot join dates.
TEST_F(RecordingWindow, SeveralFilesShareOneTimeAxis) {
  const std::string later = Write("later.csv",
                                  "time,wind\n2024-03-16T00:00:00,3\n2024-03-16T06:00:00,5\n");
  form->OpenRecordings({Day, later});
  WaitForRead();
  ASSERT_EQ(Chart().SeriesCount(), 3);
  EXPECT_EQ(Chart().Series(0).Name(), "day.csv: temperature");
  EXPECT_EQ(Chart().Series(2).Name(), "later.csv: wind");
  EXPECT_EQ(Title(), "day.csv +1 \u2014 Primova Time Diagramm Quellix 4");
  // Both value layers span the time of both files.
  for (const int layer : {1, 2}) {
    EXPECT_LT(Chart().XScaleProps(layer)->RangeLow(), Chart().Series(0).X(0)) << layer;
    EXPECT_GT(Chart().XScaleProps(layer)->RangeHigh(), Chart().Series(2).X(1)) << layer;
  }

  MessageBoxCloser boxes;
  form->OpenRecordings({Other}, true);
  WaitForRead();
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts()[0].contains("other.csv: its times are plain numbers"))
      << boxes.Texts()[0].toStdString();
  EXPECT_EQ(Chart().SeriesCount(), 3);

  form->OpenRecordings({later});
  WaitForRead();
  ASSERT_EQ(Chart().SeriesCount(), 1);
  EXPECT_EQ(Chart().Series(0).Name(), "wind");
  form->OpenRecordings({Day}, true);
  WaitForRead();
  ASSERT_EQ(Chart().SeriesCount(), 3);
  EXPECT_EQ(Chart().Series(0).Name(), "later.csv: wind");
  EXPECT_EQ(Title(), "later.csv +1 \u2014 Primova Time Diagramm Quellix 4");

  // A drop of two files opens both.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Day)),
                QUrl::fromLocalFile(QString::fromStdString(later))});
  QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
  WaitForRead();
  EXPECT_EQ(Chart().SeriesCount(), 3);
  EXPECT_EQ(Title(), "day.csv +1 \u2014 Primova Time Diagramm Quellix 4");
}

// Temperatures of 12..20 beside pressures of 1008..1013 go on two axes, each
// fitted to its series and drawn in its colour; a series moves over from the
// context menu, and the axis left without series is not shown.
TEST_F(RecordingWindow, SeriesOfWidelyDifferentMagnitudesGoOnTwoAxes) {
  EXPECT_EQ(form->ChartMenu(300, 200), nullptr) << "the window without a file has no menu";
  form->OpenRecordings({Day});
  WaitForRead();
  TPlotix& chart = Chart();
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.Series(0).Layer(), 1);
  EXPECT_EQ(chart.Series(1).Layer(), 2);
  EXPECT_TRUE(chart.Scale2Y()->Visible());
  EXPECT_EQ(chart.Scale2Y()->ScaleLocation(), slRight);
  EXPECT_EQ(chart.Scale1Y()->ColorScale(), chart.Series(0).Color());
  EXPECT_EQ(chart.Scale2Y()->ColorScale(), chart.Series(1).Color());
  for (const int layer : {1, 2}) {
    const double low = chart.YScaleProps(layer)->RangeLow(), high = chart.YScaleProps(layer)->RangeHigh();
    const TDataSeries& series = chart.Series(layer - 1);
    const double first = series.Y(0);
    EXPECT_LT(low, first);
    EXPECT_GT(high, first);
    EXPECT_LT(high - low, 12) << "fitted to its own series, layer " << layer;
  }

  std::unique_ptr<QMenu> menu = form->ChartMenu(300, 200);
  ASSERT_NE(menu, nullptr);
  QAction* move = nullptr;
  for (QAction* action : menu->findChildren<QAction*>())
    if (action->text() == "Move \u201cpressure\u201d to the left axis") move = action;
  ASSERT_NE(move, nullptr);
  move->trigger();
  EXPECT_EQ(chart.Series(1).Layer(), 1);
  EXPECT_FALSE(chart.Scale2Y()->Visible());
  EXPECT_EQ(chart.Scale1Y()->ColorScale(), clBlack) << "an axis of two series";
  form->View().MoveToOtherAxis(0);
  EXPECT_FALSE(form->View().CanMoveToOtherAxis(1)) << "the last series on the left stays";

  // --right names the columns for the right axis.
  form->SetRightColumns({"temperature"});
  form->OpenRecordings({Day});
  WaitForRead();
  EXPECT_EQ(chart.Series(0).Layer(), 2);
  EXPECT_EQ(chart.Series(1).Layer(), 1);
  MessageBoxCloser boxes;
  form->SetRightColumns({"nothing"});
  form->OpenRecordings({Day});
  WaitForRead();
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_EQ(boxes.Texts()[0].toStdString(), "--right: no column is named \"nothing\"");
}

// A dense series that fills the chart area as a band is drawn behind a line
// that comes before it, which stays in sight; moved to the other axis, it
// stays behind.
TEST_F(RecordingWindow, ASeriesThatFillsTheAreaIsDrawnBehindTheOthers) {
  std::string text = "t,level,noise\n";
  for (int i = 0; i < 20000; ++i)
    text += std::to_string(i) + "," + std::to_string(50 + 10 * std::sin(i * 3e-4)) + "," + (i % 2 ? "0" : "100") + "\n";
  form->OpenRecordings({Write("noisy.csv", text)});
  WaitForRead();
  TPlotix& chart = Chart();
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.Series(0).DrawOrder(), 0);
  EXPECT_LT(chart.Series(1).DrawOrder(), 0);
  for (const double t : {2000.5, 9000.5, 15000.5})
    EXPECT_TRUE(DrawnNear(*form->Plotix1Widget(), chart, 0, t, 50 + 10 * std::sin(t * 3e-4))) << t;
  form->View().MoveToOtherAxis(1);
  EXPECT_EQ(chart.Series(1).Layer(), 2);
  EXPECT_LT(chart.Series(1).DrawOrder(), 0);
  EXPECT_TRUE(DrawnNear(*form->Plotix1Widget(), chart, 0, 9000.5, 50 + 10 * std::sin(9000.5 * 3e-4)));
}

// L puts each series in a band of its own and back; the context menu does
// the same and writes the picture.
TEST_F(RecordingWindow, LanesAndThePictureFromTheMenu) {
  form->OpenRecordings({Day});
  WaitForRead();
  QTest::keyClick(form->Plotix1Widget(), Qt::Key_L);
  EXPECT_TRUE(form->View().Lanes());
  EXPECT_FALSE(Chart().Scale1Y()->Visible());
  std::unique_ptr<QMenu> menu = form->ChartMenu(300, 200);
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->findChildren<QAction*>())
    if (action->text() == "Lanes") {
      EXPECT_TRUE(action->isChecked());
      action->trigger();
    }
  EXPECT_FALSE(form->View().Lanes());
  EXPECT_TRUE(Chart().Scale1Y()->Visible());

  const std::string picture = (FDir / "chart.jpg").string();
  form->SavePicture(picture);
  const QImage saved(QString::fromStdString(picture));
  EXPECT_EQ(saved.size(), form->size());
  MessageBoxCloser boxes;
  form->SavePicture((FDir / "chart.gif").string());
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts()[0].contains("none of .png")) << boxes.Texts()[0].toStdString();
}

// A click on a legend row hides its series, greyed in the legend, and a
// second click shows it again; neither pans.
TEST_F(RecordingWindow, ALegendRowShowsAndHidesItsSeries) {
  form->OpenRecordings({Day});
  WaitForRead();
  TPlotix& chart = Chart();
  const TRect box = chart.LegendBox();
  ASSERT_GT(box.Right, chart.ChartRight()) << "beside the chart area";
  QPoint row(-1, -1);
  for (int y = box.Top; y < box.Bottom && row.x() < 0; ++y)
    if (chart.LegendRowAt(box.Left + 10, y) == 1) row = QPoint(box.Left + 10, y);
  ASSERT_GE(row.x(), 0);
  const double xLow = chart.Scale1X()->RangeLow();
  TControlWidget& widget = *form->Plotix1Widget();
  QTest::mouseClick(&widget, Qt::LeftButton, {}, row);
  EXPECT_FALSE(chart.Series(1).Visible());
  EXPECT_EQ(chart.LegendRowAt(row.x(), row.y()), 1) << "a hidden series keeps its row";
  QTest::mouseClick(&widget, Qt::LeftButton, {}, row);
  EXPECT_TRUE(chart.Series(1).Visible());
  EXPECT_EQ(chart.Scale1X()->RangeLow(), xLow);
  std::unique_ptr<QMenu> menu = form->ChartMenu(row.x(), row.y());
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  qsizetype lanes = 0;
  while (lanes < items.size() && items[lanes]->text() != "Lanes") ++lanes;
  ASSERT_LT(lanes + 1, items.size());
  EXPECT_EQ(items[lanes + 2]->text().toStdString(), "Move \u201cpressure\u201d to the left axis")
      << "the series pointed at comes after the views";

  // Inside, the legend takes the corner where it covers least.
  ASSERT_EQ(items[lanes + 1]->text(), "Legend inside");
  items[lanes + 1]->trigger();
  chart.SendPaint();
  const TRect inside = chart.LegendBox();
  EXPECT_GE(inside.Left, chart.ChartLeft());
  EXPECT_LE(inside.Right, chart.ChartRight() + 1);
}

// Rows appended to a followed file are drawn as they come, and the view
// moves with the newest time; a file that vanishes is told of and no longer
// followed, and what was shown stays.
TEST_F(RecordingWindow, AFollowedFileShowsRowsAsTheyAreAppended) {
  const std::string path = Write("growing.csv", "t,level\n1,10\n2,20\n3,15\n");
  form->SetFollowing(true);
  form->OpenRecordings({path});
  WaitForRead();
  TPlotix& chart = Chart();
  ASSERT_EQ(chart.SeriesCount(), 1);
  const double high = chart.Scale1X()->RangeHigh();
  std::ofstream(path, std::ios::binary | std::ios::app) << "4,12\n5,18\n";
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (chart.Series(0).Count() < 5 && std::chrono::steady_clock::now() < giveUp) QTest::qWait(5);
  ASSERT_EQ(chart.Series(0).Count(), 5u);
  EXPECT_NEAR(chart.Scale1X()->RangeHigh(), high + 2, 1 / static_cast<double>(chart.KX(1)))
      << "as tail -f, to a pixel";
  EXPECT_TRUE(DrawnNear(*form->Plotix1Widget(), chart, 0, 4.5, 15));

  MessageBoxCloser boxes;
  fs::remove(path);
  while (boxes.Texts().empty() && std::chrono::steady_clock::now() < giveUp) QTest::qWait(5);
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts()[0].contains("vanished")) << boxes.Texts()[0].toStdString();
  EXPECT_FALSE(form->Following());
  EXPECT_EQ(chart.Series(0).Count(), 5u);
}

// Lanes draw each series in a band of its own: every pixel of its colour
// lies in its band's rows, and the band's range holds its values.
TEST_F(RecordingWindow, LanesDrawEachSeriesInItsBand) {
  form->OpenRecordings({Day});
  WaitForRead();
  form->View().SetLanes(true);
  TPlotix& chart = Chart();
  ASSERT_EQ(chart.LaneCount(), 2);
  const QImage shown = form->Plotix1Widget()->grab().toImage();
  for (int lane = 0; lane < 2; ++lane) {
    const TDataSeries& s = chart.Series(chart.LaneSeries(lane));
    double low, high;
    ASSERT_TRUE(chart.LaneRange(lane, low, high));
    for (std::size_t i = 0; i < s.Count(); ++i) {
      EXPECT_LE(low, s.Y(i));
      EXPECT_GE(high, s.Y(i));
    }
    const TRect band = chart.LaneBand(lane);
    const QRgb want = ScreenColor(s.Color());
    int inside = 0, outside = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) == want) ++(y >= band.Top && y < band.Bottom ? inside : outside);
    EXPECT_GT(inside, 0) << lane;
    EXPECT_EQ(outside, 0) << lane;
  }
}

void SendMouse(QWidget& to, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), to.mapToGlobal(QPointF(at)), button, held, {});
  QCoreApplication::sendEvent(&to, &e);
}

// Keys A and B place the cursors at the pointer, a drag moves one, and the
// read-out under the chart tells the times, the values at both and the
// statistics between them; Ctrl+C copies it, Escape takes the cursors away,
// and the range saved reads back to the same samples.
TEST_F(RecordingWindow, TwoCursorsMeasureAndTheirRangeGoesOut) {
  std::string text = "time,level,load\n";
  for (int i = 0; i < 48; ++i) {
    char row[96];
    std::snprintf(row, sizeof row, "2024-03-15T%02d:%02d:00.250,%d,%s\n", i / 2, i % 2 * 30, i,
                  i == 20 ? "NaN" : std::to_string(1000 + 10 * (i % 5)).c_str());
    text += row;
  }
  const std::string path = Write("levels.csv", text);
  EXPECT_TRUE(form->MeasurePanel()->isHidden()) << "no read-out without a recording";
  form->OpenRecordings({path});
  WaitForRead();
  ASSERT_FALSE(form->MeasurePanel()->isHidden());
  TPlotix& chart = Chart();
  TControlWidget& widget = *form->Plotix1Widget();
  EXPECT_LT(widget.height(), form->height()) << "the read-out takes the bottom of the window";
  const auto pixelOf = [&](double hours) {
    int px, py;
    chart.LayerToPixel(1, EncodeDate(2024, 3, 15) + hours / 24, 0, px, py);
    return px;
  };
  const int middle = (chart.ChartTop() + chart.ChartBottom()) / 2;
  SendMouse(widget, QEvent::MouseMove, {pixelOf(3), middle}, Qt::NoButton, {});
  QTest::keyClick(&widget, Qt::Key_A);
  SendMouse(widget, QEvent::MouseMove, {pixelOf(9), middle}, Qt::NoButton, {});
  QTest::keyClick(&widget, Qt::Key_B);
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->Cursors().At(TMeasureCursors::cuA));
  ASSERT_TRUE(form->Cursors().At(TMeasureCursors::cuB));
  EXPECT_NEAR((*form->Cursors().At(TMeasureCursors::cuA) - EncodeDate(2024, 3, 15)) * 24, 3, 0.1);
  EXPECT_EQ(chart.CrossHair1()->Color(), TMeasureCursors::ColorA);
  EXPECT_EQ(chart.CrossHair2()->Mode(), chVert);

  // Drag A from 3 h to 5 h.
  SendMouse(widget, QEvent::MouseButtonPress, {pixelOf(3), middle}, Qt::LeftButton, Qt::LeftButton);
  for (const double h : {3.5, 4.0, 5.0})
    SendMouse(widget, QEvent::MouseMove, {pixelOf(h), middle}, Qt::NoButton, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, {pixelOf(5), middle}, Qt::LeftButton, {});
  QCoreApplication::processEvents();
  const double a = *form->Cursors().At(TMeasureCursors::cuA);
  const double b = *form->Cursors().At(TMeasureCursors::cuB);
  EXPECT_NEAR((a - EncodeDate(2024, 3, 15)) * 24, 5, 0.1);
  EXPECT_EQ(chart.MouseAction(), maPan) << "the drag gives the mouse back";

  const TMeasurement& shown = form->MeasurePanel()->Shown();
  ASSERT_EQ(shown.Table.size(), 3u);
  const std::vector<std::string>& level = shown.Table[1];
  EXPECT_EQ(level[0], "level");
  // Samples every half hour from 0:00:00.250: from 5 h to 9 h, 10..18.
  int first = 0;
  while (EncodeDate(2024, 3, 15) + (first * 0.5 + 0.25 / 3600) / 24 < a) ++first;
  int last = first;
  while (EncodeDate(2024, 3, 15) + ((last + 1) * 0.5 + 0.25 / 3600) / 24 <= b) ++last;
  EXPECT_EQ(level[8], std::to_string(last - first + 1));
  EXPECT_EQ(std::stod(level[4]), first);
  EXPECT_EQ(std::stod(level[5]), last);
  EXPECT_NEAR(std::stod(level[6]), (first + last) / 2.0, 0.1);
  bool rate = false;
  for (const auto& [name, value] : shown.Times) rate = rate || (name == "1/(B \u2212 A)" && value.ends_with(" Hz"));
  EXPECT_TRUE(rate);

  // The window as the README shows it.
  form->grab().save(QString::fromStdString(TestOutputPath("cursors.png")));
  QTest::keyClick(&widget, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), MeasurementText(shown));

  // The range A..B out and back.
  const std::string saved = (FDir / "range.csv").string();
  form->SaveRange(saved);
  {
    // Written as the file wrote them.
    std::ifstream in(saved);
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_EQ(header, "time,level,load");
    char expected[64];
    std::snprintf(expected, sizeof expected, "2024-03-15T%02d:%02d:00.250,%d,", first / 2,
                  first % 2 * 30, first);
    EXPECT_TRUE(row.starts_with(expected)) << row;
  }
  const TRecording back = ReadRecording(saved);
  ASSERT_EQ(back.Names, (std::vector<std::string>{"level", "load"}));
  ASSERT_EQ(back.Time.size(), static_cast<std::size_t>(last - first + 1));
  for (std::size_t r = 0; r < back.Time.size(); ++r) {
    const std::size_t i = first + r;
    EXPECT_EQ(back.Time[r], chart.Series(0).X(i)) << r;
    EXPECT_EQ(back.Values[0][r], chart.Series(0).Y(i)) << r;
  }

  QTest::keyClick(&widget, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->Cursors().Any());
  EXPECT_EQ(form->MeasurePanel()->Shown().Table[0][4], "min shown");
}

}  // namespace
