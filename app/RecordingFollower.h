#pragma once
// Following a shown recording as another program appends rows to its file.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recording/GrowingFile.h"

class QFileSystemWatcher;
class QTimer;

namespace plotix {

class TCustomPlotix;
class TDataSeries;

// Follows one file once it is shown: its growth is noticed at once where the
// system tells (a file watcher) and within `pollMs` where it does not, the
// rows appended are read on a worker thread, which reads only the new bytes,
// and the window's thread appends them to the series in one update, one
// repaint. When the view showed the end of the data (the time range's high
// end at or past the last time), the time range of the mouse-affected
// layers moves by as much as the new rows reach further, in whole pixels, so
// that the newest time stays where the last one was (to a pixel), as tail -f
// does, and the value range widens to take new samples outside it;
// otherwise the view stays.
//
// A file that shrank or was replaced goes to `ReadAnew`, for the window to
// read it whole; a refusal (a bad cell, binary text) or a file that vanished
// goes to `Error` ("FILE:LINE:COLUMN: ..." or "FILE: vanished"). Either way
// the rows shown stay and following stops. The window's thread never waits
// for the worker: deleting the follower lets it go, and it ends on its own.
class TRecordingFollower : public QObject {
 public:
  struct TCallbacks {
    std::function<void(const std::string&)> Error;
    std::function<void()> ReadAnew;
    // New rows are shown.
    std::function<void()> Updated;
  };
  // `series`: those of the file's value columns, in column order, on the
  // layers of `chart`; both outlive the follower.
  TRecordingFollower(QObject* parent, TCustomPlotix& chart, std::vector<TDataSeries*> series,
                     TRecordingContinuation continuation, TCallbacks callbacks, int pollMs = 40);
  ~TRecordingFollower() override;

  // Whether it still follows (not after an error, a vanished or replaced file).
  bool Following() const { return FFollowing; }
  // Looks for new rows now, as a write the watcher saw does.
  void Look();
  // While paused it looks for nothing; going on, it takes every row
  // appended meanwhile.
  bool Paused() const { return FPaused; }
  void SetPaused(bool value);

  // What the worker and the follower share; the worker keeps it alive.
  struct TShared;

 protected:
  bool event(QEvent* event) override;

 private:
  void Take();
  void Show(TAppendedRows& rows);
  void Stop();

  TCustomPlotix& FChart;
  std::vector<TDataSeries*> FSeries;
  TCallbacks FCallbacks;
  std::shared_ptr<TShared> FShared;
  QTimer* FTimer = nullptr;
  QFileSystemWatcher* FWatcher = nullptr;
  bool FFollowing = true;
  bool FPaused = false;
  // The latest time shown, NaN before any; and how far the view, which
  // moves by whole pixels, lags behind it.
  double FLastTime;
  double FLag = 0;
};

}  // namespace plotix
