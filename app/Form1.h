#pragma once
// The main window: the time diagram filling the client area and two radio
// buttons choosing what a drag in the chart does.

#include <QWidget>
#include <vector>

#include "platform/Align.h"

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
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A child laid out by its alignment and anchors. A control's own are read
  // when the window lays it out; the others' come from the stored settings.
  struct TChild {
    QWidget* Widget;
    TAnchors Anchors;
    TRect Designed;  // its bounds in the client area of the stored size
  };
  // Places every child for the client area's present size.
  void AlignControls();

  TControlWidget* FPlotix1Widget = nullptr;
  std::vector<TChild> FChildren;
  TPoint FDesignedClient;
};

extern TForm1* Form1;

}  // namespace plotix
