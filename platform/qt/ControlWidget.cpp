#include "platform/qt/ControlWidget.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/PopupMenu.h"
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

TShiftState ToShift(Qt::KeyboardModifiers keys) {
  TShiftState shift;
  if (keys & Qt::ShiftModifier) shift.Include(ssShift);
  if (keys & Qt::AltModifier) shift.Include(ssAlt);
  if (keys & Qt::ControlModifier) shift.Include(ssCtrl);
  return shift;
}

// The keys held and the buttons down after the event, as the classic
// platform reports them.
TShiftState ToShift(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  TShiftState shift = ToShift(keys);
  if (buttons & Qt::LeftButton) shift.Include(ssLeft);
  if (buttons & Qt::RightButton) shift.Include(ssRight);
  if (buttons & Qt::MiddleButton) shift.Include(ssMiddle);
  return shift;
}

TShiftState ToShift(const QMouseEvent& event) {
  return ToShift(event.modifiers(), event.buttons());
}

QPoint Position(const QMouseEvent& event) { return event.position().toPoint(); }

// The classic virtual key code of a Qt key; nothing for keys it has none for.
std::optional<std::uint16_t> ToVirtualKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<std::uint16_t>(key);  // Qt's codes are the ASCII ones, as the classic codes
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return std::nullopt;
  }
}

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// Where a drag between controls ended.
struct TDropRecord {
  TObject* Target = nullptr;
  QPoint At;
};

// A drag between controls of this program: the object it carries and where it was dropped.
class TDragMimeData : public QMimeData {
 public:
  TDragMimeData(TObject* source, std::shared_ptr<TDropRecord> drop)
      : Source(source), Drop(std::move(drop)) {}
  TObject* const Source;
  const std::shared_ptr<TDropRecord> Drop;
};

const TDragMimeData* OurDrag(const QDropEvent& event) {
  return dynamic_cast<const TDragMimeData*>(event.mimeData());
}

}  // namespace

TControlWidget::TControlWidget(std::unique_ptr<TCustomControl> control, QWidget* parent)
    : QWidget(parent),
      FControl(std::move(control)),
      FAlign(FControl->Align()),
      FAnchors(FControl->Anchors()),
      FVisible(FControl->Visible()) {
  // The surface covers every pixel, so the toolkit need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // A click gives the control the keyboard; Tab does not stop at it.
  setFocusPolicy(Qt::ClickFocus);
  setAcceptDrops(true);
  setGeometry(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
  if (!FVisible) hide();
  FControl->SetHost(this);
  SyncPixelRatio();
  FControl->CreateWnd();
}

TControlWidget::~TControlWidget() { FControl->SetHost(nullptr); }

QSize TControlWidget::sizeHint() const { return {FControl->Width(), FControl->Height()}; }

void TControlWidget::PresentSurface(TCustomControl&) { update(); }

void TControlWidget::RequestPaint(TCustomControl&) { update(); }

void TControlWidget::SetMouseCapture(TCustomControl&, bool capture) {
  if (capture && isVisible())
    grabMouse();
  else if (!capture)
    releaseMouse();
}

void TControlWidget::LayoutChanged(TCustomControl& control) {
  const QRect bounds(control.Left(), control.Top(), control.Width(), control.Height());
  if (geometry().size() != bounds.size()) updateGeometry();  // a new size hint
  if (geometry() != bounds) setGeometry(bounds);
  if (control.Align() == FAlign && control.Anchors() == FAnchors && control.Visible() == FVisible)
    return;
  FAlign = control.Align();
  FAnchors = control.Anchors();
  FVisible = control.Visible();
  setVisible(FVisible);
  if (parentWidget())
    QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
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

bool TControlWidget::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Focus navigation takes Tab before the key reaches keyPressEvent.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && (FControl->DialogCode() & DLGC_WANTTAB) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (FControl->ShowHint() && !FControl->Hint().empty())
      QToolTip::showText(help->globalPos(), QString::fromStdString(FControl->Hint()), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

// The screen's pixels per widget pixel, whole, as the control draws them; a
// fractional ratio (1.5) is drawn at the next whole one (2) and scaled down by
// the toolkit.
void TControlWidget::SyncPixelRatio() {
  const double screen = devicePixelRatioF();
  const int ratio = std::clamp(static_cast<int>(std::ceil(screen - 0.01)), 1, TBitmap::MaxPixelRatio);
  if (ratio != FControl->PixelRatio()) Guarded([&] { FControl->SetPixelRatio(ratio); });
}

void TControlWidget::paintEvent(QPaintEvent*) {
  // The widget may have moved to a screen of another scale since the last paint.
  SyncPixelRatio();
  if (FControl->PaintPending()) Guarded([&] { FControl->SendPaint(); });
  TBitmap& surface = FControl->WindowSurface();
  if (surface.Width() <= 0 || surface.Height() <= 0) return;
  // Wraps the surface's own pixels: nothing is copied.
  QImage image(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
               surface.Width() * 4, QImage::Format_RGB32);
  image.setDevicePixelRatio(FControl->PixelRatio());
  QPainter painter(this);
  // Drawn at a whole ratio above the screen's, the picture is scaled down.
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        devicePixelRatioF() != FControl->PixelRatio());
  painter.drawImage(0, 0, image);
}

// The control may refuse or alter the size (OnCanResize, Constraints); the
// widget then takes the control's answer.
void TControlWidget::SyncBounds() {
  Guarded([&] { FControl->SetBounds(x(), y(), width(), height()); });
  const QRect bounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
  if (geometry() != bounds) setGeometry(bounds);
}

void TControlWidget::resizeEvent(QResizeEvent*) { SyncBounds(); }

void TControlWidget::moveEvent(QMoveEvent*) { SyncBounds(); }

void TControlWidget::mousePressEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ToButton(event->button(), button)) return;
  const QPoint p = Position(*event);
  Guarded([&] { FControl->SendMouseDown(button, ToShift(*event), p.x(), p.y()); });
  if (FControl->Dragging()) FDragPress = p;
}

