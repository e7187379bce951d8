#include "platform/Control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    Present();
  }

 private:
  std::vector<std::string>& FLog;
};

class Tracked : public TComponent {
 public:
  Tracked(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TComponent(owner), FLog(log) {
    SetName(std::move(name));
  }
  ~Tracked() override { FLog.push_back(Name() + " freed"); }

 private:
  std::vector<std::string>& FLog;
};

TEST(ControlComponent, OwnerFreesTheComponentsStillAlive) {
  std::vector<std::string> log;
  auto* owner = new TComponent(nullptr);
  auto* first = new Tracked(owner, log, "first");
  new Tracked(owner, log, "second");
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), first);
  EXPECT_EQ(owner->Components(2), nullptr);
  EXPECT_EQ(first->Owner(), owner);

  delete first;  // leaves the owner's list, so the owner does not free it again
  EXPECT_EQ(owner->ComponentCount(), 1);
  delete owner;
  EXPECT_EQ(log, (std::vector<std::string>{"first freed", "second freed"}));
}

TEST(ControlPersistent, DefaultAssignmentRefusesNamingBothClasses) {
  TCustomControl control(nullptr);
  TComponent component(nullptr);
  try {
    control.Assign(component);
    FAIL() << "no EAssignError";
  } catch (const EAssignError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TCustomControl");
  }
  EXPECT_THROW(component.AssignTo(control), EAssignError);
}

TEST(ControlWindow, SurfaceExistsOnceTheWindowIsCreatedAndFollowsTheSize) {
  TCustomControl control(nullptr);
  control.SetBounds(5, 6, 30, 20);
  EXPECT_FALSE(control.HasWindow());
  EXPECT_EQ(control.WindowSurface().Width(), 0);
  control.Invalidate();
  EXPECT_FALSE(control.PaintPending()) << "nothing to repaint without a window";

  control.CreateWnd();
  EXPECT_TRUE(control.HasWindow());
  EXPECT_TRUE(control.PaintPending()) << "a new window wants its first paint";
  EXPECT_EQ(control.WindowSurface().Width(), 30);
  EXPECT_EQ(control.WindowSurface().Height(), 20);

  control.SetWidth(-4);
  EXPECT_EQ(control.Width(), 0);
  EXPECT_EQ(control.WindowSurface().Width(), 0);
  EXPECT_EQ(control.Left(), 5);
  EXPECT_EQ(control.Top(), 6);
}

TEST(ControlWindow, HostIsAskedForLaterPaintsAndShownWhatTheControlDrewByItself) {
  std::vector<std::string> log;
  RecordingHost host(log);
  PaintingControl control(log);
  control.SetHost(&host);
  control.SetBounds(0, 0, 4, 3);
  control.CreateWnd();
  EXPECT_EQ(log, (std::vector<std::string>{"request paint"}));

  // Inside the host's own paint request the host shows the surface afterwards.
  log.clear();
  control.SendPaint();
  EXPECT_EQ(log, (std::vector<std::string>{"paint"}));
  EXPECT_FALSE(control.PaintPending());
  EXPECT_EQ(control.WindowSurface().Canvas().Pixel(3, 2), clNavy);

  // Drawing by itself, the control has the host show the result.
  log.clear();
  control.Paint();
  EXPECT_EQ(log, (std::vector<std::string>{"paint", "present"}));

  log.clear();
  control.Invalidate();
  control.SetVisible(false);
  EXPECT_EQ(log, (std::vector<std::string>{"request paint", "request paint"}));
  EXPECT_TRUE(control.PaintPending());
}


class ControlMouse : public ::testing::Test {
 protected:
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
  static std::string Keys(TShiftState shift) { return std::to_string(shift.Bits()); }
  void Record(TObject* sender, std::string what) {
    EXPECT_EQ(sender, &control);
    log.push_back(std::move(what));
  }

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
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "capture",
                                           "down 0 " + Keys({ssLeft, ssShift}) + " 10,20",
                                           "move 11,21", "release capture", "click", "up 0 12,22",
                                           "leave"}));
}

TEST_F(ControlMouse, ReleaseOutsideOrOfAnotherButtonIsNoClick) {
  control.SendMouseDown(mbLeft, {ssLeft}, 10, 10);
  control.SendMouseUp(mbLeft, {}, 100, 10);  // one pixel right of the control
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

TEST(ControlMouseEvents, UnassignedEventsAreNotCalled) {
  TCustomControl control(nullptr);
  control.SendMouseDown(mbLeft, {}, 1, 1);
  control.SendMouseMove({}, 2, 2);
  control.SendMouseUp(mbLeft, {}, 1, 1);
  control.SendDblClick();
  control.SendMouseEnter();
  control.SendMouseLeave();
  SUCCEED();
}

}  // namespace
