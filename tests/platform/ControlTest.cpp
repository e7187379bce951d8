/*
 * Drives controls the way a toolkit would, through their Send methods, and compares the outcome
 * with expected state or with a log of strings. The recording host, the painting control, the
 * tracked components and the event handlers append to a log that belongs to the test, so one
 * comparison checks which calls came, in which order, and that no others came between. A recording
 * host takes the toolkit's place, and the pixels of a control's surface can be read directly.
 * Larger sets of cases are tables that a loop runs through.
 */
#include "platform/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PopupMenu.h"
#include "platform/Settings.h"

using namespace plotix;

namespace {

// Writes what the control asks of its toolkit into a shared log.
class RecordingHost : public TControlHost {
 public:
  explicit RecordingHost(std::vector<std::string>& log) : FLog(log) {}
  void PresentSurface(TCustomControl&) override { FLog.push_back("present"); }
  void RequestPaint(TCustomControl&) override { FLog.push_back("request paint"); }
  void SetMouseCapture(TCustomControl&, bool capture) override {
    FLog.push_back(capture ? "capture" : "release capture");
  }

 private:
  // Held by reference, so the log must outlive the host. When a control writes to the same log,
  // its entries and the host's stand in the order of the calls.
  std::vector<std::string>& FLog;
};

// Fills its window in one colour and presents it, as a control that draws
// by itself outside the host's paint requests does.
class PaintingControl : public TCustomControl {
 public:
  explicit PaintingControl(std::vector<std::string>& log) : TCustomControl(nullptr), FLog(log) {}
  void Paint() override {
    FLog.push_back("paint");
    Canvas().Brush().SetColor(clNavy);
    Canvas().FillRect({0, 0, Width(), Height()});
    // Under SendPaint the host is not called for this; after a direct call of Paint it gets
    // PresentSurface. The tests tell the two apart by the "present" entry.
    Present();
  }

 private:
  std::vector<std::string>& FLog;
};

// Logs its name on destruction, which shows which components were freed, in what order and how
// often.
class Tracked : public TComponent {
 public:
  Tracked(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TComponent(owner), FLog(log) {
    SetName(std::move(name));
  }
  // The name can still be read here because a derived destructor's body runs before the TComponent
  // part is destroyed.
  ~Tracked() override { FLog.push_back(Name() + " freed"); }

 private:
  std::vector<std::string>& FLog;
};

TEST(ControlComponent, OwnerFreesTheComponentsStillAlive) {
  std::vector<std::string> log;
  auto* owner = new TComponent(nullptr);
  auto* first = new Tracked(owner, log, "first");
  // No pointer is kept, since freeing this one is left to the owner.
  new Tracked(owner, log, "second");
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), first);
  // With two components the valid indexes are 0 and 1; one past the end gives null instead of
  // failing.
  EXPECT_EQ(owner->Components(2), nullptr);
  EXPECT_EQ(first->Owner(), owner);

  delete first;  // leaves the owner's list, so the owner does not free it again
  EXPECT_EQ(owner->ComponentCount(), 1);
  delete owner;
  // Each name appears once: a second delete of the first component would show here as another
  // entry, if it did not crash before.
  EXPECT_EQ(log, (std::vector<std::string>{"first freed", "second freed"}));
}

TEST(ControlPersistent, DefaultAssignmentRefusesNamingBothClasses) {
  TCustomControl control(nullptr);
  TComponent component(nullptr);
  try {
    control.Assign(component);
    FAIL() << "no EAssignError";
  } catch (const EAssignError& e) {
    // The message names the source first and the target second, the reverse of their order in the
    // call.
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TCustomControl");
  }
  // Here the source is asked directly, without going through Assign, and refuses in the same way.
  EXPECT_THROW(component.AssignTo(control), EAssignError);
}

