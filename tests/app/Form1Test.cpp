/*
 * Drives the main window through real Qt events and checks its stored layout, the alignment of the
 * chart, the choice of drag mode, and what drags, keys and exceptions do. The fixture shows a
 * fresh form for each of its tests and waits until it is exposed, because part of the setup
 * happens only on showing. Events sent to the window handle are routed by position as on a
 * desktop, while those sent to a widget reach it directly. The drag test computes the expected
 * ranges itself and compares them with what the chart holds afterwards.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QWindow>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

#include "app/Form1.h"
#include "chart/plot/Plotix.h"
#include "platform/qt/ControlWidget.h"
#include "tests/app/MessageBoxes.h"

using namespace plotix;

namespace {

class Form1Test : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may count on a visible,
  // exposed window.
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  std::unique_ptr<TForm1> form;
};

TEST_F(Form1Test, StartsWithTheStoredWindowPanningLayersOneAndTwo) {
  EXPECT_EQ(form->windowTitle(), "Primova Time Diagramm Quellix 4");
  EXPECT_EQ(form->size(), QSize(895, 462));
  EXPECT_EQ(form->RadioButton1->text(), "Pan");
  EXPECT_EQ(form->RadioButton2->text(), "Zoom");
  EXPECT_EQ(form->RadioButton1->geometry(), QRect(712, 1, 73, 17));
  EXPECT_EQ(form->RadioButton2->geometry(), QRect(792, 1, 73, 17));
  EXPECT_TRUE(form->RadioButton1->isChecked());
  EXPECT_FALSE(form->RadioButton2->isChecked());
  EXPECT_EQ(form->Plotix1->MouseAction(), maPan);
  EXPECT_EQ(form->Plotix1Widget()->geometry(), form->rect());
  for (int layer = 1; layer <= 16; ++layer)
    EXPECT_EQ(form->Plotix1->MouseAffectsLayer(layer), layer <= 2) << "layer " << layer;
  // The buttons lie on top of the chart's corner, opaque in the window's colour.
  EXPECT_EQ(form->childAt(720, 8), form->RadioButton1);
  EXPECT_TRUE(form->RadioButton1->autoFillBackground());
  EXPECT_EQ(form->RadioButton2->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
}

TEST_F(Form1Test, TheChartIsLaidOutByItsStoredAlignment) {
  TPlotix& chart = *form->Plotix1;
  EXPECT_EQ(chart.Align(), alClient);
  chart.SetAlign(alNone);  // from now on the chart keeps its stored place
  form->resize(1000, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Plotix1Widget()->geometry(), QRect(0, 0, 895, 462));
  chart.SetAlign(alBottom);
  QCoreApplication::processEvents();
  // Bottom alignment stretches the width to the window's 1000 but keeps the height of 462, so the
  // top lands at 600 - 462 = 138.
  EXPECT_EQ(form->Plotix1Widget()->geometry(), QRect(0, 600 - 462, 1000, 462));
  chart.SetAlign(alClient);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Plotix1Widget()->geometry(), form->rect());
}

TEST_F(Form1Test, ADoubleClickOnTheChartIsOneClick) {
  int clicks = 0, doubleClicks = 0;
  form->Plotix1->SetOnClick([&](TObject*) { ++clicks; });
  form->Plotix1->SetOnDblClick([&](TObject*) { ++doubleClicks; });
  // The sequence contains two presses and two releases, yet the handlers may count only one click
  // next to the double click.
  QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(400, 200));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Form1Test, TabAndArrowKeysReachTheChart) {
  std::vector<std::uint16_t> keys;
  form->Plotix1->SetOnKeyDown(
      [&](TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); });
  // The right button gives the chart the focus without starting a left-button drag.
  QTest::mouseClick(form->Plotix1Widget(), Qt::RightButton, {}, QPoint(400, 200));
  ASSERT_TRUE(form->Plotix1Widget()->hasFocus()) << "a click gives the chart the keyboard";
  // The focus widget is asked for again before each key. If Tab moved the focus on, the arrows
  // would go elsewhere and be missing from the list.
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
    QTest::keyClick(QApplication::focusWidget(), key);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{VK_TAB, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}));
  EXPECT_TRUE(form->Plotix1Widget()->hasFocus());
}

TEST(Form1, MarksLayerTwoOnlyOnceShown) {
  // Built without the fixture, which would show the form and so mark layer 2 already.
  TForm1 hidden;
  EXPECT_TRUE(hidden.Plotix1->MouseAffectsLayer(1));
  EXPECT_FALSE(hidden.Plotix1->MouseAffectsLayer(2));
}

TEST_F(Form1Test, FirstPaintShowsTheChartInItsWindowColour) {
  const QImage picture = form->grab().toImage();
  // With equal sizes, one point names the same pixel in the grabbed picture and in the chart's
  // surface.
  ASSERT_EQ(picture.size(), QSize(895, 462));
  const TBitmap& surface = form->Plotix1->WindowSurface();
  ASSERT_EQ(surface.Width(), 895);
  // What the screen shows is the chart's own surface, pixel for pixel.
  for (QPoint p : {QPoint(300, 200), QPoint(10, 450), QPoint(880, 300)})
    EXPECT_EQ(picture.pixel(p), surface.ScanLine(p.y())[p.x()]) << p.x() << "," << p.y();
}

TEST_F(Form1Test, RadioButtonsChooseTheDragMode) {
  struct Step {
    const char* button;
    TMouseActMode action;
    bool panChecked;
  };
  // Clicking the button already checked changes nothing.
  const Step steps[] = {{"Zoom", maZoomDrag, false},
                        {"Zoom", maZoomDrag, false},
                        {"Pan", maPan, true},
                        {"Pan", maPan, true}};
  for (const Step& step : steps) {
    QRadioButton* button =
        std::string_view(step.button) == "Pan" ? form->RadioButton1 : form->RadioButton2;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    EXPECT_EQ(form->Plotix1->MouseAction(), step.action) << "after " << step.button;
    EXPECT_EQ(form->RadioButton1->isChecked(), step.panChecked) << "after " << step.button;
    // The second button must be in the opposite state, so exactly one of the two is checked after
    // every step.
    EXPECT_NE(form->RadioButton2->isChecked(), step.panChecked) << "after " << step.button;
  }
}

// XLow, XHigh, YLow, YHigh of every layer.
using AllRanges = std::array<std::array<double, 4>, 16>;

AllRanges RangesOf(const TPlotix& chart) {
  // Layers count from 1 and the array from 0: layer n is stored at n - 1.
  AllRanges r;
  for (int n = 1; n <= 16; ++n)
    r[n - 1] = {chart.XScaleProps(n)->RangeLow(), chart.XScaleProps(n)->RangeHigh(),
                chart.YScaleProps(n)->RangeLow(), chart.YScaleProps(n)->RangeHigh()};
  return r;
}

// A left drag through the window, as the desktop delivers it: the pointer
// comes in, the button goes down, a first move starts the drag, a second one
// ends at `to`. The chart fills the window, so their coordinates agree.
void Drag(QWindow* window, QPoint from, QPoint to) {
  QTest::mouseMove(window, from - QPoint(3, 3));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QTest::mouseMove(window, from + QPoint(1, 1));
  QTest::mouseMove(window, to);
  QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

TEST_F(Form1Test, ADragInTheChartPansOrZoomsLayersOneAndTwoAsTheButtonsChoose) {
  TPlotix& chart = *form->Plotix1;
  // The chart measures the drag from the first move, not from the press. That move ends at (401,
  // 201), so the drag to (441, 221) counts as dx = 40 and dy = 20, not 41 and 21.
  const QPoint from(400, 200), start = from + QPoint(1, 1), to(441, 221);
  // Both ends must lie inside the plot area, or the drag would not test what the formulas below
  // describe.
  ASSERT_TRUE(chart.ChartLeft() < from.x() && to.x() < chart.ChartRight());
  ASSERT_TRUE(chart.ChartTop() < from.y() && to.y() < chart.ChartBottom());
  const double cw = chart.ChartRight() - chart.ChartLeft();
  const double ch = chart.ChartBottom() - chart.ChartTop();
  const double dx = to.x() - start.x(), dy = to.y() - start.y();

  enum Mode { Pan, Zoom };
  // The null button in the first step leaves the mode alone, so the first drag tests the mode the
  // window starts with.
  const struct {
    QRadioButton* button;
    Mode mode;
  } steps[] = {{nullptr, Pan}, {form->RadioButton2, Zoom}, {form->RadioButton1, Pan}};
  for (const auto& step : steps) {
    if (step.button) QTest::mouseClick(step.button, Qt::LeftButton, {}, QPoint(8, 8));
    // Taken anew for each step, since every drag starts from the ranges the previous one left.
    const AllRanges before = RangesOf(chart);
    Drag(form->windowHandle(), from, to);
    const AllRanges after = RangesOf(chart);
    const char* what = step.mode == Pan ? "pan" : "zoom";
    for (int n = 1; n <= 2; ++n) {
      ASSERT_FALSE(chart.XScaleProps(n)->Logarithmic() || chart.YScaleProps(n)->Logarithmic());
      const auto [xl, xh, yl, yh] = before[n - 1];
      std::array<double, 4> expected;
      if (step.mode == Pan) {
        // Panning moves both ends by the dragged share of the plot area: were it 800 pixels wide,
        // 40 pixels would shift X by a twentieth of its span. Dragging right lowers the X range,
        // so the content follows the pointer. Pixel rows grow downwards, so dragging down raises
        // the Y range.
        const double mx = (xh - xl) * dx / cw, my = (yh - yl) * dy / ch;
        expected = {xl - mx, xh - mx, yl + my, yh + my};
      } else {
        // Zooming divides by the size of the whole chart, not of the plot area. At 895 by 462, fx
        // = 1 - 40/895, about 0.955, and fy = 1 + 20/462, about 1.043: dragging right narrows X,
        // dragging down widens Y.
        const double fx = 1 - dx / chart.Width(), fy = 1 + dy / chart.Height();
        // Half the scaled span on either side of the old middle keeps the centre of the range in
        // place.
        const double cx = (xh + xl) / 2, hx = (xh - xl) * fx / 2;
        const double cy = (yh + yl) / 2, hy = (yh - yl) * fy / 2;
        expected = {cx - hx, cx + hx, cy - hy, cy + hy};
      }
      // The added 1 gives the tolerance an absolute floor, so ends at or near zero don't demand an
      // exact match.
      for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(after[n - 1][i], expected[i], 1e-12 * (std::abs(expected[i]) + 1))
            << what << ", layer " << n << ", end " << i;
      EXPECT_NE(after[n - 1], before[n - 1]) << what << ", layer " << n;
    }
    // The layers the mouse doesn't affect must keep their exact values, hence no tolerance.
    for (int n = 3; n <= 16; ++n) EXPECT_EQ(after[n - 1], before[n - 1]) << what << ", layer " << n;
  }
}

TEST_F(Form1Test, ResizingKeepsTheChartFillingAndTheButtonsAtTheRightEdge) {
  for (QSize size : {QSize(1200, 600), QSize(500, 300), QSize(895, 462)}) {
    form->resize(size);
    EXPECT_EQ(form->Plotix1Widget()->geometry(), QRect(QPoint(0, 0), size));
    EXPECT_EQ(form->Plotix1->Width(), size.width());
    EXPECT_EQ(form->Plotix1->Height(), size.height());
    // QRect::right() is the last column inside the rectangle, hence the extra 1. At width 895 the
    // button covers 712 to 784, and 895 - 784 - 1 = 110 pixels stay free to its right.
    EXPECT_EQ(size.width() - form->RadioButton1->geometry().right() - 1, 110);
    EXPECT_EQ(size.width() - form->RadioButton2->geometry().right() - 1, 30);
    EXPECT_EQ(form->RadioButton1->y(), 1);
    // A pixel near the lower right corner shows that the surface was resized and repainted too,
    // not just the widget.
    EXPECT_EQ(form->grab().toImage().pixel(size.width() - 5, size.height() - 5),
              form->Plotix1->WindowSurface().ScanLine(size.height() - 5)[size.width() - 5]);
  }
}

TEST_F(Form1Test, AnExceptionFromAChartHandlerIsShownAndTheWindowGoesOn) {
  form->Plotix1->SetOnMouseDown(
      [](TObject*, TMouseButton, TShiftState, int, int) { throw Exception("The handler failed"); });
  // Must exist before the press: its timer closes a box that would otherwise wait for an answer
  // and block the test.
  MessageBoxCloser boxes;
  QTest::mousePress(form->Plotix1Widget(), Qt::LeftButton, {}, QPoint(400, 200));
  EXPECT_EQ(boxes.Texts(), QStringList{"The handler failed"});
  // The exception cuts the press short, and a capture left behind would keep later mouse input
  // tied to the chart.
  EXPECT_FALSE(form->Plotix1->MouseCapture());
  QTest::mouseRelease(form->Plotix1Widget(), Qt::LeftButton, {}, QPoint(400, 200));

  QTest::mouseClick(form->RadioButton2, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(form->Plotix1->MouseAction(), maZoomDrag);
}

}  // namespace
