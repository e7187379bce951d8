#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../TestOutput.h"

namespace plotix {
namespace {

namespace fs = std::filesystem;

const std::string kData = PLOTIX_TEST_DATA;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Test names from file names: letters and digits only.
std::string FileParamName(const testing::TestParamInfo<const char*>& info) {
  std::string name;
  for (const char* c = info.param; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name == "_" ? "directory" : name;
}

std::vector<std::uint32_t> Pixels(const TBitmap& b) {
  return {b.Bits(), b.Bits() + static_cast<std::size_t>(b.Width()) * b.Height()};
}

// The pixels of tests/data/pixels_3x2.* (see make_pictures.py), as 0xFFRRGGBB.
const std::vector<std::uint32_t> kPixels3x2 = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                               0xFFFFFFFF, 0xFF000000, 0xFF123456};

TEST(BitmapTest, SetSizeKeepsTheAllocationWhenShrinking) {
  TBitmap b(40, 30);
  const std::uint32_t* before = b.Bits();
  b.SetSize(20, 10);
  EXPECT_EQ(b.Bits(), before);
  EXPECT_EQ(b.Width(), 20);
  EXPECT_EQ(b.Height(), 10);
  b.SetSize(40, 30);
  EXPECT_EQ(b.Bits(), before);
}

// A bitmap showing another's pixels, whole or in part: drawing through
// either canvas is seen in both, copies within shared pixels go right, and a
// part lets go of the owner once it is given a size or the owner changes its.
TEST(BitmapTest, ShowsThePixelsOfAnother) {
  TBitmap owner(8, 6);
  TBitmap whole(owner);
  whole.SetSize(10, 7);
  EXPECT_EQ(owner.Width(), 10);
  whole.Canvas().SetPixel(1, 1, clRed);
  EXPECT_EQ(owner.Canvas().Pixel(1, 1), clRed);

  TBitmap part;
  part.ShowPartOf(owner, {2, 3, 6, 6});
  EXPECT_TRUE(part.ShowsPartOf(owner));
  EXPECT_EQ(part.Width(), 4);
  EXPECT_EQ(part.Height(), 3);
  EXPECT_EQ(part.Stride(), 10);
  part.Canvas().Brush().SetColor(clBlue);
  part.Canvas().FillRect({-5, -5, 50, 50});  // clipped to the part
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(owner.Canvas().Pixel(x, y) == clBlue, x >= 2 && x < 6 && y >= 3 && y < 6) << x << "," << y;
  part.Canvas().SetPixel(0, 0, clLime);
  EXPECT_EQ(owner.Canvas().Pixel(2, 3), clLime);

  // The part onto its own place changes nothing; onto another place it moves
  // over overlapping rows.
  owner.Canvas().Draw(2, 3, part);
  EXPECT_EQ(owner.Canvas().Pixel(2, 3), clLime);
  owner.Canvas().Draw(3, 4, part);
  EXPECT_EQ(owner.Canvas().Pixel(3, 4), clLime);
  EXPECT_EQ(owner.Canvas().Pixel(6, 6), clBlue);
  EXPECT_EQ(owner.Canvas().Pixel(2, 3), clLime);

  part.SetSize(4, 3);
  EXPECT_TRUE(part.ShowsPartOf(owner)) << "the same size keeps the part";
  owner.SetSize(3, 3);
  EXPECT_EQ(part.Width(), 0) << "a part outside the resized owner shows nothing";
  part.Canvas().FillRect({0, 0, 4, 3});
  part.SetSize(4, 3);
  EXPECT_FALSE(part.ShowsPartOf(owner));
  EXPECT_EQ(Pixels(part), std::vector<std::uint32_t>(12, 0xFFFFFFFF));
}

class BitmapLoadTest : public testing::TestWithParam<const char*> {};

TEST_P(BitmapLoadTest, LoadsExactPixels) {
  TBitmap b(7, 5);
  ASSERT_TRUE(b.LoadFromFile(kData + "/" + GetParam()));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(Pixels(b), kPixels3x2);
}

// The alpha file has transparent pixels; alpha is ignored, colour kept. The
// top-down BMP is one stb's header peek reports with a negative height; the
// empty IDAT chunk made stb 2.27 copy to a null pointer.
INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapLoadTest,
                         testing::Values("pixels_3x2.bmp", "pixels_3x2_topdown.bmp", "pixels_3x2.png",
                                         "pixels_3x2_alpha.png", "pixels_3x2_empty_idat.png"),
                         FileParamName);

class BitmapRefuseTest : public testing::TestWithParam<const char*> {};

TEST_P(BitmapRefuseTest, AnswersFalseAndKeepsThePicture) {
  TBitmap b(2, 1);
  b.ScanLine(0)[0] = 0xFF010203;
  b.ScanLine(0)[1] = 0xFF040506;
  EXPECT_FALSE(b.LoadFromFile(kData + "/" + GetParam()));
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_EQ(Pixels(b), (std::vector<std::uint32_t>{0xFF010203, 0xFF040506}));
}

INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapRefuseTest,
                         testing::Values("no-such-file.bmp", "empty.png", "pixels_3x2_truncated.bmp",
                                         "pixels_3x2_truncated.png", "garbage.bmp",
                                         "gray_2x1_16bit.pgm", "fuzz_pnm16_overread.pgm",
                                         "jpeg_huffman_overflow.jpg", "pnm_huge_width.pgm",
                                         "png_idat_claims_2gb.png",
                                         "."),  // the data directory itself
                         FileParamName);

