#pragma once
// Closes every message box the window opens while events are processed and
// keeps their texts, so a test can read what the user was told.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class MessageBoxCloser {
 public:
  MessageBoxCloser() {
    QObject::connect(&FWatcher, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        FTexts << box->text();
        box->accept();
      }
    });
    FWatcher.start(0);
  }

  // Runs the pending events, including a box shown after the current event.
  const QStringList& Texts() {
    QCoreApplication::processEvents();
    return FTexts;
  }

 private:
  QTimer FWatcher;
  QStringList FTexts;
};