TEST(ControlWindow, SurfaceExistsOnceTheWindowIsCreatedAndFollowsTheSize) {
  TCustomControl control(nullptr);
  control.SetBounds(5, 6, 30, 20);
  EXPECT_FALSE(control.HasWindow());
  // The bounds are already 30 x 20, but the surface stays empty until CreateWnd.
  EXPECT_EQ(control.WindowSurface().Width(), 0);
  control.Invalidate();
  EXPECT_FALSE(control.PaintPending()) << "nothing to repaint without a window";

  control.CreateWnd();
  EXPECT_TRUE(control.HasWindow());
  EXPECT_TRUE(control.PaintPending()) << "a new window wants its first paint";
  EXPECT_EQ(control.WindowSurface().Width(), 30);
  EXPECT_EQ(control.WindowSurface().Height(), 20);

  // A negative width is stored as 0 and the surface follows it; the position set earlier must not
  // change.
  control.SetWidth(-4);
  EXPECT_EQ(control.Width(), 0);
  EXPECT_EQ(control.WindowSurface().Width(), 0);
  EXPECT_EQ(control.Left(), 5);
  EXPECT_EQ(control.Top(), 6);
}

TEST(ControlWindow, TheSurfaceHasThePixelsOfTheScreensRatio) {
  TCustomControl control(nullptr);
  control.SetBounds(0, 0, 30, 20);
  control.SetPixelRatio(2);
  control.CreateWnd();
  control.SendPaint();
  // The surface has width times ratio pixels, 30 * 2 = 60, and likewise 20 * 2 = 40 in height.
  EXPECT_EQ(control.WindowSurface().Width(), 60);
  EXPECT_EQ(control.WindowSurface().Height(), 40);
  control.SetBounds(0, 0, 25, 10);
  EXPECT_EQ(control.Width(), 25) << "bounds stay in control pixels";
  EXPECT_EQ(control.WindowSurface().Width(), 50);

  // Clears the pending paint left by the resize, so that the flag checked next can only come from
  // the new ratio.
  control.SendPaint();
  control.SetPixelRatio(3);
  EXPECT_TRUE(control.PaintPending()) << "a new ratio repaints";
  // The height of 10 from the last SetBounds, times 3.
  EXPECT_EQ(control.WindowSurface().Height(), 30);
  // Ratios are clamped to 1..MaxPixelRatio: 0 and -7 give 1, and 99 gives the maximum.
  for (const auto& [asked, ratio] : {std::pair{0, 1}, {-7, 1}, {99, TBitmap::MaxPixelRatio}}) {
    control.SetPixelRatio(asked);
    EXPECT_EQ(control.PixelRatio(), ratio) << asked;
  }
}

TEST(ControlWindow, HostIsAskedForLaterPaintsAndShownWhatTheControlDrewByItself) {
  std::vector<std::string> log;
  RecordingHost host(log);
  PaintingControl control(log);
  control.SetHost(&host);
  control.SetBounds(0, 0, 4, 3);
  control.CreateWnd();
  // One entry only: setting the bounds before there was a window asked for nothing, and creating
  // the window asked for the first paint.
  EXPECT_EQ(log, (std::vector<std::string>{"request paint"}));

  // Inside the host's own paint request the host shows the surface afterwards.
  log.clear();
  control.SendPaint();
  EXPECT_EQ(log, (std::vector<std::string>{"paint"}));
  EXPECT_FALSE(control.PaintPending());
  // In a 4 x 3 surface (3, 2) is the last pixel, so the fill must have reached the far corner.
  EXPECT_EQ(control.WindowSurface().Canvas().Pixel(3, 2), clNavy);

  // Drawing by itself, the control has the host show the result.
  log.clear();
  control.Paint();
  EXPECT_EQ(log, (std::vector<std::string>{"paint", "present"}));

  log.clear();
  control.Invalidate();
  // Hiding asks the host again although the paint from Invalidate is still pending, hence two
  // equal entries.
  control.SetVisible(false);
  EXPECT_EQ(log, (std::vector<std::string>{"request paint", "request paint"}));
  EXPECT_TRUE(control.PaintPending());
}


