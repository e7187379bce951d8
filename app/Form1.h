#pragma once
// The main window: the time diagram filling the client area, two radio
// buttons choosing what a drag in the chart does, and the read-out of the
// time and value under the pointer. The wheel zooms; keys cancel a band,
// show the whole data, pan, zoom and step through the views shown.

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "app/LegendInteraction.h"
#include "app/MeasureCursors.h"
#include "app/MeasurePanel.h"
#include "app/RecordingFollower.h"
#include "app/RecordingLoader.h"
#include "app/RecordingView.h"
#include "app/ViewHistory.h"
#include "platform/Align.h"
#include "platform/Input.h"

class QAction;
class QLabel;
class QMenu;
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
  // The time and value under the pointer, in the top margin left of the
  // radio buttons; hidden while the pointer is outside the chart area.
  QLabel* Readout = nullptr;

  void FormShow(QObject* Sender);
  void RadioButton1Click(QObject* Sender);
  void RadioButton2Click(QObject* Sender);

  // The chart's keys, wherever the focus is in the window: Escape cancels a
  // band; Home shows the whole data; L shows the recordings in lanes or back
  // over each other; Alt+Left or Backspace and Alt+Right step
  // back and forward through the views shown; the arrow keys pan by a tenth
  // of the chart area; + (or =) and - zoom about its centre. A key used sets
  // Key to 0.
  void Plotix1KeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void Plotix1KeyPress(TObject* Sender, char& Key);
  // Pans, zooms and wheel turns make views: a drag one when the button goes
  // up, wheel turns in quick succession one together.
  void Plotix1ZoomPan(TObject* Sender);
  void Plotix1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Plotix1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Plotix1MouseMoveInChart(TObject* Sender, bool InChart, TShiftState Shift, double X,
                               double Y);
  void Plotix1MouseLeave(TObject* Sender);

  // For the program that set the chart's ranges itself, as when it opened a
  // file: the history of views starts afresh from what the chart shows.
  void RestartViewHistory();

  // Reads recordings (CSV) while the window goes on painting, then shows
  // them on the chart in place of what it showed, or beside it when `add`,
  // with the first file's name in the title; errors are shown in a message
  // box and leave the chart as it was. Ctrl+O asks for files to open,
  // Ctrl+Shift+O for files to add, and files dropped on the window open.
  void OpenRecordings(const std::vector<std::string>& paths, bool add = false);
  void AskForRecordings(bool add);
  // Shows recordings read, as a read ends; answers what could not be shown.
  std::vector<std::string> ShowRecordings(std::vector<TPreparedRecording>&& recordings, bool add);
  // The columns the first recordings shown put on the right axis (the
  // command line's --right); names that name no column are told.
  void SetRightColumns(std::vector<std::string> columns) { FRightColumns = std::move(columns); }
  const TRecordingView& View() const { return *FView; }
  TRecordingView& View() { return *FView; }
  // Follows the files shown as they grow (the command line's --follow, the
  // context menu's Follow): new rows appear as they are written, and a view
  // that showed the end moves with the newest time. A file that cannot be
  // followed further is told of and no longer followed.
  bool Following() const { return FFollow; }
  void SetFollowing(bool value);
  // The chart's context menu, once a recording is shown: built for a
  // control pixel of the chart (for tests: the menu as it would pop up).
  std::unique_ptr<QMenu> ChartMenu(int x, int y);
  // Writes the window's picture to a file, in the format of its name.
  void SavePicture(const std::string& path);
  // Writes the samples between the cursors A and B (or of the time shown)
  // to a CSV file that the reader reads back to the same samples.
  void SaveRange(const std::string& path);
  // The measuring cursors and their read-out under the chart, shown with a
  // recording: keys A and B place a cursor at the pointer, Escape takes
  // them away, a drag moves one; Ctrl+C copies the read-out.
  TMeasureCursors& Cursors() { return *FCursors; }
  TMeasurePanel* MeasurePanel() const { return FMeasurePanel; }
  // How recordings are read (the command line's options for them).
  void SetReadOptions(const TReadOptions& options) { FReadOptions = options; }
  // The read under way, if any (for tests); and how long a read goes without
  // a progress dialog.
  TRecordingLoader* Loader() const { return FLoader; }
  int ProgressQuietMs = 500;
  const TViewHistory& ViewHistory() const { return FViewHistory; }

  // The widget that shows Plotix1.
  TControlWidget* Plotix1Widget() const { return FPlotix1Widget; }

 protected:
  bool event(QEvent* event) override;
  // Passes the chart's keys from the window's other children to the chart.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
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

  // The ranges of the layers that mouse actions act on.
  TView CurrentView() const;
  // Sets the ranges of a view's layers with one repaint.
  void ShowView(const TView& view);
  // Runs a change of the view made by a key and answers whether it changed
  // anything; a new view is recorded when asked. The read-out follows the
  // view under the resting pointer.
  bool ChangeView(const std::function<bool()>& change, bool record = true);
  bool ShowWholeData();
  void ToggleLanes();
  // At a control pixel's time, or else at the pointer (the middle of the view
  // when the pointer is not in the chart).
  void PlaceCursor(TMeasureCursors::TWhich which, std::optional<int> atPixel);
  // The read-out of the cursors, brought up to date once the window's events
  // allow, however many pictures ask for it meanwhile.
  void QueueMeasurement();
  void UpdateMeasurement();
  // Starts following the files shown that have no follower yet.
  void FollowFiles();
  bool StepThroughHistory(bool back);
  void ShowReadout(double x, double y);
  void HideReadout();

  TControlWidget* FPlotix1Widget = nullptr;
  // The stored caption, which the title of an open file ends with.
  QString FCaption;
  TReadOptions FReadOptions;
  std::unique_ptr<TRecordingView> FView;
  // Clicks and tooltips on the legend's rows.
  std::unique_ptr<TLegendInteraction> FLegend;
  std::unique_ptr<TMeasureCursors> FCursors;
  TMeasurePanel* FMeasurePanel = nullptr;
  bool FMeasureQueued = false;
  std::vector<std::string> FRightColumns;
  QPointer<TRecordingLoader> FLoader;
  QAction* FOpenAction = nullptr;
  QAction* FAddAction = nullptr;
  QAction* FFollowAction = nullptr;
  bool FFollow = false;
  // One per file shown; none for a file not (yet) followed.
  std::vector<std::unique_ptr<TRecordingFollower>> FFollowers;
  std::vector<TChild> FChildren;
  TPoint FDesignedClient;
  // Every layer's ranges when the window was built, for Home without data.
  TView FStoredView;
  TViewHistory FViewHistory;
  // A left-button drag is under way, and it has changed the view.
  bool FLeftButtonDown = false;
  bool FDragChangedView = false;
  // When the chart last changed the view by itself (a wheel turn, a band).
  std::optional<std::chrono::steady_clock::time_point> FLastChartStep;
  bool FForwardingKey = false;
  // The pointer in the chart, in the reference layer's units.
  double FPointerX = 0;
  double FPointerY = 0;
};

extern TForm1* Form1;

}  // namespace plotix
