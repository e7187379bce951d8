#pragma once
// A Qt widget that shows a custom control: it presents the control's window
// surface, paints the control when the toolkit asks, and forwards mouse
// input, entering, leaving and resizing to the control's entry points.

#include <QWidget>
#include <memory>

#include "platform/Control.h"

namespace plotix {

class TControlWidget : public QWidget, public TControlHost {
 public:
  // Takes the control after its stored settings are loaded, gives it its
  // window and places the widget at the control's bounds.
  TControlWidget(std::unique_ptr<TCustomControl> control, QWidget* parent);
  ~TControlWidget() override;

  TCustomControl& Control() { return *FControl; }

  void PresentSurface(TCustomControl& control) override;
  void RequestPaint(TCustomControl& control) override;
  void SetMouseCapture(TCustomControl& control, bool capture) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Guarded(const std::function<void()>& action);
  void SyncBounds();

  std::unique_ptr<TCustomControl> FControl;
};

}  // namespace plotix
