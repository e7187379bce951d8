#pragma once
// The application-wide cursor and the application's cursor table. Numbers
// follow the classic platform: 0 is the default arrow, -3 the cross, -12 the
// drag cursor; positive numbers name the application's own cursors,
// registered from its resources. A toolkit installs the hook that shows the
// cursor; headless the number is only kept.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace plotix {

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crCross = -3;
constexpr TCursor crDrag = -12;

// A 32 x 32 monochrome cursor. In each row bit 31 is the leftmost pixel.
// Pixels in Mask are drawn, black where Shape is set and white elsewhere;
// pixels outside Mask are transparent.
struct TCursorImage {
  static constexpr int Size = 32;
  std::array<std::uint32_t, Size> Shape{};
  std::array<std::uint32_t, Size> Mask{};
  int HotX = 0;
  int HotY = 0;
};

// The application's cursor resource of that name ("CURHAND", "CURZOOMW",
// "CURZOOMD", "CURZOOMP"); nullptr for an unknown name.
const TCursorImage* LoadCursorResource(std::string_view name);

// The cursor table: number -> picture, replacing what the number held.
// Registering nullptr removes the number.
void RegisterCursor(TCursor number, const TCursorImage* image);
// nullptr for a number nothing is registered under.
const TCursorImage* RegisteredCursor(TCursor number);

TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

// Shows a cursor number; an empty hook shows nothing.
using TCursorHook = std::function<void(TCursor cursor)>;
void SetCursorHook(TCursorHook hook);

}  // namespace plotix
