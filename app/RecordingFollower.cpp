#include "app/RecordingFollower.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "chart/plot/Plotix.h"

namespace plotix {

namespace {

// Posted by the worker when rows or an end are waiting to be taken.
const QEvent::Type kTakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Appends the rows of `from` to `to`, column by column.
void Gather(TAppendedRows& to, TAppendedRows& from) {
  if (to.Time.empty()) {
    std::swap(to, from);
    return;
  }
  to.Time.Append(from.Time);
  for (std::size_t c = 0; c < to.Values.size() && c < from.Values.size(); ++c) to.Values[c].Append(from.Values[c]);
}

}  // namespace

struct TRecordingFollower::TShared {
  std::mutex Mutex;
  std::condition_variable Wake;
  // Guarded by Mutex: what the follower asks, and what the worker found.
  bool Stop = false;
  bool Look = false;
  // Null once the follower goes; the worker posts to it under Mutex.
  QObject* Receiver = nullptr;
  bool Posted = false;
  TAppendedRows Rows;
  // How following ended, when it did.
  bool Ended = false;
  bool ReadAnew = false;
  std::string Error;
  // The worker's own.
  TRecordingContinuation At;
};

namespace {

// Looks for new rows whenever asked, reads all there are, and hands them
// over, until the follower goes or following ends.
void Work(const std::shared_ptr<TRecordingFollower::TShared>& shared) {
  TAppendedRows rows;
  for (;;) {
    {
      std::unique_lock lock(shared->Mutex);
      shared->Wake.wait(lock, [&] { return shared->Stop || shared->Look; });
      if (shared->Stop) return;
      shared->Look = false;
    }
    for (bool more = true; more;) {
      TFollowed found = TFollowed::Nothing;
      std::string error;
      try {
        found = ReadAppendedRows(shared->At, rows);
      } catch (const std::bad_alloc&) {
        error = shared->At.Path + ": not enough memory to read on";
      } catch (const std::exception& e) {
        error = e.what();
      }
      more = found == TFollowed::Rows;
      std::lock_guard lock(shared->Mutex);
      if (shared->Stop) return;
      if (found == TFollowed::Rows) Gather(shared->Rows, rows);
      if (found == TFollowed::ReadAnew) shared->ReadAnew = true;
      if (found == TFollowed::Vanished) error = shared->At.Path + ": vanished";
      if (!error.empty()) shared->Error = std::move(error);
      shared->Ended = shared->ReadAnew || !shared->Error.empty();
      if ((found == TFollowed::Rows || shared->Ended) && !shared->Posted && shared->Receiver) {
        shared->Posted = true;
        QCoreApplication::postEvent(shared->Receiver, new QEvent(kTakeEvent));
      }
      if (shared->Ended) return;
    }
  }
}

}  // namespace

TRecordingFollower::TRecordingFollower(QObject* parent, TCustomPlotix& chart, std::vector<TDataSeries*> series,
                                       TRecordingContinuation continuation, TCallbacks callbacks, int pollMs)
    : QObject(parent),
      FChart(chart),
      FSeries(std::move(series)),
      FCallbacks(std::move(callbacks)),
      FShared(std::make_shared<TShared>()),
      FLastTime(std::numeric_limits<double>::quiet_NaN()) {
  for (const TDataSeries* s : FSeries)
    if (s->Count() > 0 && std::isfinite(s->X(s->Count() - 1)))
      FLastTime = std::isnan(FLastTime) ? s->X(s->Count() - 1) : std::max(FLastTime, s->X(s->Count() - 1));
  FShared->Receiver = this;
  const QString path = QString::fromStdString(continuation.Path);
  FShared->At = std::move(continuation);
  try {
    std::thread([shared = FShared] { Work(shared); }).detach();
  } catch (const std::system_error& e) {
    FFollowing = false;
    // Told once the window's loop runs, as any other end of following.
    FShared->Error = FShared->At.Path + ": cannot start following it: " + e.what();
    FShared->Ended = true;
    FShared->Posted = true;
    QCoreApplication::postEvent(this, new QEvent(kTakeEvent));
    return;
  }
  FWatcher = new QFileSystemWatcher(this);
  FWatcher->addPath(path);
  connect(FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { Look(); });
  // Watchers miss writes (and a file replaced leaves the watch), so the
  // timer looks as well.
  FTimer = new QTimer(this);
  connect(FTimer, &QTimer::timeout, this, [this] { Look(); });
  FTimer->start(pollMs);
  Look();
}

TRecordingFollower::~TRecordingFollower() {
  std::lock_guard lock(FShared->Mutex);
  FShared->Stop = true;
  FShared->Receiver = nullptr;
  FShared->Wake.notify_one();
}

void TRecordingFollower::SetPaused(bool value) {
  FPaused = value;
  if (!FTimer || !FFollowing) return;
  if (value) {
    FTimer->stop();
  } else {
    FTimer->start();
    Look();
  }
}

void TRecordingFollower::Look() {
  if (!FFollowing || FPaused) return;
  std::lock_guard lock(FShared->Mutex);
  FShared->Look = true;
  FShared->Wake.notify_one();
}

bool TRecordingFollower::event(QEvent* event) {
  if (event->type() != kTakeEvent) return QObject::event(event);
  Take();
  return true;
}

void TRecordingFollower::Take() {
  TAppendedRows rows;
  bool ended, readAnew;
  std::string error;
  {
    std::lock_guard lock(FShared->Mutex);
    FShared->Posted = false;
    std::swap(rows, FShared->Rows);
    ended = FShared->Ended;
    readAnew = FShared->ReadAnew;
    error = FShared->Error;
  }
  if (!FFollowing) return;
  if (ended) Stop();
  // Rows read before the end are shown: they were whole and good.
  if (!rows.Time.empty()) Show(rows);
  // A callback may delete the follower: nothing of it is touched after one.
  const TCallbacks callbacks = FCallbacks;
  if (!rows.Time.empty() && callbacks.Updated) callbacks.Updated();
  if (!ended) return;
  if (readAnew) {
    if (callbacks.ReadAnew) callbacks.ReadAnew();
  } else if (callbacks.Error) {
    callbacks.Error(error);
  }
}

void TRecordingFollower::Stop() {
  FFollowing = false;
  if (FTimer) FTimer->stop();
  if (FWatcher && !FWatcher->files().isEmpty()) FWatcher->removePaths(FWatcher->files());
}

void TRecordingFollower::Show(TAppendedRows& rows) {
  if (FSeries.empty()) return;
  const int layer = FSeries.front()->Layer();
  const double shownHigh = FChart.XScaleProps(layer)->RangeHigh();
  // The view lags the newest time by the part of a pixel not yet moved.
  const bool atEnd = std::isnan(FLastTime) || shownHigh + FLag >= FLastTime;
  if (!atEnd) FLag = 0;
  double newest = FLastTime;
  // The new values' extent on each layer.
  constexpr double Infinity = std::numeric_limits<double>::infinity();
  std::array<double, TCustomPlotix::LayerCount + 1> low, high;
  low.fill(Infinity);
  high.fill(-Infinity);
  for (const double t : rows.Time)
    if (std::isfinite(t)) newest = std::isnan(newest) ? t : std::max(newest, t);

  // One repaint for all of it, whatever AutoRedraw says of each change.
  const bool suspended = FChart.PaintSuspended();
  FChart.SetPaintSuspended(true);
  FChart.BeginUpdate();
  std::vector<double> xs, ys;
  for (std::size_t c = 0; c < FSeries.size() && c < rows.Values.size(); ++c) {
    const TRecordingColumn& values = rows.Values[c];
    xs.clear();
    ys.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
      // A sample the column does not have is left out, so that its line
      // joins the samples around it, as in the first read.
      if (IsMissingSample(values[i])) continue;
      xs.push_back(rows.Time[i]);
      ys.push_back(values[i]);
      if (std::isfinite(values[i]) && std::isfinite(rows.Time[i])) {
        const int on = FSeries[c]->Layer();
        low[on] = std::min(low[on], values[i]);
        high[on] = std::max(high[on], values[i]);
      }
    }
    FSeries[c]->Append(xs, ys);
  }
  if (atEnd && std::isnan(FLastTime)) {
    // The first rows of a file that had none: the view is fitted to them.
    FChart.FitToData(layer);
  } else if (atEnd && newest > FLastTime) {
    // The view moves by whole pixels, the rest waits for the next rows: a
    // view moved by a part of a pixel has every column's samples to reduce
    // anew, one moved by whole pixels keeps what the last paint learnt of
    // all but the columns it brings in.
    const long double pixels = std::abs(FChart.KX(layer));
    FLag += newest - FLastTime;
    const double shift = pixels > 0 && std::isfinite(static_cast<double>(pixels))
                             ? static_cast<double>(std::floor(FLag * pixels) / pixels)
                             : FLag;
    FLag -= shift;
    for (int l = 1; l <= TCustomPlotix::LayerCount; ++l) {
      if (l != layer && !FChart.MouseAffectsLayer(l)) continue;
      const TScalePropsHoriz& x = *FChart.XScaleProps(l);
      const TScalePropsVert& y = *FChart.YScaleProps(l);
      long double yLow = y.RangeLow(), yHigh = y.RangeHigh();
      // No new sample may fall outside the values shown.
      if (low[l] <= high[l] && (low[l] < yLow || high[l] > yHigh)) {
        const long double margin = 0.05L * (std::max<long double>(high[l], yHigh) -
                                            std::min<long double>(low[l], yLow));
        if (low[l] < yLow) yLow = low[l] - margin;
        if (high[l] > yHigh) yHigh = high[l] + margin;
      }
      if (shift != 0 || yLow != y.RangeLow() || yHigh != y.RangeHigh())
        FChart.SetLayerRanges(l, x.RangeLow() + shift, yLow, x.RangeHigh() + shift, yHigh);
    }
  }
  FChart.EndUpdate();
  FChart.SetPaintSuspended(suspended);
  FLastTime = newest;
}

}  // namespace plotix
