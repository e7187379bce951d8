/*
 * Runs the window around one chart: it builds the controls from stored settings, loads and follows
 * recordings, and turns keys, menu entries and mouse gestures into changes of the view. Steps from
 * keys and the menu that change the visible ranges pass through ChangeView, which refits the
 * margins, records the view and refreshes the read-out; drags and wheel turns arrive after the
 * fact in Plotix1ZoomPan. Both paths share the view history and the time of the last wheel step.
 * Each rendered picture also queues a measurement for the panel under the chart, and AlignControls
 * divides the window between that panel and the other children.
 */
#include "app/Form1.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFont>
#include <QKeyEvent>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QPalette>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ChartMenu.h"
#include "app/Form1Settings.h"
#include "app/PictureFile.h"
#include "app/RangeExport.h"
#include "app/ValueText.h"
#include "app/RecordingView.h"
#include "chart/base/Primitives.h"
#include "chart/plot/Plotix.h"
#include "platform/Settings.h"
#include "platform/qt/ControlWidget.h"
#include "platform/qt/HostEdge.h"

namespace plotix {

TForm1* Form1 = nullptr;

namespace {

using nlohmann::json;

// The lowest byte is red and the third is blue, the reverse of the usual RGB notation: 0xFF8000
// becomes red 0, green 128, blue 255.
QColor ToQColor(TColor color) {
  const std::uint32_t bgr = ColorToRGB(color);
  return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                static_cast<int>((bgr >> 16) & 0xFFu));
}

// An integer is taken as the colour value itself. A string is tried as a colour name first and as
// hex digits second, and one that is neither throws, which ends the construction of the window.
TColor ReadColor(const json& value) {
  if (value.is_number_integer()) return value.get<TColor>();
  const std::string ident = value.get<std::string>();
  if (const std::optional<TColor> color = ColorFromIdent(ident)) return *color;
  if (const std::optional<TColor> color = ColorFromHex(ident)) return *color;
  throw Exception("Unknown colour \"" + ident + "\" in the window's settings");
}

// Unknown families such as "MS Sans Serif" fall back to the system's sans-serif face.
QFont ToQFont(const TFont& font) {
  QFont result(QString::fromStdString(font.Name()));
  result.setStyleHint(QFont::SansSerif);
  // Only the size of the height counts, so -13 and 13 both give 13 pixels. A height of 0 leaves
  // the size Qt chose.
  if (font.Height() != 0) result.setPixelSize(std::abs(font.Height()));
  result.setBold(font.Style().Contains(fsBold));
  result.setItalic(font.Style().Contains(fsItalic));
  result.setUnderline(font.Style().Contains(fsUnderline));
  result.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return result;
}

// An empty list gives an empty set, and an unknown name throws rather than being skipped.
TAnchors ReadAnchors(const json& list) {
  TAnchors anchors;
  for (const json& entry : list) {
    const std::string ident = entry.get<std::string>();
    const std::optional<TAnchorKind> kind = EnumFromName<TAnchorKind>(ident);
    if (!kind) throw Exception("Unknown anchor \"" + ident + "\" in the window's settings");
    anchors.Include(*kind);
  }
  return anchors;
}

// Right and bottom are the edges just past the control. The sums are made in 64 bits and then
// clamped, so that a far position plus a large size cannot overflow an int.
TRect BoundsOf(const TCustomControl& control) {
  return {control.Left(), control.Top(),
          ClampToInt(std::int64_t{control.Left()} + control.Width()),
          ClampToInt(std::int64_t{control.Top()} + control.Height())};
}

// Wheel turns (and bands) closer together than this make one view.
constexpr std::chrono::milliseconds GestureGap{500};
// Arrow keys move the view by this part of the chart area.
constexpr double PanStep = 0.1;
// The height of the cursors' read-out under the chart, at most; with more
// series, its table scrolls.
constexpr int MeasurePanelHeight = 160;

// The order here is both ends of X, then both ends of Y. SetLayerRanges takes the two low ends
// first and then the two high ends, so SetViewRanges has to rearrange them.
TLayerView LayerViewOf(const TCustomPlotix& chart, int layer) {
  return {layer, chart.XScaleProps(layer)->RangeLow(), chart.XScaleProps(layer)->RangeHigh(),
          chart.YScaleProps(layer)->RangeLow(), chart.YScaleProps(layer)->RangeHigh()};
}

void SetViewRanges(TCustomPlotix& chart, const TView& view) {
  for (const TLayerView& l : view) chart.SetLayerRanges(l.Layer, l.XLow, l.YLow, l.XHigh, l.YHigh);
}

}  // namespace

