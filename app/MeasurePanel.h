#pragma once
// The read-out of the measuring cursors under the chart: the times at A
// and B with their difference and rate on a line, and a table of every
// shown series' values at A and B and its statistics over A..B (over the
// shown time while the cursors are not both placed).

#include <QWidget>

#include "app/Measurement.h"

class QLabel;
class QTableWidget;

namespace plotix {

class TMeasurePanel : public QWidget {
 public:
  explicit TMeasurePanel(QWidget* parent);

  void Show(const TMeasurement& measurement);
  // The height that shows every row, without room to spare.
  int WantedHeight() const;
  const TMeasurement& Shown() const { return FShown; }
  QTableWidget* Table() const { return FTable; }
  QLabel* Times() const { return FTimes; }

 private:
  QLabel* FTimes;
  QTableWidget* FTable;
  TMeasurement FShown;
};

}  // namespace plotix
