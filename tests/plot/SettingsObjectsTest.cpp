// The chart's plain settings objects: cross-hairs, text labels, the
// background settings, and the limits of the scale settings' ranges.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/plot/BakGndImg.h"
#include "chart/plot/CrossHair.h"
#include "chart/plot/Plotix.h"
#include "chart/plot/TextLabel.h"
#include "platform/Settings.h"

using namespace plotix;

namespace {

// An out-of-range layer is moved to the nearest valid one, 0 to 1 and 99 to 16, and the write
// still notifies. Text labels treat such a layer differently: they ignore the write.
TEST(CrossHair, LayerIsClampedAndEveryWriteNotifies) {
  TCrossHair hair;
  int changes = 0;
  hair.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &hair);
    ++changes;
  });
  hair.SetLayer(0);
  EXPECT_EQ(hair.Layer(), 1);
  hair.SetLayer(99);
  EXPECT_EQ(hair.Layer(), 16);
  hair.SetLayer(5);
  EXPECT_EQ(hair.Layer(), 5);
  hair.SetMode(chOff);
  // The second write repeats the first and is still counted, so a handler cannot take a call as
  // proof of a new value. The 7 expected below are three layer writes, two mode writes, one
  // position and one width.
  hair.SetMode(chOff);
  hair.SetPosX(2.5);
  hair.SetLineWid(3);
  EXPECT_EQ(hair.PosX(), 2.5);
  EXPECT_EQ(hair.LineWid(), 3);
  EXPECT_EQ(changes, 7);
}

TEST(TextLabel, StandsAloneWithItsClassDefaults) {
  TTextLabel label;
  EXPECT_EQ(label.PosX(), 100.0);
  EXPECT_EQ(label.PosY(), 10.0);
  EXPECT_EQ(label.Mode(), tlsimple);
  EXPECT_EQ(label.AttachToData(), tlamNone);
  EXPECT_EQ(label.ColorBkg(), clSilver);
  EXPECT_EQ(label.ColorShadow(), clGray);
  EXPECT_TRUE(label.Visible());
}

TEST(TextLabel, LayerOutsideTheLayersIsIgnoredSilently) {
  TTextLabel label;
  int changes = 0;
  label.SetOnChange([&](TObject*) { ++changes; });
  label.SetLayer(0);
  label.SetLayer(17);
  EXPECT_EQ(label.Layer(), 1);
  EXPECT_EQ(changes, 0);
  label.SetLayer(16);
  // A new label is visible already, so this write changes nothing and still makes the second
  // notification, after that of layer 16.
  label.SetVisible(true);
  EXPECT_EQ(label.Layer(), 16);
  EXPECT_EQ(changes, 2);
}

TEST(TextLabel, CaptionKeepsOnlyLineFeedsAsControlCharacters) {
  TTextLabel label;
  // Tab, carriage return and \x01 each become one space and the line feed stays, so the text keeps
  // its length of seven characters.
  label.SetCaption("a\tb\r\nc\x01");
  EXPECT_EQ(label.Caption(), "a b \nc ");
  TFont font;
  font.SetSize(20);
  label.SetFont(font);
  EXPECT_EQ(label.Font(), font);
}

TEST(BakGndImg, NameKeepsItsPathOnlyWhenAskedTo) {
  TBakGndImg image;
  int changes = 0;
  image.SetOnChange([&](TObject*) { ++changes; });
  EXPECT_EQ(image.FillMode(), bfStretch);
  EXPECT_EQ(image.AreaColor(), 0xDDDDDD);
  EXPECT_EQ(image.AreaBottom(), -1.0);
  image.SetName("/srv/pictures/sky.png");
  EXPECT_EQ(image.Name(), "sky.png");
  image.SetName("C:\\Bilder\\sky.bmp");
  EXPECT_EQ(image.Name(), "sky.bmp");
  // The path was cut off when the name was set, so asking for it now cannot bring it back; it
  // takes a new SetName.
  image.SetIncludePath(true);
  EXPECT_EQ(image.Name(), "sky.bmp");
  image.SetName("pictures/sky.png");
  EXPECT_EQ(image.Name(), "pictures/sky.png");
  // Turning the option off cuts the path from the stored name at once, without another SetName.
  image.SetIncludePath(false);
  EXPECT_EQ(image.Name(), "sky.png");
  EXPECT_EQ(changes, 5);
}