class ControlMouse : public ::testing::Test {
 protected:
  // The handlers capture this and write to the fixture's log. The size of 100 x 50 matters to the
  // tests, as it decides whether a release lies inside the control.
  ControlMouse() : host(log) {
    control.SetHost(&host);
    control.SetBounds(0, 0, 100, 50);
    control.SetOnMouseDown([this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      Record(s, "down " + std::to_string(b) + " " + Keys(sh) + " " + At(x, y));
    });
    control.SetOnMouseUp([this](TObject* s, TMouseButton b, TShiftState, int x, int y) {
      Record(s, "up " + std::to_string(b) + " " + At(x, y));
    });
    control.SetOnMouseMove(
        [this](TObject* s, TShiftState, int x, int y) { Record(s, "move " + At(x, y)); });
    control.SetOnClick([this](TObject* s) { Record(s, "click"); });
    control.SetOnDblClick([this](TObject* s) { Record(s, "dblclick"); });
    control.SetOnMouseEnter([this](TObject* s) { Record(s, "enter"); });
    control.SetOnMouseLeave([this](TObject* s) { Record(s, "leave"); });
  }
  static std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  // Gives the shift state as a number. Expected strings are built with the same function, so they
  // do not depend on which bit stands for which key.
  static std::string Keys(TShiftState shift) { return std::to_string(shift.Bits()); }
  void Record(TObject* sender, std::string what) {
    // Checked for each recorded event, so no test has to look at the sender itself.
    EXPECT_EQ(sender, &control);
    log.push_back(std::move(what));
  }

  // Must be declared before host, which takes a reference to it: members are built in declaration
  // order. Destruction runs in reverse, so the control goes while host and log still exist.
  std::vector<std::string> log;
  RecordingHost host;
  TCustomControl control{nullptr};
};

TEST_F(ControlMouse, LeftPressCapturesAndItsReleaseInsideIsAClick) {
  control.SendMouseEnter();
  control.SendMouseDown(mbLeft, {ssLeft, ssShift}, 10, 20);
  EXPECT_TRUE(control.MouseCapture());
  control.SendMouseMove({ssLeft}, 11, 21);
  control.SendMouseUp(mbLeft, {}, 12, 22);
  EXPECT_FALSE(control.MouseCapture());
  control.SendMouseLeave();
  // The order is part of the contract: capture is taken before the down handler runs, and on
  // release it is given up first, then comes the click, and the up event last.
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "capture",
                                           "down 0 " + Keys({ssLeft, ssShift}) + " 10,20",
                                           "move 11,21", "release capture", "click", "up 0 12,22",
                                           "leave"}));
}

TEST_F(ControlMouse, ReleaseOutsideOrOfAnotherButtonIsNoClick) {
  control.SendMouseDown(mbLeft, {ssLeft}, 10, 10);
  // With a width of 100 the columns inside are 0 to 99, so x = 100 is already outside. The release
  // still ends the capture and raises the up event.
  control.SendMouseUp(mbLeft, {}, 100, 10);  // one pixel right of the control
  // The right button neither captures the mouse nor clicks, even though it is pressed and released
  // inside.
  control.SendMouseDown(mbRight, {ssRight}, 10, 10);
  control.SendMouseUp(mbRight, {}, 10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"capture", "down 0 " + Keys({ssLeft}) + " 10,10",
                                           "release capture", "up 0 100,10",
                                           "down 1 " + Keys({ssRight}) + " 10,10", "up 1 10,10"}));
}

TEST_F(ControlMouse, DoubleClickRaisesItsEventAndNothingElse) {
  control.SendDblClick();
  EXPECT_EQ(log, (std::vector<std::string>{"dblclick"}));
}

TEST_F(ControlMouse, ADoubleClickMakesOneClick) {
  control.SendMouseDown(mbLeft, {ssLeft}, 10, 10);
  control.SendMouseUp(mbLeft, {}, 10, 10);
  control.SendDblClick();
  // The second press carries ssDouble, and that keeps its release from counting as another click
  // although it lies inside the control.
  control.SendMouseDown(mbLeft, {ssLeft, ssDouble}, 10, 10);
  control.SendMouseUp(mbLeft, {}, 10, 10);
  EXPECT_EQ(std::ranges::count(log, "click"), 1);
  // The second release is still reported, and no click comes after it.
  EXPECT_EQ(log.back(), "up 0 10,10");
}