// The order of construction matters: the view and the cursors need the loaded chart, the legend
// needs the chart's widget as well, and the event handlers come last because they use all of
// these. A missing or malformed setting throws.
TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  const json settings = json::parse(kForm1Settings);

  const json& window = settings.at("Form1");
  FCaption = QString::fromStdString(window.at("Caption").get<std::string>());
  setWindowTitle(FCaption);
  setAcceptDrops(true);
  // Wherever the focus is in the window.
  FOpenAction = new QAction("Open...", this);
  // The shortcut works only because the action is also added to the window; an action known to no
  // widget would not react to its keys.
  FOpenAction->setShortcut(QKeySequence::Open);
  addAction(FOpenAction);
  connect(FOpenAction, &QAction::triggered, this,
          [this] { CallGuarded(this, [this] { AskForRecordings(false); }); });
  FFollowAction = new QAction("Follow", this);
  FFollowAction->setCheckable(true);
  // For a checkable action, triggered carries the new state of the mark, which becomes the wanted
  // state of following.
  connect(FFollowAction, &QAction::triggered, this,
          [this](bool on) { CallGuarded(this, [this, on] { SetFollowing(on); }); });
  FAddAction = new QAction("Add...", this);
  FAddAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  addAction(FAddAction);
  connect(FAddAction, &QAction::triggered, this,
          [this] { CallGuarded(this, [this] { AskForRecordings(true); }); });
  move(window.at("Left").get<int>(), window.at("Top").get<int>());
  // The stored positions of the children refer to this client size. AlignControls passes it on as
  // the base for every later size of the window.
  FDesignedClient = {window.at("ClientWidth").get<int>(), window.at("ClientHeight").get<int>()};
  resize(FDesignedClient.X, FDesignedClient.Y);
  TFont font;
  LoadSettings(font, window.at("Font").dump());
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ToQColor(ReadColor(window.at("Color"))));
  colours.setColor(QPalette::WindowText, ToQColor(font.Color()));
  setPalette(colours);
  setAutoFillBackground(true);
  setFont(ToQFont(font));

  auto chart = std::make_unique<TPlotix>(nullptr);
  // The window keeps a plain pointer, while ownership later moves into the chart's widget. The
  // object itself stays where it is, so this pointer and the references given to the view and the
  // cursors remain valid.
  Plotix1 = chart.get();
  chart->SetName("Plotix1");
  chart->BeginLoading();
  // The chart's font is not stored: it takes the window's.
  chart->SetFont(font);
  LoadSettings(*chart, kPlotix1Settings);

  // Children of the window, not of the chart; they take its font, and its
  // colour as their own opaque background.
  auto createRadioButton = [&](const char* name) {
    // at() throws when the settings lack this button or one of its values, so no half-configured
    // button is kept.
    const json& stored = settings.at(name);
    auto* button =
        new QRadioButton(QString::fromStdString(stored.at("Caption").get<std::string>()), this);
    button->setObjectName(name);
    button->setGeometry(stored.at("Left").get<int>(), stored.at("Top").get<int>(),
                        stored.at("Width").get<int>(), stored.at("Height").get<int>());
    button->setChecked(stored.at("Checked").get<bool>());
    button->setBackgroundRole(QPalette::Window);
    button->setAutoFillBackground(true);
    const QRect r = button->geometry();
    // The far edges are summed because QRect::right() is left + width - 1: a button at 10 with
    // width 80 must give 90, not 89.
    FChildren.push_back({button, ReadAnchors(stored.at("Anchors")),
                         {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}});
    return button;
  };
  RadioButton1 = createRadioButton("RadioButton1");
  RadioButton2 = createRadioButton("RadioButton2");

  // In the top margin, ending a little left of the buttons and moving with
  // them; transparent, and hidden while empty, so that it covers nothing else.
  Readout = new QLabel(this);
  Readout->setObjectName("Readout");
  Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Readout->hide();
  {
    const QRect button = RadioButton1->geometry();
    constexpr int Gap = 8, Width = 420;
    // With a button at 500 the read-out ends at 492 and begins at 72. Its anchors are the top and
    // right edges, so that it keeps this distance as the window widens.
    const int right = button.left() - Gap;
    FChildren.push_back({Readout,
                         {akTop, akRight},
                         {right - Width, button.top(), right, button.top() + button.height()}});
  }

  // Ends the loading begun before the settings were read. The view and the cursors are attached
  // only after this.
  chart->Loaded();
  chart->SetWheelZoom(true);
  FView = std::make_unique<TRecordingView>(*chart);
  FCursors = std::make_unique<TMeasureCursors>(*chart);
  FMeasurePanel = new TMeasurePanel(this);
  FMeasurePanel->hide();
  // Ctrl+C copies the read-out while it is shown.
  auto* copy = new QAction(this);
  copy->setShortcut(QKeySequence::Copy);
  addAction(copy);
  connect(copy, &QAction::triggered, this, [this] {
    if (!FMeasurePanel->isHidden())
      QGuiApplication::clipboard()->setText(
          QString::fromStdString(MeasurementText(FMeasurePanel->Shown())));
  });
  // Layers are numbered from 1. The ranges are taken before any recording is shown, and
  // ShowWholeData goes back to them when there is none.
  for (int layer = 1; layer <= TCustomPlotix::LayerCount; ++layer)
    FStoredView.push_back(LayerViewOf(*chart, layer));
  // Has to be read before the chart is moved into its widget, since the local pointer is null
  // afterwards.
  const TRect chartBounds = BoundsOf(*chart);
  FPlotix1Widget = new TControlWidget(std::move(chart), this);
  // The chart was created before the buttons, so they lie on top of it.
  FPlotix1Widget->lower();
  // The chart goes first, and AlignControls lays out the children in this order. The empty anchors
  // are never used: for this child they are read from the control at each alignment.
  FChildren.insert(FChildren.begin(), {FPlotix1Widget, {}, chartBounds});
  AlignControls();
  FLegend = std::make_unique<TLegendInteraction>(*Plotix1, *FPlotix1Widget);
  FPlotix1Widget->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FPlotix1Widget, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    CallGuarded(this, [this, at] {
      // ChartMenu returns null while no recording is shown. exec returns only once the menu has
      // closed, so the pointer in the condition keeps the menu alive until then.
      if (std::unique_ptr<QMenu> menu = ChartMenu(at.x(), at.y()))
        menu->exec(FPlotix1Widget->mapToGlobal(at));
    });
  });

  // clicked is not emitted by setChecked, so marking a button from code does not change the mouse
  // action.
  connect(RadioButton1, &QRadioButton::clicked, this,
          [this] { CallGuarded(this, [this] { RadioButton1Click(RadioButton1); }); });
  connect(RadioButton2, &QRadioButton::clicked, this,
          [this] { CallGuarded(this, [this] { RadioButton2Click(RadioButton2); }); });

  Plotix1->SetOnKeyDown([this](TObject* sender, std::uint16_t& key, TShiftState shift) {
    Plotix1KeyDown(sender, key, shift);
  });
  Plotix1->SetOnKeyPress([this](TObject* sender, char& key) { Plotix1KeyPress(sender, key); });
  Plotix1->SetOnZoomPan([this](TObject* sender) { Plotix1ZoomPan(sender); });
  Plotix1->SetOnMouseDown([this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                 int y) { Plotix1MouseDown(sender, button, shift, x, y); });
  Plotix1->SetOnMouseUp([this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                               int y) { Plotix1MouseUp(sender, button, shift, x, y); });
  Plotix1->SetOnMouseMoveInChart(
      [this](TObject* sender, bool inChart, TShiftState shift, double x, double y) {
        Plotix1MouseMoveInChart(sender, inChart, shift, x, y);
      });
  Plotix1->SetOnMouseLeave([this](TObject* sender) { Plotix1MouseLeave(sender); });
  // The read-out follows every picture: a cursor dragged, a view changed,
  // rows appended, a series hidden.
  Plotix1->SetOnDataRendered([this](TObject*, TCanvas&, int, int) { QueueMeasurement(); });
  Plotix1->SetOnMouseMove(
      [this](TObject*, TShiftState, int x, int y) { FLegend->MouseMove(x, y); });
  // The keys reach the chart also while a radio button or the window has the focus.
  installEventFilter(this);
  // The chart's widget is left out because it receives its keys directly.
  for (const TChild& child : FChildren)
    if (child.Widget != FPlotix1Widget) child.Widget->installEventFilter(this);
}

