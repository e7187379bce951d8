// The legend that covers no data: beside the chart area or in the corner
// where it covers the fewest drawn pixels, with names shortened, rows that do
// not fit counted, hidden series greyed, and the queries a host asks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PaintHelpers.h"
#include "platform/Settings.h"

using namespace plotix;

namespace {

constexpr std::string_view Ellipsis = "\u2026";

// Whether a text is whole UTF-8: every sequence complete and well formed.
bool WholeUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::string Repeated(std::string_view piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

// A colour of its own for each series, none of them the chart's black or white.
TColor SeriesColor(int i) { return static_cast<TColor>(0x101010 + i * 0x030507); }

class LegendChart {
 public:
  LegendChart(int width, int height) {
    chart.SetBounds(0, 0, width, height);
    chart.Start();
  }

  // Horizontal lines across layer 1, each at its height in 0..1, named.
  TDataSeries& AddLine(double y, std::string name, TColor color) {
    TDataSeries& s = chart.AddSeries(1);
    s.SetData(std::vector<double>{0, 1}, std::vector<double>{y, y});
    s.SetColor(color);
    s.SetName(std::move(name));
    return s;
  }

  TRect Box() const { return chart.LegendBox(); }

  // The rows the legend shows, top down, as LegendRowAt names them.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    const TRect b = Box();
    for (int y = b.Top; y < b.Bottom; ++y) {
      const int row = chart.LegendRowAt((b.Left + b.Right) / 2, y);
      if (row != TCustomPlotix::LegendNoRow && (rows.empty() || rows.back() != row))
        rows.push_back(row);
    }
    return rows;
  }

  TPaintPlotix chart;
};

struct TLegendCase {
  const char* Name;
  int Series;
  std::string FirstName;
  TLegendPlacement Placement;
  int Width, Height;
};

std::vector<TLegendCase> Cases() {
  const std::string longName = Repeated("Pressure ", 22).substr(0, 200);
  const std::string wideCharacters = Repeated("Temp\u00e9rature \u6e29\u5ea6 \U0001F321 ", 12);
  std::vector<TLegendCase> cases;
  for (const TLegendPlacement p : {lpFewestCovered, lpBeside}) {
    cases.push_back({"one", 1, "s0", p, 400, 300});
    cases.push_back({"thirty", 30, "s0", p, 400, 300});
    cases.push_back({"two hundred", 200, "s0", p, 640, 480});
    cases.push_back({"long name", 3, longName, p, 400, 300});
    cases.push_back({"multi-byte name", 3, wideCharacters, p, 400, 300});
    cases.push_back({"a row's room", 30, longName, p, 220, 100});
    cases.push_back({"tiny chart", 30, longName, p, 1, 1});
    cases.push_back({"zero-sized chart", 30, longName, p, 0, 0});
  }
  return cases;
}

TEST(Legend, StaysWholeInsideTheControlInEveryPlacement) {
  for (const TLegendCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.Name) + ", " + std::string(EnumName(c.Placement)));
    LegendChart lc(c.Width, c.Height);
    TPaintPlotix& chart = lc.chart;
    const int plainRight = chart.ChartRight();
    chart.BeginUpdate();
    for (int i = 0; i < c.Series; ++i)
      lc.AddLine((i + 0.5) / c.Series, i == 0 ? c.FirstName : "s" + std::to_string(i),
                 SeriesColor(i));
    chart.SetLegendPlacement(c.Placement);
    chart.SetShowLegend(true);
    chart.EndUpdate();