TEST(ControlMouseEvents, UnassignedEventsAreNotCalled) {
  TCustomControl control(nullptr);
  control.SendMouseDown(mbLeft, {}, 1, 1);
  control.SendMouseMove({}, 2, 2);
  control.SendMouseUp(mbLeft, {}, 1, 1);
  control.SendDblClick();
  control.SendMouseEnter();
  control.SendMouseLeave();
  // Key and character are passed by reference; with no handler to change them they must come back
  // as they were, which the end of the test checks.
  std::uint16_t key = VK_TAB;
  control.SendKeyDown(key, {});
  control.SendKeyUp(key, {});
  char c = 'a';
  control.SendKeyPress(c);
  // False tells the caller that nobody handled the turn.
  EXPECT_FALSE(control.SendMouseWheel({}, -WHEEL_DELTA, {1, 1}));
  control.SetBounds(0, 0, 10, 10);
  EXPECT_FALSE(control.SendDragOver(&control, 1, 1, dsDragMove));
  control.SendDragDrop(&control, 1, 1);
  control.BeginDrag();
  // A null target is how the end of a drag over no control is reported.
  control.SendEndDrag(nullptr, 1, 1);
  EXPECT_EQ(key, VK_TAB);
  EXPECT_EQ(c, 'a');
}

// Every event of a control written down, with what the handlers change.
struct EventRecorder {
  EventRecorder() {
    // Done before the handlers are set, so this first size leaves no entry in the log.
    control.SetBounds(0, 0, 100, 50);
    auto pos = [](TPoint p) { return " " + std::to_string(p.X) + "," + std::to_string(p.Y); };
    control.SetOnMouseDown([this](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("down");
    });
    control.SetOnMouseUp([this](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("up");
    });
    control.SetOnKeyDown([this](TObject* s, std::uint16_t& key, TShiftState shift) {
      EXPECT_EQ(s, &control);
      log.push_back("keydown " + std::to_string(key) + (shift.Contains(ssShift) ? " shift" : ""));
      // Writes the answer back through the reference; without one the key keeps its value.
      key = keyAnswer.value_or(key);
    });
    control.SetOnKeyUp([this](TObject*, std::uint16_t& key, TShiftState) {
      log.push_back("keyup " + std::to_string(key));
    });
    control.SetOnKeyPress([this](TObject*, char& key) {
      log.push_back(std::string("keypress ") + key);
      // Zero tells the sender that the character has been used up.
      key = 0;
    });
    control.SetOnMouseWheel(
        [this, pos](TObject*, TShiftState, int delta, TPoint at, bool& handled) {
          log.push_back("wheel " + std::to_string(delta) + pos(at));
          handled = wheelHandled;
        });
    control.SetOnMouseWheelUp([this, pos](TObject*, TShiftState, TPoint at, bool& handled) {
      log.push_back("wheel up" + pos(at));
      // The handler for turning up sets the flag while the one for turning down leaves it alone,
      // so the cases cover both.
      handled = true;
    });
    control.SetOnMouseWheelDown([this, pos](TObject*, TShiftState, TPoint at, bool&) {
      log.push_back("wheel down" + pos(at));
    });
    control.SetOnCanResize([this](TObject*, int& w, int& h, bool& resize) {
      log.push_back("canresize " + std::to_string(w) + "x" + std::to_string(h));
      // Puts another size in place of the offered one, through the references; resize then decides
      // whether it is taken at all.
      if (alterSize) std::tie(w, h) = std::pair{alterSize->X, alterSize->Y};
      resize = allowResize;
    });
    control.SetOnResize([this](TObject*) {
      log.push_back("resize " + std::to_string(control.Width()) + "x" +
                    std::to_string(control.Height()));
    });
  }

  // The handlers capture this, so those in a copy would go on writing to the original's log.
  EventRecorder(const EventRecorder&) = delete;

  std::vector<std::string> log;
  // The settings from here to alterSize are read when a handler runs, so a case can change them
  // between two calls. Their defaults let everything through unchanged.
  std::optional<std::uint16_t> keyAnswer;
  bool wheelHandled = false;
  bool allowResize = true;
  std::optional<TPoint> alterSize;
  TCustomControl control{nullptr};
};

