/*
 * Tests a control living inside a toolkit widget, from both sides: input sent to the widget must
 * arrive as the control's events, and changes of the control must show in the widget's geometry
 * and pixels. The control used here writes its events into a log as lines of text, so most tests
 * act on the widget and then compare the log with the lines expected, order included. Before each
 * test the fixture hands the control to the widget, waits until the window is exposed and clears
 * the log, so that events of the set-up do not count. The widget is a child of the window and goes
 * with it; the fixture's pointers own nothing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "platform/Control.h"
#include "platform/PopupMenu.h"
#include "platform/qt/ControlWidget.h"
#include "tests/app/MessageBoxes.h"

using namespace plotix;

namespace {

// Each name brings its own leading blank, so an empty set adds nothing to a log line. The names
// follow the order of the table, not that of the keys pressed: Ctrl and the left button in a
// double click give " Ctrl Left Double".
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
  // The handlers capture this, so the object must stay where it was made; the tests keep it behind
  // a unique_ptr. The size of 60 by 40 is what the layout test expects as the size hint.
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
    SetOnKeyDown([this](TObject*, std::uint16_t& key, TShiftState s) {
      log.push_back("keydown " + std::to_string(key) + Describe(s));
    });
    SetOnKeyUp([this](TObject*, std::uint16_t& key, TShiftState s) {
      log.push_back("keyup " + std::to_string(key) + Describe(s));
    });
    // std::to_string writes the character as its number: A is logged as 65 and Tab as 9.
    SetOnKeyPress(
        [this](TObject*, char& key) { log.push_back("keypress " + std::to_string(key)); });
    // The flag is left alone here, so the turn goes on to the handler for its direction.
    SetOnMouseWheel([this](TObject*, TShiftState s, int delta, TPoint p, bool&) {
      log.push_back("wheel " + std::to_string(delta) + Describe(s) + " " + Point(p.X, p.Y));
    });
    // Only an upward turn is marked as handled. There is no handler for the other direction, which
    // leaves a downward turn unhandled for the wheel test.
    SetOnMouseWheelUp([this](TObject*, TShiftState, TPoint, bool& handled) {
      log.push_back("wheel up");
      handled = true;
    });
    SetOnResize([this](TObject*) {
      log.push_back("resize " + std::to_string(Width()) + "x" + std::to_string(Height()));
    });
  }

  // Reports which keys the control wants for itself. With the initial 0 it claims none, and Tab
  // moves the focus away.
  int DialogCode() const override { return dialogCode; }

  std::vector<std::string> log;
  TColor colour = clRed;
  bool failPaint = false;
  int dialogCode = 0;

 protected:
  void Paint() override {
    // Throws before anything is drawn, so a failed paint leaves none of the control's colour
    // behind.
    if (failPaint) throw Exception("Paint failed");
    Canvas().Brush().SetColor(colour);
    // The outline takes the same colour as the inside, so a test may look at a pixel near the edge
    // as well.
    Canvas().Pen().SetColor(colour);
    Canvas().Rectangle(0, 0, Width(), Height());
  }

 private:
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

class ControlWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plain pointer is taken before the move, after which owned is empty.
    auto owned = std::make_unique<RecordingControl>();
    control = owned.get();
    widget = new TControlWidget(std::move(owned), &window);
    window.resize(100, 80);
    window.show();
    // A fatal failure in SetUp makes the test framework skip the test itself, so no test runs on a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control->log.clear();
  }

  // grab has the widget paint at once into a picture, so no test has to wait for the event loop
  // before it looks at a pixel. The result is in the form 0xAARRGGBB.
  QRgb Shown(QPoint p) { return widget->grab().toImage().pixel(p); }

  QWidget window;
  TControlWidget* widget = nullptr;
  RecordingControl* control = nullptr;
};

TEST_F(ControlWidgetTest, DeliversInputInTheClassicOrder) {
  QTest::mousePress(widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  // mouseMove takes no modifiers, which is why the line expected for it has Left but no Shift.
  QTest::mouseMove(widget, QPoint(7, 8));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 8));
  // Through the window, so that the toolkit itself makes the double click out
  // of two clicks, as it does for a real mouse.
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::ControlModifier, QPoint(9, 9));
  QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(1, 2));
  // The buttons are logged as numbers. Building them from the constants keeps the expected lines
  // free of their values.
  const std::string left = std::to_string(mbLeft), right = std::to_string(mbRight);
  // The click comes before the up of the same release. A button is part of the shift state at its
  // own press but no longer at its release: down has Left, up has not. The right button makes no
  // click.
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
      // The release after a double click makes no second click.
      "up " + left + " Ctrl 9,9",
      "down " + right + " Right 1,2",
      "up " + right + " 1,2",
  };
  EXPECT_EQ(control->log, expected);
}

TEST_F(ControlWidgetTest, CapturesTheMouseDuringALeftDrag) {
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(control->MouseCapture());
  // The toolkit's grab and the control's own flag are checked together, after the press and after
  // the release, since either could be left behind without the other.
  EXPECT_EQ(QWidget::mouseGrabber(), widget);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(control->MouseCapture());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ControlWidgetTest, DeliversEnterAndLeave) {
  // The events are sent straight to the widget, so the result does not depend on where the
  // machine's pointer happens to be.
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)));
  QApplication::sendEvent(widget, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget, &leave);
  EXPECT_EQ(control->log, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(ControlWidgetTest, ShowsWhatTheControlPaintsAndRepaintsWhenInvalidated) {
  // Opaque red. A TColor keeps red in its lowest byte and the picture keeps blue there, so a
  // missed conversion would show blue here and red in the check below.
  EXPECT_EQ(Shown(QPoint(30, 20)), 0xFFFF0000u);
  control->colour = clBlue;
  control->Invalidate();
  EXPECT_EQ(Shown(QPoint(30, 20)), 0xFF0000FFu);
}

TEST_F(ControlWidgetTest, ResizingSetsTheControlsBounds) {
  // Position and size change in one call, and the log must hold a single resize. The surface the
  // control paints on has to follow, or it would keep the old 60 by 40.
  widget->setGeometry(10, 5, 50, 30);
  EXPECT_EQ(control->Left(), 10);
  EXPECT_EQ(control->Top(), 5);
  EXPECT_EQ(control->Width(), 50);
  EXPECT_EQ(control->Height(), 30);
  EXPECT_EQ(control->WindowSurface().Width(), 50);
  EXPECT_EQ(control->WindowSurface().Height(), 30);
  EXPECT_EQ(control->log, (std::vector<std::string>{"resize 50x30"}));
}

TEST_F(ControlWidgetTest, TheWidgetTakesTheSizeTheControlAgreesTo) {
  // Two ways for a control to have a say in its size: the handler limits the width to 45, the
  // constraint sets the least height to 45.
  control->SetOnCanResize([](TObject*, int& w, int&, bool&) { w = std::min(w, 45); });
  control->Constraints().SetMinHeight(45);
  EXPECT_EQ(widget->height(), 45) << "a new constraint applies at once";
  // Asked for 70 by 20, the control agrees to min(70, 45) = 45 wide and, by its constraint, 45
  // high. The widget must take that size and not the one asked for.
  widget->setGeometry(0, 0, 70, 20);
  EXPECT_EQ(widget->geometry(), QRect(0, 0, 45, 45));
  control->SetBounds(3, 4, 30, 50);  // placed in code, the widget follows
  EXPECT_EQ(widget->geometry(), QRect(3, 4, 30, 50));
  control->SetVisible(false);
  EXPECT_FALSE(widget->isVisible());
}

TEST_F(ControlWidgetTest, ALayoutGivesTheWidgetTheControlsSize) {
  EXPECT_EQ(widget->sizeHint(), QSize(60, 40));
  QWidget box;
  auto* layout = new QVBoxLayout(&box);
  // Without margins the box is exactly as large as the widget in it, so its size can be compared
  // with the control's 120 by 70.
  layout->setContentsMargins(0, 0, 0, 0);
  auto owned = std::make_unique<RecordingControl>();
  owned->SetBounds(0, 0, 120, 70);
  layout->addWidget(new TControlWidget(std::move(owned), &box));
  box.adjustSize();
  EXPECT_EQ(box.size(), QSize(120, 70));
}

TEST_F(ControlWidgetTest, KeysReachTheControlWithTheirClassicCodes) {
  // Arrows and Tab usually move the focus between widgets. The control has to claim them, or these
  // keys would not reach its log.
  control->dialogCode = DLGC_WANTARROWS | DLGC_WANTTAB;
  widget->setFocus();
  const struct {
    Qt::Key key;
    std::uint16_t code;
  } keys[] = {{Qt::Key_A, 'A'},          {Qt::Key_7, '7'},       {Qt::Key_Left, VK_LEFT},
              {Qt::Key_Down, VK_DOWN},   {Qt::Key_Tab, VK_TAB},  {Qt::Key_Return, VK_RETURN},
              {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Home, VK_HOME}, {Qt::Key_End, VK_END},
              {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Delete, VK_DELETE},
              {Qt::Key_F1, VK_F1},       {Qt::Key_F12, VK_F1 + 11}};
  // Just the first and last line are compared, because keys that stand for a character log a
  // keypress in between. The codes of the function keys follow one another, so F12 is VK_F1 + 11.
  for (const auto& [key, code] : keys) {
    control->log.clear();
    QTest::keyClick(widget, key);
    ASSERT_FALSE(control->log.empty()) << key;
    EXPECT_EQ(control->log.front(), "keydown " + std::to_string(code)) << key;
    EXPECT_EQ(control->log.back(), "keyup " + std::to_string(code)) << key;
  }
  control->log.clear();
  // Holding Shift down is a key of its own.
  QTest::keyClick(widget, 'A', Qt::ShiftModifier);
  // The toolkit turns Shift+Tab into a key of its own, Backtab. The control must still see Tab,
  // code 9, with Shift.
  QTest::keyClick(widget, Qt::Key_Backtab, Qt::ShiftModifier);
  // 16 is the Shift key itself. It is down while its own keydown is reported, hence the Shift
  // there, and already up at its keyup, which has none.
  EXPECT_EQ(control->log,
            (std::vector<std::string>{"keydown 16 Shift", "keydown 65 Shift", "keypress 65",
                                      "keyup 65 Shift", "keyup 16", "keydown 16 Shift",
                                      "keydown 9 Shift", "keypress 9", "keyup 9 Shift",
                                      "keyup 16"}));
  EXPECT_TRUE(widget->hasFocus()) << "Tab stayed with the control that wants it";
}

TEST_F(ControlWidgetTest, AnAutomaticDragReleasedInPlaceEndsWithNoTarget) {
  control->SetDragMode(dmAutomatic);
  control->SetOnStartDrag([&](TObject*, TDragObject*&) { control->log.push_back("start drag"); });
  control->SetOnEndDrag([&](TObject*, TObject* target, int x, int y) {
    control->log.push_back(std::string("end drag ") + (target ? "on a target " : "nowhere ") +
                           std::to_string(x) + "," + std::to_string(y));
  });
  // No move comes between press and release, so the drag has to begin with the press alone. The
  // end is reported at the point of the release.
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 6));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 6));
  // The press went to the drag, not to the control's mouse events.
  EXPECT_EQ(control->log, (std::vector<std::string>{"start drag", "end drag nowhere 5,6"}));
}

TEST_F(ControlWidgetTest, TabMovesTheFocusPastAControlThatDoesNotWantIt) {
  auto* next = new QPushButton("Next", &window);
  // A child added to a window that is already visible stays hidden until it is shown, and a hidden
  // widget cannot take the focus.
  next->show();
  widget->setFocus();
  QTest::keyClick(widget, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  // The focus moved, but the control must not have seen the key as well: a Tab is either
  // navigation or input.
  EXPECT_EQ(std::ranges::count(control->log, "keydown 9"), 0);
}

TEST_F(ControlWidgetTest, TheWheelReportsNotchesInControlPixels) {
  auto turn = [&](int delta) {
    // A delta of 120 is one notch of an ordinary wheel. The position inside the widget, 12,7, is
    // what the control must report, not the one on the screen.
    QWheelEvent wheel(QPointF(12, 7), widget->mapToGlobal(QPointF(12, 7)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(widget, &wheel);
    // Events start out accepted, so false means that the widget refused this one, and the toolkit
    // then offers it to the parent.
    return wheel.isAccepted();
  };
  EXPECT_TRUE(turn(120));
  EXPECT_FALSE(turn(-120)) << "an unhandled turn goes on to the parent";
  EXPECT_EQ(control->log, (std::vector<std::string>{"wheel 120 Ctrl 12,7", "wheel up",
                                                    "wheel -120 Ctrl 12,7"}));
}

TEST_F(ControlWidgetTest, ShowsTheHintOnlyWhenAsked) {
  control->SetHint("Zeitachse");
  auto ask = [&] {
    // A tooltip request is sent directly, which spares the test the delay of a resting pointer.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(ask(), "");
  control->SetShowHint(true);
  EXPECT_EQ(ask(), "Zeitachse");
  // The tooltip belongs to the application, not to this window, and could otherwise outlast the
  // test.
  QToolTip::hideText();
}

TEST_F(ControlWidgetTest, ARightClickShowsThePopupMenuAndItsItemsClick) {
  TPopupMenu menu(nullptr);
  std::vector<std::string> chosen;
  menu.Add("Eins", [&](TObject*) { chosen.push_back("Eins"); });
  menu.Add("Zwei", [&](TObject*) { chosen.push_back("Zwei"); });
  control->SetPopupMenu(&menu);
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                          widget->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(widget, &click);
  // The menu must be open when sendEvent returns. If showing it waited for a choice, the test
  // would never get here.
  auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->actions().size(), 2);
  EXPECT_EQ(shown->actions()[1]->text(), "Zwei");
  // Triggering the action stands for choosing the item. The comparison below also shows that the
  // handler ran once and that the first item's did not run.
  shown->actions()[1]->trigger();
  shown->close();
  EXPECT_EQ(chosen, std::vector<std::string>{"Zwei"});
}

TEST_F(ControlWidgetTest, AFailedPaintIsShownAndTheNextPaintWorks) {
  // Has to exist before the paint fails, since the error appears in a message box and nobody is
  // there to close it.
  MessageBoxCloser boxes;
  control->failPaint = true;
  control->Invalidate();
  // Forces the paint that throws. The exception must end in the message box and not leave through
  // the toolkit's event handling.
  widget->grab();
  EXPECT_EQ(boxes.Texts(), QStringList{"Paint failed"});
  control->failPaint = false;
  // A colour not used before, so the pixel can come from no earlier paint.
  control->colour = clLime;
  control->Invalidate();
  EXPECT_EQ(Shown(QPoint(1, 1)), 0xFF00FF00u);
}

}  // namespace
