#pragma once
// Components and the custom control: owner and name, bounds with their
// constraints, alignment and anchors, visibility, font, hint and popup menu,
// the loading and design states, the window surface that a host shows,
// painting, and the mouse, wheel, keyboard and drag-and-drop entry points.
// Everything works without a toolkit; a host (the Qt layer, or a test)
// attaches through TControlHost.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Align.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Cursor.h"
#include "platform/Font.h"
#include "platform/Input.h"
#include "platform/Persistent.h"

namespace plotix {

class TPopupMenu;

PLOTIX_ENUM(TDragKind, dkDrag, dkDock);
PLOTIX_ENUM(TDragMode, dmManual, dmAutomatic);
PLOTIX_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);

// What a drag carries when the source's OnStartDrag supplies its own object.
class TDragObject : public TObject {};

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent =
    std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// The smallest and largest size a control takes; 0 sets no limit. A limit
// below 0 counts as 0; a minimum above the maximum moves the maximum up, and
// a maximum below the minimum moves the minimum down.
class TSizeConstraints : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TSizeConstraints"; }
  const TPropertyList* PublishedProperties() const override;

  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value);
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int value);

  // Brings a size within the limits.
  void Apply(int& width, int& height) const;

  // Raised after every change; the control re-applies its bounds.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

 private:
  void Change();

  int FMinWidth = 0;
  int FMinHeight = 0;
  int FMaxWidth = 0;
  int FMaxHeight = 0;
  TNotifyEvent FOnChange;
};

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
  void SetName(std::string name) { FName = ValidUtf8(std::move(name)); }

  // Asks that this component's Notification hears when `component` goes, for
  // a reference to a component it does not own; RemoveFreeNotification
  // withdraws the wish. Either side going ends it.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

 protected:
  // A component that FreeNotification named is going: drop every reference to it.
  virtual void Notification(TComponent*) {}

 private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::string FName;
  std::vector<TComponent*> FFreeNotifies;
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
  // The control's bounds, visibility, alignment or anchors changed: the host
  // places it anew.
  virtual void LayoutChanged(TCustomControl&) {}
};

class TCustomControl : public TComponent {
 public:
  explicit TCustomControl(TComponent* owner);

