/*
 * Shows a TMeasurement as a line of times above a table with a row for each measured series. Show
 * may be called again and again: it reuses the table's items and touches only what differs.
 * WantedHeight is computed from the rows and headings the last Show left, so it is to be asked
 * after it.
 */
#include "app/MeasurePanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace plotix {

TMeasurePanel::TMeasurePanel(QWidget* parent) : QWidget(parent) {
  setObjectName("MeasurePanel");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  FTimes = new QLabel(this);
  FTimes->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(FTimes);
  FTable = new QTableWidget(this);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // One fixed height for all rows, which WantedHeight multiplies by their number: a font 16 pixels
  // high gives 20 a row, so three rows take 60.
  FTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  layout->addWidget(FTable);
}

// The horizontal scroll bar's height is always counted, so that the last row stays uncovered when
// the columns are wider than the panel.
int TMeasurePanel::WantedHeight() const {
  const QMargins m = layout()->contentsMargins();
  const int rows = FTable->verticalHeader()->defaultSectionSize() * FTable->rowCount();
  return m.top() + m.bottom() + layout()->spacing() + FTimes->sizeHint().height() +
         FTable->horizontalHeader()->sizeHint().height() + rows + 2 * FTable->frameWidth() +
         FTable->horizontalScrollBar()->sizeHint().height();
}

void TMeasurePanel::Show(const TMeasurement& measurement) {
  FShown = measurement;
  QString times;
  for (const auto& [name, value] : measurement.Times)
    times += (times.isEmpty() ? "" : "     ") + QString::fromStdString(name + ": " + value);
  if (times.isEmpty()) times = "A and B place the cursors at the pointer; the table tells the shown time.";
  FTimes->setText(times);
  const auto& table = measurement.Table;
  if (table.empty()) {
    // Empties cells and headings but keeps the numbers of rows and columns.
    FTable->clear();
    return;
  }
  const int columns = static_cast<int>(table.front().size());
  // The first row of the measurement is the heading, so table row r comes from table[r + 1]. Each
  // row must have at least as many cells as the heading, since the loop below indexes by the
  // heading's length.
  const int rows = static_cast<int>(table.size()) - 1;
  if (FTable->columnCount() != columns) FTable->setColumnCount(columns);
  if (FTable->rowCount() != rows) FTable->setRowCount(rows);
  QStringList heading;
  for (const std::string& cell : table.front()) heading << QString::fromStdString(cell);
  FTable->setHorizontalHeaderLabels(heading);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const QString text = QString::fromStdString(table[r + 1][c]);
      QTableWidgetItem* item = FTable->item(r, c);
      // A cell never filled has no item yet; setItem hands the new one to the table, which deletes
      // it.
      if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                      : Qt::AlignRight | Qt::AlignVCenter);
        FTable->setItem(r, c, item);
      }
      // Setting an equal text would still signal a change and repaint the cell.
      if (item->text() != text) item->setText(text);
    }
}

}  // namespace plotix
