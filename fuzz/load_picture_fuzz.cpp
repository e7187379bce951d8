// libFuzzer entry point: arbitrary bytes through TBitmap::LoadFromMemory.
// Besides the sanitizers, it checks the loader's own promises: a refused input
// leaves the picture exactly as it was, and a loaded one has sane dimensions
// and every pixel readable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plotix::TBitmap picture(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.ScanLine(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(y * 3 + x);

  if (!picture.LoadFromMemory(data, size)) {
    if (picture.Width() != 3 || picture.Height() != 2) std::abort();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        if (picture.ScanLine(y)[x] != (0xFF000000u | static_cast<std::uint32_t>(y * 3 + x))) std::abort();
    return 0;
  }
  if (picture.Width() <= 0 || picture.Height() <= 0 ||
      std::int64_t{picture.Width()} * picture.Height() > plotix::TBitmap::MaxPixels)
    std::abort();
  // Touch every pixel, so a short buffer shows up under AddressSanitizer, and
  // check that alpha is opaque as the canvas expects.
  std::uint32_t all = 0xFFFFFFFFu;
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint32_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) all &= row[x];
  }
  if ((all >> 24) != 0xFF) std::abort();
  return 0;
}
