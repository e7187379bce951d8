/*
 * Implements component ownership, size limits and the base behaviour of a control. An owner
 * deletes its components, and two-way free notifications let other holders drop their pointers.
 * Bounds pass through SetBounds, which limits the size, stores it, adapts the window surface and
 * tells the host. Input enters through the Send methods, which keep the capture, click, wheel and
 * drag state and then call the methods that raise the assigned events. Invalidate and Present do
 * nothing until CreateWnd has run.
 */
#include "platform/Control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/PopupMenu.h"
#include "platform/Settings.h"

namespace plotix {

// The owner's destructor deletes whatever is still in its list, so a component given an owner must
// have been created with new.
TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Each component removes itself from this list as it goes.
  while (!FComponents.empty()) delete FComponents.back();
  // The owner's own destructor loop depends on this erase: it deletes the last entry until the
  // list is empty.
  if (FOwner) std::erase(FOwner->FComponents, this);
  // The other side forgets this component before it is notified, so its destructor will not call
  // back here later. A Notification must not call RemoveFreeNotification for the dying component,
  // as that would change the list being walked.
  for (TComponent* other : FFreeNotifies) {
    std::erase(other->FFreeNotifies, this);
    other->Notification(this);
  }
}

// Links both components, so whichever dies first notifies the other. As links are made and cut on
// both sides together, looking for a duplicate in this list is enough.
void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this || std::ranges::count(FFreeNotifies, component) != 0)
    return;
  FFreeNotifies.push_back(component);
  component->FFreeNotifies.push_back(this);
}

// Cuts the link whichever side made it. Links are not counted, so one removal ends a link that was
// asked for several times.
void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  std::erase(FFreeNotifies, component);
  std::erase(component->FFreeNotifies, this);
}

TComponent* TComponent::Components(int i) const {
  return i >= 0 && i < ComponentCount() ? FComponents[static_cast<std::size_t>(i)] : nullptr;
}

// ---- Size constraints ----

void TSizeConstraints::SetMinWidth(int value) {
  FMinWidth = std::max(value, 0);
  // A maximum of 0 means no limit. Otherwise the newer value wins: with a maximum of 100,
  // SetMinWidth(150) raises the maximum to 150 too.
  if (FMaxWidth != 0 && FMaxWidth < FMinWidth) FMaxWidth = FMinWidth;
  Change();
}

void TSizeConstraints::SetMinHeight(int value) {
  FMinHeight = std::max(value, 0);
  if (FMaxHeight != 0 && FMaxHeight < FMinHeight) FMaxHeight = FMinHeight;
  Change();
}