// The document changes two parts of the font, yet the label hears of one change: the font arrives
// as a whole, not part by part.
TEST(TextLabel, AFontFromStoredSettingsNotifiesOnce) {
  TTextLabel label;
  int changes = 0;
  label.SetOnChange([&](TObject*) { ++changes; });
  LoadSettings(label, R"({"Font": {"Name": "DejaVu Serif", "Height": -20}})");
  EXPECT_EQ(label.Font().Height(), -20);
  EXPECT_EQ(changes, 1);
}

// ---- Ranges near the limits of a double ----

constexpr double kLargest = std::numeric_limits<double>::max();

TEST(ScalePropsLimits, RangeEndsStayFiniteAndApartNearTheLargestDouble) {
  TScalePropsHoriz props;
  props.SetMinRange(1e308);  // widens 0..1 to -5e307..5e307
  props.SetRangeHigh(1e308);
  props.SetRangeLow(1.2e308);  // would push the high end to 2.2e308: refused
  props.SetRangeHigh(-1.2e308);  // would push the low end to -2.2e308: refused
  EXPECT_EQ(props.RangeLow(), -5e307);
  EXPECT_EQ(props.RangeHigh(), 1e308);

  // Widening about the centre would pass the largest double: the range moves in.
  TScalePropsVert wide;
  wide.SetRangeHigh(1.1e308);
  wide.SetRangeLow(1e308);
  // The centre is 1.05e308, and half of 1.7e308 on each side would put the high end at 1.9e308,
  // past the largest double of about 1.8e308. The high end stops there, so the low end must come
  // down to about 9.7e306 or less.
  wide.SetMinRange(1.7e308);
  EXPECT_EQ(wide.RangeHigh(), kLargest);
  EXPECT_TRUE(std::isfinite(wide.RangeLow()));
  EXPECT_GE(wide.RangeHigh() - wide.RangeLow(), 1.7e308);

  // Where adding MinRange rounds to nothing, the pushed end still moves.
  TScalePropsVert rounding;
  rounding.SetRangeHigh(1e20);
  // Doubles near 1e20 lie 16384 apart, so 1e20 plus a MinRange of 1e-10 is 1e20 again, and the
  // range would be empty.
  rounding.SetRangeLow(1e20);
  EXPECT_GT(rounding.RangeHigh(), 1e20);
}

TEST(ScalePropsLimits, StoredSettingsNearTheLargestDoubleLeaveAChartThatPaints) {
  TPlotix chart(nullptr);
  chart.BeginLoading();
  // The keys of each axis stand in the order of the setter calls in the test above.
  LoadSettings(chart, R"({"Scale1X": {"MinRange": 1e308, "RangeHigh": 1e308, "RangeLow": 1.2e308},
    "Scale1Y": {"RangeHigh": 1.1e308, "RangeLow": 1e308, "MinRange": 1.7e308}})");
  chart.Loaded();
  chart.CreateWnd();
  EXPECT_NO_THROW(chart.SendPaint());
  for (const TScaleProps* props : {static_cast<const TScaleProps*>(chart.Scale1X()),
                                   static_cast<const TScaleProps*>(chart.Scale1Y())}) {
    EXPECT_TRUE(std::isfinite(props->RangeLow()));
    EXPECT_TRUE(std::isfinite(props->RangeHigh()));
  }
}

TEST(ScalePropsLimits, ALayerRangeNarrowerThanMinRangeIsKeptOutBeforeRounding) {
  TPlotix chart(nullptr);
  // 6e-11 apart, below MinRange 1e-10, though the doubles nearest the two
  // ends lie one step of 1.16e-10 apart.
  chart.ApplyLayerRanges(1, 1e6L, 2, 1e6L + 6e-11L, 3);
  // X is refused and keeps 0..1, while Y takes its 2..3 from the same call: each axis is judged on
  // its own.
  EXPECT_EQ(chart.Scale1X()->RangeLow(), 0.0);
  EXPECT_EQ(chart.Scale1X()->RangeHigh(), 1.0);
  EXPECT_EQ(chart.Scale1Y()->RangeHigh(), 3.0);
}

}  // namespace