// CurrentView covers only the layers the mouse acts on, so showEvent runs this before it starts
// the view history.
void TForm1::FormShow(QObject*) {
  Plotix1->SetMouseAffectsLayer(1, true);
  Plotix1->SetMouseAffectsLayer(2, true);
}

void TForm1::RadioButton1Click(QObject*) { Plotix1->SetMouseAction(maPan); }

void TForm1::RadioButton2Click(QObject*) { Plotix1->SetMouseAction(maZoomDrag); }

// ---- Recordings ----

void TForm1::OpenRecordings(const std::vector<std::string>& paths, bool add) {
  // A cancelled file dialog ends up here with no paths; a read under way then goes on undisturbed.
  if (paths.empty()) return;
  // The newer request wins: the read under way is cancelled and dropped.
  delete FLoader.data();
  FLoader = new TRecordingLoader(
      this, paths, FReadOptions,
      [this, add](std::vector<TPreparedRecording>&& recordings) {
        return ShowRecordings(std::move(recordings), add);
      },
      ProgressQuietMs);
}

// Puts finished recordings into the view, either beside those shown or in their place, and returns
// the texts of what was refused. Adding to an empty view counts as opening.
std::vector<std::string> TForm1::ShowRecordings(std::vector<TPreparedRecording>&& recordings,
                                                bool add) {
  // Followers go before the series they append to.
  if (!add || FView->Empty()) FFollowers.clear();
  std::vector<std::string> refused = FView->Show(std::move(recordings), add && !FView->Empty());
  // When adding, the followers already there keep their file's index and the new files get empty
  // slots. After a fresh opening every slot is empty, and FollowFiles fills those it can.
  FFollowers.resize(FView->Files().size());
  if (FFollow) FollowFiles();
  // isHidden() asks about the panel's own state. isVisible() would also be false while the window
  // itself is not on screen yet.
  if (FMeasurePanel->isHidden()) {
    FMeasurePanel->show();
    AlignControls();
  }
  QueueMeasurement();
  // The wanted columns apply to the first recordings shown and are then forgotten, so later ones
  // are not moved by them. Names that match no column are reported with the refusals.
  if (!FRightColumns.empty()) {
    for (const std::string& name : FView->PutOnRight(FRightColumns))
      refused.push_back("--right: no column is named \"" + name + "\"");
    FRightColumns.clear();
  }
  setWindowTitle(QString::fromStdString(RecordingTitle(FView->Files(), FCaption.toStdString())));
  // The ranges in the old history belong to what was shown before, so stepping back must not reach
  // them.
  RestartViewHistory();
  return refused;
}