void TControlWidget::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ToButton(event->button(), button)) return;
  const QPoint p = Position(*event);
  if (FControl->Dragging()) {
    // Released before the pointer moved far enough: a drag that went nowhere.
    Guarded([&] { FControl->SendEndDrag(nullptr, p.x(), p.y()); });
    return;
  }
  Guarded([&] { FControl->SendMouseUp(button, ToShift(*event), p.x(), p.y()); });
}

void TControlWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = Position(*event);
  if (FControl->Dragging()) {
    // A drag lives while the left button is held.
    if (!(event->buttons() & Qt::LeftButton))
      Guarded([&] { FControl->SendEndDrag(nullptr, p.x(), p.y()); });
    else if ((p - FDragPress).manhattanLength() >= QApplication::startDragDistance())
      RunDrag(p);
    return;
  }
  Guarded([&] { FControl->SendMouseMove(ToShift(*event), p.x(), p.y()); });
}

void TControlWidget::RunDrag(QPoint at) {
  auto drop = std::make_shared<TDropRecord>();
  drop->At = at;
  QPointer<TControlWidget> self(this);
  auto* drag = new QDrag(this);
  drag->setMimeData(new TDragMimeData(FControl->DragSource(), drop));
  drag->exec(Qt::MoveAction);
  if (!self) return;
  Guarded([&] { FControl->SendEndDrag(drop->Target, drop->At.x(), drop->At.y()); });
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

// Vertical turns only; a turn the control leaves goes on to the parent.
void TControlWidget::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  bool handled = false;
  if (delta != 0) {
    const QPoint p = event->position().toPoint();
    Guarded([&] {
      handled = FControl->SendMouseWheel(ToShift(event->modifiers(), event->buttons()), delta,
                                         {p.x(), p.y()});
    });
  }
  event->setAccepted(handled);
}

