// Start-up of the time-diagram window:
//
//   time-diagram [--screenshot OUT.png] [--size WIDTHxHEIGHT] [--time-unit s|ms|days] [FILE]
//
// Besides the toolkit's own options (such as -platform offscreen). FILE is a
// recording (CSV) shown on the chart. --screenshot writes the window's client
// area as first shown to a PNG file and exits, without a window on the screen
// and on a machine without a display too.

#include <unistd.h>

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/Form1.h"
#include "app/RecordingView.h"
#include "chart/plot/Plotix.h"
#include "platform/qt/Application.h"

namespace {

constexpr const char* Usage =
    "usage: time-diagram [--screenshot OUT.png] [--size WIDTHxHEIGHT] [--time-unit s|ms|days] "
    "[FILE]";

int Fail(const QString& message, int status = 2) {
  std::fprintf(stderr, "time-diagram: %s\n", qUtf8Printable(message));
  return status;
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

// A picture needs no screen: without a display, and unless told otherwise,
// the toolkit draws off screen. Decided before the toolkit starts, from the
// raw arguments.
void ChoosePlatformForScreenshot(int argc, char** argv) {
  bool screenshot = false, platform = false;
  for (int i = 1; i < argc; ++i) {
    screenshot = screenshot || std::strcmp(argv[i], "--screenshot") == 0;
    platform = platform || std::strcmp(argv[i], "-platform") == 0;
  }
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (screenshot && !platform && !set("QT_QPA_PLATFORM") && !set("DISPLAY") &&
      !set("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool ParseSize(const QString& text, int& width, int& height) {
  const QStringList parts = text.split('x');
  if (parts.size() != 2) return false;
  bool okWidth = false, okHeight = false;
  width = parts[0].toInt(&okWidth);
  height = parts[1].toInt(&okHeight);
  constexpr int Largest = 16384;
  return okWidth && okHeight && width > 0 && height > 0 && width <= Largest && height <= Largest;
}

// Reads a recording for the command line; a read that takes longer than half
// a second reports its progress on standard error when that is a terminal.
plotix::TRecording ReadWithProgress(const std::string& path, plotix::TReadOptions options) {
  const auto start = std::chrono::steady_clock::now();
  const bool terminal = isatty(STDERR_FILENO) == 1;
  bool shown = false;
  options.Progress = [&](double fraction) {
    if (terminal &&
        (shown || std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500))) {
      std::fprintf(stderr, "\rtime-diagram: reading %s: %3d%%", path.c_str(),
                   static_cast<int>(fraction * 100));
      shown = true;
    }
    return true;
  };
  try {
    plotix::TRecording recording = plotix::ReadRecording(path, options);
    if (shown) std::fprintf(stderr, "\n");
    return recording;
  } catch (...) {
    if (shown) std::fprintf(stderr, "\n");
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ChoosePlatformForScreenshot(argc, argv);
  plotix::TApplication Application(argc, argv);

  std::optional<QString> screenshot, file;
  std::optional<std::pair<int, int>> size;
  plotix::TReadOptions options;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == "--screenshot" || argument == "--size" || argument == "--time-unit") {
      if (i + 1 >= arguments.size()) return Fail(argument + " needs a value (" + Usage + ")");
      const QString value = arguments[++i];
      if (argument == "--screenshot") {
        screenshot = value;
      } else if (argument == "--size") {
        int width = 0, height = 0;
        if (!ParseSize(value, width, height))
          return Fail("--size takes WIDTHxHEIGHT, each 1 to 16384, not \"" + value + "\"");
        size = {width, height};
      } else if (value == "s" || value == "ms" || value == "days") {
        options.TimeUnit = value == "s"    ? plotix::TTimeUnit::UnixSeconds
                           : value == "ms" ? plotix::TTimeUnit::UnixMilliseconds
                                           : plotix::TTimeUnit::Days;
      } else {
        return Fail("--time-unit takes s, ms or days, not \"" + value + "\"");
      }
    } else if (argument.startsWith("-") && argument != "-") {
      return Fail("unknown option \"" + argument + "\" (" + Usage + ")");
    } else if (file) {
      return Fail("one file at a time (" + QString(Usage) + ")");
    } else {
      file = argument;
    }
  }

  try {
    Application.Initialize();
    Application.CreateForm(plotix::Form1);
  } catch (const std::exception& e) {
    return Fail(QString("cannot create the main window: ") + e.what());
  }
  plotix::TForm1& window = *plotix::Form1;
  window.SetReadOptions(options);
  if (size) window.resize(size->first, size->second);

  if (screenshot) {
    if (file) {
      try {
        const std::string path = file->toStdString();
        plotix::ShowRecording(*window.Plotix1, ReadWithProgress(path, options));
        window.setWindowTitle(QString::fromStdString(
            plotix::RecordingTitle(path, window.windowTitle().toStdString())));
      } catch (const std::bad_alloc&) {
        return Fail(*file + ": not enough memory to read it", 1);
      } catch (const std::exception& e) {
        return Fail(e.what(), 1);
      }
    }
    return SaveScreenshot(window, *screenshot);
  }
  if (file) window.OpenRecording(file->toStdString());
  return Application.Run();
}
