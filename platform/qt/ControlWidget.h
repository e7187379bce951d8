#pragma once
// A Qt widget that shows a custom control: it presents the control's window
// surface, paints the control when the toolkit asks, follows the control's
// bounds and visibility, and forwards mouse, wheel and keyboard input,
// entering, leaving, resizing, hints, the popup menu and drag-and-drop to the
// control's entry points.

#include <QPoint>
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

  // The control's size: what a layout gives the widget unless told otherwise.
  QSize sizeHint() const override;

  void PresentSurface(TCustomControl& control) override;
  void RequestPaint(TCustomControl& control) override;
  void SetMouseCapture(TCustomControl& control, bool capture) override;
  // Takes the control's bounds and visibility; a new alignment, anchors or
  // visibility also asks the parent to lay its children out again.
  void LayoutChanged(TCustomControl& control) override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Guarded(const std::function<void()>& action);
  void SyncBounds();
  // Gives the control the pixel ratio of the screen the widget is on.
  void SyncPixelRatio();
  // Carries the drag the control began once the pointer has moved far enough.
  void RunDrag(QPoint at);

  std::unique_ptr<TCustomControl> FControl;
  // What the parent's layout last saw of the control.
  TAlign FAlign;
  TAnchors FAnchors;
  bool FVisible;
  // The press that began an automatic drag.
  QPoint FDragPress;
  // What a drag over this widget carries, from its entering to its leaving.
  TObject* FDragOverSource = nullptr;
};

}  // namespace plotix
