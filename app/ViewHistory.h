#pragma once
// The views a window has shown, to step back and forth through as a browser
// steps through pages.

#include <cstddef>
#include <deque>
#include <vector>

namespace plotix {

// The ranges of one layer as its axis settings hold them.
struct TLayerView {
  int Layer = 1;
  double XLow = 0, XHigh = 1, YLow = 0, YHigh = 1;
  bool operator==(const TLayerView&) const = default;
};

// What a view shows: the ranges of the layers it covers.
using TView = std::vector<TLayerView>;

// A bounded list of views with a current one. A new view after stepping back
// drops the views ahead of the current one; beyond the capacity the oldest
// views go.
class TViewHistory {
 public:
  // At least one view is kept.
  explicit TViewHistory(std::size_t capacity = 100);

  // Starts afresh with one view.
  void Reset(TView view);
  // Puts a view after the current one and makes it current, unless it is the
  // current one already; answers whether it was added.
  bool Add(TView view);
  // Replaces the current view, for a gesture that goes on, and drops the
  // views ahead; a view equal to the one before the current one takes the
  // current one back instead. On an empty history it adds the view.
  void ReplaceCurrent(TView view);

  bool CanGoBack() const { return FPosition > 0; }
  bool CanGoForward() const { return FPosition + 1 < FViews.size(); }
  // Step and answer the view now current; nullptr, without a step, at either end.
  const TView* Back();
  const TView* Forward();
  // nullptr while empty.
  const TView* Current() const { return FViews.empty() ? nullptr : &FViews[FPosition]; }

  std::size_t Count() const { return FViews.size(); }
  // The index of the current view, 0 the oldest.
  std::size_t Position() const { return FPosition; }

 private:
  std::size_t FCapacity;
  std::deque<TView> FViews;
  std::size_t FPosition = 0;
};

}  // namespace plotix
