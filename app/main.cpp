// Start-up of the time-diagram window. Besides the toolkit's own options
// (such as -platform offscreen) it takes --screenshot FILE, which writes the
// window's client area as first shown to a PNG file and exits.

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/Form1.h"
#include "platform/qt/Application.h"

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "time-diagram: %s\n", qUtf8Printable(message));
  return 2;
}

int SaveScreenshot(QWidget& window, const QString& path) {
  window.show();
  QCoreApplication::processEvents();
  const QImage picture = window.grab().toImage();
  if (!picture.save(path, "PNG")) {
    std::fprintf(stderr, "time-diagram: cannot write the screenshot to \"%s\"\n",
                 qUtf8Printable(path));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  plotix::TApplication Application(argc, argv);

  std::optional<QString> screenshot;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--screenshot") {
      if (i + 1 >= arguments.size()) return Fail("--screenshot needs a file name");
      screenshot = arguments[++i];
    } else {
      return Fail("unknown option \"" + arguments[i] +
                  "\" (usage: time-diagram [--screenshot FILE])");
    }
  }

  try {
    Application.Initialize();
    Application.CreateForm(plotix::Form1);
  } catch (const std::exception& e) {
    return Fail(QString("cannot create the main window: ") + e.what());
  }
  if (screenshot) return SaveScreenshot(*plotix::Form1, *screenshot);
  return Application.Run();
}