  std::string_view ClassName() const override { return "TCustomControl"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // The largest control: sides of at most MaxSide pixels and at most
  // TBitmap::MaxPixels pixels in all (8K UHD fits, and a strip of 16384 x
  // 2048). A larger size, from a window or from stored settings, is brought
  // within both limits keeping its proportions as far as whole pixels allow,
  // so that no size makes the control's bitmaps take gigabytes.
  static constexpr int MaxSide = 16384;

  // Bounds in the parent's pixels. Negative sizes count as 0.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
  void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
  void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
  void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
  // Every change of position or size goes through here. A new size is first
  // offered to CanResize (OnCanResize may alter or refuse it; a refused size
  // keeps the old one, the position still moves), then brought within
  // Constraints and the size limits above; the window surface follows, and
  // Resize (OnResize) reports it.
  virtual void SetBounds(int left, int top, int width, int height);

  // How the parent lays the control out (platform/Align.h); the host applies it.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors anchors);
  const TSizeConstraints& Constraints() const { return FConstraints; }
  TSizeConstraints& Constraints() { return FConstraints; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);

  // The control reads its font when it paints; SetFont also repaints.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font);

  // The tip the host shows while the pointer rests on the control, when ShowHint is set.
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string hint) { FHint = ValidUtf8(std::move(hint)); }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool show) { FShowHint = show; }

  // The menu the host shows on a right click; not owned, and cleared when the menu goes.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);

  // Dragging the control's content to other controls. dmAutomatic starts a
  // drag on a left press instead of delivering the press. A dock drag is
  // stored but drags like dkDrag. DragCursor names the cursor for places that
  // take the drop; the Qt host shows the toolkit's own drag cursor instead.
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind kind) { FDragKind = kind; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor cursor) { FDragCursor = cursor; }
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode mode) { FDragMode = mode; }

  // The keys this control takes from focus navigation: a combination of
  // DLGC_WANTARROWS and DLGC_WANTTAB. The default takes neither.
  virtual int DialogCode() const { return 0; }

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
  // Empty (0 x 0) until the window exists. Its pixels are the screen's: a
  // control of PixelRatio k has a surface k times as wide and high.
  TBitmap& WindowSurface() { return FWindowSurface; }
  // Screen pixels per control pixel, 1..TBitmap::MaxPixelRatio: 2 on a screen
  // the desktop scales 2x. The control keeps drawing and taking input in
  // control pixels; its canvas draws each as ratio x ratio pixels of the
  // surface. A change repaints.
  int PixelRatio() const { return FWindowSurface.PixelRatio(); }
  void SetPixelRatio(int ratio);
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
  // The press of a double click follows as a SendMouseDown with ssDouble; its
  // release is no click.
  void SendDblClick();
  void SendMouseEnter();
  void SendMouseLeave();
  // A key pressed (repeated) and released, with its virtual key code; a
  // handler that sets the key to 0 has used it up.
  void SendKeyDown(std::uint16_t& key, TShiftState shift);
  void SendKeyUp(std::uint16_t& key, TShiftState shift);
  // The character a key typed; a handler that sets it to 0 has used it up.
  void SendKeyPress(char& key);
  // A wheel turn, WHEEL_DELTA per notch (positive away from the user), at a
  // position in control pixels. OnMouseWheel comes first; unless it handles
  // the turn, every whole notch turned so far raises OnMouseWheelUp or
  // OnMouseWheelDown. Answers whether a handler took it; the host passes an
  // unhandled turn on to the parent.
  bool SendMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);

  // Drag and drop. BeginDrag starts a drag from this control (OnStartDrag);
  // the host then moves it over targets and ends it with SendEndDrag
  // (OnEndDrag, target nullptr when nothing took the drop).
  void BeginDrag();
  bool Dragging() const { return FDragging; }
  // What the drag from this control carries: the object OnStartDrag gave, else the control.
  TObject* DragSource() { return FDragObject ? static_cast<TObject*>(FDragObject) : this; }
  void SendEndDrag(TObject* target, int x, int y);
  // A drag from `source` over this control: answers whether the control
  // takes a drop there (OnDragOver; by default only when it is assigned).
  bool SendDragOver(TObject* source, int x, int y, TDragState state);
  void SendDragDrop(TObject* source, int x, int y);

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
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent handler) { FOnKeyDown = std::move(handler); }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent handler) { FOnKeyUp = std::move(handler); }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent handler) { FOnKeyPress = std::move(handler); }
  const TMouseWheelEvent& OnMouseWheel() const { return FOnMouseWheel; }
  void SetOnMouseWheel(TMouseWheelEvent handler) { FOnMouseWheel = std::move(handler); }
  const TMouseWheelUpDownEvent& OnMouseWheelUp() const { return FOnMouseWheelUp; }
  void SetOnMouseWheelUp(TMouseWheelUpDownEvent handler) { FOnMouseWheelUp = std::move(handler); }
  const TMouseWheelUpDownEvent& OnMouseWheelDown() const { return FOnMouseWheelDown; }
  void SetOnMouseWheelDown(TMouseWheelUpDownEvent handler) {
    FOnMouseWheelDown = std::move(handler);
  }
  const TCanResizeEvent& OnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(TCanResizeEvent handler) { FOnCanResize = std::move(handler); }
  const TNotifyEvent& OnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent handler) { FOnResize = std::move(handler); }
  const TStartDragEvent& OnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(TStartDragEvent handler) { FOnStartDrag = std::move(handler); }
  const TDragOverEvent& OnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(TDragOverEvent handler) { FOnDragOver = std::move(handler); }
  const TDragDropEvent& OnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent handler) { FOnDragDrop = std::move(handler); }
  const TEndDragEvent& OnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(TEndDragEvent handler) { FOnEndDrag = std::move(handler); }

 protected:
  // Draws the control; the default draws nothing.
  virtual void Paint() {}

  void Notification(TComponent* component) override;

  // Overridable input handlers; the defaults raise the matching events.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void KeyDown(std::uint16_t& key, TShiftState shift);
  virtual void KeyUp(std::uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // Each answers whether the turn was handled.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
  // May alter the offered size; false refuses it.
  virtual bool CanResize(int& newWidth, int& newHeight);
  // After the size changed.
  virtual void Resize();
  virtual void DoStartDrag(TDragObject*& dragObject);
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(TObject* source, int x, int y);
  virtual void DoEndDrag(TObject* target, int x, int y);

 private:
  void LayoutChanged();
  static void LimitSize(int& width, int& height);

  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TSizeConstraints FConstraints;
  bool FVisible = true;
  TFont FFont;
  std::string FHint;
  bool FShowHint = false;
  TPopupMenu* FPopupMenu = nullptr;
  TDragKind FDragKind = dkDrag;
  TCursor FDragCursor = crDrag;
  TDragMode FDragMode = dmManual;
  bool FDragging = false;
  TDragObject* FDragObject = nullptr;
  int FWheelAccumulator = 0;  // the part of a notch turned so far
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
  TKeyEvent FOnKeyDown;
  TKeyEvent FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
  TMouseWheelEvent FOnMouseWheel;
  TMouseWheelUpDownEvent FOnMouseWheelUp;
  TMouseWheelUpDownEvent FOnMouseWheelDown;
  TCanResizeEvent FOnCanResize;
  TNotifyEvent FOnResize;
  TStartDragEvent FOnStartDrag;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
  TEndDragEvent FOnEndDrag;
};

}  // namespace plotix
