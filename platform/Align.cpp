/*
 * Lays out children in two passes over the same list. The first carves slices for aligned children
 * from one shrinking remainder of the client area; the second places unaligned children from their
 * designed rectangle, each axis on its own. Only Bounds is written, so repeated layouts from the
 * same Designed values do not drift.
 */
#include "platform/Align.h"

#include <algorithm>
#include <cmath>

namespace plotix {

namespace {

// One axis of an anchored child, from `start` to `end` in a parent of length
// `size` designed for one of length `designedSize`.
void FollowAnchors(bool nearEdge, bool farEdge, long long designedSize, long long size, int& start,
                   int& end) {
  const long long length = std::max<long long>(static_cast<long long>(end) - start, 0);
  long long from = start;
  long long to = from + length;
  if (nearEdge && farEdge) {
    // When the parent shrinks past the start, the length stops at 0.
    to = std::max(from, to + size - designedSize);
  } else if (farEdge) {
    from += size - designedSize;
    to += size - designedSize;
  } else if (!nearEdge && designedSize > 0) {
    // A child at 40..60 in a parent grown from 100 to 200 has its centre moved from 50 to 100,
    // giving 90..110.
    const double centre = (static_cast<double>(from) + length / 2.0) * size / designedSize;
    from = std::llround(centre - length / 2.0);
    to = from + length;
  }
  start = ClampToInt(from);
  end = ClampToInt(to);
}

// The length from start to end, within 0..room.
int Extent(int start, int end, int room) {
  // Capping at room keeps the remainder from turning inside out, so room stays at least 0, as
  // clamp requires.
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(end) - start, 0, room));
}

}  // namespace

void AlignChildren(std::span<TAlignedChild> children, TPoint designed, TPoint client) {
  TRect rest{0, 0, std::max(client.X, 0), std::max(client.Y, 0)};
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TAlignedChild& child : children) {
      if (child.Align != kind) continue;
      const int height = Extent(child.Designed.Top, child.Designed.Bottom, rest.Bottom - rest.Top);
      const int width = Extent(child.Designed.Left, child.Designed.Right, rest.Right - rest.Left);
      TRect& b = child.Bounds;
      b = rest;
      switch (kind) {
        case alTop:
          // The new top of the remainder is also this child's bottom edge.
          b.Bottom = rest.Top += height;
          break;
        case alBottom:
          b.Top = rest.Bottom -= height;
          break;
        case alLeft:
          b.Right = rest.Left += width;
          break;
        case alRight:
          b.Left = rest.Right -= width;
          break;
        default:
          // The remainder is not reduced, so several alClient children share one rectangle.
          break;
      }
    }
  }
  for (TAlignedChild& child : children) {
    if (child.Align != alNone) continue;
    TRect& b = child.Bounds;
    b = child.Designed;
    FollowAnchors(child.Anchors.Contains(akLeft), child.Anchors.Contains(akRight), designed.X,
                  client.X, b.Left, b.Right);
    FollowAnchors(child.Anchors.Contains(akTop), child.Anchors.Contains(akBottom), designed.Y,
                  client.Y, b.Top, b.Bottom);
  }
}

}  // namespace plotix