void TSizeConstraints::SetMaxWidth(int value) {
  FMaxWidth = std::max(value, 0);
  // Here the minimum gives way: with a minimum of 150, SetMaxWidth(100) lowers it to 100.
  if (FMaxWidth != 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
  Change();
}

void TSizeConstraints::SetMaxHeight(int value) {
  FMaxHeight = std::max(value, 0);
  if (FMaxHeight != 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
  Change();
}

// The setters keep each minimum at or below a maximum that is set, so the two steps cannot
// contradict each other.
void TSizeConstraints::Apply(int& width, int& height) const {
  if (FMaxWidth != 0) width = std::min(width, FMaxWidth);
  if (FMaxHeight != 0) height = std::min(height, FMaxHeight);
  width = std::max(width, FMinWidth);
  height = std::max(height, FMinHeight);
}

void TSizeConstraints::Change() {
  if (FOnChange) FOnChange(this);
}

const TPropertyList* TSizeConstraints::PublishedProperties() const {
  using C = TSizeConstraints;
  static const TPropertyList properties = TPublished<C>()
      .Int("MaxHeight", &C::MaxHeight, &C::SetMaxHeight, 0)
      .Int("MaxWidth", &C::MaxWidth, &C::SetMaxWidth, 0)
      .Int("MinHeight", &C::MinHeight, &C::SetMinHeight, 0)
      .Int("MinWidth", &C::MinWidth, &C::SetMinWidth, 0);
  return &properties;
}

// ---- The custom control ----

TCustomControl::TCustomControl(TComponent* owner) : TComponent(owner) {
  // A new limit takes effect at once by setting the present bounds again. The size asked for
  // equals the current one, so CanResize is not consulted. Loosening a limit does not bring back
  // an earlier size.
  FConstraints.SetOnChange([this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); });
}

void TCustomControl::LimitSize(int& width, int& height) {
  width = std::clamp(width, 0, MaxSide);
  height = std::clamp(height, 0, MaxSide);
  const std::int64_t area = std::int64_t{width} * height;
  if (area <= TBitmap::MaxPixels) return;
  // Both sides shrink by the same factor, which keeps the proportions: an area four times the
  // limit halves each side.
  const double shrink = std::sqrt(static_cast<double>(TBitmap::MaxPixels) / static_cast<double>(area));
  // Truncation could bring a very thin side down to 0, so each keeps at least 1; that can push the
  // area over the limit again.
  width = std::max(1, static_cast<int>(width * shrink));
  height = std::max(1, static_cast<int>(height * shrink));
  // Rounding may leave the product a little above the limit.
  while (std::int64_t{width} * height > TBitmap::MaxPixels) --(width >= height ? width : height);
}

// The order decides who has the last word: CanResize may change or refuse the size, the
// constraints then apply to its answer, and LimitSize overrides even a minimum. The fields are
// stored before the host and Resize are called, so handlers see the new bounds, and setting the
// same bounds again from there ends at the early return.
void TCustomControl::SetBounds(int left, int top, int width, int height) {
  if (width != FWidth || height != FHeight) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!CanResize(width, height)) {
      // A refusal restores only the size; a new position still goes through.
      width = FWidth;
      height = FHeight;
    }
  }
  FConstraints.Apply(width, height);
  LimitSize(width, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool resized = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // A mere move keeps the surface and its picture. Without a window there is nothing to adapt yet,
  // as CreateWnd takes the size from the fields.
  if (FHasWindow && resized) {
    FWindowSurface.SetLogicalSize(width, height);
    Invalidate();
  }
  LayoutChanged();
  if (resized) Resize();
}

void TCustomControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  LayoutChanged();
}

void TCustomControl::SetAnchors(TAnchors anchors) {
  if (anchors == FAnchors) return;
  FAnchors = anchors;
  LayoutChanged();
}

void TCustomControl::LayoutChanged() {
  if (FHost) FHost->LayoutChanged(*this);
}

void TCustomControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  Invalidate();
  LayoutChanged();
}

// The menu may be destroyed before the control, so the two are linked and Notification clears the
// pointer. The old menu is unlinked first; both calls accept null.
void TCustomControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == FPopupMenu) return;
  RemoveFreeNotification(FPopupMenu);
  FPopupMenu = menu;
  FreeNotification(menu);
}

void TCustomControl::Notification(TComponent* component) {
  TComponent::Notification(component);
  // Only the address is compared: when ~TComponent calls this, the menu part of the object is
  // already gone.
  if (component == FPopupMenu) FPopupMenu = nullptr;
}

void TCustomControl::SetFont(const TFont& font) {
  FFont.Assign(font);
  Invalidate();
}

void TCustomControl::CreateWnd() {
  FHasWindow = true;
  FWindowSurface.SetLogicalSize(FWidth, FHeight);
  Invalidate();
}

void TCustomControl::SetPixelRatio(int ratio) {
  if (ratio == PixelRatio()) return;
  FWindowSurface.SetPixelRatio(ratio);
  // Without a window the surface just takes the ratio; CreateWnd sizes it later.
  if (!FHasWindow) return;
  FWindowSurface.SetLogicalSize(FWidth, FHeight);
  Invalidate();
}

// Only asks for a repaint; the drawing is done in SendPaint. Repeated calls are not merged here,
// so each one reaches the host.
void TCustomControl::Invalidate() {
  if (!FHasWindow) return;
  FPaintPending = true;
  if (FHost) FHost->RequestPaint(*this);
}

void TCustomControl::SendPaint() {
  // Cleared before Paint, so that an Invalidate made while painting stays pending.
  FPaintPending = false;
  // The host shows the surface once this returns, so Present stays quiet meanwhile.
  struct Guard {
    bool& flag;
    bool saved;
    // Puts back the earlier value rather than false, so a nested SendPaint does not let Present
    // through during the outer one. It also runs when Paint throws.
    ~Guard() { flag = saved; }
  } guard{FInSendPaint, FInSendPaint};
  FInSendPaint = true;
  Paint();
}