    const TRect b = lc.Box();
    if (b.Right <= b.Left) {
      // Only where not a row has room.
      EXPECT_LT(chart.ChartBottom() - chart.ChartTop(), 40);
      EXPECT_EQ(chart.ChartRight(), plainRight);
      continue;
    }
    EXPECT_GE(b.Left, 0);
    EXPECT_GE(b.Top, 0);
    EXPECT_LE(b.Right, chart.Width());
    EXPECT_LE(b.Bottom, chart.Height());
    // The frame shows whole on the screen: no row is cut off.
    TCanvas& screen = chart.WindowSurface().Canvas();
    for (const auto& [x, y] : {std::pair{b.Left, b.Top},
                               {b.Right - 1, b.Top},
                               {b.Left, b.Bottom - 1},
                               {b.Right - 1, b.Bottom - 1}})
      EXPECT_EQ(screen.Pixel(x, y), clBlack) << x << "," << y;

    if (c.Placement == lpBeside) {
      // The chart area narrows by the box and its inset, and the scales,
      // the mouse mapping and the chart area's bitmap follow it.
      EXPECT_EQ(chart.ChartRight() + chart.MarginRight(), b.Left);
      EXPECT_EQ(plainRight - chart.ChartRight(), b.Right - b.Left + 6);
      EXPECT_LE(b.Right - b.Left + 6, (plainRight - chart.ChartLeft() + 1) / 2);
      EXPECT_EQ(chart.XScale(1)->MarginRight(), chart.Width() - 1 - chart.ChartRight());
      double x, y;
      chart.PixelToLayer(1, chart.ChartRight(), chart.ChartTop(), x, y);
      EXPECT_DOUBLE_EQ(x, 1);
      EXPECT_EQ(chart.ChartAreaBitmap().Width(), chart.ChartRight() - chart.ChartLeft() + 1);
    } else {
      EXPECT_EQ(chart.ChartRight(), plainRight);
      EXPECT_GE(b.Left, chart.ChartLeft());
      EXPECT_LE(b.Right, chart.ChartRight() + 1);
      EXPECT_LE(b.Bottom, chart.ChartBottom() + 1);
      EXPECT_LE(b.Right - b.Left, (chart.ChartRight() - chart.ChartLeft() + 1) / 2);
    }

    // Rows: the first series in order, then "+N more" for the rest.
    const std::vector<int> rows = lc.Rows();
    ASSERT_FALSE(rows.empty());
    const bool more = rows.back() == TCustomPlotix::LegendMoreRow;
    const int named = static_cast<int>(rows.size()) - more;
    for (int r = 0; r < named; ++r) EXPECT_EQ(rows[r], r);
    EXPECT_EQ(more, named < c.Series);
    // (The words go first where the room is narrow.)
    if (more)
      EXPECT_TRUE(("+" + std::to_string(c.Series - named) + " more")
                      .starts_with(chart.LegendRowText(TCustomPlotix::LegendMoreRow)));

    // The first row: its swatch inside the box, its name whole or shortened
    // at a character with an ellipsis.
    if (named > 0) {
      const int rowY = b.Top + 5 + 6;
      EXPECT_EQ(chart.LegendRowAt(b.Left + 10, rowY), 0);
      int swatch = 0;
      for (int x = b.Left + 1; x < b.Right - 1; ++x)
        swatch += screen.Pixel(x, rowY) == SeriesColor(0);
      EXPECT_GT(swatch, 10);
      const std::string text = chart.LegendRowText(0);
      EXPECT_TRUE(WholeUtf8(text));
      if (chart.LegendNameShortened(0)) {
        ASSERT_TRUE(text.ends_with(Ellipsis));
        const std::string kept = text.substr(0, text.size() - Ellipsis.size());
        EXPECT_TRUE(c.FirstName.starts_with(kept));
      } else {
        EXPECT_EQ(text, c.FirstName);
      }
      EXPECT_EQ(chart.LegendNameShortened(0), c.FirstName.size() > 100);
    }
  }
}

