#pragma once
// How a parent lays out its children: a child either takes a slice of the
// parent's client area (Align) or keeps its distance to the edges it is
// anchored to (Anchors).

#include <span>

#include "platform/TypeInfo.h"
#include "platform/Types.h"

namespace plotix {

PLOTIX_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
PLOTIX_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom);
using TAnchors = TSet<TAnchorKind>;

// One child of a parent being laid out.
struct TAlignedChild {
  TAlign Align = alNone;
  TAnchors Anchors{akLeft, akTop};
  // Where the child sat when the parent's client area had its designed size.
  TRect Designed;
  // Where it goes now; AlignChildren's answer.
  TRect Bounds;
};

// Lays the children out in a client area of `client` (X width, Y height)
// whose designed size was `designed`. Aligned children take their slices in
// the order top, bottom, left, right, client, in list order within a kind:
// alTop and alBottom keep their designed height, alLeft and alRight their
// designed width, alClient takes what is left. The others keep their distance
// to each anchored edge, stretch between two opposite anchors, and keep their
// centre's share of the area along an axis with no anchor. No size drops
// below 0.
void AlignChildren(std::span<TAlignedChild> children, TPoint designed, TPoint client);

}  // namespace plotix
