#include "platform/Control.h"

#include <algorithm>

#include "platform/Settings.h"

namespace plotix {

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Each component removes itself from this list as it goes.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) std::erase(FOwner->FComponents, this);
}

TComponent* TComponent::Components(int i) const {
  return i >= 0 && i < ComponentCount() ? FComponents[static_cast<std::size_t>(i)] : nullptr;
}

TCustomControl::TCustomControl(TComponent* owner) : TComponent(owner) {}

void TCustomControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool resized = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (FHasWindow && resized) {
    FWindowSurface.SetSize(width, height);
    Invalidate();
  }
}

void TCustomControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  Invalidate();
}

void TCustomControl::SetFont(const TFont& font) {
  FFont.Assign(font);
  Invalidate();
}

void TCustomControl::CreateWnd() {
  FHasWindow = true;
  FWindowSurface.SetSize(FWidth, FHeight);
  Invalidate();
}

void TCustomControl::Invalidate() {
  if (!FHasWindow) return;
  FPaintPending = true;
  if (FHost) FHost->RequestPaint(*this);
}

void TCustomControl::SendPaint() {
  FPaintPending = false;
  // The host shows the surface once this returns, so Present stays quiet meanwhile.
  struct Guard {
    bool& flag;
    bool saved;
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
  FMouseCapture = capture;
  if (FHost) FHost->SetMouseCapture(*this, capture);
}

void TCustomControl::SendMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    SetMouseCapture(true);
    FClicked = true;
  }
  MouseDown(button, shift, x, y);
}

void TCustomControl::SendMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    SetMouseCapture(false);
    if (FClicked) {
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

const TPropertyList* TCustomControl::PublishedProperties() const {
  static const TPropertyList properties = TPublished<TCustomControl>()
      .Int("Left", &TCustomControl::Left, &TCustomControl::SetLeft)
      .Int("Top", &TCustomControl::Top, &TCustomControl::SetTop)
      .Int("Width", &TCustomControl::Width, &TCustomControl::SetWidth)
      .Int("Height", &TCustomControl::Height, &TCustomControl::SetHeight)
      .Bool("Visible", &TCustomControl::Visible, &TCustomControl::SetVisible, true);
  return &properties;
}

}  // namespace plotix
