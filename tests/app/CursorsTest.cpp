/*
 * Follows a cursor from its named bitmap resource to what Qt displays: the images and hot spots,
 * their conversion to QCursor by number, and the override cursor of the application. The fixture
 * fills the global cursor table before a test, and the conversion and override tests then refer to
 * the images by number alone. Table, hook and screen cursor are process-wide state, so the fixture
 * also puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>

#include "platform/Cursor.h"
#include "platform/qt/Cursors.h"

using namespace plotix;

namespace {

const char* const kResources[] = {"CURHAND", "CURZOOMW", "CURZOOMD", "CURZOOMP"};

// A row is one 32-bit word with the leftmost pixel in the highest bit: x = 0 reads bit 31 and x =
// 31 reads bit 0. Neither x nor y is checked, so both must lie in 0..31.
bool Bit(const std::array<std::uint32_t, TCursorImage::Size>& rows, int x, int y) {
  return (rows[static_cast<std::size_t>(y)] >> (31 - x)) & 1u;
}

// The application's cursors under 1..4, as the chart registers them.
class CursorTable : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 4; ++n) RegisterCursor(n, LoadCursorResource(kResources[n - 1]));
  }
  // The hook goes first, so that resetting the screen cursor no longer runs through it. The
  // numbers are cleared last, when the screen cursor no longer refers to one of them.
  void TearDown() override {
    SetCursorHook({});
    SetScreenCursor(crDefault);
    for (int n = 1; n <= 4; ++n) RegisterCursor(n, nullptr);
  }
};

TEST(CursorResources, AreDrawnAroundTheirHotSpots) {
  const struct {
    const char* name;
    int hotX, hotY;
  } cases[] = {{"CURHAND", 12, 3}, {"CURZOOMW", 7, 9}, {"CURZOOMD", 15, 15}, {"CURZOOMP", 7, 8}};
  for (const auto& [name, hotX, hotY] : cases) {
    const TCursorImage* image = LoadCursorResource(name);
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->HotX, hotX) << name;
    EXPECT_EQ(image->HotY, hotY) << name;
    // The hot spot must fall on a pixel the mask covers, not on an empty part of the square.
    EXPECT_TRUE(Bit(image->Mask, image->HotX, image->HotY)) << name;
    int black = 0;
    for (int y = 0; y < TCursorImage::Size; ++y)
      for (int x = 0; x < TCursorImage::Size; ++x) black += Bit(image->Shape, x, y);
    EXPECT_GT(black, 20) << name;
  }
  EXPECT_EQ(LoadCursorResource("CURARROW"), nullptr);
}

TEST_F(CursorTable, NumbersBecomeQtCursors) {
  EXPECT_EQ(ToQCursor(crDefault).shape(), Qt::ArrowCursor);
  EXPECT_EQ(ToQCursor(crCross).shape(), Qt::CrossCursor);
  // The fixture registers 1 to 4 only, so 9 stands for an unknown number, which falls back to the
  // arrow.
  EXPECT_EQ(ToQCursor(9).shape(), Qt::ArrowCursor);
  for (int n = 1; n <= 4; ++n) {
    const TCursorImage& image = *RegisteredCursor(n);
    const QCursor cursor = ToQCursor(n);
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << n;
    EXPECT_EQ(cursor.hotSpot(), QPoint(image.HotX, image.HotY)) << n;
    const QImage shape = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    ASSERT_EQ(shape.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // A set bit must come out as a black pixel and a clear one as any other colour. ASSERT
        // stops at the first wrong pixel instead of reporting up to 1024 of them.
        ASSERT_EQ(shape.pixel(x, y) == qRgb(0, 0, 0), Bit(image.Shape, x, y))
            << n << ": " << x << "," << y;
        ASSERT_EQ(mask.pixel(x, y) == qRgb(0, 0, 0), Bit(image.Mask, x, y))
            << n << ": " << x << "," << y;
      }
  }
}

TEST_F(CursorTable, TheScreenCursorOverridesTheWholeApplication) {
  InstallScreenCursor();
  SetScreenCursor(crCross);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  SetScreenCursor(3);
  EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(),
            QPoint(RegisteredCursor(3)->HotX, RegisteredCursor(3)->HotY));
  SetScreenCursor(crDefault);
  // The default has to remove the override, not set an arrow as override, which would hide the
  // cursors of single widgets.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ScreenCursor(), crDefault);
}

}  // namespace
