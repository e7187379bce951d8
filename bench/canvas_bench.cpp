// Our canvas beside Qt's raster QPainter on a QImage (antialiasing off),
// drawing the same pictures in one run. Compare the pairs by their ratio:
//   Lines/plotix : Lines/qpainter, and so on; Fill/plotix : Fill/memset.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

using namespace plotix;

namespace {

// One picture size for both sides of a pair. The positions below are drawn from it, so changing it
// changes the pictures and the times.
constexpr int kWidth = 895, kHeight = 462;

struct Segment {
  int x1, y1, x2, y2;
};
struct Box {
  int x, y, w, h;
};
struct Label {
  int x, y;
  std::string text;
};

// 100,000 segments of 1 to 50 pixels in every direction.
const std::vector<Segment>& Segments() {
  // Made once, from a fixed seed, so both sides of the pair draw the same segments.
  static const std::vector<Segment> segments = [] {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> px(0, kWidth - 1), py(0, kHeight - 1), len(1, 50);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::vector<Segment> v;
    v.reserve(100000);
    while (v.size() < 100000) {
      const int x = px(rng), y = py(rng), l = len(rng);
      const double a = angle(rng);
      // The start lies in the picture but the end may fall up to 50 pixels outside it, so clipping
      // is part of the work.
      const int x2 = x + static_cast<int>(std::lround(l * std::cos(a)));
      const int y2 = y + static_cast<int>(std::lround(l * std::sin(a)));
      if (x2 == x && y2 == y) continue;
      v.push_back({x, y, x2, y2});
    }
    return v;
  }();
  return segments;
}

// 10,000 outlined and filled rectangles of 2 to 40 pixels a side.
const std::vector<Box>& Boxes() {
  static const std::vector<Box> boxes = [] {
    std::mt19937 rng(2);
    // The limits keep the boxes inside: the largest x is 854, and with a width of 40 the box ends
    // at 894, within the 895 columns.
    std::uniform_int_distribution<int> px(0, kWidth - 41), py(0, kHeight - 41), side(2, 40);
    std::vector<Box> v(10000);
    // Braces evaluate from left to right, so the order in which the numbers are drawn is fixed.
    for (Box& b : v) b = {px(rng), py(rng), side(rng), side(rng)};
    return v;
  }();
  return boxes;
}

// 1,000 short tick labels.
const std::vector<Label>& Labels() {
  static const std::vector<Label> labels = [] {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> px(0, kWidth - 60), py(0, kHeight - 20), n(0, 9999);
    std::vector<Label> v(1000);
    // to_string writes six decimals and five characters are kept: 1234 gives "12.340000", then
    // "12.34"; 5 gives "0.050".
    for (Label& l : v) l = {px(rng), py(rng), std::to_string(n(rng) / 100.0).substr(0, 5)};
    return v;
  }();
  return labels;
}

void Lines_plotix(benchmark::State& state) {
  // The bitmap and the pen are set up outside the loop, so that their cost is not timed.
  TBitmap bmp(kWidth, kHeight);
  TCanvas& c = bmp.Canvas();
  c.Pen().SetColor(clNavy);
  for (auto _ : state) {
    for (const Segment& s : Segments()) {
      c.MoveTo(s.x1, s.y1);
      c.LineTo(s.x2, s.y2);
    }
    // Keeps the compiler from dropping the drawing as work whose result is unused.
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

void Lines_qpainter(benchmark::State& state) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is given a background first.
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0, 0, 0x80));
  for (auto _ : state) {
    for (const Segment& s : Segments()) p.drawLine(s.x1, s.y1, s.x2, s.y2);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void Rectangles_plotix(benchmark::State& state) {
  TBitmap bmp(kWidth, kHeight);
  TCanvas& c = bmp.Canvas();
  c.Pen().SetColor(clNavy);
  c.Brush().SetColor(clSkyBlue);
  for (auto _ : state) {
    for (const Box& b : Boxes()) c.Rectangle(b.x, b.y, b.x + b.w, b.y + b.h);
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

void Rectangles_qpainter(benchmark::State& state) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0, 0, 0x80));
  p.setBrush(QColor(0xA6, 0xCA, 0xF0));
  for (auto _ : state) {
    // drawRect's outline covers one more pixel on the right and bottom.
    for (const Box& b : Boxes()) p.drawRect(b.x, b.y, b.w - 1, b.h - 1);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void Text_plotix(benchmark::State& state) {
  TBitmap bmp(kWidth, kHeight);
  TCanvas& c = bmp.Canvas();
  c.Font().SetName("DejaVu Sans");
  // A negative height follows the Windows convention of giving the character size without its
  // leading, to match setPixelSize(13) on the other side.
  c.Font().SetHeight(-13);
  c.Font().SetColor(clBlack);
  c.Brush().SetStyle(bsClear);
  for (auto _ : state) {
    for (const Label& l : Labels()) c.TextOut(l.x, l.y, l.text);
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

void Text_qpainter(benchmark::State& state) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(Qt::black);
  // drawText takes the baseline, while the labels hold the top of the text, so the ascent is
  // added: with an ascent of 12, a label at y 100 is drawn at 112.
  const int ascent = p.fontMetrics().ascent();
  // Converted before the loop, so that making the QStrings is not timed.
  std::vector<QString> texts;
  for (const Label& l : Labels()) texts.push_back(QString::fromStdString(l.text));
  for (auto _ : state) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      p.drawText(Labels()[i].x, Labels()[i].y + ascent, texts[i]);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void Fill_plotix(benchmark::State& state) {
  TBitmap bmp(kWidth, kHeight);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(clMoneyGreen);
  for (auto _ : state) {
    c.FillRect({0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(bmp.Bits());
  }
}

void Fill_memset(benchmark::State& state) {
  // 413,490 pixels of four bytes, 1,653,960 bytes in all. memset repeats one byte, so this is a
  // plain memory fill to hold FillRect against, not the same colour.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    std::memset(pixels.data(), 0xC0, pixels.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(pixels.data());
  }
}

}  // namespace

// The two sides of a pair are registered next to each other, so the report lists them together.
BENCHMARK(Lines_plotix);
BENCHMARK(Lines_qpainter);
BENCHMARK(Rectangles_plotix);
BENCHMARK(Rectangles_qpainter);
BENCHMARK(Text_plotix);
BENCHMARK(Text_qpainter);
BENCHMARK(Fill_plotix);
BENCHMARK(Fill_memset);
