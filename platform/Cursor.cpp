#include "platform/Cursor.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace plotix {

namespace {

// Cursor pictures are drawn in text: 'X' black, 'o' white, anything else
// transparent. Missing rows and the rest of short rows are transparent.
TCursorImage FromArt(const std::vector<std::string>& rows, int hotX, int hotY) {
  TCursorImage image;
  image.HotX = hotX;
  image.HotY = hotY;
  for (int y = 0; y < static_cast<int>(rows.size()) && y < TCursorImage::Size; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()) && x < TCursorImage::Size; ++x) {
      const std::uint32_t bit = 1u << (31 - x);
      if (row[static_cast<std::size_t>(x)] == 'X' || row[static_cast<std::size_t>(x)] == 'o')
        image.Mask[static_cast<std::size_t>(y)] |= bit;
      if (row[static_cast<std::size_t>(x)] == 'X') image.Shape[static_cast<std::size_t>(y)] |= bit;
    }
  }
  return image;
}

// A magnifying glass: a white lens with a black rim about (10, 10) and a
// handle to the lower right, with a sign in the lens telling the kind of
// zoom. A white outline keeps it visible on dark ground. The hot spot is the
// lens's centre, where the zoom acts.
TCursorImage Magnifier(const std::vector<std::string>& sign) {
  std::vector<std::string> art(TCursorImage::Size, std::string(TCursorImage::Size, ' '));
  auto put = [&](int x, int y, char c) {
    art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
  };
  for (int y = 0; y <= 20; ++y)
    for (int x = 0; x <= 20; ++x) {
      const double r = std::hypot(x - 10, y - 10);
      if (r <= 10.5) put(x, y, r <= 7.5 || r > 9.5 ? 'o' : 'X');
    }
  for (int i = 16; i < 29; ++i) {
    put(i + 2, i, 'o');
    put(i, i + 2, 'o');
    put(i, i, 'X');
    put(i + 1, i, 'X');
    put(i, i + 1, 'X');
  }
  for (std::size_t y = 0; y < sign.size(); ++y)
    for (std::size_t x = 0; x < sign[y].size(); ++x)
      if (sign[y][x] == 'X') put(static_cast<int>(7 + x), static_cast<int>(8 + y), 'X');
  return FromArt(art, 10, 10);
}

const std::map<std::string, TCursorImage, std::less<>>& Resources() {
  static const std::map<std::string, TCursorImage, std::less<>> resources = {
      // An open hand for panning; the hot spot is the middle of the palm.
      {"CURHAND", FromArt({"", "            XX", "        XX XooXXX", "       XooXXooXooX",
                           "       XooXXooXooX X", "        XooXooXooXXoX", "        XooXooXooXooX",
                           "     XX XooooooooXooX", "    XooXXoooooooooooX", "    XoooXooooooooooX",
                           "     XooooooooooooooX", "      XoooooooooooooX", "      XooooooooooooX",
                           "       XoooooooooooX", "        XooooooooX", "         XoooooooX",
                           "         XoooooooX"},
                          13, 10)},
      // Zoom window: a frame in the lens.
      {"CURZOOMW", Magnifier({"XXXXXXX", "X     X", "X     X", "X     X", "XXXXXXX"})},
      // Zoom drag: wider and narrower, arrows both ways.
      {"CURZOOMD", Magnifier({"", " X   X", "XXXXXXX", " X   X"})},
      // Zoom about a position: a plus.
      {"CURZOOMP", Magnifier({"   X", "   X", "XXXXXXX", "   X", "   X"})},
  };
  return resources;
}

std::map<TCursor, const TCursorImage*>& Table() {
  static std::map<TCursor, const TCursorImage*> table;
  return table;
}

TCursor& Current() {
  static TCursor cursor = crDefault;
  return cursor;
}

TCursorHook& Hook() {
  static TCursorHook hook;
  return hook;
}

}  // namespace

const TCursorImage* LoadCursorResource(std::string_view name) {
  const auto found = Resources().find(name);
  return found == Resources().end() ? nullptr : &found->second;
}

void RegisterCursor(TCursor number, const TCursorImage* image) {
  if (image)
    Table()[number] = image;
  else
    Table().erase(number);
}

const TCursorImage* RegisteredCursor(TCursor number) {
  const auto found = Table().find(number);
  return found == Table().end() ? nullptr : found->second;
}

TCursor ScreenCursor() { return Current(); }

void SetScreenCursor(TCursor cursor) {
  Current() = cursor;
  if (Hook()) Hook()(cursor);
}

void SetCursorHook(TCursorHook hook) { Hook() = std::move(hook); }

}  // namespace plotix