void TForm1::AskForRecordings(bool add) {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, add ? "Add recordings" : "Open recordings", QString(),
      "Recordings (*.csv *.tsv *.txt);;All files (*)", nullptr, QFileDialog::DontUseNativeDialog);
  std::vector<std::string> files;
  for (const QString& path : paths) files.push_back(path.toStdString());
  OpenRecordings(files, add);
}

// Switching off pauses the followers instead of dropping them, so that switching on again can
// resume them. setChecked does not emit triggered, so this does not call itself.
void TForm1::SetFollowing(bool value) {
  FFollow = value;
  FFollowAction->setChecked(value);
  // A last line without its end waits for it rather than being shown.
  FReadOptions.Following = value;
  // New followers are created before the loop, which then gives old and new ones the same state.
  if (value) FollowFiles();
  for (const auto& follower : FFollowers)
    if (follower) follower->SetPaused(!value);
}

void TForm1::FollowFiles() {
  for (std::size_t file = 0; file < FFollowers.size(); ++file) {
    // Only empty slots are filled, which makes repeated calls harmless. A file without a
    // continuation keeps its empty slot, so users of FFollowers must test for null.
    if (FFollowers[file] || !FView->Continuation(file)) continue;
    TRecordingFollower::TCallbacks callbacks;
    callbacks.Updated = [this] { FView->FollowNewRows(); };
    // Reading anew covers all files shown, not just the one whose follower asked for it.
    callbacks.ReadAnew = [this] { OpenRecordings(FView->Files()); };
    callbacks.Error = [this](const std::string& text) {
      // Follow is switched off only when no follower reports that it is still following. With two
      // files of which one has failed, the mark stays on for the other.
      if (std::none_of(FFollowers.begin(), FFollowers.end(),
                       [](const auto& f) { return f && f->Following(); })) {
        FFollow = false;
        FFollowAction->setChecked(false);
      }
      QMessageBox::warning(this, QApplication::applicationDisplayName(),
                           QString::fromStdString(text + "\nIt is no longer followed."));
    };
    FFollowers[file] = std::make_unique<TRecordingFollower>(
        nullptr, *Plotix1, FView->SeriesOf(file), *FView->Continuation(file), std::move(callbacks));
  }
}

