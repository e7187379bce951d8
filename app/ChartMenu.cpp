/*
 * Builds the chart's context menu from the state of the view and the steps the window passes in. A
 * step that is empty gets no entry, while the entries that act on the view itself are added and
 * merely disabled when they cannot apply. The handlers of those entries refer to the view, so it
 * must outlive the menu.
 */
#include "app/ChartMenu.h"

#include <QAction>
#include <string>

#include "app/RecordingView.h"
#include "chart/plot/Plotix.h"

namespace plotix {
namespace {

QString MoveText(const TRecordingView& view, const TCustomPlotix& chart, int series) {
  return QString::fromStdString("Move \u201c" + chart.Series(series).Name() + "\u201d to the " +
                                (view.OnRight(series) ? "left" : "right") + " axis");
}

}  // namespace

std::unique_ptr<QMenu> BuildChartMenu(TRecordingView& view, const TChartMenuActions& actions,
                                      int pointed) {
  auto menu = std::make_unique<QMenu>();
  // A step the window offers, under a text and the keys that do the same.
  const auto addStep = [&menu](const char* text, const std::function<void()>& step,
                               const QKeySequence& keys = {}) {
    // The null result lets a caller leave out further setup, as the Lanes entry does.
    if (!step) return static_cast<QAction*>(nullptr);
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    // The step is copied into the handler, since the menu outlives this call. With the menu as
    // context, the connection ends with it.
    QObject::connect(action, &QAction::triggered, menu.get(), [step] { step(); });
    return action;
  };
  // These actions are added by pointer and keep their owner, so dropping the menu leaves them
  // alive.
  if (actions.Open) menu->addAction(actions.Open);
  if (actions.Add) menu->addAction(actions.Add);
  if (actions.Follow) menu->addAction(actions.Follow);
  menu->addSeparator();
  if (QAction* lanes = addStep("Lanes", actions.ToggleLanes, QKeySequence(Qt::Key_L))) {
    lanes->setCheckable(true);
    // setChecked does not emit triggered, so setting the mark does not run the step.
    lanes->setChecked(view.Lanes());
  }
  QAction* inside = menu->addAction("Legend inside");
  inside->setCheckable(true);
  inside->setChecked(view.LegendInside());
  inside->setEnabled(!view.Lanes());
  QObject::connect(inside, &QAction::triggered, menu.get(),
                   [&view](bool on) { view.SetLegendInside(on); });

  const TCustomPlotix& chart = view.Chart();
  const auto addMove = [&view, &chart](QMenu& to, int series) {
    QAction* move = to.addAction(MoveText(view, chart, series));
    move->setEnabled(view.CanMoveToOtherAxis(series));
    // The index is captured by value because the loop below goes on changing its own.
    QObject::connect(move, &QAction::triggered, &to, [&view, series] { view.MoveToOtherAxis(series); });
  };
  // The default of -1 fails this test, so no entry for a single series appears at the top level.
  if (pointed >= 0 && pointed < chart.SeriesCount()) addMove(*menu, pointed);
  if (chart.SeriesCount() > 1) {
    QMenu* axes = menu->addMenu("Value axes");
    axes->setEnabled(!view.Lanes());
    for (int i = 0; i < chart.SeriesCount(); ++i) addMove(*axes, i);
  }
  menu->addSeparator();
  addStep("Cursor A here", actions.PlaceA, QKeySequence(Qt::Key_A));
  addStep("Cursor B here", actions.PlaceB, QKeySequence(Qt::Key_B));
  addStep("Remove cursors", actions.RemoveCursors, QKeySequence(Qt::Key_Escape));
  menu->addSeparator();
  addStep("Show whole data", actions.ShowWholeData, QKeySequence(Qt::Key_Home));
  addStep("Save range as CSV...", actions.SaveRange);
  addStep("Save picture...", actions.SavePicture);
  return menu;
}

}  // namespace plotix
