#pragma once
// Memory of many megabytes that is filled at once.

#include <cstddef>

namespace plotix {

// Asks the system to back the untouched memory [data, data + bytes) with 2 MiB
// pages where it can: filling it then faults once per 2 MiB rather than once
// per 4 KiB. Only the whole 2 MiB pieces inside the range are advised; a
// system without large pages ignores it.
void AdviseLargePages(const void* data, std::size_t bytes);

// The size of those pages, which memory must be aligned to for them.
inline constexpr std::size_t LargePageBytes = std::size_t{2} << 20;

}  // namespace plotix
