#include "app/Form1.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRadioButton>
#include <QShowEvent>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Form1Settings.h"
#include "chart/base/Primitives.h"
#include "chart/plot/Plotix.h"
#include "platform/Settings.h"
#include "platform/qt/ControlWidget.h"
#include "platform/qt/HostEdge.h"

namespace plotix {

TForm1* Form1 = nullptr;

namespace {

using nlohmann::json;

QColor ToQColor(TColor color) {
  const std::uint32_t bgr = ColorToRGB(color);
  return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                static_cast<int>((bgr >> 16) & 0xFFu));
}

TColor ReadColor(const json& value) {
  if (value.is_number_integer()) return value.get<TColor>();
  const std::string ident = value.get<std::string>();
  if (const std::optional<TColor> color = ColorFromIdent(ident)) return *color;
  throw Exception("Unknown colour \"" + ident + "\" in the window's settings");
}

// Unknown families such as "MS Sans Serif" fall back to the system's sans-serif face.
QFont ToQFont(const TFont& font) {
  QFont result(QString::fromStdString(font.Name()));
  result.setStyleHint(QFont::SansSerif);
  if (font.Height() != 0) result.setPixelSize(std::abs(font.Height()));
  result.setBold(font.Style().Contains(fsBold));
  result.setItalic(font.Style().Contains(fsItalic));
  result.setUnderline(font.Style().Contains(fsUnderline));
  result.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return result;
}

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

TRect BoundsOf(const TCustomControl& control) {
  return {control.Left(), control.Top(),
          ClampToInt(std::int64_t{control.Left()} + control.Width()),
          ClampToInt(std::int64_t{control.Top()} + control.Height())};
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  const json settings = json::parse(kForm1Settings);

  const json& window = settings.at("Form1");
  setWindowTitle(QString::fromStdString(window.at("Caption").get<std::string>()));
  move(window.at("Left").get<int>(), window.at("Top").get<int>());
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
  Plotix1 = chart.get();
  chart->SetName("Plotix1");
  chart->BeginLoading();
  // The chart's font is not stored: it takes the window's.
  chart->SetFont(font);
  LoadSettings(*chart, kPlotix1Settings);

  // Children of the window, not of the chart; they take its font, and its
  // colour as their own opaque background.
  auto createRadioButton = [&](const char* name) {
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
    FChildren.push_back({button, ReadAnchors(stored.at("Anchors")),
                         {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}});
    return button;
  };
  RadioButton1 = createRadioButton("RadioButton1");
  RadioButton2 = createRadioButton("RadioButton2");

  chart->Loaded();
  const TRect chartBounds = BoundsOf(*chart);
  FPlotix1Widget = new TControlWidget(std::move(chart), this);
  // The chart was created before the buttons, so they lie on top of it.
  FPlotix1Widget->lower();
  FChildren.insert(FChildren.begin(), {FPlotix1Widget, {}, chartBounds});
  AlignControls();

  connect(RadioButton1, &QRadioButton::clicked, this,
          [this] { CallGuarded(this, [this] { RadioButton1Click(RadioButton1); }); });
  connect(RadioButton2, &QRadioButton::clicked, this,
          [this] { CallGuarded(this, [this] { RadioButton2Click(RadioButton2); }); });
}

void TForm1::FormShow(QObject*) {
  Plotix1->SetMouseAffectsLayer(1, true);
  Plotix1->SetMouseAffectsLayer(2, true);
}

void TForm1::RadioButton1Click(QObject*) { Plotix1->SetMouseAction(maPan); }

void TForm1::RadioButton2Click(QObject*) { Plotix1->SetMouseAction(maZoomDrag); }

void TForm1::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) CallGuarded(this, [this] { FormShow(this); });
}

void TForm1::resizeEvent(QResizeEvent*) { AlignControls(); }

// A control asks for this when its alignment, anchors or visibility change.
bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) AlignControls();
  return QWidget::event(event);
}

void TForm1::AlignControls() {
  std::vector<TAlignedChild> items;
  for (const TChild& child : FChildren) {
    TAlignedChild& item = items.emplace_back();
    item.Designed = child.Designed;
    item.Anchors = child.Anchors;
    if (auto* host = dynamic_cast<TControlWidget*>(child.Widget)) {
      // A hidden control takes no slice.
      item.Align = host->Control().Visible() ? host->Control().Align() : alNone;
      item.Anchors = host->Control().Anchors();
    }
  }
  AlignChildren(items, FDesignedClient, {width(), height()});
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TRect& b = items[i].Bounds;
    FChildren[i].Widget->setGeometry(b.Left, b.Top,
                                     ClampToInt(std::int64_t{b.Right} - b.Left),
                                     ClampToInt(std::int64_t{b.Bottom} - b.Top));
  }
}

}  // namespace plotix
