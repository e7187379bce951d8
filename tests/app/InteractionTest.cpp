// The window's wheel, keys, history of views and read-out, driven by real
// widget events on the offscreen platform.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>
#include <array>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "chart/plot/Plotix.h"
#include "platform/qt/ControlWidget.h"

using namespace plotix;

namespace {

// XLow, XHigh, YLow, YHigh of layers 1 and 2.
using Ranges = std::array<double, 8>;

// Sends wheel, mouse and key events to the chart widget, at positions in its own coordinates, and
// reads the resulting ranges back. The ranges found right after showing are kept in start, the
// view that Home and the history are expected to return to.
class InteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    start = Shown();
  }

  TPlotix& Chart() { return *form->Plotix1; }
  QWidget* ChartWidget() { return form->Plotix1Widget(); }
  // Layer 1 fills entries 0 to 3 and layer 2 entries 4 to 7. Tests compare these arrays with ==,
  // so going back to a view has to restore the very same doubles, not nearly equal ones.
  Ranges Shown() {
    Ranges r;
    for (int layer = 1; layer <= 2; ++layer) {
      const int i = (layer - 1) * 4;
      r[i] = Chart().XScaleProps(layer)->RangeLow();
      r[i + 1] = Chart().XScaleProps(layer)->RangeHigh();
      r[i + 2] = Chart().YScaleProps(layer)->RangeLow();
      r[i + 3] = Chart().YScaleProps(layer)->RangeHigh();
    }
    return r;
  }
  QPoint Centre() {
    return {(Chart().ChartLeft() + Chart().ChartRight()) / 2,
            (Chart().ChartTop() + Chart().ChartBottom()) / 2};
  }
  // The delta is in Qt's angle units, where 120 is one notch of a usual wheel. Positive values
  // zoom in, negative ones out.
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers keys = {}) {
    QWheelEvent e(QPointF(at), ChartWidget()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, keys, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(ChartWidget(), &e);
  }
  // button is the one that caused the event and held the state after it: a press passes left and
  // left, a move no button and left, a release left and nothing.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), ChartWidget()->mapToGlobal(QPointF(at)), button, held, {});
    QCoreApplication::sendEvent(ChartWidget(), &e);
  }
  void Move(QPoint at, Qt::MouseButtons held = {}) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton, held);
  }
  // Without a target the key goes to the chart. Passing another widget plays the case where that
  // one has the focus.
  void Key(int key, Qt::KeyboardModifiers keys = {}, QWidget* to = nullptr) {
    QTest::keyClick(to ? to : ChartWidget(), static_cast<Qt::Key>(key), keys);
  }
  void Key(char c, QWidget* to = nullptr) { QTest::keyClick(to ? to : ChartWidget(), c); }
  // A hidden label counts as empty text, whatever it last showed.
  std::string Readout() {
    return form->Readout->isHidden() ? "" : form->Readout->text().toStdString();
  }

  std::unique_ptr<TForm1> form;
  Ranges start{};
};

// On both layers, each X span is the one before divided by fx, each Y span
// divided by fy.
void ExpectZoomed(const Ranges& before, const Ranges& after, double fx, double fy,
                  const std::string& what) {
  // i walks over the low ends: 0 and 4 are X, 2 and 6 are Y. A factor above 1 means a narrower
  // span, 1 an unchanged one, and 0.8 a span 1.25 times as wide.
  for (int i = 0; i < 8; i += 2) {
    const double f = i % 4 == 0 ? fx : fy;
    EXPECT_NEAR((after[i + 1] - after[i]) * f, before[i + 1] - before[i],
                1e-9 * std::abs(before[i + 1] - before[i]))
        << what << ", end " << i;
  }
}