std::unique_ptr<QMenu> TForm1::ChartMenu(int x, int y) {
  if (FView->Empty()) return nullptr;
  TChartMenuActions actions;
  actions.Open = FOpenAction;
  actions.Add = FAddAction;
  actions.Follow = FFollowAction;
  // The pixel at which the menu was opened is captured, because the pointer has moved away by the
  // time an entry is chosen.
  actions.PlaceA = [this, x] { PlaceCursor(TMeasureCursors::cuA, x); };
  actions.PlaceB = [this, x] { PlaceCursor(TMeasureCursors::cuB, x); };
  // Without cursors the step stays empty, and the menu then has no entry for it.
  if (FCursors->Any()) actions.RemoveCursors = [this] { FCursors->Remove(); };
  actions.SaveRange = [this] {
    const QString path = QFileDialog::getSaveFileName(this, "Save range as CSV", QString(),
                                                      "Recordings (*.csv)", nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) SaveRange(path.toStdString());
  };
  actions.ToggleLanes = [this] { ToggleLanes(); };
  // Going through ChangeView makes this a step that can be undone with Back.
  actions.ShowWholeData = [this] { ChangeView([this] { return ShowWholeData(); }); };
  actions.SavePicture = [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, "Save picture", QString(), "Pictures (*.png *.jpg *.jpeg *.bmp)", nullptr,
        QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) SavePicture(path.toStdString());
  };
  return BuildChartMenu(*FView, actions, FLegend->SeriesAt(x, y));
}

// The time comes from the given pixel if there is one, else from the last pointer position in the
// chart, else from the middle of the view. HideReadout does not reset FPointerX, so the visible
// read-out is what tells that it is current.
void TForm1::PlaceCursor(TMeasureCursors::TWhich which, std::optional<int> atPixel) {
  const TCustomPlotix& c = *Plotix1;
  double x = FPointerX, y;
  if (atPixel) {
    // Only x is used; the chart's top merely supplies a row for the conversion.
    c.PixelToLayer(c.ReferenceLayer(), *atPixel, c.ChartTop(), x, y);
  } else if (Readout->isHidden()) {
    // The pointer is not in the chart: the middle of the view.
    const TScaleProps& time = *c.XScaleProps(c.ReferenceLayer());
    // Half the width is added to the low end: a range of 10 to 30 gives 20.
    x = time.RangeLow() + (time.RangeHigh() - time.RangeLow()) / 2;
  }
  FCursors->Place(which, x);
}

// Merges the requests of many pictures into one measurement, made when control is back in the
// event loop. The flag is cleared before measuring, so a picture caused by the measurement can
// queue the next one.
void TForm1::QueueMeasurement() {
  if (FMeasureQueued || FMeasurePanel->isHidden()) return;
  FMeasureQueued = true;
  QTimer::singleShot(0, this, [this] {
    FMeasureQueued = false;
    UpdateMeasurement();
  });
}

void TForm1::UpdateMeasurement() {
  // Tested again because the panel or the view may have changed between the request and the timer.
  if (FMeasurePanel->isHidden() || FView->Empty()) return;
  const int wanted = FMeasurePanel->WantedHeight();
  // The height wanted before is compared with the one wanted after, and the window is aligned only
  // if they differ. Aligning can resize the chart, and a new picture would queue yet another
  // measurement.
  FMeasurePanel->Show(Measure(*Plotix1, FCursors->At(TMeasureCursors::cuA),
                              FCursors->At(TMeasureCursors::cuB), FView->TimeZone()));
  // A recording of other columns wants another height.
  if (FMeasurePanel->WantedHeight() != wanted) AlignControls();
}

void TForm1::ToggleLanes() {
  if (FView->Empty()) return;
  FView->SetLanes(!FView->Lanes());
}

void TForm1::SaveRange(const std::string& path) {
  const auto [from, to] = MeasuredRange(*Plotix1, FCursors->At(TMeasureCursors::cuA),
                                        FCursors->At(TMeasureCursors::cuB));
  // The times as the first file wrote them.
  TTimeWriting writing;
  // The axis labels decide how times are written only as long as the first file offers no
  // continuation; if it does, the form found in that file replaces this one entirely.
  writing.DateTime = Plotix1->XScaleProps(Plotix1->ReferenceLayer())->LabelType() == ftDateTime;
  if (!FView->Empty() && FView->Continuation(0)) writing = TimeWritingOf(FView->Continuation(0)->Shape);
  if (const auto error = SaveRangeCsv(*Plotix1, path, from, to, writing))
    QMessageBox::critical(this, QApplication::applicationDisplayName(),
                          QString::fromStdString("cannot save the range to \"" + path +
                                                 "\": " + *error));
}

