#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/Control.h"
#include "platform/qt/ControlWidget.h"
#include "tests/app/MessageBoxes.h"

using namespace plotix;

namespace {

std::string Describe(TShiftState shift) {
  std::string text;
  const std::pair<TShiftStateItem, const char*> names[] = {
      {ssShift, "Shift"}, {ssAlt, "Alt"},       {ssCtrl, "Ctrl"},    {ssLeft, "Left"},
      {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"}};
  for (const auto& [item, name] : names)
    if (shift.Contains(item)) text += std::string(" ") + name;
  return text;
}

// A control that fills itself with one colour and writes down the input it gets.
class RecordingControl : public TCustomControl {
 public:
  RecordingControl() : TCustomControl(nullptr) {
    SetBounds(0, 0, 60, 40);
    SetOnClick([this](TObject*) { log.push_back("click"); });
    SetOnDblClick([this](TObject*) { log.push_back("dblclick"); });
    SetOnMouseDown([this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      log.push_back("down " + std::to_string(b) + Describe(s) + " " + Point(x, y));
    });
    SetOnMouseUp([this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      log.push_back("up " + std::to_string(b) + Describe(s) + " " + Point(x, y));
    });
    SetOnMouseMove([this](TObject*, TShiftState s, int x, int y) {
      log.push_back("move" + Describe(s) + " " + Point(x, y));
    });
    SetOnMouseEnter([this](TObject*) { log.push_back("enter"); });
    SetOnMouseLeave([this](TObject*) { log.push_back("leave"); });
  }

  std::vector<std::string> log;
  TColor colour = clRed;
  bool failPaint = false;

 protected:
  void Paint() override {
    if (failPaint) throw Exception("Paint failed");
    Canvas().Brush().SetColor(colour);
    Canvas().Pen().SetColor(colour);
    Canvas().Rectangle(0, 0, Width(), Height());
  }

 private:
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

class ControlWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<RecordingControl>();
    control = owned.get();
    widget = new TControlWidget(std::move(owned), &window);
    window.resize(100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control->log.clear();
  }

  QRgb Shown(QPoint p) { return widget->grab().toImage().pixel(p); }

  QWidget window;
  TControlWidget* widget = nullptr;
  RecordingControl* control = nullptr;
};

TEST_F(ControlWidgetTest, DeliversInputInTheClassicOrder) {
  QTest::mousePress(widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  QTest::mouseMove(widget, QPoint(7, 8));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 8));
  // Through the window, so that the toolkit itself makes the double click out
  // of two clicks, as it does for a real mouse.
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::ControlModifier, QPoint(9, 9));
  QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(1, 2));
  const std::string left = std::to_string(mbLeft), right = std::to_string(mbRight);
  const std::vector<std::string> expected = {
      "down " + left + " Shift Left 5,6",
      "move Left 7,8",
      "click",
      "up " + left + " Shift 7,8",
      // The pointer moves to the window position first; then the toolkit
      // replaces the second press by the double click.
      "move Ctrl 9,9",
      "down " + left + " Ctrl Left 9,9",
      "click",
      "up " + left + " Ctrl 9,9",
      "dblclick",
      "down " + left + " Ctrl Left Double 9,9",
      "click",
      "up " + left + " Ctrl 9,9",
      "down " + right + " Right 1,2",
      "up " + right + " 1,2",
  };
  EXPECT_EQ(control->log, expected);
}

TEST_F(ControlWidgetTest, CapturesTheMouseDuringALeftDrag) {
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(control->MouseCapture());
  EXPECT_EQ(QWidget::mouseGrabber(), widget);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(control->MouseCapture());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ControlWidgetTest, DeliversEnterAndLeave) {
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)));
  QApplication::sendEvent(widget, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget, &leave);
  EXPECT_EQ(control->log, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(ControlWidgetTest, ShowsWhatTheControlPaintsAndRepaintsWhenInvalidated) {
  EXPECT_EQ(Shown(QPoint(30, 20)), 0xFFFF0000u);
  control->colour = clBlue;
  control->Invalidate();
  EXPECT_EQ(Shown(QPoint(30, 20)), 0xFF0000FFu);
}

TEST_F(ControlWidgetTest, ResizingSetsTheControlsBounds) {
  widget->setGeometry(10, 5, 50, 30);
  EXPECT_EQ(control->Left(), 10);
  EXPECT_EQ(control->Top(), 5);
  EXPECT_EQ(control->Width(), 50);
  EXPECT_EQ(control->Height(), 30);
  EXPECT_EQ(control->WindowSurface().Width(), 50);
  EXPECT_EQ(control->WindowSurface().Height(), 30);
}

TEST_F(ControlWidgetTest, AFailedPaintIsShownAndTheNextPaintWorks) {
  MessageBoxCloser boxes;
  control->failPaint = true;
  control->Invalidate();
  widget->grab();
  EXPECT_EQ(boxes.Texts(), QStringList{"Paint failed"});
  control->failPaint = false;
  control->colour = clLime;
  control->Invalidate();
  EXPECT_EQ(Shown(QPoint(1, 1)), 0xFF00FF00u);
}

}  // namespace
