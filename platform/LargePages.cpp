/*
 * Rounds a buffer inward to 2 MiB boundaries and hints the rest to madvise.
 */
#include "platform/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace plotix {

void AdviseLargePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t from = (begin + LargePageBytes - 1) & ~(LargePageBytes - 1);
  const std::uintptr_t to = (begin + bytes) & ~(LargePageBytes - 1);
  // A small range can round to from = 2 MiB, to = 0, where to - from would wrap.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data, (void)bytes;
#endif
}

}  // namespace plotix
