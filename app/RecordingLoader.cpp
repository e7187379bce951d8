/*
 * Reads files on a detached worker thread and brings the outcome back to the window's thread. The
 * constructor starts a timer and the worker; the worker fills the shared block file by file and
 * then queues a last Poll, while the timer's Polls watch the flags and move the dialog's bar. Poll
 * passes to Finish once the work has ended or been cancelled, and Finish delivers what was read
 * and schedules the loader's deletion. Results and errors cross without a lock, ordered by the
 * Finished flag; the mutex guards the pointer to the loader.
 */
#include "app/RecordingLoader.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace plotix {

struct TRecordingLoader::TShared {
  std::atomic<bool> Cancel{false};
  std::atomic<bool> Finished{false};
  std::atomic<double> Fraction{0};
  // Written by the worker before Finished, read by the loader after it.
  std::vector<TPreparedRecording> Results;
  std::vector<std::string> Errors;
  // The loader, told at once when the worker has finished, until it goes.
  std::mutex Mutex;
  TRecordingLoader* Loader = nullptr;

  // Finished is set before the call is queued, so that the Poll it brings finds the results ready.
  // The lock is held while posting, so that the destructor cannot complete between the test of
  // Loader and its use.
  void Finish() {
    Finished = true;
    std::lock_guard lock(Mutex);
    if (Loader) QMetaObject::invokeMethod(Loader, [loader = Loader] { loader->Poll(); }, Qt::QueuedConnection);
  }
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

TRecordingLoader::TRecordingLoader(QWidget* window, std::vector<std::string> paths,
                                   TReadOptions options, TDone done, int quietMs)
    : QObject(window),
      FWindow(window),
      FPaths(std::move(paths)),
      FDone(std::move(done)),
      FShared(std::make_shared<TShared>()),
      FQuietPolls(quietMs / PollMs) {
  FTimer = new QTimer(this);
  connect(FTimer, &QTimer::timeout, this, [this] { Poll(); });
  FTimer->start(PollMs);
  // The worker holds only what it shares with the loader, so that it may
  // outlive it.
  auto work = [shared = FShared, paths = FPaths, options = std::move(options)]() mutable {
    const double files = static_cast<double>(std::max<std::size_t>(paths.size(), 1));
    const auto outer = std::move(options.Progress);
    for (std::size_t i = 0; i < paths.size() && !shared->Cancel; ++i) {
      const std::string& path = paths[i];
      // Answers whether to go on. With the second of two files half read, the fraction is 0.5 *
      // 0.7 = 0.35 and the whole (1 + 0.35) / 2 = 0.675, which puts the bar at 675 of 1000.
      const auto report = [&shared, i, files](double fraction) {
        shared->Fraction = (static_cast<double>(i) + fraction) / files;
        return !shared->Cancel;
      };
      options.Progress = [&report, &outer](double fraction) {
        return report(fraction * ReadingPart) && (!outer || outer(fraction));
      };
      try {
        TPreparedRecording prepared =
            PrepareRecording(ReadRecording(path, options), [&report](double fraction) {
              return report(ReadingPart + fraction * (1 - ReadingPart));
            });
        prepared.Path = path;
        shared->Results.push_back(std::move(prepared));
      } catch (const ERecordingCancelled&) {
      } catch (const std::bad_alloc&) {
        shared->Errors.push_back(path + ": not enough memory to read it");
      } catch (const std::exception& e) {
        shared->Errors.push_back(e.what());
      }
    }
    shared->Finish();
  };
  // Set before the thread starts, so it needs no lock here.
  FShared->Loader = this;
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& e) {
    // No worker will queue a Poll, so the timer's next one tells this error, after the constructor
    // has returned.
    FShared->Errors.push_back(FPaths.front() + ": cannot start reading it: " + e.what());
    FShared->Finished = true;
  }
}

TRecordingLoader::~TRecordingLoader() {
  FShared->Cancel = true;
  std::lock_guard lock(FShared->Mutex);
  FShared->Loader = nullptr;
}

bool TRecordingLoader::Cancelled() const { return FShared->Cancel; }

void TRecordingLoader::Poll() {
  if (FDialog && FDialog->wasCanceled()) FShared->Cancel = true;
  if (FShared->Finished || FShared->Cancel) {
    Finish();
    return;
  }
  // With 500 ms of quiet and a poll each 50 ms, the tenth poll shows the dialog.
  if (++FPolls < FQuietPolls) return;
  if (!FDialog) {
    FDialog = new QProgressDialog(QString::fromStdString("Reading " + PathsText(FPaths)),
                                  "Cancel", 0, 1000, FWindow);
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setMinimumDuration(0);
    connect(FDialog, &QProgressDialog::canceled, this, [this] {
      FShared->Cancel = true;
      Finish();
    });
  }
  // Qt handles waiting events inside setValue of a modal dialog, so Finish may run within this
  // call; it stays the last step.
  FDialog->setValue(static_cast<int>(FShared->Fraction * 1000));
}

void TRecordingLoader::Finish() {
  // The timer, the worker's queued call and the dialog's Cancel can each lead here; the stopped
  // timer marks that the first has done the work.
  if (!FTimer->isActive()) return;
  FTimer->stop();
  if (FDialog) FDialog->hide();
  // The loader goes when the window's thread comes back to its loop; nothing
  // below may touch it after `done`, which may start another.
  deleteLater();
  // After a cancel the worker may still be writing Results and Errors, so neither is read before
  // this test.
  if (FShared->Cancel) return;
  QWidget* window = FWindow;
  std::vector<std::string> errors = std::move(FShared->Errors);
  std::vector<std::string> notices;
  // Gathered before `done` takes the recordings away.
  for (const TPreparedRecording& recording : FShared->Results)
    if (!recording.LeftOut.empty()) notices.push_back(LeftOutText(recording.Path, recording.LeftOut));
  if (!FShared->Results.empty()) {
    std::vector<std::string> refused = FDone(std::move(FShared->Results));
    errors.insert(errors.end(), refused.begin(), refused.end());
  }
  const auto join = [](const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& t : texts) text += (text.empty() ? "" : "\n\n") + t;
    return QString::fromStdString(text);
  };
  if (!notices.empty())
    QMessageBox::information(window, QApplication::applicationDisplayName(), join(notices));
  if (!errors.empty())
    QMessageBox::critical(window, QApplication::applicationDisplayName(), join(errors));
}

}  // namespace plotix
