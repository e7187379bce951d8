/*
 * Reads a recording on a detached thread and delivers the outcome on the window's thread, which
 * polls shared state from a timer. The worker stores a result or an error and then sets Finished;
 * Poll sees that or Cancel and calls Finish, which acts once and schedules the loader's deletion.
 * Progress comes back through Fraction and appears in a dialog after a quiet period. The shared
 * block lives until both sides have let go of it.
 */
#include "app/RecordingLoader.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace plotix {

struct TRecordingLoader::TShared {
  std::atomic<bool> Cancel{false};
  // Setting this atomic publishes the two plain members below to the other thread, so it has to be
  // the worker's last write.
  std::atomic<bool> Finished{false};
  std::atomic<double> Fraction{0};
  // Written by the worker before Finished, read by the loader after it.
  std::optional<TPreparedRecording> Result;
  std::string Error;
};

namespace {

constexpr int PollMs = 50;
// The part of the dialog's bar that reading the file takes; building the
// series takes the rest.
constexpr double ReadingPart = 0.7;

std::string LeftOutText(const std::string& path, const std::vector<std::string>& leftOut) {
  std::string text = path + ": left out, the rest is shown:";
  for (const std::string& column : leftOut) text += "\n" + column;
  return text;
}

}  // namespace

TRecordingLoader::TRecordingLoader(QWidget* window, std::string path, TReadOptions options,
                                   TDone done, int quietMs)
    : QObject(window),
      FWindow(window),
      FPath(std::move(path)),
      FDone(std::move(done)),
      FShared(std::make_shared<TShared>()),
      FQuietPolls(quietMs / PollMs) {
  FTimer = new QTimer(this);
  connect(FTimer, &QTimer::timeout, this, [this] { Poll(); });
  FTimer->start(PollMs);
  // The worker holds only what it shares with the loader, so that it may
  // outlive it.
  auto work = [shared = FShared, path = FPath, options = std::move(options)]() mutable {
    const auto report = [&shared](double fraction) {
      shared->Fraction = fraction;
      return !shared->Cancel;
    };
    // The caller's own callback is kept and gets the unscaled fraction: at half the file the bar
    // is told 0.35 and the callback 0.5. After a cancel it is no longer asked.
    options.Progress = [&report, outer = std::move(options.Progress)](double fraction) {
      return report(fraction * ReadingPart) && (!outer || outer(fraction));
    };
    try {
      shared->Result = PrepareRecording(ReadRecording(path, options), [&report](double fraction) {
        // Continues where reading stopped: half of the building gives 0.7 + 0.5 * 0.3 = 0.85.
        return report(ReadingPart + fraction * (1 - ReadingPart));
      });
    } catch (const ERecordingCancelled&) {
    } catch (const std::bad_alloc&) {
      shared->Error = path + ": not enough memory to read it";
    } catch (const std::exception& e) {
      shared->Error = e.what();
    }
    // Reached after success, error and cancellation alike. A cancelled read leaves neither result
    // nor error.
    shared->Finished = true;
  };
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& e) {
    // Reported through the same fields as a worker's error, so the next poll shows it and the
    // constructor doesn't throw for it.
    FShared->Error = FPath + ": cannot start reading it: " + e.what();
    FShared->Finished = true;
  }
}

// Asks the worker to stop without waiting for it, so the window isn't held up.
TRecordingLoader::~TRecordingLoader() { FShared->Cancel = true; }

bool TRecordingLoader::Cancelled() const { return FShared->Cancel; }

void TRecordingLoader::Poll() {
  if (FDialog && FDialog->wasCanceled()) FShared->Cancel = true;
  if (FShared->Finished || FShared->Cancel) {
    Finish();
    return;
  }
  // With 500 ms and polls every 50 ms, the first nine return here and the tenth brings up the
  // dialog.
  if (++FPolls < FQuietPolls) return;
  if (!FDialog) {
    FDialog = new QProgressDialog(QString::fromStdString("Reading " + FPath), "Cancel", 0, 1000,
                                  FWindow);
    FDialog->setWindowModality(Qt::WindowModal);
    // The quiet period has already been waited out, so Qt's own delay is switched off.
    FDialog->setMinimumDuration(0);
    connect(FDialog, &QProgressDialog::canceled, this, [this] {
      FShared->Cancel = true;
      Finish();
    });
  }
  // A window-modal progress dialog handles events inside setValue, so Cancel can run Finish from
  // within this call; nothing may follow it here.
  FDialog->setValue(static_cast<int>(FShared->Fraction * 1000));
}

void TRecordingLoader::Finish() {
  // Both Poll and the dialog's cancel signal lead here. The stopped timer marks the work as done,
  // so a second call does nothing.
  if (!FTimer->isActive()) return;
  FTimer->stop();
  if (FDialog) FDialog->hide();
  // The loader goes when the window's thread comes back to its loop; nothing
  // below may touch it after `done`, which may start another.
  deleteLater();
  // A cancel wins even over a result that has already arrived.
  if (FShared->Cancel) return;
  if (FShared->Result) {
    // Copied first, because the result is moved into FDone and the loader may be gone once that
    // returns.
    const std::vector<std::string> leftOut = FShared->Result->LeftOut;
    const std::string path = FPath;
    QWidget* window = FWindow;
    FDone(std::move(*FShared->Result));
    if (!leftOut.empty())
      QMessageBox::information(window, QApplication::applicationDisplayName(),
                               QString::fromStdString(LeftOutText(path, leftOut)));
  } else if (!FShared->Error.empty()) {
    QMessageBox::critical(FWindow, QApplication::applicationDisplayName(),
                          QString::fromStdString(FShared->Error));
  }
}

}  // namespace plotix