TEST(ControlEvents, RaiseTheirHandlersInTheClassicOrder) {
  using Log = std::vector<std::string>;
  const struct {
    const char* name;
    // Acts on the recorder and may add entries of its own, which puts results that are no events
    // into the same comparison.
    std::function<void(EventRecorder&)> act;
    Log expected;
  } cases[] = {
      {"key down passes the key by reference",
       [](EventRecorder& t) {
         // The handler still sees and logs 37, the value of VK_LEFT; the 0 it answers with reaches
         // the local key through the reference.
         t.keyAnswer = 0;
         std::uint16_t key = VK_LEFT;
         t.control.SendKeyDown(key, {ssShift});
         t.log.push_back("after " + std::to_string(key));
       },
       {"keydown 37 shift", "after 0"}},
      {"key press and key up",
       [](EventRecorder& t) {
         char c = 'q';
         t.control.SendKeyPress(c);
         std::uint16_t key = 'Q';
         t.control.SendKeyUp(key, {});
         t.log.push_back(c == 0 ? "used up" : "kept");
       },
       {"keypress q", "keyup 81", "used up"}},
      {"a notch each way",
       [](EventRecorder& t) {
         t.control.SendMouseWheel({}, WHEEL_DELTA, {5, 6});
         t.control.SendMouseWheel({}, -WHEEL_DELTA, {7, 8});
       },
       {"wheel 120 5,6", "wheel up 5,6", "wheel -120 7,8", "wheel down 7,8"}},
      {"two notches at once",
       [](EventRecorder& t) { t.control.SendMouseWheel({}, -2 * WHEEL_DELTA, {1, 1}); },
       {"wheel -240 1,1", "wheel down 1,1", "wheel down 1,1"}},
      {"half notches add up; turning back starts afresh",
       [](EventRecorder& t) {
         // 60 is half of WHEEL_DELTA. The first half is followed by one the other way, so no notch
         // results; only the last two, 60 + 60 = 120, point the same way and raise one "wheel up".
         // Each turn raises the general wheel event, whole notch or not.
         t.control.SendMouseWheel({}, 60, {1, 1});
         t.control.SendMouseWheel({}, -60, {1, 1});
         t.control.SendMouseWheel({}, 60, {1, 1});
         t.control.SendMouseWheel({}, 60, {1, 1});
       },
       {"wheel 60 1,1", "wheel -60 1,1", "wheel 60 1,1", "wheel 60 1,1", "wheel up 1,1"}},
      {"a handled turn raises no notch",
       [](EventRecorder& t) {
         // A handler of the general wheel event that sets handled keeps the up and down events
         // from being raised.
         t.wheelHandled = true;
         t.control.SendMouseWheel({}, WHEEL_DELTA, {1, 1});
       },
       {"wheel 120 1,1"}},
      {"a size is offered, then reported",
       [](EventRecorder& t) { t.control.SetBounds(0, 0, 30, 20); },
       {"canresize 30x20", "resize 30x20"}},
      {"a refused size keeps the old one, the move still happens",
       [](EventRecorder& t) {
         // Only the size can be refused: Left becomes 4 while the width stays 100, and with no
         // change of size there is no resize entry.
         t.allowResize = false;
         t.control.SetBounds(4, 0, 30, 20);
         const TCustomControl& c = t.control;
         t.log.push_back(std::to_string(c.Left()) + " " + std::to_string(c.Width()));
       },
       {"canresize 30x20", "4 100"}},
      {"the handler's size is taken, within the constraints",
       [](EventRecorder& t) {
         // The new limit shrinks the control from 100 to 70 at once, reported as "resize 70x50"
         // without asking OnCanResize. Then 30x20 is offered, the handler answers 80x40, and the
         // limit cuts that to 70x40. Limits therefore apply after the handler and have the last
         // word.
         t.control.Constraints().SetMaxWidth(70);
         t.alterSize = TPoint{80, 40};
         t.control.SetBounds(0, 0, 30, 20);
       },
       {"resize 70x50", "canresize 30x20", "resize 70x40"}},
      {"moving alone asks nothing",
       [](EventRecorder& t) { t.control.SetBounds(3, 3, 100, 50); },
       {}},
      {"a press with dmAutomatic starts a drag instead",
       [](EventRecorder& t) {
         // The left press starts the drag and raises no down event. The right press that follows
         // is reported as usual, which gives the single "down".
         t.control.SetDragMode(dmAutomatic);
         t.control.SendMouseDown(mbLeft, {ssLeft}, 1, 1);
         t.log.push_back(t.control.Dragging() ? "dragging" : "not dragging");
         t.control.SendMouseDown(mbRight, {ssRight}, 1, 1);
       },
       {"dragging", "down"}},
  };
  for (const auto& c : cases) {
    // A fresh recorder for each case keeps answers, limits, a running drag and half wheel notches
    // from reaching the next one.
    EventRecorder t;
    c.act(t);
    EXPECT_EQ(t.log, c.expected) << c.name;
  }
}

