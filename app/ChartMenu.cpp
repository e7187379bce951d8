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
  if (actions.Open) menu->addAction(actions.Open);
  if (actions.Add) menu->addAction(actions.Add);
  if (actions.Follow) menu->addAction(actions.Follow);
  menu->addSeparator();
  QAction* lanes = menu->addAction("Lanes");
  lanes->setCheckable(true);
  lanes->setChecked(view.Lanes());
  lanes->setShortcut(QKeySequence(Qt::Key_L));
  QObject::connect(lanes, &QAction::triggered, menu.get(), [toggle = actions.ToggleLanes] {
    if (toggle) toggle();
  });

  const TCustomPlotix& chart = view.Chart();
  const auto addMove = [&view, &chart](QMenu& to, int series) {
    QAction* move = to.addAction(MoveText(view, chart, series));
    move->setEnabled(view.CanMoveToOtherAxis(series));
    QObject::connect(move, &QAction::triggered, &to, [&view, series] { view.MoveToOtherAxis(series); });
  };
  if (pointed >= 0 && pointed < chart.SeriesCount()) addMove(*menu, pointed);
  if (chart.SeriesCount() > 1) {
    QMenu* axes = menu->addMenu("Value axes");
    axes->setEnabled(!view.Lanes());
    for (int i = 0; i < chart.SeriesCount(); ++i) addMove(*axes, i);
  }
  menu->addSeparator();
  QAction* whole = menu->addAction("Show whole data");
  whole->setShortcut(QKeySequence(Qt::Key_Home));
  QObject::connect(whole, &QAction::triggered, menu.get(), [show = actions.ShowWholeData] {
    if (show) show();
  });
  QAction* save = menu->addAction("Save picture...");
  QObject::connect(save, &QAction::triggered, menu.get(), [save = actions.SavePicture] {
    if (save) save();
  });
  return menu;
}

}  // namespace plotix