TEST(Legend, GoesToTheCornerWhereItCoversTheFewestDrawnPixels) {
  // Three corners hold data; the fourth is empty. With all four alike the
  // chosen corner wins.
  const struct {
    TLegendCorner Empty;
    double X0, Y0;  // where the empty quarter starts in layer units
  } cases[] = {
      {lgTopLeft, 0, 0.5}, {lgTopRight, 0.5, 0.5}, {lgBottomLeft, 0, 0}, {lgBottomRight, 0.5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.Empty));
    LegendChart lc(400, 300);
    TPaintPlotix& chart = lc.chart;
    chart.BeginUpdate();
    for (int i = 0; i < 40; ++i) {
      TDataSeries& s = chart.AddSeries(1);
      std::vector<double> x, y;
      for (int k = 0; k <= 40; ++k) {
        const double px = k / 40.0, py = i / 40.0;
        const bool empty = px >= c.X0 && px <= c.X0 + 0.5 && py >= c.Y0 && py <= c.Y0 + 0.5;
        x.push_back(px);
        y.push_back(empty ? std::nan("") : py);
      }
      s.SetData(x, y);
      s.SetColor(clRed);
      if (i < 3) s.SetName("series " + std::to_string(i));
    }
    chart.SetLegendPlacement(lpFewestCovered);
    chart.SetLegendCorner(lgTopRight);
    chart.SetShowLegend(true);
    chart.EndUpdate();
    const TRect b = lc.Box();
    const bool left = c.Empty == lgTopLeft || c.Empty == lgBottomLeft;
    const bool top = c.Empty == lgTopLeft || c.Empty == lgTopRight;
    EXPECT_EQ(b.Left, left ? chart.ChartLeft() + 6 : b.Left);
    EXPECT_EQ(b.Right, left ? b.Right : chart.ChartRight() + 1 - 6);
    EXPECT_EQ(b.Top, top ? chart.ChartTop() + 6 : b.Top);
    EXPECT_EQ(b.Bottom, top ? b.Bottom : chart.ChartBottom() + 1 - 6);
  }

  LegendChart lc(400, 300);
  lc.AddLine(0.5, "flat", clRed);
  lc.chart.SetLegendPlacement(lpFewestCovered);
  lc.chart.SetLegendCorner(lgBottomLeft);
  lc.chart.SetShowLegend(true);
  EXPECT_EQ(lc.Box().Left, lc.chart.ChartLeft() + 6);
  EXPECT_EQ(lc.Box().Bottom, lc.chart.ChartBottom() + 1 - 6);
}

TEST(Legend, ListsHiddenSeriesGreyedAndTellsWhatARowIs) {
  LegendChart lc(400, 300);
  TPaintPlotix& chart = lc.chart;
  lc.AddLine(0.2, "shown", clRed);
  lc.AddLine(0.4, "hidden", clBlue).SetVisible(false);
  lc.AddLine(0.6, "", clGreen);  // unnamed: no row
  chart.SetShowLegend(true);
  EXPECT_EQ(lc.Rows(), (std::vector<int>{0}));

  chart.SetLegendShowsHidden(true);
  EXPECT_EQ(lc.Rows(), (std::vector<int>{0, 1}));
  const TRect b = lc.Box();
  TBitmap& screen = chart.WindowSurface();
  EXPECT_GT(CountPixels(screen, clRed, b.Left, b.Top, b.Right, b.Bottom), 10);
  EXPECT_EQ(CountPixels(screen, clBlue, b.Left, b.Top, b.Right, b.Bottom), 0);
  // Off the rows: the frame and padding, and outside the box.
  EXPECT_EQ(chart.LegendRowAt(b.Left + 10, b.Top), TCustomPlotix::LegendNoRow);
  EXPECT_EQ(chart.LegendRowAt(b.Left - 1, b.Top + 10), TCustomPlotix::LegendNoRow);
  EXPECT_EQ(chart.LegendRowAt(b.Left + 10, b.Bottom - 2), TCustomPlotix::LegendNoRow);
  EXPECT_FALSE(chart.LegendNameShortened(0));

  // A width limit shortens names in the corner too.
  chart.SetLegendNameWidth(20);
  EXPECT_TRUE(chart.LegendNameShortened(1));
  EXPECT_TRUE(chart.LegendRowText(1).ends_with(Ellipsis));

  chart.SetShowLegend(false);
  EXPECT_EQ(lc.Box(), TRect{});
  EXPECT_EQ(chart.LegendRowAt(b.Left + 10, b.Top + 10), TCustomPlotix::LegendNoRow);
  EXPECT_FALSE(chart.LegendNameShortened(1));
}

