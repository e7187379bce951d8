#include "platform/qt/HostEdge.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>

namespace plotix {

void CallGuarded(QWidget* context, const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    // Deferred: a modal box opened inside a paint or a mouse press would run
    // a nested loop in the middle of the toolkit's own event handling.
    const QString text = QString::fromStdString(e.what());
    QPointer<QWidget> parent = context ? context->window() : nullptr;
    QTimer::singleShot(0, qApp, [parent, text] {
      QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
    });
  }
}

}  // namespace plotix
