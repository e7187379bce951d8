/*
 * Builds the application's built-in cursor pictures from text drawings and keeps the cursor state
 * that the program shares. The pictures are made once, on the first lookup by name, and stay at
 * fixed addresses afterwards. A caller looks a picture up by name and registers the pointer under
 * a number; a toolkit then turns a number back into a picture. Showing a cursor is separate from
 * both: the number is stored and handed to the installed hook, with no check that anything is
 * registered under it.
 */
#include "platform/Cursor.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plotix {

namespace {

// Cursor pictures are drawn in text: 'X' black, 'o' white, anything else
// transparent. Missing rows and the rest of short rows are transparent.
TCursorImage FromArt(const std::vector<std::string>& rows, int hotX, int hotY) {
  // Both bit planes start at zero, so a pixel that the drawing never reaches stays transparent.
  TCursorImage image;
  image.HotX = hotX;
  image.HotY = hotY;
  // Rows and columns beyond Size are cut off. This also keeps the shift below within 0..31 and the
  // row index inside the arrays, whatever the size of the drawing.
  for (int y = 0; y < static_cast<int>(rows.size()) && y < TCursorImage::Size; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()) && x < TCursorImage::Size; ++x) {
      // Column 0 is the top bit. Column 12, for instance, gives bit 19.
      const std::uint32_t bit = 1u << (31 - x);
      // Black and white pixels both enter Mask, but only black ones enter Shape. So an 'o' ends up
      // as drawn but not black, which is white.
      if (row[static_cast<std::size_t>(x)] == 'X' || row[static_cast<std::size_t>(x)] == 'o')
        image.Mask[static_cast<std::size_t>(y)] |= bit;
      if (row[static_cast<std::size_t>(x)] == 'X') image.Shape[static_cast<std::size_t>(y)] |= bit;
    }
  }
  return image;
}

// Zooming to a dragged window: a frame with a diagonal arrow, and a cross at
// its top-left corner, centred on the hot spot (7, hotY), where the window
// starts. The zoom that orders the window's ends shows `marks` inside the frame.
TCursorImage ZoomWindow(int hotY, bool marks) {
  // The ten empty rows leave room above the frame for the cross. The frame takes rows 10 to 25 and
  // columns 8 to 27; the coordinates of the marks further down count from the same top-left
  // origin, so moving the frame means moving them too.
  std::vector<std::string> art = {
      "", "", "", "", "", "", "", "", "", "",
      "        oooooooooooooooooooo",
      "        oXXXXXXXXXXXXXXXXXXo",
      "        oXooooooooooooooooXo",
      "        oXooooooooooooooooXo",
      "        oXooXoooooooooooooXo",
      "        oXoooXooooooooooooXo",
      "        oXooooXoooooooooooXo",
      "        oXoooooXooooooooooXo",
      "        oXooooooXoooooooooXo",
      "        oXoooooooXooooooooXo",
      "        oXooooooooXoXoooooXo",
      "        oXoooooooooXXoooooXo",
      "        oXooooooooXXXoooooXo",
      "        oXooooooooooooooooXo",
      "        oXXXXXXXXXXXXXXXXXXo",
      "        oooooooooooooooooooo",
  };
  // Pads every row to full width, because put writes by index and the empty rows have no
  // characters to write to. The number of rows is not padded: the cross and the marks must stay
  // within the 26 rows listed.
  for (std::string& row : art) row.resize(TCursorImage::Size, ' ');
  auto put = [&](int x, int y, char c) {
    char& pixel = art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    // Black overwrites what is there, while white fills blanks only. The outline of the cross can
    // therefore overlap the frame without wiping out its black border.
    if (c == 'X' || pixel == ' ') pixel = c;
  };
  // The cross, in a white outline that keeps it visible on dark ground.
  for (int d = -3; d <= 3; ++d)
    for (auto [x, y] : {std::pair{7 + d, hotY}, {7, hotY + d}})
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) put(x + dx, y + dy, 'o');
  // The black arms reach 3 pixels from the hot spot, and the outline one pixel further. With hotY
  // 9 the upright arm covers rows 6 to 12 and its outline rows 5 to 13.
  for (int d = -3; d <= 3; ++d) {
    put(7 + d, hotY, 'X');
    put(7, hotY + d, 'X');
  }
  // The marks come last and are black, so they replace the white inside of the frame.
  if (marks)
    for (auto [x, y] : {std::pair{14, 13}, {15, 13}, {22, 13}, {23, 13}, {14, 21}, {15, 21},
                        {23, 18}, {23, 19}})
      put(x, y, 'X');
  // The hot spot is the centre of the cross, so hotY moves the two together.
  return FromArt(art, 7, hotY);
}