void TCustomControl::Present() {
  if (FHost && FHasWindow && !FInSendPaint) FHost->PresentSurface(*this);
}

void TCustomControl::SetMouseCapture(bool capture) {
  if (capture == FMouseCapture) return;
  // Stored before the host is told, so a call back with the same value returns at once.
  FMouseCapture = capture;
  if (FHost) FHost->SetMouseCapture(*this, capture);
}

void TCustomControl::SendMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // In automatic drag mode a left press only starts the drag: no capture, no click and no
  // MouseDown. While designing it is an ordinary press.
  if (button == mbLeft && FDragMode == dmAutomatic && !FDesigning) {
    BeginDrag();
    return;
  }
  if (button == mbLeft) {
    SetMouseCapture(true);
    // The second press of a double click makes no click of its own.
    FClicked = !shift.Contains(ssDouble);
  }
  MouseDown(button, shift, x, y);
}

void TCustomControl::SendMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    SetMouseCapture(false);
    if (FClicked) {
      // Cleared before Click, so a release sent from inside the handler cannot click again. Click
      // comes before MouseUp, and only inside the box: at a width of 100, x = 99 counts and x =
      // 100 does not.
      FClicked = false;
      // A release dragged outside the control is no click.
      if (x >= 0 && y >= 0 && x < FWidth && y < FHeight) Click();
    }
  }
  MouseUp(button, shift, x, y);
}

void TCustomControl::SendMouseMove(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }
void TCustomControl::SendDblClick() { DblClick(); }
void TCustomControl::SendMouseEnter() { MouseEnter(); }
void TCustomControl::SendMouseLeave() { MouseLeave(); }
// The key travels by reference through to the event, so a handler's change to it reaches the
// caller.
void TCustomControl::SendKeyDown(std::uint16_t& key, TShiftState shift) { KeyDown(key, shift); }
void TCustomControl::SendKeyUp(std::uint16_t& key, TShiftState shift) { KeyUp(key, shift); }
void TCustomControl::SendKeyPress(char& key) { KeyPress(key); }

bool TCustomControl::SendMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // A fine wheel turns in parts of a notch; whole notches raise the up and
  // down events, and turning back starts counting afresh.
  if ((wheelDelta > 0) != (FWheelAccumulator > 0)) FWheelAccumulator = 0;
  // One call counts for at most 1000 notches, which bounds the loops below. Half a notch raises
  // nothing and is kept; a second half in the same direction completes it, raises one event and
  // leaves 0.
  FWheelAccumulator += std::clamp(wheelDelta, -1000 * WHEEL_DELTA, 1000 * WHEEL_DELTA);
  bool handled = false;
  // The call stands before the ||, so every notch is delivered even after an earlier one was
  // handled.
  for (; FWheelAccumulator >= WHEEL_DELTA; FWheelAccumulator -= WHEEL_DELTA)
    handled = DoMouseWheelUp(shift, mousePos) || handled;
  for (; FWheelAccumulator <= -WHEEL_DELTA; FWheelAccumulator += WHEEL_DELTA)
    handled = DoMouseWheelDown(shift, mousePos) || handled;
  return handled;
}

// The start handler may supply a drag object through the reference. FDragging is set only after it
// returns, so the control does not yet count as dragging inside it.
void TCustomControl::BeginDrag() {
  if (FDragging) return;
  FDragObject = nullptr;
  DoStartDrag(FDragObject);
  FDragging = true;
}

void TCustomControl::SendEndDrag(TObject* target, int x, int y) {
  if (!FDragging) return;
  // Cleared first, so a second SendEndDrag from the handler does nothing. The drag object stays
  // set until the handler is done and is then let go, not deleted.
  FDragging = false;
  DoEndDrag(target, x, y);
  FDragObject = nullptr;
}

bool TCustomControl::SendDragOver(TObject* source, int x, int y, TDragState state) {
  bool accept = false;
  DragOver(source, x, y, state, accept);
  return accept;
}

void TCustomControl::SendDragDrop(TObject* source, int x, int y) { DragDrop(source, x, y); }