void TForm1::SavePicture(const std::string& path) {
  // Grabs the whole window, so the buttons and the measurements are in the picture too. The
  // qualified name is needed because this method hides the free function of the same name.
  if (const auto error = plotix::SavePicture(grab().toImage(), path))
    QMessageBox::critical(this, QApplication::applicationDisplayName(),
                          QString::fromStdString("cannot write the picture to \"" + path +
                                                 "\": " + *error));
}

namespace {

// Links that are not local files are dropped, so a mixed selection still yields its local ones. An
// empty result means there is nothing to open.
std::vector<std::string> LocalFiles(const QMimeData& data) {
  std::vector<std::string> files;
  if (data.hasUrls())
    for (const QUrl& url : data.urls())
      if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only if the drag was accepted on entering, so a drag without local files is
  // turned away here.
  if (!LocalFiles(*event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = LocalFiles(*event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  OpenRecordings(files);
}

void TForm1::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. They must not repeat the setup.
  if (event->spontaneous()) return;
  CallGuarded(this, [this] { FormShow(this); });
  // The first view is the one shown with the layers the mouse acts on.
  if (FViewHistory.Count() == 0) RestartViewHistory();
}

// ---- Keys ----

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A key the chart leaves goes on to the window: it must not come back.
  if (event->type() != QEvent::KeyPress || watched == FPlotix1Widget || FForwardingKey)
    return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Combinations with Ctrl take the normal way, so that shortcuts such as copying are not sent to
  // the chart.
  if (key->modifiers() & Qt::ControlModifier) return QWidget::eventFilter(watched, event);
  // These are the keys that Plotix1KeyDown and Plotix1KeyPress act on. A key added there must be
  // listed here too, or it works only while the chart has the focus.
  switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Home:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_L:
    case Qt::Key_A:
    case Qt::Key_B:
      // Arrow keys no longer move between the radio buttons: they pan.
      FForwardingKey = true;
      event->accept();
      // sendEvent returns after the chart has dealt with the key, so the flag covers exactly the
      // time in which an unused key could climb back to this filter.
      QCoreApplication::sendEvent(FPlotix1Widget, event);
      FForwardingKey = false;
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

// A Key set to 0 tells the chart that the key was used. The early returns leave it as it was, so
// that others can still act on it. A pan or a history step counts as used even if the view did not
// change.
void TForm1::Plotix1KeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl)) return;
  const bool alt = Shift.Contains(ssAlt);
  const auto pan = [this](double x, double y) {
    ChangeView([this, x, y] { return Plotix1->PanView(x, y); });
  };
  switch (Key) {
    case VK_ESCAPE:
      // One press does one thing: it ends a mouse action under way, or, if there is none, removes
      // the cursors. If neither applies, the key is left unused.
      if (!Plotix1->CancelMouseAction() && !FCursors->Remove()) return;
      break;
    case VK_HOME:
      if (alt) return;
      ChangeView([this] { return ShowWholeData(); });
      break;
    case VK_BACK:
      if (alt) return;
      StepThroughHistory(true);
      break;
    case VK_LEFT:
      // With Alt the arrow steps through the history, as Backspace does; without it the view moves
      // by a tenth of the chart area.
      if (alt)
        StepThroughHistory(true);
      else
        pan(-PanStep, 0);
      break;
    case VK_RIGHT:
      if (alt)
        StepThroughHistory(false);
      else
        pan(PanStep, 0);
      break;
    case VK_UP:
    case VK_DOWN:
      if (alt) return;
      pan(0, Key == VK_UP ? PanStep : -PanStep);
      break;
    default:
      return;
  }
  Key = 0;
}

void TForm1::Plotix1KeyPress(TObject*, char& Key) {
  if ((Key == 'l' || Key == 'L') && !FView->Empty()) {
    ToggleLanes();
    Key = 0;
    return;
  }
  // Without recordings these letters fall through to the zoom test below, which leaves them
  // unused.
  if ((Key == 'a' || Key == 'A' || Key == 'b' || Key == 'B') && !FView->Empty()) {
    PlaceCursor(Key == 'a' || Key == 'A' ? TMeasureCursors::cuA : TMeasureCursors::cuB,
                std::nullopt);
    Key = 0;
    return;
  }
  if (Key != '+' && Key != '=' && Key != '-') return;
  // Minus uses the reciprocal factor, so one press of plus and one of minus cancel out.
  const double f = Key == '-' ? 1 / TCustomPlotix::WheelZoomFactor : TCustomPlotix::WheelZoomFactor;
  ChangeView([this, f] {
    TCustomPlotix& c = *Plotix1;
    // Zooms about the middle of the chart area. The sum is made in 64 bits so that it cannot
    // overflow: edges at 50 and 651 give 350.
    const int x = static_cast<int>((std::int64_t{c.ChartLeft()} + c.ChartRight()) / 2);
    const int y = static_cast<int>((std::int64_t{c.ChartTop()} + c.ChartBottom()) / 2);
    return c.ZoomView(x, y, f, f);
  });
  Key = 0;
}

