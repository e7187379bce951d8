/*
 * Keeps the views in a deque, oldest first, with FPosition as the index of the current one;
 * stepping moves just the index, while adding or replacing first cuts off what lies ahead of it.
 */
#include "app/ViewHistory.h"

#include <algorithm>
#include <utility>

namespace plotix {

TViewHistory::TViewHistory(std::size_t capacity) : FCapacity(std::max<std::size_t>(capacity, 1)) {}

void TViewHistory::Reset(TView view) {
  FViews.clear();
  FViews.push_back(std::move(view));
  FPosition = 0;
}

bool TViewHistory::Add(TView view) {
  if (const TView* current = Current(); current && *current == view) return false;
  if (!FViews.empty())
    FViews.erase(FViews.begin() + static_cast<std::ptrdiff_t>(FPosition) + 1, FViews.end());
  FViews.push_back(std::move(view));
  // With a capacity of 3, adding D to A, B, C leaves B, C, D and position 2.
  if (FViews.size() > FCapacity) FViews.pop_front();
  FPosition = FViews.size() - 1;
  return true;
}

void TViewHistory::ReplaceCurrent(TView view) {
  if (FViews.empty()) {
    Add(std::move(view));
    return;
  }
  FViews.erase(FViews.begin() + static_cast<std::ptrdiff_t>(FPosition) + 1, FViews.end());
  // A gesture that came back to where it started leaves no view of its own.
  if (FPosition > 0 && FViews[FPosition - 1] == view) {
    // After the erase above the current view is the last one, so this removes exactly that view.
    FViews.pop_back();
    --FPosition;
  } else {
    FViews[FPosition] = std::move(view);
  }
}

const TView* TViewHistory::Back() {
  if (!CanGoBack()) return nullptr;
  return &FViews[--FPosition];
}

const TView* TViewHistory::Forward() {
  if (!CanGoForward()) return nullptr;
  return &FViews[++FPosition];
}

}  // namespace plotix