void TCustomControl::Click() {
  if (FOnClick) FOnClick(this);
}

void TCustomControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (FOnMouseDown) FOnMouseDown(this, button, shift, x, y);
}

void TCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (FOnMouseUp) FOnMouseUp(this, button, shift, x, y);
}

void TCustomControl::MouseMove(TShiftState shift, int x, int y) {
  if (FOnMouseMove) FOnMouseMove(this, shift, x, y);
}

void TCustomControl::MouseEnter() {
  if (FOnMouseEnter) FOnMouseEnter(this);
}

void TCustomControl::MouseLeave() {
  if (FOnMouseLeave) FOnMouseLeave(this);
}

void TCustomControl::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (FOnKeyDown) FOnKeyDown(this, key, shift);
}

void TCustomControl::KeyUp(std::uint16_t& key, TShiftState shift) {
  if (FOnKeyUp) FOnKeyUp(this, key, shift);
}

void TCustomControl::KeyPress(char& key) {
  if (FOnKeyPress) FOnKeyPress(this, key);
}

// Without a handler the answer is false, which makes SendMouseWheel go on to count notches.
bool TCustomControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (FOnMouseWheel) FOnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

bool TCustomControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (FOnMouseWheelUp) FOnMouseWheelUp(this, shift, mousePos, handled);
  return handled;
}

bool TCustomControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (FOnMouseWheelDown) FOnMouseWheelDown(this, shift, mousePos, handled);
  return handled;
}

// Without a handler any size is allowed. A handler may alter the sizes as well as refuse;
// SetBounds still limits what it returns.
bool TCustomControl::CanResize(int& newWidth, int& newHeight) {
  bool resize = true;
  if (FOnCanResize) FOnCanResize(this, newWidth, newHeight, resize);
  return resize;
}

void TCustomControl::Resize() {
  if (FOnResize) FOnResize(this);
}

void TCustomControl::DoStartDrag(TDragObject*& dragObject) {
  if (FOnStartDrag) FOnStartDrag(this, dragObject);
}

// With a handler assigned, accept starts out true, so a handler that leaves it alone takes the
// drop and one that refuses must set it to false.
void TCustomControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  // A control takes drops only when it says so.
  accept = static_cast<bool>(FOnDragOver);
  if (FOnDragOver) FOnDragOver(this, source, x, y, state, accept);
}

void TCustomControl::DragDrop(TObject* source, int x, int y) {
  if (FOnDragDrop) FOnDragDrop(this, source, x, y);
}

void TCustomControl::DoEndDrag(TObject* target, int x, int y) {
  if (FOnEndDrag) FOnEndDrag(this, target, x, y);
}

const TPropertyList* TCustomControl::PublishedProperties() const {
  using C = TCustomControl;
  // Built on the first call and shared by later ones. Font comes with a function that invalidates
  // the control, as SetFont does; Constraints needs none, because its setters report through
  // Change.
  static const TPropertyList properties = TPublished<C>()
      .Int("Left", &C::Left, &C::SetLeft)
      .Int("Top", &C::Top, &C::SetTop)
      .Int("Width", &C::Width, &C::SetWidth)
      .Int("Height", &C::Height, &C::SetHeight)
      .Enum("Align", &C::Align, &C::SetAlign, alNone)
      .Set("Anchors", &C::Anchors, &C::SetAnchors, TAnchors{akLeft, akTop})
      .Object("Constraints", [](const C& c) -> const TSizeConstraints& { return c.Constraints(); })
      .Int("DragCursor", &C::DragCursor, &C::SetDragCursor, crDrag)
      .Enum("DragKind", &C::DragKind, &C::SetDragKind, dkDrag)
      .Enum("DragMode", &C::DragMode, &C::SetDragMode, dmManual)
      .Object("Font", [](const C& c) -> const TFont& { return c.Font(); },
              [](C& c) { c.Invalidate(); })
      .String("Hint", &C::Hint, &C::SetHint, "")
      .Bool("ShowHint", &C::ShowHint, &C::SetShowHint, false)
      .Bool("Visible", &C::Visible, &C::SetVisible, true);
  return &properties;
}

}  // namespace plotix
