#pragma once
// Reading a recording while the window goes on painting.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "recording/RecordingReader.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace plotix {

// Reads one file on a worker thread. A read that takes longer than half a
// second shows a progress dialog over `window` whose Cancel stops it. When the
// read ends, in the window's thread: a recording goes to `done`; an error is
// shown in a message box; a cancelled read does nothing. Either way what the
// window shows stays as it was unless `done` changes it. Deleting the loader
// (the window closing) cancels the read and waits for the worker.
class TRecordingLoader : public QObject {
 public:
  using TDone = std::function<void(TRecording&&)>;
  // `quietMs`: how long a read goes without a dialog.
  TRecordingLoader(QWidget* window, std::string path, TReadOptions options, TDone done,
                   int quietMs = 500);
  ~TRecordingLoader() override;

  // Whether Cancel was pressed or the loader is going.
  bool Cancelled() const { return FCancel; }
  // The dialog, once shown (for tests).
  QProgressDialog* Dialog() const { return FDialog; }

 private:
  void Poll();
  void Finish();

  QWidget* FWindow;
  std::string FPath;
  TDone FDone;
  std::atomic<bool> FCancel{false};
  std::atomic<bool> FFinished{false};
  std::atomic<double> FFraction{0};
  // What the worker leaves for the window's thread.
  std::unique_ptr<TRecording> FResult;
  std::string FError;
  QTimer* FTimer = nullptr;
  QProgressDialog* FDialog = nullptr;
  int FQuietPolls;
  int FPolls = 0;
  std::thread FWorker;
};

}  // namespace plotix