// ---- Views ----

TView TForm1::CurrentView() const {
  // Layers the mouse does not act on are left out, so stepping through the history never touches
  // their ranges.
  TView view;
  for (int layer = 1; layer <= TCustomPlotix::LayerCount; ++layer)
    if (Plotix1->MouseAffectsLayer(layer)) view.push_back(LayerViewOf(*Plotix1, layer));
  return view;
}

void TForm1::ShowView(const TView& view) {
  // The previous state is restored instead of switching painting on, so that a caller that has
  // suspended it already stays in control. Meanwhile all layers change without a picture in
  // between.
  const bool suspended = Plotix1->PaintSuspended();
  Plotix1->SetPaintSuspended(true);
  SetViewRanges(*Plotix1, view);
  Plotix1->SetPaintSuspended(suspended);
}

void TForm1::RestartViewHistory() {
  FViewHistory.Reset(CurrentView());
  // Without this, a wheel turn soon after the restart would replace the first entry instead of
  // adding one.
  FLastChartStep.reset();
}

// Runs a change and does what must follow it. A change that returns false leaves history, margins
// and read-out alone. With record false the history gets no new entry.
bool TForm1::ChangeView(const std::function<bool()>& change, bool record) {
  // The view before the change must be in the history, or there would be nothing to go back to.
  if (FViewHistory.Count() == 0) RestartViewHistory();
  // The pixel under the resting pointer, with the ranges it was read with.
  int px = 0, py = 0;
  const bool readout = !Readout->isHidden();
  // The pointer rests while the view moves under it, so its pixel is kept and its values are read
  // again later. With 0 to 100 over 200 pixels, the value 50 lies at pixel 100; after a pan to 10
  // to 110, that pixel reads 60.
  if (readout) Plotix1->LayerToPixel(Plotix1->ReferenceLayer(), FPointerX, FPointerY, px, py);
  if (!change()) return false;
  // Comes before the view is recorded and the pixel is read back, since new margins can shift the
  // chart area.
  FView->FitMargins();
  if (record) FViewHistory.Add(CurrentView());
  FLastChartStep.reset();
  if (readout) {
    double x, y;
    Plotix1->PixelToLayer(Plotix1->ReferenceLayer(), px, py, x, y);
    ShowReadout(x, y);
  }
  return true;
}

// The recordings shown fill the chart; without them every layer the mouse
// acts on goes back to its stored ranges, and a layer that holds series
// (of a program's own) is then fitted to them.
bool TForm1::ShowWholeData() {
  // The comparison of the views makes a second press of Home return false, so that no equal entry
  // is recorded.
  const TView before = CurrentView();
  if (!FView->Empty()) {
    FView->ShowWholeData();
    return CurrentView() != before;
  }
  const bool suspended = Plotix1->PaintSuspended();
  Plotix1->SetPaintSuspended(true);
  TView stored;
  for (const TLayerView& l : FStoredView)
    if (Plotix1->MouseAffectsLayer(l.Layer)) stored.push_back(l);
  SetViewRanges(*Plotix1, stored);
  // One element more than there are layers, since layer numbers start at 1 and index the vector
  // directly.
  std::vector<bool> fitted(TCustomPlotix::LayerCount + 1, false);
  for (int i = 0; i < Plotix1->SeriesCount(); ++i) {
    const int layer = Plotix1->Series(i).Layer();
    // A layer shared by several series is fitted once, at the first of them.
    if (Plotix1->MouseAffectsLayer(layer) && !fitted[layer]) {
      Plotix1->FitToData(layer);
      fitted[layer] = true;
    }
  }
  Plotix1->SetPaintSuspended(suspended);
  return CurrentView() != before;
}

