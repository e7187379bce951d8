#pragma once
// The context menu of the window's chart while recordings are shown.

#include <QMenu>
#include <functional>
#include <memory>

namespace plotix {

class TRecordingView;

// What the menu runs that the window owns: actions it shares with the
// window's shortcuts, and the window's own steps.
struct TChartMenuActions {
  QAction* Open = nullptr;
  QAction* Add = nullptr;
  // Checkable; nullptr while nothing can be followed.
  QAction* Follow = nullptr;
  std::function<void()> ToggleLanes;
  // The measuring cursors at the pointer's time, and their removal (null
  // while there are none); the samples of A..B, or of the view, to a file.
  std::function<void()> PlaceA;
  std::function<void()> PlaceB;
  std::function<void()> RemoveCursors;
  std::function<void()> SaveRange;
  std::function<void()> ShowWholeData;
  std::function<void()> SavePicture;
};

// Open, Add, Follow, Lanes, Legend inside, the moves of series to the other value axis
// (the series `pointed` at, such as a legend row, first and alone; every
// series in a submenu), the cursors, Show whole data, Save range as CSV and
// Save picture. The menu owns
// nothing of the view; it is meant to be shown at once and dropped.
std::unique_ptr<QMenu> BuildChartMenu(TRecordingView& view, const TChartMenuActions& actions,
                                      int pointed = -1);

}  // namespace plotix
