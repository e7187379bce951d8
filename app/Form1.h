#pragma once
// The main window: the time diagram filling the client area and two radio
// buttons choosing what a drag in the chart does.

#include <QWidget>
#include <vector>

class QRadioButton;

namespace plotix {

class TPlotix;
class TControlWidget;

class TForm1 : public QWidget {
 public:
  // Builds the window from its stored settings: the window's own, the
  // chart's, the radio buttons', then every component's end of loading, then
  // the chart's window.
  explicit TForm1(QWidget* parent = nullptr);

  // The chart lives as long as the window: the widget showing it owns it.
  TPlotix* Plotix1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;

  void FormShow(QObject* Sender);
  void RadioButton1Click(QObject* Sender);
  void RadioButton2Click(QObject* Sender);

  // The widget that shows Plotix1.
  TControlWidget* Plotix1Widget() const { return FPlotix1Widget; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A child anchored to the top and right edges keeps this distance from the right.
  struct TRightAnchor {
    QWidget* child;
    int distance;
  };

  TControlWidget* FPlotix1Widget = nullptr;
  std::vector<TRightAnchor> FRightAnchored;
};

extern TForm1* Form1;

}  // namespace plotix