TEST(ControlDrag, CarriesTheSourceToTheTargetAndReportsTheEnd) {
  TCustomControl source(nullptr), target(nullptr);
  // Lives on the stack and must outlast the drag; the control is only lent it and must not delete
  // it.
  TDragObject carried;
  std::vector<std::string> log;
  source.SetOnStartDrag([&](TObject* s, TDragObject*& object) {
    EXPECT_EQ(s, &source);
    log.push_back("start");
    // The object set here is what DragSource returns until the drag ends. The target's handlers
    // see it as the source, not the control.
    object = &carried;
  });
  source.SetOnEndDrag([&](TObject*, TObject* t, int x, int y) {
    log.push_back(std::string("end ") + (t == &target ? "on target " : "nowhere ") +
                  std::to_string(x) + "," + std::to_string(y));
  });
  EXPECT_FALSE(target.SendDragOver(source.DragSource(), 1, 1, dsDragEnter))
      << "a control without OnDragOver takes no drop";
  target.SetOnDragOver([&](TObject*, TObject* src, int x, int, TDragState state, bool& accept) {
    EXPECT_TRUE(accept) << "accepted unless the handler says otherwise";
    EXPECT_EQ(src, &carried);
    log.push_back("over " + std::to_string(state));
    // Refuses by position: x = 5 is accepted and x = 15 is not, and SendDragOver returns that
    // answer.
    accept = x < 10;
  });
  target.SetOnDragDrop([&](TObject*, TObject* src, int x, int y) {
    EXPECT_EQ(src, &carried);
    log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
  });

  source.BeginDrag();
  ASSERT_TRUE(source.Dragging());
  EXPECT_TRUE(target.SendDragOver(source.DragSource(), 5, 5, dsDragEnter));
  EXPECT_FALSE(target.SendDragOver(source.DragSource(), 15, 5, dsDragMove));
  // The last answer, at x = 15, was a refusal, yet the drop is delivered, and without asking
  // OnDragOver again. Whoever drives the drag has to act on the answer before sending a drop.
  target.SendDragDrop(source.DragSource(), 5, 6);
  source.SendEndDrag(&target, 5, 6);
  EXPECT_FALSE(source.Dragging());
  EXPECT_EQ(source.DragSource(), &source) << "without a drag object the control is the source";
  EXPECT_EQ(log, (std::vector<std::string>{"start", "over " + std::to_string(dsDragEnter),
                                           "over " + std::to_string(dsDragMove), "drop 5,6",
                                           "end on target 5,6"}));
}

TEST(ControlConstraints, LimitTheSizeAndKeepMinimumBelowMaximum) {
  TCustomControl control(nullptr);
  control.SetBounds(0, 0, 100, 50);
  TSizeConstraints& limits = control.Constraints();
  limits.SetMinHeight(60);  // a new limit applies at once
  EXPECT_EQ(control.Height(), 60);
  // A negative limit is stored as 0.
  limits.SetMaxWidth(-5);
  EXPECT_EQ(limits.MaxWidth(), 0);
  limits.SetMinWidth(300);
  limits.SetMaxWidth(200);  // pulls the minimum down with it
  EXPECT_EQ(limits.MinWidth(), 200);
  EXPECT_EQ(control.Width(), 200);
  // The same rule for the height: the minimum of 60 comes down to the new maximum of 40.
  limits.SetMaxHeight(40);
  EXPECT_EQ(limits.MinHeight(), 40);
  control.SetBounds(0, 0, 1000, 1000);
  EXPECT_EQ(control.Width(), 200);
  EXPECT_EQ(control.Height(), 40);
}

