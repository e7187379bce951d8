#include "app/RecordingLoader.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <utility>

namespace plotix {
namespace {

constexpr int PollMs = 50;

}  // namespace

TRecordingLoader::TRecordingLoader(QWidget* window, std::string path, TReadOptions options,
                                   TDone done, int quietMs)
    : QObject(window),
      FWindow(window),
      FPath(std::move(path)),
      FDone(std::move(done)),
      FQuietPolls(quietMs / PollMs) {
  FTimer = new QTimer(this);
  connect(FTimer, &QTimer::timeout, this, [this] { Poll(); });
  FTimer->start(PollMs);
  options.Progress = [this, outer = std::move(options.Progress)](double fraction) {
    FFraction = fraction;
    return !FCancel && (!outer || outer(fraction));
  };
  FWorker = std::thread([this, options = std::move(options)] {
    try {
      FResult = std::make_unique<TRecording>(ReadRecording(FPath, options));
    } catch (const ERecordingCancelled&) {
    } catch (const std::bad_alloc&) {
      FError = FPath + ": not enough memory to read it";
    } catch (const std::exception& e) {
      FError = e.what();
    }
    FFinished = true;
  });
}

TRecordingLoader::~TRecordingLoader() {
  FCancel = true;
  if (FWorker.joinable()) FWorker.join();
}

void TRecordingLoader::Poll() {
  if (FDialog && FDialog->wasCanceled()) FCancel = true;
  if (FFinished) {
    Finish();
    return;
  }
  if (++FPolls < FQuietPolls) return;
  if (!FDialog) {
    FDialog = new QProgressDialog(QString::fromStdString("Reading " + FPath), "Cancel", 0, 1000,
                                  FWindow);
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setMinimumDuration(0);
    connect(FDialog, &QProgressDialog::canceled, this, [this] { FCancel = true; });
  }
  FDialog->setValue(static_cast<int>(FFraction * 1000));
}

void TRecordingLoader::Finish() {
  if (FDialog && FDialog->wasCanceled()) FCancel = true;
  FTimer->stop();
  FWorker.join();
  if (FDialog) FDialog->hide();
  // The loader goes when the window's thread comes back to its loop; nothing
  // below may touch it after `done`, which may start another.
  deleteLater();
  if (FResult && !FCancel) {
    FDone(std::move(*FResult));
  } else if (!FError.empty()) {
    QMessageBox::critical(FWindow, QApplication::applicationDisplayName(),
                          QString::fromStdString(FError));
  }
}

}  // namespace plotix