TEST(Legend, BesideGivesTheAreaBackWhenItGoes) {
  LegendChart lc(400, 300);
  TPaintPlotix& chart = lc.chart;
  const int plainRight = chart.ChartRight();
  chart.SetGridStyle(gsLines);
  lc.AddLine(0.5, "a name", clRed);
  chart.SetLegendPlacement(lpBeside);
  chart.SetShowLegend(true);
  ASSERT_LT(chart.ChartRight(), plainRight);
  // The grid and the data end at the narrowed area's frame.
  TBitmap& screen = chart.WindowSurface();
  EXPECT_EQ(CountPixels(screen, clRed, chart.ChartRight() + 1, 0, lc.Box().Left, chart.Height()),
            0);
  for (const auto change : {+[](TPaintPlotix& c) { c.SetShowLegend(false); },
                            +[](TPaintPlotix& c) { c.SetLegendPlacement(lpInCorner); },
                            +[](TPaintPlotix& c) { c.Series(0).SetName(""); }}) {
    chart.SetShowLegend(true);
    chart.SetLegendPlacement(lpBeside);
    chart.Series(0).SetName("a name");
    ASSERT_LT(chart.ChartRight(), plainRight);
    change(chart);
    EXPECT_EQ(chart.ChartRight(), plainRight);
    EXPECT_EQ(chart.XScale(1)->MarginRight(), chart.Width() - 1 - plainRight);
  }
}

TEST(Legend, NewSettingsAreStoredOnlyWhenSet) {
  TPlotix chart(nullptr);
  const std::string plain = SaveSettings(chart);
  EXPECT_EQ(plain.find("Legend"), std::string::npos);
  chart.SetLegendPlacement(lpBeside);
  chart.SetLegendNameWidth(150);
  chart.SetLegendShowsHidden(true);
  const std::string written = SaveSettings(chart);
  EXPECT_NE(written.find("\"lpBeside\""), std::string::npos);
  TPlotix reloaded(nullptr);
  reloaded.BeginLoading();
  LoadSettings(reloaded, written);
  reloaded.Loaded();
  EXPECT_EQ(reloaded.LegendPlacement(), lpBeside);
  EXPECT_EQ(reloaded.LegendNameWidth(), 150);
  EXPECT_TRUE(reloaded.LegendShowsHidden());
  chart.SetLegendNameWidth(-5);
  EXPECT_EQ(chart.LegendNameWidth(), 0);
}

}  // namespace

namespace {

// A handler may delete every series between laying the legend out and
// drawing it; the rows it drew from stay alive until the paint is done.
TEST(Legend, SurvivesSeriesDeletedWhileItPaints) {
  for (const TLegendPlacement p : {lpInCorner, lpFewestCovered, lpBeside}) {
    SCOPED_TRACE(std::string(EnumName(p)));
    LegendChart lc(400, 300);
    TPaintPlotix& chart = lc.chart;
    for (int i = 0; i < 5; ++i) lc.AddLine(i / 5.0, "s" + std::to_string(i), SeriesColor(i));
    chart.SetLegendPlacement(p);
    chart.SetShowLegend(true);
    chart.SetOnScalesRendered([](TObject* sender, TCanvas&, int, int) {
      static_cast<TCustomPlotix*>(sender)->ClearSeries();
    });
    chart.SendPaint();
    EXPECT_EQ(chart.SeriesCount(), 0);
    chart.SetOnScalesRendered(nullptr);
    chart.SendPaint();
    EXPECT_EQ(chart.LegendBox(), TRect{});
    EXPECT_EQ(chart.ChartRight(), chart.Width() - chart.MarginRight());
  }
}

}  // namespace