// No size, from a window or stored settings, gives the control bitmaps of
// more than TBitmap::MaxPixels; proportions are kept as whole pixels allow.
TEST(ControlSize, IsLimitedInEachSideAndInArea) {
  // A side is at most 16384 and the area at most 16384 * 2048 = 33554432 pixels. 16384 x 16384
  // shrinks to 5792 x 5792, because 5793 * 5793 = 33558849 would be too many. 16384 x 4096 has
  // twice the area allowed, so both sides are divided by the square root of 2 and rounded down, to
  // 11585 x 2896.
  const struct {
    int Width, Height;
    int LimitedWidth, LimitedHeight;
  } cases[] = {
      {INT_MAX, 1, 16384, 1},
      {16384, 2048, 16384, 2048},  // exactly the area
      {7680, 4320, 7680, 4320},    // 8K UHD
      {16384, 16384, 5792, 5792},
      {16384, 4096, 11585, 2896},
      {INT_MAX, INT_MAX, 5792, 5792},
  };
  for (const auto& c : cases) {
    TCustomControl control(nullptr);
    // The window comes first, so that the surface has to follow the limited size as it is set.
    control.CreateWnd();
    control.SetBounds(0, 0, c.Width, c.Height);
    EXPECT_EQ(control.Width(), c.LimitedWidth) << c.Width << " x " << c.Height;
    EXPECT_EQ(control.Height(), c.LimitedHeight) << c.Width << " x " << c.Height;
    EXPECT_EQ(control.WindowSurface().Width(), c.LimitedWidth);
    EXPECT_EQ(control.WindowSurface().Height(), c.LimitedHeight);
  }
}

TEST(ControlSettings, ThePlatformPropertiesAreStoredAndReadBack) {
  TCustomControl fresh(nullptr);
  const std::string untouched = SaveSettings(fresh);
  // At their defaults these properties are left out of the stored text. The quotes are part of the
  // search, so that a longer name containing one of these does not match.
  for (const char* absent : {"\"Align\"", "\"Anchors\"", "\"Constraints\"", "\"DragCursor\"",
                             "\"DragKind\"", "\"DragMode\"", "\"Hint\"", "\"ShowHint\"",
                             "\"Visible\""})
    EXPECT_EQ(untouched.find(absent), std::string::npos) << absent;

  TCustomControl control(nullptr);
  // Width and height lie outside the constraints on purpose: 300 is cut to 250 and 10 raised to
  // 20, although the constraints come later in the text.
  LoadSettings(control, R"({"Width": 300, "Height": 10, "Align": "alClient",
      "Anchors": ["akRight", "akBottom"], "Constraints": {"MinHeight": 20, "MaxWidth": 250},
      "DragCursor": 0, "DragKind": "dkDock", "DragMode": "dmAutomatic",
      "Font": {"Name": "Serif", "Height": -20}, "Hint": "Zeitachse", "ShowHint": true,
      "Visible": false})");
  EXPECT_EQ(control.Align(), alClient);
  EXPECT_EQ(control.Anchors(), (TAnchors{akRight, akBottom}));
  EXPECT_EQ(control.Width(), 250);
  EXPECT_EQ(control.Height(), 20);
  EXPECT_EQ(control.Font().Name(), "Serif");

  TCustomControl reloaded(nullptr);
  LoadSettings(reloaded, SaveSettings(control));
  // Equal texts show that a second round changes nothing. They would be equal too if a property
  // were lost both times, so the values are also checked one by one.
  EXPECT_EQ(SaveSettings(reloaded), SaveSettings(control));
  EXPECT_EQ(reloaded.DragCursor(), crDefault);
  EXPECT_EQ(reloaded.DragKind(), dkDock);
  EXPECT_EQ(reloaded.DragMode(), dmAutomatic);
  EXPECT_EQ(reloaded.Hint(), "Zeitachse");
  EXPECT_TRUE(reloaded.ShowHint());
  EXPECT_FALSE(reloaded.Visible());
  EXPECT_EQ(reloaded.Constraints().MaxWidth(), 250);
  EXPECT_EQ(reloaded.Font().Height(), -20);
}