TEST_F(InteractionTest, TheWheelZoomsAboutThePointerAndQuickTurnsMakeOneView) {
  // A point near the lower left corner, far from the middle, so that zooming about the centre
  // would visibly move the values under it.
  const QPoint at(Chart().ChartLeft() + 10, Chart().ChartBottom() - 10);
  double x0, y0;
  Chart().PixelToLayer(1, at.x(), at.y(), x0, y0);
  Wheel(at, 120);
  Wheel(at, 120);
  // One notch is a factor of 1.25, and 1.25 * 1.25 = 1.5625.
  ExpectZoomed(start, Shown(), 1.5625, 1.5625, "two notches in");
  double x1, y1;
  Chart().PixelToLayer(1, at.x(), at.y(), x1, y1);
  EXPECT_NEAR(x1, x0, 1e-4 * 0.2) << "the time under the pointer stays";
  EXPECT_NEAR(y1, y0, 1e-4 * 10) << "the value under the pointer stays";
  EXPECT_EQ(form->ViewHistory().Count(), 2u) << "one view for the quick turns";

  // Long enough for the run of quick turns to end, so the next turn opens a view of its own.
  QTest::qWait(600);
  const Ranges zoomed = Shown();
  Wheel(at, -120, Qt::ShiftModifier);
  ExpectZoomed(zoomed, Shown(), 0.8, 1, "Shift: X out only");
  // Follows the Shift turn without a pause and so joins its view, although the modifier differs:
  // the count becomes 3, not 4.
  Wheel(at, 120, Qt::ControlModifier);
  EXPECT_EQ(form->ViewHistory().Count(), 3u);

  // Alt+Left and Backspace both step back, from the third view to the second and then to the
  // first. Alt+Right steps forward again.
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), zoomed);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Shown(), start);
  Key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Shown(), zoomed);
}

TEST_F(InteractionTest, KeysPanZoomAndGoHomeWhereverTheFocusIs) {
  const Ranges s = start;
  Key(Qt::Key_Right);
  // A tenth of the span towards larger X, on both layers.
  EXPECT_NEAR(Shown()[0], s[0] + 0.1 * (s[1] - s[0]), 1e-12);
  EXPECT_NEAR(Shown()[4], s[4] + 0.1 * (s[5] - s[4]), 1e-12);
  Key(Qt::Key_Up);
  EXPECT_NEAR(Shown()[2], s[2] + 0.1 * (s[3] - s[2]), 1e-12);
  EXPECT_NEAR(Shown()[6], s[6] + 0.1 * (s[7] - s[6]), 1e-12);
  const Ranges panned = Shown();
  Key('+');
  ExpectZoomed(panned, Shown(), 1.25, 1.25, "+");
  Key('-');
  // The factors 1.25 and 0.8 cancel out. The spans are compared with a tolerance, as rounding may
  // leave a tiny difference.
  ExpectZoomed(panned, Shown(), 1, 1, "+ then -");

  // A radio button with the focus passes the keys on: the mode stays.
  form->RadioButton1->setFocus();
  // By default Qt uses the arrow keys to move the check between radio buttons, which would switch
  // the drag mode here instead of panning.
  Key(Qt::Key_Left, {}, form->RadioButton1);
  Key(Qt::Key_Down, {}, form->RadioButton1);
  EXPECT_TRUE(form->RadioButton1->isChecked());
  EXPECT_EQ(Chart().MouseAction(), maPan);
  EXPECT_NE(Shown(), panned);
  Key(Qt::Key_Home, {}, form->RadioButton1);
  EXPECT_EQ(Shown(), start) << "no file: the stored ranges";

  // Every step was a view: right, up, +, -, left, down, Home.
  EXPECT_EQ(form->ViewHistory().Count(), 8u);
  // Positions count from 0, so this goes from 7 back to 6. Home then drops the view at 7 and adds
  // its own there, which leaves the count at 8.
  Key(Qt::Key_Backspace);
  EXPECT_NE(Shown(), start);
  Key(Qt::Key_Home);
  EXPECT_EQ(form->ViewHistory().Count(), 8u) << "a new view drops the one ahead";
  EXPECT_EQ(form->ViewHistory().Position(), 7u);
}