// At either end of the history the pointer is null, and ChangeView then stops without effect.
// Nothing is recorded, because Back and Forward have already moved within the history.
bool TForm1::StepThroughHistory(bool back) {
  return ChangeView(
      [this, back] {
        const TView* view = back ? FViewHistory.Back() : FViewHistory.Forward();
        if (view) ShowView(*view);
        return view != nullptr;
      },
      false);
}

// ---- Pointer ----

void TForm1::Plotix1ZoomPan(TObject*) {
  FView->FitMargins();
  // During a drag this can come many times. It is only noted here, and the release of the button
  // records the final view as one entry.
  if (FLeftButtonDown) {
    FDragChangedView = true;
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // The gap is measured from the latest turn, not from the first. Turns at 0, 300 and 700 ms share
  // one entry, while the next at 1300 ms, 600 ms later, starts a new one.
  const bool goesOn = FLastChartStep && now - *FLastChartStep < GestureGap;
  FLastChartStep = now;
  if (goesOn)
    FViewHistory.ReplaceCurrent(CurrentView());
  else
    FViewHistory.Add(CurrentView());
}

void TForm1::Plotix1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // The legend is asked first, then the cursors. A press that either takes does not count as a
  // drag of the view.
  if (FLegend->MouseDown(Button, X, Y) || FCursors->MouseDown(Button, X, Y)) return;
  if (Button == mbLeft) FLeftButtonDown = true;
}

void TForm1::Plotix1MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (FLegend->MouseUp(Button, X, Y) || FCursors->MouseUp(Button) || Button != mbLeft) return;
  FLeftButtonDown = false;
  // A click that moved nothing adds no entry.
  if (!FDragChangedView) return;
  FDragChangedView = false;
  FViewHistory.Add(CurrentView());
  // A wheel turn right after the drag must get its own entry and not replace the one just added.
  FLastChartStep.reset();
}

void TForm1::Plotix1MouseMoveInChart(TObject*, bool InChart, TShiftState, double X, double Y) {
  if (InChart)
    ShowReadout(X, Y);
  else
    HideReadout();
}

void TForm1::Plotix1MouseLeave(TObject*) {
  HideReadout();
  FLegend->MouseLeave();
}

void TForm1::ShowReadout(double x, double y) {
  // Kept even if there is no text to show, as PlaceCursor and ChangeView work with the latest
  // position.
  FPointerX = x;
  FPointerY = y;
  const std::string text = ReadoutText(*Plotix1, x, y, FView->TimeZone());
  if (text.empty()) {
    HideReadout();
    return;
  }
  Readout->setText(QString::fromStdString(text));
  Readout->show();
}

void TForm1::HideReadout() {
  Readout->hide();
  Readout->clear();
}

void TForm1::resizeEvent(QResizeEvent*) { AlignControls(); }

// A control asks for this when its alignment, anchors or visibility change.
bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) AlignControls();
  return QWidget::event(event);
}

// Computes the bounds of all children from their designed positions, not from their current ones,
// so that repeated resizing does not add up rounding errors.
void TForm1::AlignControls() {
  std::vector<TAlignedChild> items;
  for (const TChild& child : FChildren) {
    TAlignedChild& item = items.emplace_back();
    item.Designed = child.Designed;
    item.Anchors = child.Anchors;
    // Only the chart's widget passes this cast; the other children keep the anchors stored with
    // them and the default alignment.
    if (auto* host = dynamic_cast<TControlWidget*>(child.Widget)) {
      // A hidden control takes no slice.
      item.Align = host->Control().Visible() ? host->Control().Align() : alNone;
      item.Anchors = host->Control().Anchors();
    }
  }
  // The cursors' read-out takes the bottom of the window from the chart (the
  // buttons, anchored at the top, stay where they are).
  const int panel = FMeasurePanel && !FMeasurePanel->isHidden()
                        ? std::min({FMeasurePanel->WantedHeight(), MeasurePanelHeight, height() / 2})
                        : 0;
  // The children share what the panel leaves. If it wants 200 in a window 600 high, it gets the
  // limit of 160 and leaves 440; in a window 240 high it gets half, 120.
  AlignChildren(items, FDesignedClient, {width(), height() - panel});
  // The items were filled in the order of FChildren, so equal indices mean the same child.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TRect& b = items[i].Bounds;
    FChildren[i].Widget->setGeometry(b.Left, b.Top,
                                     ClampToInt(std::int64_t{b.Right} - b.Left),
                                     ClampToInt(std::int64_t{b.Bottom} - b.Top));
  }
  if (panel > 0) FMeasurePanel->setGeometry(0, height() - panel, width(), panel);
}

}  // namespace plotix
