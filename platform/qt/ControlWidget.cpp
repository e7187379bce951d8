#include "platform/qt/ControlWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/HostEdge.h"

namespace plotix {

namespace {

bool ToButton(Qt::MouseButton qt, TMouseButton& button) {
  switch (qt) {
    case Qt::LeftButton:
      button = mbLeft;
      return true;
    case Qt::RightButton:
      button = mbRight;
      return true;
    case Qt::MiddleButton:
      button = mbMiddle;
      return true;
    default:
      return false;
  }
}

// The keys held and the buttons down after the event, as the classic
// platform reports them.
TShiftState ToShift(const QMouseEvent& event) {
  TShiftState shift;
  const Qt::KeyboardModifiers keys = event.modifiers();
  if (keys & Qt::ShiftModifier) shift.Include(ssShift);
  if (keys & Qt::AltModifier) shift.Include(ssAlt);
  if (keys & Qt::ControlModifier) shift.Include(ssCtrl);
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) shift.Include(ssLeft);
  if (buttons & Qt::RightButton) shift.Include(ssRight);
  if (buttons & Qt::MiddleButton) shift.Include(ssMiddle);
  return shift;
}

QPoint Position(const QMouseEvent& event) { return event.position().toPoint(); }

}  // namespace

TControlWidget::TControlWidget(std::unique_ptr<TCustomControl> control, QWidget* parent)
    : QWidget(parent), FControl(std::move(control)) {
  // The surface covers every pixel, so the toolkit need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setGeometry(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
  FControl->SetHost(this);
  FControl->CreateWnd();
}

TControlWidget::~TControlWidget() { FControl->SetHost(nullptr); }

void TControlWidget::PresentSurface(TCustomControl&) { update(); }

void TControlWidget::RequestPaint(TCustomControl&) { update(); }

void TControlWidget::SetMouseCapture(TCustomControl&, bool capture) {
  if (capture && isVisible())
    grabMouse();
  else if (!capture)
    releaseMouse();
}

void TControlWidget::Guarded(const std::function<void()>& action) {
  CallGuarded(this, [&] {
    try {
      action();
    } catch (...) {
      // A drag that failed half-way must not keep the mouse captured while
      // the user reads the message.
      FControl->SetMouseCapture(false);
      throw;
    }
  });
}

void TControlWidget::paintEvent(QPaintEvent*) {
  if (FControl->PaintPending()) Guarded([&] { FControl->SendPaint(); });
  TBitmap& surface = FControl->WindowSurface();
  if (surface.Width() <= 0 || surface.Height() <= 0) return;
  // Wraps the surface's own pixels: nothing is copied.
  const QImage image(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(),
                     surface.Height(), surface.Width() * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void TControlWidget::SyncBounds() {
  Guarded([&] { FControl->SetBounds(x(), y(), width(), height()); });
}

void TControlWidget::resizeEvent(QResizeEvent*) { SyncBounds(); }

void TControlWidget::moveEvent(QMoveEvent*) { SyncBounds(); }

void TControlWidget::mousePressEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ToButton(event->button(), button)) return;
  const QPoint p = Position(*event);
  Guarded([&] { FControl->SendMouseDown(button, ToShift(*event), p.x(), p.y()); });
}

void TControlWidget::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ToButton(event->button(), button)) return;
  const QPoint p = Position(*event);
  Guarded([&] { FControl->SendMouseUp(button, ToShift(*event), p.x(), p.y()); });
}

void TControlWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = Position(*event);
  Guarded([&] { FControl->SendMouseMove(ToShift(*event), p.x(), p.y()); });
}

// The toolkit sends the double click in place of the second press; the
// classic order is the double click, then that press marked ssDouble.
void TControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ToButton(event->button(), button)) return;
  const QPoint p = Position(*event);
  Guarded([&] {
    if (button == mbLeft) FControl->SendDblClick();
    FControl->SendMouseDown(button, ToShift(*event).Include(ssDouble), p.x(), p.y());
  });
}

void TControlWidget::enterEvent(QEnterEvent*) {
  Guarded([&] { FControl->SendMouseEnter(); });
}

void TControlWidget::leaveEvent(QEvent*) {
  Guarded([&] { FControl->SendMouseLeave(); });
}

}  // namespace plotix
