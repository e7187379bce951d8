// The legend's interaction on a real chart widget: clicks on rows show and
// hide series without panning, shortened names show whole in a tooltip, and
// a pixel's row names its series for a context menu.

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <string>
#include <vector>

#include "app/LegendInteraction.h"
#include "chart/plot/Plotix.h"
#include "platform/qt/ControlWidget.h"

using namespace plotix;

namespace {

class CountingChart : public TPlotix {
 public:
  using TPlotix::TPlotix;
  int Paints = 0;

 protected:
  void DrawChartWindow(TCanvas& surface, int x0, int y0) override {
    ++Paints;
    TPlotix::DrawChartWindow(surface, x0, y0);
  }
};

const std::string LongName =
    "Outlet temperature of the second heat exchanger, measured after the bypass valve";

// A tooltip fades out after it is told to hide.
bool TipGoes() {
  for (int waited = 0; QToolTip::isVisible() && waited < 2000; waited += 20) QTest::qWait(20);
  return !QToolTip::isVisible();
}

class LegendInteractionTest : public ::testing::TestWithParam<TLegendPlacement> {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<CountingChart>(nullptr);
    chart = owned.get();
    chart->SetBounds(0, 0, 400, 300);
    widget = new TControlWidget(std::move(owned), &window);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    chart->SetLayerRanges(1, 0, 0, 1, 1);
    chart->SetMouseAffectsLayer(1, true);
    chart->SetMouseAction(maPan);
    for (const std::string& name : {std::string("short"), LongName, std::string("third")}) {
      TDataSeries& s = chart->AddSeries(1);
      s.SetData(std::vector<double>{0, 1}, std::vector<double>{0.5, 0.5});
      s.SetName(name);
    }
    chart->SetLegendNameWidth(120);
    chart->SetLegendShowsHidden(true);
    chart->SetLegendPlacement(GetParam());
    chart->SetShowLegend(true);
    legend = std::make_unique<TLegendInteraction>(*chart, *widget);
    // Wired as the window wires it: the window's own gestures wait for a false.
    chart->SetOnMouseDown([this](TObject*, TMouseButton b, TShiftState, int x, int y) {
      if (!legend->MouseDown(b, x, y)) windowGestures.push_back("down");
    });
    chart->SetOnMouseUp([this](TObject*, TMouseButton b, TShiftState, int x, int y) {
      if (!legend->MouseUp(b, x, y)) windowGestures.push_back("up");
    });
    chart->SetOnMouseMove([this](TObject*, TShiftState, int x, int y) { legend->MouseMove(x, y); });
    chart->SetOnMouseLeave([this](TObject*) { legend->MouseLeave(); });
  }

  void TearDown() override { QToolTip::hideText(); }

  // The middle of the row of a series, in widget pixels.
  QPoint RowOf(int series) const {
    const TRect b = chart->LegendBox();
    for (int y = b.Top; y < b.Bottom; ++y)
      if (chart->LegendRowAt(b.Left + 10, y) == series) return {b.Left + 10, y + 4};
    ADD_FAILURE() << "no row for series " << series;
    return {};
  }

  double XLow() const { return chart->XScaleProps(1)->RangeLow(); }

  QWidget window;
  TControlWidget* widget = nullptr;
  CountingChart* chart = nullptr;
  std::unique_ptr<TLegendInteraction> legend;
  std::vector<std::string> windowGestures;
};

TEST_P(LegendInteractionTest, AClickOnARowHidesAndShowsItsSeriesWithoutPanning) {
  const QPoint row = RowOf(0);
  const int paints = chart->Paints;
  // A press that wanders before its release pans nothing.
  QTest::mousePress(widget, Qt::LeftButton, {}, row);
  QTest::mouseMove(widget, row + QPoint(3, 1));
  QTest::mouseMove(widget, row + QPoint(2, 2));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, row + QPoint(2, 2));
  EXPECT_FALSE(chart->Series(0).Visible());
  EXPECT_EQ(chart->Paints, paints + 1);
  EXPECT_EQ(XLow(), 0);
  EXPECT_TRUE(windowGestures.empty());
  EXPECT_EQ(chart->MouseAction(), maPan);

  // Still listed, greyed: a second click shows it again.
  QTest::mouseClick(widget, Qt::LeftButton, {}, RowOf(0));
  EXPECT_TRUE(chart->Series(0).Visible());

  // Released on another row, or pressed with another button: nothing changes.
  QTest::mousePress(widget, Qt::LeftButton, {}, RowOf(0));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, RowOf(2));
  QTest::mouseClick(widget, Qt::RightButton, {}, RowOf(2));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(chart->Series(i).Visible()) << i;

  // Off the legend the chart pans as before.
  windowGestures.clear();
  const QPoint data(chart->ChartLeft() + 40, chart->ChartBottom() - 40);
  QTest::mousePress(widget, Qt::LeftButton, {}, data);
  QTest::mouseMove(widget, data + QPoint(5, 0));
  QTest::mouseMove(widget, data + QPoint(30, 0));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, data + QPoint(30, 0));
  EXPECT_LT(XLow(), 0);
  EXPECT_EQ(windowGestures, (std::vector<std::string>{"down", "up"}));
}

TEST_P(LegendInteractionTest, AShortenedNameShowsWholeInATooltip) {
  ASSERT_TRUE(chart->LegendNameShortened(1));
  QTest::mouseMove(widget, RowOf(1));
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), LongName);
  // Resting there keeps it, through the widget's own tooltip event.
  QHelpEvent rest(QEvent::ToolTip, RowOf(1), widget->mapToGlobal(RowOf(1)));
  QApplication::sendEvent(widget, &rest);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), LongName);

  // A whole name shows none, and neither does the chart elsewhere.
  QTest::mouseMove(widget, RowOf(0));
  EXPECT_TRUE(TipGoes());
  QTest::mouseMove(widget, RowOf(1));
  ASSERT_TRUE(QToolTip::isVisible());
  QTest::mouseMove(widget, QPoint(chart->ChartLeft() + 5, chart->ChartBottom() - 5));
  EXPECT_TRUE(TipGoes());
}

TEST_P(LegendInteractionTest, APixelsRowNamesItsSeries) {
  EXPECT_EQ(legend->SeriesAt(RowOf(2).x(), RowOf(2).y()), 2);
  EXPECT_EQ(legend->SeriesAt(chart->ChartLeft() + 5, chart->ChartBottom() - 5), -1);
  const TRect b = chart->LegendBox();
  EXPECT_EQ(legend->SeriesAt(b.Left, b.Top), -1);  // the frame
}

INSTANTIATE_TEST_SUITE_P(Placements, LegendInteractionTest,
                         ::testing::Values(lpInCorner, lpFewestCovered, lpBeside),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

}  // namespace