void TControlWidget::keyPressEvent(QKeyEvent* event) {
  if (IsArrow(event->key()) && !(FControl->DialogCode() & DLGC_WANTARROWS)) {
    event->ignore();
    return;
  }
  const std::optional<std::uint16_t> key = ToVirtualKey(event->key());
  const TShiftState shift = ToShift(event->modifiers());
  Guarded([&] {
    if (key) {
      std::uint16_t code = *key;
      FControl->SendKeyDown(code, shift);
    }
    // Characters the classic platform's char type holds: plain ASCII, with
    // the control characters of Backspace, Tab, Enter and Escape.
    const QString text = event->key() == Qt::Key_Backtab ? QString("\t") : event->text();
    for (const QChar c : text) {
      if (c.unicode() == 0 || c.unicode() >= 0x7F) continue;
      char character = static_cast<char>(c.unicode());
      FControl->SendKeyPress(character);
    }
  });
}

void TControlWidget::keyReleaseEvent(QKeyEvent* event) {
  // A held key repeats its press; the release comes once, when it goes up.
  if (event->isAutoRepeat()) return;
  const std::optional<std::uint16_t> key = ToVirtualKey(event->key());
  if (!key) {
    event->ignore();
    return;
  }
  std::uint16_t code = *key;
  Guarded([&] { FControl->SendKeyUp(code, ToShift(event->modifiers())); });
}

void TControlWidget::contextMenuEvent(QContextMenuEvent* event) {
  TPopupMenu* menu = FControl->PopupMenu();
  if (!menu || menu->Count() == 0) {
    event->ignore();
    return;
  }
  auto* shown = new QMenu(this);
  shown->setAttribute(Qt::WA_DeleteOnClose);
  for (int i = 0; i < menu->Count(); ++i) {
    const QString caption = QString::fromStdString(menu->Items(i)->Caption());
    if (caption == "-") {
      shown->addSeparator();
      continue;
    }
    // The item is looked up again when chosen: the menu may have changed meanwhile.
    connect(shown->addAction(caption), &QAction::triggered, this, [this, menu, i] {
      Guarded([&] {
        if (FControl->PopupMenu() == menu && i < menu->Count()) menu->Items(i)->Click();
      });
    });
  }
  shown->popup(event->globalPos());
}

void TControlWidget::enterEvent(QEnterEvent*) {
  Guarded([&] { FControl->SendMouseEnter(); });
}

void TControlWidget::leaveEvent(QEvent*) {
  Guarded([&] { FControl->SendMouseLeave(); });
}

// A drag from another control of this program: the control says where it
// takes the drop. Drags from elsewhere carry no control and are refused.
void TControlWidget::dragEnterEvent(QDragEnterEvent* event) {
  const TDragMimeData* drag = OurDrag(*event);
  if (!drag) {
    event->ignore();
    return;
  }
  FDragOverSource = drag->Source;
  const QPoint p = event->position().toPoint();
  bool accept = false;
  Guarded([&] { accept = FControl->SendDragOver(drag->Source, p.x(), p.y(), dsDragEnter); });
  // Entering is always taken, so that moves follow and may still accept.
  event->accept();
  event->setDropAction(accept ? Qt::MoveAction : Qt::IgnoreAction);
}

void TControlWidget::dragMoveEvent(QDragMoveEvent* event) {
  const TDragMimeData* drag = OurDrag(*event);
  if (!drag) return event->ignore();
  const QPoint p = event->position().toPoint();
  bool accept = false;
  Guarded([&] { accept = FControl->SendDragOver(drag->Source, p.x(), p.y(), dsDragMove); });
  event->setAccepted(accept);
}

void TControlWidget::dragLeaveEvent(QDragLeaveEvent*) {
  if (!FDragOverSource) return;
  TObject* source = std::exchange(FDragOverSource, nullptr);
  const QPoint p = mapFromGlobal(QCursor::pos());
  Guarded([&] { FControl->SendDragOver(source, p.x(), p.y(), dsDragLeave); });
}

void TControlWidget::dropEvent(QDropEvent* event) {
  const TDragMimeData* drag = OurDrag(*event);
  FDragOverSource = nullptr;
  if (!drag) return event->ignore();
  const QPoint p = event->position().toPoint();
  drag->Drop->Target = FControl.get();
  drag->Drop->At = p;
  event->acceptProposedAction();
  Guarded([&] { FControl->SendDragDrop(drag->Source, p.x(), p.y()); });
}

}  // namespace plotix
