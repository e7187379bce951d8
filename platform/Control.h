#pragma once
// Components and the custom control: owner and name, bounds, visibility,
// font, the loading and design states, the window surface that a host shows,
// painting and the mouse entry points. Everything works without a toolkit; a
// host (the Qt layer, or a test) attaches through TControlHost.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/Input.h"
#include "platform/Persistent.h"

namespace plotix {

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// A persistent object with an owner and a name. The owner frees the
// components that are still alive when it goes; a component that goes first
// leaves its owner's list. So a component given an owner lives on the heap.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  std::string_view ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // The i-th component owned, in order of creation; nullptr outside 0..ComponentCount() - 1.
  TComponent* Components(int i) const;

  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }

 private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::string FName;
};

class TCustomControl;

// What a control needs of the toolkit that shows it.
class TControlHost {
 public:
  virtual ~TControlHost() = default;
  // The control drew its window surface outside a paint the host asked for;
  // the screen should show the surface as it is now.
  virtual void PresentSurface(TCustomControl& control) = 0;
  // The control wants to be painted later, through SendPaint.
  virtual void RequestPaint(TCustomControl& control) = 0;
  // While captured, the control receives the mouse even outside its bounds.
  virtual void SetMouseCapture(TCustomControl& control, bool capture) = 0;
};

class TCustomControl : public TComponent {
 public:
  explicit TCustomControl(TComponent* owner);

  std::string_view ClassName() const override { return "TCustomControl"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // Bounds in the parent's pixels. Negative sizes count as 0.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
  void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
  void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
  void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
  // Every change of position or size goes through here; the window surface
  // follows the size.
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font);

  // Stored settings are applied between BeginLoading and Loaded.
  void BeginLoading() { FLoading = true; }
  virtual void Loaded() { FLoading = false; }
  bool IsLoading() const { return FLoading; }

  // A control being designed in a form editor.
  bool IsDesigning() const { return FDesigning; }
  void SetDesigning(bool designing) { FDesigning = designing; }

  // Gives the control its window: a surface of the control's size, which is
  // what the screen shows. A first paint is then pending.
  virtual void CreateWnd();
  bool HasWindow() const { return FHasWindow; }
  // Empty (0 x 0) until the window exists.
  TBitmap& WindowSurface() { return FWindowSurface; }
  TCanvas& Canvas() { return FWindowSurface.Canvas(); }

  // Asks for a later paint: the host is told, and headless the request is
  // only recorded. A control without a window has nothing to repaint.
  void Invalidate();
  bool PaintPending() const { return FPaintPending; }
  // The host's paint request: runs Paint; the host shows the surface afterwards.
  void SendPaint();
  // Shows the window surface now, after the control drew it by itself.
  void Present();

  // The toolkit that shows this control; nullptr runs headless. Not owned.
  TControlHost* Host() const { return FHost; }
  void SetHost(TControlHost* host) { FHost = host; }

  bool MouseCapture() const { return FMouseCapture; }
  void SetMouseCapture(bool capture);

  // Input as the desktop delivers it. A left press captures the mouse until
  // the left button is released; a release inside the control that ends a
  // left press is a click, reported before the release itself.
  void SendMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void SendMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void SendMouseMove(TShiftState shift, int x, int y);
  // The press of a double click follows as a SendMouseDown with ssDouble.
  void SendDblClick();
  void SendMouseEnter();
  void SendMouseLeave();

  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent handler) { FOnDblClick = std::move(handler); }
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent handler) { FOnMouseDown = std::move(handler); }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent handler) { FOnMouseUp = std::move(handler); }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent handler) { FOnMouseMove = std::move(handler); }
  const TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent handler) { FOnMouseEnter = std::move(handler); }
  const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent handler) { FOnMouseLeave = std::move(handler); }

 protected:
  // Draws the control; the default draws nothing.
  virtual void Paint() {}

  // Overridable input handlers; the defaults raise the matching events.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();

 private:
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FVisible = true;
  TFont FFont;
  bool FLoading = false;
  bool FDesigning = false;
  bool FHasWindow = false;
  TBitmap FWindowSurface;
  bool FPaintPending = false;
  bool FInSendPaint = false;
  TControlHost* FHost = nullptr;
  bool FMouseCapture = false;
  bool FClicked = false;  // a left press is waiting for its release

  TNotifyEvent FOnClick;
  TNotifyEvent FOnDblClick;
  TMouseEvent FOnMouseDown;
  TMouseEvent FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TNotifyEvent FOnMouseEnter;
  TNotifyEvent FOnMouseLeave;
};

}  // namespace plotix