// The map is built on the first call and is constant from then on, so pointers to its pictures
// stay valid until the program's static objects are destroyed. The transparent comparator lets a
// string_view be looked up without building a std::string.
const std::map<std::string, TCursorImage, std::less<>>& Resources() {
  static const std::map<std::string, TCursorImage, std::less<>> resources = {
      // An open hand for panning, held at the tip of its middle finger.
      {"CURHAND", FromArt({
                          "",
                          "",
                          "           XX",
                          "          XooXXX",
                          "        XXXooXooX",
                          "       XooXooXooX",
                          "       XooXooXooXXX",
                          "       XooXooXooXooX",
                          "       XooXooXooXooX",
                          "       XooXooXooXooX",
                          "  XX   XooXooXooXooX",
                          " XooX  XooXooXooXooX",
                          " XoooX XooXooXooXooX",
                          "  XoooXooooooooooooX",
                          "   XoooooooooooooooX",
                          "    XooooooooooooooX",
                          "     XoooooooooooooX",
                          "      XooooooooooooX",
                          "       XoooooooooooX",
                          "       XoooooooooooX",
                          "        XooooooooooX",
                          "        XXXXXXXXXXXX",
                          },
                          12, 3)},
      {"CURZOOMW", ZoomWindow(9, false)},
      // Zooming by dragging: four arrows pointing away from a small square.
      {"CURZOOMD", FromArt({
                           "",
                           "",
                           "",
                           "   oooooo             oooooo",
                           "   oXXXXo             oXXXXo",
                           "   oXXooo             oooXXo",
                           "   oXoXoo             ooXoXo",
                           "   oXooXoo           ooXooXo",
                           "   oooooXoo         ooXooooo",
                           "       ooXoo       ooXoo",
                           "        ooXoo     ooXoo",
                           "         ooXo     oXoo",
                           "          ooooooooooo",
                           "            oXXXXXo",
                           "            oXoooXo",
                           "            oXoooXo",
                           "            oXoooXo",
                           "            oXXXXXo",
                           "          ooooooooooo",
                           "         ooXo     oXoo",
                           "        ooXoo     ooXoo",
                           "       ooXoo       ooXoo",
                           "   oooooXoo         ooXooooo",
                           "   oXooXoo           ooXooXo",
                           "   oXoXoo             ooXoXo",
                           "   oXXooo             oooXXo",
                           "   oXXXXo             oXXXXo",
                           "   oooooo             oooooo",
                           },
                           15, 15)},
      {"CURZOOMP", ZoomWindow(8, true)},
  };
  return resources;
}

// Number to picture, by pointer only: the table neither copies nor frees an image. A registered
// image must outlive its entry. Being a function-local static, the table is ready even for a
// caller that runs during static initialisation.
std::map<TCursor, const TCursorImage*>& Table() {
  static std::map<TCursor, const TCursorImage*> table;
  return table;
}

// The number last set, crDefault until then.
TCursor& Current() {
  static TCursor cursor = crDefault;
  return cursor;
}

// Empty until a toolkit installs one.
TCursorHook& Hook() {
  static TCursorHook hook;
  return hook;
}

}  // namespace

// Names match exactly, including case. The pointer leads into the constant map, so it can go
// straight to RegisterCursor and the caller must not free it.
const TCursorImage* LoadCursorResource(std::string_view name) {
  const auto found = Resources().find(name);
  return found == Resources().end() ? nullptr : &found->second;
}

// A null image erases the entry instead of being stored, so the table never holds a null pointer
// and a null answer from RegisteredCursor can only mean that the number is free. Erasing a number
// that is not there does nothing.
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

// The number is stored before the hook runs, so a hook that asks ScreenCursor gets the new one.
// The hook is called on every set, even when the number stays the same.
void SetScreenCursor(TCursor cursor) {
  Current() = cursor;
  if (Hook()) Hook()(cursor);
}

// Installing a hook does not call it: a cursor set earlier reaches it only with the next
// SetScreenCursor. An empty hook stops the calls, and the number is still kept.
void SetCursorHook(TCursorHook hook) { Hook() = std::move(hook); }

}  // namespace plotix
