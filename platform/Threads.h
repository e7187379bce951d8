#pragma once
// Work shared out over the threads the machine runs at once.

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace plotix {

// How many threads the machine runs at once; at least 1.
inline unsigned MachineThreads() { return std::max(std::thread::hardware_concurrency(), 1u); }

// Runs work(true) on this thread and work(false) on up to `threads` - 1
// threads more at the same time, and returns when all have ended; each takes
// its share from what they share. Where no thread can start, this one does
// it all. Should work(true) throw, the others end first.
template <class TWork>
void RunOnThreads(std::size_t threads, TWork&& work) {
  std::vector<std::jthread> helpers;
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back([&work] { work(false); });
  } catch (const std::system_error&) {
  }
  work(true);
}

}  // namespace plotix
