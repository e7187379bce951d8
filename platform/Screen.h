#pragma once
// What the chart needs to know about the screen it is shown on.

namespace plotix {

// Relative width and height of one screen pixel. Every display we show on has
// square pixels, so the two are equal.
struct TDeviceAspect {
  int X = 36;
  int Y = 36;
};

inline TDeviceAspect ScreenAspect() { return {}; }

}  // namespace plotix