TEST_F(InteractionTest, HomeFitsTheDataAndADragIsOneViewWhenTheButtonGoesUp) {
  TDataSeries& series = Chart().AddSeries(1);
  // X runs from 1 to 2 and Y swings around 100, so a fit to this data differs from the stored
  // ranges.
  for (int i = 0; i <= 100; ++i) series.Append(1 + i * 0.01, 100 + std::sin(i * 0.1));
  Key(Qt::Key_Home);
  const Ranges whole = Shown();
  // Fitting once more must change nothing, which shows that Home had already done the same fit.
  Chart().FitToData(1);
  EXPECT_EQ(Shown(), whole) << "layer 1 fitted to the data";
  EXPECT_EQ(whole[4], start[4]) << "layer 2 holds no series: its stored ranges";
  ASSERT_EQ(form->ViewHistory().Count(), 2u);

  const QPoint c = Centre();
  Mouse(QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
  // The first move stays at the pressed point and only starts the drag. The later ones pan, and
  // none may add a view yet.
  for (int dx : {0, 10, 20, 30}) Move(c + QPoint(dx, 0), Qt::LeftButton);
  EXPECT_NE(Shown(), whole);
  EXPECT_EQ(form->ViewHistory().Count(), 2u) << "no view while the drag goes on";
  Mouse(QEvent::MouseButtonRelease, c + QPoint(30, 0), Qt::LeftButton, {});
  EXPECT_EQ(form->ViewHistory().Count(), 3u);
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), whole);
}

TEST_F(InteractionTest, EscapeErasesABandWithoutZooming) {
  Chart().SetMouseAction(maZoomWind);
  // Taken before the press, as the picture that must come back once the band is erased.
  const QImage before = ChartWidget()->grab().toImage();
  const QPoint c = Centre();
  Mouse(QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
  Move(c + QPoint(80, 60), Qt::LeftButton);
  ASSERT_NE(ChartWidget()->grab().toImage(), before) << "the band is drawn";
  Key(Qt::Key_Escape);
  // The release still arrives after Escape and must not complete the zoom that was given up.
  Mouse(QEvent::MouseButtonRelease, c + QPoint(80, 60), Qt::LeftButton, {});
  EXPECT_EQ(Shown(), start);
  EXPECT_EQ(ChartWidget()->grab().toImage(), before);
  EXPECT_EQ(form->ViewHistory().Count(), 1u);
}

TEST_F(InteractionTest, TheReadoutShowsTimeAndValueUnderThePointerOnlyInTheChart) {
  // Taken while the read-out is hidden. The last check compares against it.
  const QImage window = form->grab().toImage();
  EXPECT_EQ(Readout(), "");
  // The chart's top-left corner is day 0 at midnight, value 10; a pixel
  // spans some 20 seconds and 0.025.
  Move({Chart().ChartLeft(), Chart().ChartTop()});
  EXPECT_EQ(Readout(), "30-Dec-1899 00:00:00   10.00");
  const QRect r = form->Readout->geometry();
  // The read-out has to fit left of the buttons and above the plot area, covering neither.
  EXPECT_LT(r.right(), form->RadioButton1->x());
  EXPECT_LE(r.bottom(), Chart().ChartTop());
  EXPECT_NE(form->grab().toImage(), window);

  // Zoomed in 800 times, the clock shows milliseconds and the value five
  // decimals; the read-out follows the view under the resting pointer.
  for (int i = 0; i < 30; ++i) Wheel(Centre(), 120);
  // Thirty notches give 1.25 to the 30th power, about 808. This move then puts the pointer on the
  // centre for the read-out.
  Move(Centre());
  const std::string zoomed = Readout();
  const std::regex expected(R"(30-Dec-1899 02:2\d:\d\d\.\d{3}   [45]\.\d{5})");
  EXPECT_TRUE(std::regex_match(zoomed, expected)) << zoomed;
  // No mouse event follows the key, so the text can change only because the view moved under the
  // resting pointer.
  Key(Qt::Key_Right);
  EXPECT_NE(Readout(), zoomed);

  // One pixel left of the plot area is already outside, while its left column itself gave a
  // reading above.
  Move({Chart().ChartLeft() - 1, Chart().ChartTop()});
  EXPECT_EQ(Readout(), "") << "in the margin";
  Move(Centre());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(ChartWidget(), &leave);
  EXPECT_EQ(Readout(), "") << "the pointer left the chart";
  // With no data loaded, Home restores the stored ranges, so with the read-out gone the window
  // must match the first picture pixel for pixel.
  Key(Qt::Key_Home);
  EXPECT_EQ(form->grab().toImage(), window) << "nothing left behind";
}

}  // namespace