TEST(ControlPopupMenu, TheReferenceEndsWhenTheMenuGoes) {
  TCustomControl control(nullptr);
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  int clicks = 0;
  // The item belongs to the menu, so this reference must not be used once the menu has been reset.
  TMenuItem& item = menu->Add("Reset", [&](TObject* sender) {
    EXPECT_EQ(sender, menu->Items(0));
    ++clicks;
  });
  item.Click();
  EXPECT_EQ(clicks, 1);
  control.SetPopupMenu(menu.get());
  // The control holds only a plain pointer to the menu. It has to become null here, or PopupMenu
  // would return a dangling one.
  menu.reset();
  EXPECT_EQ(control.PopupMenu(), nullptr);

  // A control that goes first leaves nothing behind in the menu.
  TPopupMenu other(nullptr);
  {
    TCustomControl shortLived(nullptr);
    // There is nothing to assert afterwards: the menu outlives the control and is destroyed at the
    // end of the test, where a reference left to the dead control would do harm.
    shortLived.SetPopupMenu(&other);
  }
}

TEST(ControlAlign, ChildrenTakeSlicesOrFollowTheirAnchors) {
  // Designed in a 200 x 100 client area, laid out in 300 x 160.
  const struct {
    const char* name;
    TAlign align;
    // Anchored sides keep their distance to the area's edge, which moves by 100 across and 60
    // down. With right and bottom, 150 becomes 250 and 80 becomes 140; with all four, only the far
    // edges move, 190 to 290 and 90 to 150. With none, the centre keeps its share: (100, 50) of
    // 200 x 100 becomes (150, 80) of 300 x 160, and the size stays 40 x 20.
    TAnchors anchors;
    // For a slice only the thickness counts, not the place: the top one runs from 5 to 25 and so
    // gets 20 pixels at the upper edge. Left then fits between top and bottom, 20 to 150, and
    // client takes what remains.
    TRect designed;
    TRect expected;
  } cases[] = {
      {"top slice", alTop, {}, {5, 5, 50, 25}, {0, 0, 300, 20}},
      {"bottom slice", alBottom, {}, {0, 90, 10, 100}, {0, 150, 300, 160}},
      {"left slice, below the top one", alLeft, {}, {0, 0, 30, 10}, {0, 20, 30, 150}},
      {"client takes the rest", alClient, {}, {0, 0, 1, 1}, {30, 20, 300, 150}},
      {"left and top", alNone, {akLeft, akTop}, {10, 10, 40, 30}, {10, 10, 40, 30}},
      {"right and bottom", alNone, {akRight, akBottom}, {150, 80, 190, 90}, {250, 140, 290, 150}},
      {"stretched", alNone, {akLeft, akRight, akTop, akBottom}, {10, 10, 190, 90},
       {10, 10, 290, 150}},
      {"no anchor keeps the centre's share", alNone, {}, {80, 40, 120, 60}, {130, 70, 170, 90}},
  };
  std::vector<TAlignedChild> children;
  // Bounds start out empty and are filled in by AlignChildren. The children keep the order of the
  // cases, which lets the loop below compare them by index.
  for (const auto& c : cases) children.push_back({c.align, c.anchors, c.designed, {}});
  AlignChildren(children, {200, 100}, {300, 160});
  for (std::size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(children[i].Bounds, cases[i].expected) << cases[i].name;

  // Far too small an area: nothing gets a negative size.
  AlignChildren(children, {200, 100}, {10, 5});
  // Top and bottom slices want 20 + 10 pixels of a height of 5, and the stretched child, 180 wide
  // in an area now 190 narrower, would come to -10. Only the order of the edges is checked, not
  // where the children end up.
  for (const TAlignedChild& child : children) {
    EXPECT_GE(child.Bounds.Right, child.Bounds.Left);
    EXPECT_GE(child.Bounds.Bottom, child.Bounds.Top);
  }
}

}  // namespace
