// The pictures of a wide set of charts, compared pixel by pixel with pictures
// kept in tests/data/pictures: every layout and scale kind, item kind, grid
// style, shadow style, cross-hair and label mode, background mode, series
// kind and the window's chart. Whatever makes painting faster must leave
// every one of them as it is.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PaintHelpers.h"
#include "platform/DateTime.h"
#include "WindowChart.h"
#include "tests/KeptPicture.h"

using namespace plotix;

namespace {

// One picture to paint. Scenes() builds the whole list, the test turns list position and Name into
// the file name of the kept picture, and Check() makes a fresh chart of Width by Height, runs
// Setup on it and compares what was painted. Window stays last with a default, so that most scenes
// can leave it out of their braces.
struct TScene {
  const char* Name;
  int Width, Height;
  std::function<void(TPlotix&)> Setup;
  // Starts from the window's chart rather than from a new one.
  bool Window = false;
};

// Gives both scales of a layer their ends as passed, without ordering them: a low above the high
// is a valid call and reverses the axis, as the last scene does with 100 and 0.
void Ranges(TPlotix& c, int layer, double x0, double x1, double y0, double y1) {
  c.XScaleProps(layer)->SetRangeLow(x0);
  c.XScaleProps(layer)->SetRangeHigh(x1);
  c.YScaleProps(layer)->SetRangeLow(y0);
  c.YScaleProps(layer)->SetRangeHigh(y1);
}

// One of every display-list item, in the chart's current pen, some of them
// reaching far beyond the chart.
void EveryItem(TPlotix& c) {
  // The positions below are written for ranges of 0 to 10. This replaces the ranges the layer had,
  // also in the window's chart.
  Ranges(c, 1, 0, 10, 0, 10);
  c.SetDataColor(clNavy);
  c.SetFillColor(clYellow);
  // Sixteen marks, styles 0 to 15, in a row from x = 0.5 to 0.5 + 15 * 0.6 = 9.5.
  for (std::uint8_t style = 0; style < 16; ++style) c.AddMark(1, 0.5 + style * 0.6, 9.3, style);
  c.AddLine(1, 0.5, 8.5, 9.5, 7.5);
  c.AddMoveTo(1, 0.5, 6);
  // Each line goes on from the previous end, so the move before the loop sets the start. The 18
  // steps reach x = 9.5, with y between 5.2 and 6.8.
  for (int i = 1; i <= 18; ++i) c.AddLineTo(1, 0.5 + i * 0.5, 6 + std::sin(i) * 0.8);
  c.AddMoveRel(1, 5, 5);
  c.AddLineRel(1, 30, -12);
  c.AddRect(1, 0.5, 4.5, 2, 3.5);
  c.AddRect(1, 2.5, 4.5, 4, 3.5, true);
  c.AddRectPix(1, 5, 4, 6, 3);
  c.AddRectPix(1, 6, 4, 4, 8, true);
  c.AddRect3D(1, 7, 4.8, 9.5, 3.2, fsRaised, clGray, clWhite);
  c.AddRect3D(1, 0.5, 2.8, 2, 1.8, fsEngraved, clGray, clWhite);
  c.AddRect3D(1, 2.5, 2.8, 4, 1.8, fsLowered, clMaroon, clSilver);
  c.AddBar3D(1, 4.5, 0.2, 5.5, 2.5, 30, 8);
  c.AddEllipse(1, 7, 1.5, 1, 0.7);
  c.AddEllipse(1, 9, 1.5, 0.5, 1.2, true);
  c.AddArrow(1, 0.5, 0.5, 3, 1.2, 10);
  c.AddArrow(1, 3, 0.5, 4, 1.5, 8, true);
  c.SetTextAlignment(taCenter);
  c.AddText(1, 5, 8.8, "centred", 9);
  c.SetTextAlignment(taRightJustify);
  c.SetTextBkStyle(tbSolid);
  c.SetTextBkColor(clAqua);
  c.AddTextRel(1, 9.5, 0.5, -3, -4, "right, solid", 8);
  // At 400 pixels for 10 units, 1e12 lies some 4e13 pixels away, far beyond a 32-bit integer, yet
  // the diagonal crosses the visible area. It comes out right only if the line is clipped before
  // its ends become integers.
  c.AddLine(1, -1e12, -1e12, 1e12, 1e12);
  // Almost upright: y = 0 is halfway along, so within the visible range the line stands at x =
  // 5.1.
  c.AddLine(1, 5, -1e9, 5.2, 1e9);
}

// The order of the list is part of the file names: the twelve scenes of the initial list are 0 to
// 11, so the first grid is 12-grid.png. A scene inserted in the middle renumbers those after it
// and pairs them with other pictures; a new one belongs at the end.
std::vector<TScene> Scenes() {
  std::vector<TScene> scenes = {
      {"window", 895, 462, [](TPlotix&) {}, true},
      {"window-hairs-and-labels", 895, 462,
       [](TPlotix& c) {
         // Cross-hairs are numbered from 1, these arrays from 0, hence the i - 1 below.
         const TCrossHMode modes[] = {chHoriz, chVert, chBoth, chBox};
         const TPenStyle styles[] = {psSolid, psDash, psDot, psSolid};
         for (int i = 1; i <= 4; ++i) {
           TCrossHair& h = *c.CrossHair(i);
           h.SetLayer(1);
           h.SetMode(modes[i - 1]);
           h.SetLineType(styles[i - 1]);
           // Widths 1, 2 and 3 for the first three, and 1 again for the box.
           h.SetLineWid(i == 4 ? 1 : i);
           h.SetColor(i == 1 ? clRed : i == 2 ? clGreen : i == 3 ? clBlue : clPurple);
           // The hairs stand at fifths of the x range, 20% for the first and 80% for the fourth,
           // whatever range the window's chart has.
           h.SetPosX(c.XScaleProps(1)->RangeLow() +
                     (c.XScaleProps(1)->RangeHigh() - c.XScaleProps(1)->RangeLow()) * i / 5);
           h.SetPosY(i * 2);
         }
         const TTxtLblMode modesL[] = {tlsimple, tlBox, tlUnderline, tlShadow};
         for (int i = 1; i <= 4; ++i) {
           TTextLabel& l = *c.TextLabel(i);
           l.SetLayer(1);
           // Only the fourth label is attached to the data, so its position below is taken from
           // the scales, while the others get 210, 360 and 510 across and 100, 140 and 180 down.
           l.SetAttachToData(i == 4 ? tlamBoth : tlamNone);
           l.SetCaption(i == 2 ? "two\nlines" : "label " + std::to_string(i));
           l.SetMode(modesL[i - 1]);
           l.SetPosX(i == 4 ? c.XScaleProps(1)->RangeHigh() * 0.6 : 60 + i * 150);
           l.SetPosY(i == 4 ? 3 : 60 + i * 40);
           l.SetColorBkg(clAqua);
           l.SetTransparent(i == 1);
           l.SetVisible(true);
         }
       },
       true},
      {"window-with-items", 895, 462,
       [](TPlotix& c) {
         // EveryItem sets colours but neither line width nor pen style, so both are fixed here,
         // before the items are added.
         c.SetLineWidth(2);
         c.SetPenStyle(psSolid);
         EveryItem(c);
       },
       true},
      {"items", 400, 300, EveryItem},
      {"items-dashed", 300, 220,
       [](TPlotix& c) {
         c.SetPenStyle(psDash);
         EveryItem(c);
       }},
      {"items-thick", 300, 220,
       [](TPlotix& c) {
         c.SetLineWidth(4);
         EveryItem(c);
       }},
      {"items-hidden-class", 300, 220,
       [](TPlotix& c) {
         EveryItem(c);
         // Hidden only after the items were added, so the picture shows that visibility also acts
         // on items already in the list.
         c.SetClassVisible(0, false);
       }},
      {"shadow-flying", 240, 180,
       [](TPlotix& c) {
         c.SetShadowWidth(8);
         c.SetShadowStyle(ssFlying);
         c.SetCaption("Flying");
         c.SetCaptionAnchorHoriz(cahChartCenter);
         c.SetCaptionAlignment(taCenter);
       }},
      {"shadow-box", 240, 180,
       [](TPlotix& c) {
         c.SetShadowWidth(5);
         c.SetShadowStyle(ssBox);
         c.SetShadowColor(clTeal);
         c.SetCaption("Box");
         c.SetCaptionAnchorVert(cavChartBottom);
         c.SetCaptionAnchorHoriz(cahControlRight);
         c.SetCaptionAlignment(taRightJustify);
       }},
      {"empty-chart-area", 120, 90,
       [](TPlotix& c) {
         // The margins add up to 140 in a chart 120 wide, so no width is left for the chart area.
         c.SetMarginLeft(80);
         c.SetMarginRight(60);
       }},
      {"series", 400, 260,
       [](TPlotix& c) {
         Ranges(c, 1, 0, 100, -2, 2);
         const TSeriesKind kinds[] = {skLine, skSteps, skMarks, skLineMarks};
         const TColor colours[] = {clRed, clBlue, clGreen, clFuchsia};
         for (int k = 0; k < 4; ++k) {
           TDataSeries& s = c.AddSeries(1);
           std::vector<double> x, y;
           // The step grows with k, giving the four series 101, 51, 34 and 26 points.
           for (int i = 0; i <= 100; i += k + 1) {
             x.push_back(i);
             // The gaps fall at i = 5, 42 and 79. The first series meets all three, the second and
             // third only 42, and the fourth, which visits multiples of 4, none. The largest value
             // is 1.6 - 0.5 + 0.9 = 2, so the curves stay inside the range.
             y.push_back(i % 37 == 5 ? NAN : std::sin(i * 0.1 + k) * (1 + k * 0.2) - 0.5 + k * 0.3);
           }
           s.SetData(x, y);
           s.SetKind(kinds[k]);
           s.SetColor(colours[k]);
           s.SetLineWidth(k == 1 ? 2 : 1);
           s.SetMarkStyle(static_cast<std::uint8_t>(k * 3));
           s.SetName("series " + std::to_string(k + 1));
         }
         c.SetShowLegend(true);
         c.SetLegendCorner(lgBottomLeft);
       }},
      {"dense-series", 300, 200,
       [](TPlotix& c) {
         Ranges(c, 1, 0, 1, -1, 1);
         // Over 600 points fall on each pixel column, and the fast cosine repeats about every 17
         // points, so a column holds dozens of swings. Thinning the points is harmless only if
         // each column keeps its lowest and highest value.
         std::vector<double> x(200000), y(200000);
         for (std::size_t i = 0; i < x.size(); ++i) {
           x[i] = i / 200000.0;
           y[i] = std::sin(i * 0.001) * std::cos(i * 0.37);
         }
         c.AddSeries(1).SetData(x, y);
       }},
  };

  // Grids in every style, on a numeric and a logarithmic layer.
  for (int g = gsNone; g <= gsDotLines; ++g)
    scenes.push_back({"grid", 200, 150, [g](TPlotix& c) {
                        // g is captured by value because Setup runs in Check(), long after this
                        // loop has ended. The scenes share one name and are told apart by their
                        // number.
                        c.SetGridStyle(static_cast<GridStyleType>(g));
                        c.SetGridColor(clGray);
                        // The y range starts at 1, not 0, because the odd styles make this scale
                        // logarithmic and zero has no logarithm.
                        Ranges(c, 1, 0, 100, 1, 1000);
                        c.YScaleProps(1)->SetLogarithmic(g % 2 == 1);
                        // The first styles leave the spacing at 0, which puts the grid on the
                        // ticks of the scales; the later ones use fixed steps, 12.5 dividing the x
                        // range into eight.
                        c.SetGridDx(g < 4 ? 0 : 12.5);
                        c.SetGridDy(g < 4 ? 0 : 100);
                      }});

  // Every layout, its axes in every kind of label: numbers, logarithmic,
  // time and date/time.
  for (int l = pxl_X1Bottom_Y1Left; l <= pxl_X2Both_Y2Both; ++l)
    scenes.push_back({"layout", 360, 240, [l](TPlotix& c) {
                        c.SetStandardLayout(static_cast<TpxLayout>(l));
                        for (int layer = 1; layer <= 4; ++layer) {
                          // A common start for all layers. It has to come before the calls below,
                          // which replace the ranges of layers 1 and 2; layers 3 and 4 keep 0 to
                          // 1.
                          Ranges(c, layer, 0, 1, 0, 1);
                          c.XScaleProps(layer)->SetVisible(true);
                          c.YScaleProps(layer)->SetVisible(true);
                        }
                        // Date/time values count days, the fraction being the time of day: from
                        // 6:00 on one day to noon three days later.
                        Ranges(c, 1, 45000.25, 45003.5, -3, 7);
                        c.XScaleProps(1)->SetLabelType(ftDateTime);
                        Ranges(c, 2, 0, 7200, 1, 1e5);
                        c.XScaleProps(2)->SetLabelType(ftTime);
                        // Works on the range set above, 1 to 1e5, which is positive and spans five
                        // decades.
                        c.YScaleProps(2)->SetLogarithmic(true);
                        c.YScaleProps(3)->SetColorScale(clMaroon);
                        c.YScaleProps(4)->SetLabelType(ftNoFigs);
                        c.YScaleProps(1)->SetCaption("volts");
                        c.SetGridStyle(gsLines);
                      }});

  // Background areas in every mode, and the picture filled in every way.
  for (int a = bamNone; a <= bamRect; ++a)
    scenes.push_back({"area", 160, 120, [a](TPlotix& c) {
                        TBakGndImg& b = *c.BackGroundImg();
                        b.SetAreaMode(static_cast<TBGAreaMode>(a));
                        b.SetAreaColor(clMoneyGreen);
                        b.SetAreaLeft(0.25);
                        b.SetAreaRight(0.6);
                        b.SetAreaTop(0.8);
                        b.SetAreaBottom(0.3);
                        // Runs from corner to corner of the 0 to 1 ranges that Check() gave layer
                        // 1, so it crosses the area in every mode.
                        c.AddLine(1, 0, 0, 1, 1);
                      }});
  for (int f = bfSimple; f <= bfTile; ++f)
    scenes.push_back({"picture", 160, 120, [f](TPlotix& c) {
                        TBakGndImg& b = *c.BackGroundImg();
                        // A picture of 3 by 2 pixels in a chart of 160 by 120, so the ways of
                        // filling give clearly different results.
                        b.SetName(std::string(PLOTIX_TEST_DATA) + "/pixels_3x2.png");
                        b.SetFillMode(static_cast<TBkgFill>(f));
                        c.AddLine(1, 0, 1, 1, 0);
                      }});
  // The window's chart with scales that keep their labels apart: a month of
  // days below, values in the thousands beside, the grid on their ticks.
  scenes.push_back({"labels-apart", 895, 462,
                    [](TPlotix& c) {
                      const double march1 = EncodeDate(2024, 3, 1);
                      Ranges(c, 1, march1, march1 + 30, 0, 5200);
                      c.XScaleProps(1)->SetAvoidLabelOverlap(true);
                      c.YScaleProps(1)->SetAvoidLabelOverlap(true);
                      c.SetGridStyle(gsLines);
                      c.SetGridDx(0);
                      c.SetGridDy(0);
                      c.SetDataColor(clNavy);
                      c.AddMoveTo(1, march1, 2600);
                      // 120 steps of a quarter day cover the 30 days. The values stay between 300
                      // and 4900, inside the range, and the move above is the curve's own point
                      // for i = 0.
                      for (int i = 1; i <= 120; ++i)
                        c.AddLineTo(1, march1 + i * 0.25, 2600 + 2300 * std::sin(i * 0.11));
                    },
                    true});
  // Lanes in the window's chart: four signals of unlike scales and kinds,
  // one of them with a long name, gaps and a lone sample.
  scenes.push_back({"lanes", 895, 462,
                    [](TPlotix& c) {
                      // The samples are spread over whatever x range the window's chart has, so
                      // that they fill its width.
                      const double x0 = c.Scale1X()->RangeLow(), x1 = c.Scale1X()->RangeHigh();
                      // The integer divisions make the steps: the pressure goes through 1013,
                      // 1013.5, 1014 and 1014.5, changing every 25 samples, and the door switches
                      // every 40. The flow has gaps at 20 and 22 of every 50 samples, so sample 21
                      // has no neighbour to be joined to and only its mark can show it.
                      const struct {
                        const char* Name;
                        TSeriesKind Kind;
                        TColor Color;
                        std::function<double(int)> Value;
                      } signals[] = {
                          {"temperature", skLine, clMaroon,
                           [](int i) { return 17 + 6 * std::sin(i * 0.05); }},
                          {"pressure at the inlet valve", skSteps, clNavy,
                           [](int i) { return 1013 + (i / 25) % 4 * 0.5; }},
                          {"door", skSteps, clGreen, [](int i) { return (i / 40) % 2; }},
                          {"flow", skLineMarks, clPurple,
                           [](int i) { return i % 50 == 20 || i % 50 == 22 ? NAN : 0.02 * i; }},
                      };
                      for (const auto& signal : signals) {
                        TDataSeries& s = c.AddSeries(1);
                        std::vector<double> x, y;
                        for (int i = 0; i <= 200; ++i) {
                          x.push_back(x0 + (x1 - x0) * i / 200);
                          y.push_back(signal.Value(i));
                        }
                        s.SetData(x, y);
                        s.SetName(signal.Name);
                        s.SetKind(signal.Kind);
                        s.SetColor(signal.Color);
                      }
                      c.Series(3).SetMarkStyle(6);
                      // On one common scale the door's 0 and 1 would be flat next to a pressure
                      // above 1000.
                      c.SetLanes(true);
                    },
                    true});

  // The legend that covers no data: beside the chart area, with more rows
  // than fit and a name too long for it, and in the emptiest corner.
  const auto waves = [](TPlotix& c, int count, double spread) {
    // The waves are widest at x = 0 and shrink to nothing at x = 100, which leaves one side of the
    // chart crowded and the other nearly empty.
    Ranges(c, 1, 0, 100, -1.5, 1.5);
    c.SetGridStyle(gsLines);
    c.SetGridColor(clSkyBlue);
    for (int k = 0; k < count; ++k) {
      TDataSeries& s = c.AddSeries(1);
      std::vector<double> x, y;
      for (int i = 0; i <= 100; ++i) {
        x.push_back(i);
        y.push_back(std::sin(i * 0.06 + k * spread) * (1 - i / 100.0));
      }
      s.SetData(x, y);
      // Colours repeat after 15 series: the sixteenth has that of the first.
      s.SetColor(DefaultScaleColors[k % 15]);
      s.SetName(k == 1 ? "Outlet temperature of the second heat exchanger, measured at the "
                         "flange after the bypass valve, in degrees Celsius"
                       : "sensor " + std::to_string(k + 1));
    }
    c.SetShowLegend(true);
  };
  // waves is captured by copy, since it is a local of Scenes() and the scene runs after that has
  // returned.
  scenes.push_back({"legend-beside", 480, 320, [waves](TPlotix& c) {
                      waves(c, 30, 0.2);
                      c.SetLegendPlacement(lpBeside);
                      // A hidden series keeps its legend row only through the SetLegendShowsHidden
                      // call below, so the two belong together.
                      c.Series(4).SetVisible(false);
                      c.SetLegendShowsHidden(true);
                    }});
  scenes.push_back({"legend-fewest-covered", 360, 240, [waves](TPlotix& c) {
                      // Has to run first: it sets the x range to 0 to 100, which the next call
                      // turns round.
                      waves(c, 4, 0.4);
                      // Reversed, so that the data fill the default corner.
                      Ranges(c, 1, 100, 0, -1.5, 1.5);
                      c.SetLegendPlacement(lpFewestCovered);
                    }});
  return scenes;
}

// Paints the scene once and compares the window surface with the kept picture.
void Check(const TScene& scene, const std::string& name) {
  TPlotix chart(nullptr);
  if (scene.Window) {
    LoadWindowChart(chart);
  } else {
    chart.CreateWnd();
    // Known ranges for the scenes that set none of their own, such as the areas and the pictures.
    Ranges(chart, 1, 0, 1, 0, 1);
  }
  chart.SetBounds(0, 0, scene.Width, scene.Height);
  // Setup makes many changes; holding updates until EndUpdate keeps half-built states from being
  // painted.
  chart.BeginUpdate();
  scene.Setup(chart);
  chart.EndUpdate();
  chart.SendPaint();
  // The surface belongs to the chart and holds the scene only after SendPaint, so it is compared
  // here, while the chart still exists.
  ExpectKeptPicture(chart.WindowSurface(), name);
}

TEST(KeptPictures, EveryChartPaintsAsBefore) {
  const std::vector<TScene> scenes = Scenes();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string name = std::to_string(i) + "-" + scenes[i].Name + ".png";
    // Adds the scene's file name to any failure inside Check(), where the source position is the
    // same for all scenes.
    SCOPED_TRACE(name);
    Check(scenes[i], name);
  }
}

}  // namespace
