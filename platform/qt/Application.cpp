/*
 * Hooks the platform's message box and cursor up to Qt and runs the event loop; with no form
 * created, Run returns 0 at once.
 */
#include "platform/qt/Application.h"

#include <QMessageBox>

#include "platform/Application.h"
#include "platform/qt/Cursors.h"

namespace plotix {

TApplication::TApplication(int& argc, char** argv) : FApp(argc, argv) {}

TApplication::~TApplication() {
  // Cleared before FApp is destroyed, so neither hook can reach a toolkit that is gone.
  SetMessageBox({});
  SetCursorHook({});
}

void TApplication::Initialize() {
  SetMessageBox([](const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             QString::fromStdString(text));
  });
  InstallScreenCursor();
}

int TApplication::Run() {
  if (!FMainForm) return 0;
  FMainForm->show();
  return QApplication::exec();
}

}  // namespace plotix