// One 8x8 block with all coefficients 0: neutral grey. The second file's scan
// uses tables it never defined, which stb 2.27 read from uninitialised memory.
TEST(BitmapTest, LoadsJpegWithoutReadingUninitialisedTables) {
  for (const char* file : {"gray_8x8.jpg", "jpeg_undefined_tables.jpg"}) {
    TBitmap b;
    ASSERT_TRUE(b.LoadFromFile(kData + "/" + file)) << file;
    EXPECT_EQ(Pixels(b), std::vector<std::uint32_t>(64, 0xFF808080)) << file;
  }
}

TEST(BitmapTest, LoadFromMemoryMatchesLoadFromFile) {
  const auto bytes = ReadFile(kData + "/pixels_3x2.png");
  TBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(Pixels(b), kPixels3x2);
  EXPECT_FALSE(b.LoadFromMemory(nullptr, 0));
  EXPECT_FALSE(b.LoadFromMemory(bytes.data(), 0));
  EXPECT_EQ(Pixels(b), kPixels3x2);
}

// A header may claim a picture far larger than its bytes: stb would allocate
// and zero-fill it all and call that success.
TEST(BitmapTest, RefusesHeadersThatClaimMorePixelsThanTheFileHolds) {
  auto bytes = ReadFile(kData + "/pixels_3x2.bmp");
  ASSERT_GE(bytes.size(), 26u);
  auto setLe32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  TBitmap b(1, 1);
  setLe32(18, 3000);  // width
  setLe32(22, 2000);  // height: 6 million pixels from 78 bytes
  EXPECT_FALSE(b.LoadFromMemory(bytes.data(), bytes.size()));
  setLe32(18, 1u << 15);
  setLe32(22, 1u << 14);  // beyond MaxPixels
  EXPECT_FALSE(b.LoadFromMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(b.Width(), 1);
}

// A file is read only as far as its start shows a picture and its header's
// picture can need: a sparse file of 4 GiB costs a few bytes, whether it
// holds no picture or a small one followed by nothing of use.
TEST(BitmapTest, ReadsOnlyWhatThePictureInTheFileCanNeed) {
  const fs::path path = TestOutputDir() / "bitmap_sparse_4gib";
  const auto sparse = [&](const std::vector<std::uint8_t>& start) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(start.data()), static_cast<std::streamsize>(start.size()));
    }
    fs::resize_file(path, std::uintmax_t{4} << 30);
  };
  TBitmap b;
  sparse({});
  EXPECT_FALSE(b.LoadFromFile(path.string())) << "zeros";
  sparse(ReadFile(kData + "/pixels_3x2.png"));
  ASSERT_TRUE(b.LoadFromFile(path.string())) << "a PNG followed by zeros";
  EXPECT_EQ(Pixels(b), kPixels3x2);
  fs::remove(path);
}

// The largest picture is the largest control: 2^25 pixels.
TEST(BitmapTest, RefusesPicturesLargerThanAnyControl) {
  TBitmap b(3, 2);
  EXPECT_FALSE(b.LoadFromFile(kData + "/png_above_size_limit.png"));  // 5793 x 5793
  EXPECT_EQ(b.Width(), 3);
  b.SetSize(16384, 16384);
  EXPECT_LE(std::int64_t{b.Width()} * b.Height(), TBitmap::MaxPixels);
}

TEST(BitmapTest, SaveToPngRoundTrips) {
  TBitmap b(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      b.ScanLine(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 50 << 16 | y * 100 << 8 | (x ^ y) * 37);
  const std::string path = (TestOutputDir() / "bitmap_roundtrip.png").string();
  ASSERT_TRUE(b.SaveToPng(path));
  TBitmap back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 3);
  EXPECT_EQ(Pixels(back), Pixels(b));
}

TEST(BitmapTest, SaveToPngRefusesWhatItCannotWrite) {
  const TBitmap b(2, 2);
  const fs::path dir = TestOutputDir();
  EXPECT_FALSE(b.SaveToPng((dir / "no-such-dir" / "x.png").string()));
  EXPECT_FALSE(b.SaveToPng(dir.string()));
  // A full device takes the bytes and fails at the flush; it must survive.
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(b.SaveToPng("/dev/full"));
    EXPECT_TRUE(fs::exists("/dev/full"));
  }
  // PNG cannot hold an empty picture.
  const std::string empty = (dir / "bitmap_empty.png").string();
  fs::remove(empty);
  EXPECT_FALSE(TBitmap(0, 4).SaveToPng(empty));
  EXPECT_FALSE(fs::exists(empty));
}

}  // namespace
}  // namespace plotix
