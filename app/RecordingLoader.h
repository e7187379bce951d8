#pragma once
// Reading a recording while the window goes on painting.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/RecordingView.h"
#include "recording/RecordingReader.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace plotix {

// Reads files, one after another, and builds their series on a worker
// thread. A read that takes longer than half a second shows a progress dialog
// over `window`, over the whole work, whose Cancel stops it. When the work
// ends, in the window's thread: the recordings read go to `done` (when there
// is one), then what the reader left out is told in a message box, and the
// errors of the files that could not be read in another; a cancelled read
// shows nothing. Either way what the window shows stays as it was unless
// `done` changes it. The window's thread never waits for the worker: deleting
// the loader (a newer read, the window closing) or Cancel lets it go at once,
// and the worker ends on its own at its next look.
class TRecordingLoader : public QObject {
 public:
  // Answers texts to tell besides, such as files it refused to show.
  using TDone = std::function<std::vector<std::string>(std::vector<TPreparedRecording>&&)>;
  // `quietMs`: how long a read goes without a dialog.
  TRecordingLoader(QWidget* window, std::vector<std::string> paths, TReadOptions options,
                   TDone done, int quietMs = 500);
  ~TRecordingLoader() override;

  // Whether Cancel was pressed or the loader is going.
  bool Cancelled() const;
  // The dialog, once shown (for tests).
  QProgressDialog* Dialog() const { return FDialog; }

  // What the worker and the loader share; the worker keeps it alive.
  struct TShared;

 private:
  void Poll();
  void Finish();

  QWidget* FWindow;
  std::vector<std::string> FPaths;
  TDone FDone;
  std::shared_ptr<TShared> FShared;
  QTimer* FTimer = nullptr;
  QProgressDialog* FDialog = nullptr;
  int FQuietPolls;
  int FPolls = 0;
};

}  // namespace plotix
