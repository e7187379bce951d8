// The chart's plain settings objects: cross-hairs, text labels and the
// background settings.

#include <gtest/gtest.h>

#include "chart/plot/BakGndImg.h"
#include "chart/plot/CrossHair.h"
#include "chart/plot/TextLabel.h"

using namespace plotix;

namespace {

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
  label.SetVisible(true);
  EXPECT_EQ(label.Layer(), 16);
  EXPECT_EQ(changes, 2);
}

TEST(TextLabel, CaptionKeepsOnlyLineFeedsAsControlCharacters) {
  TTextLabel label;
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
  image.SetIncludePath(true);
  EXPECT_EQ(image.Name(), "sky.bmp");
  image.SetName("pictures/sky.png");
  EXPECT_EQ(image.Name(), "pictures/sky.png");
  image.SetIncludePath(false);
  EXPECT_EQ(image.Name(), "sky.png");
  EXPECT_EQ(changes, 5);
}

}  // namespace
