#pragma once
// The display list's records and their storage.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "chart/base/Enums.h"
#include "platform/Canvas.h"
#include "platform/Color.h"

namespace plotix {

// What an item draws; 0, 10, 11 and 17..255 draw nothing.
enum TItemKind : std::uint8_t {
  ikMark = 1,
  ikLine = 2,
  ikLineTo = 3,
  ikRect = 4,
  ikRect3D = 5,
  ikBar3D = 6,
  ikText = 7,
  ikMoveTo = 8,
  ikEllipse = 9,
  ikMoveRel = 12,
  ikLineRel = 13,
  ikArrow = 14,
  ikTextRel = 15,
  ikRectPix = 16,
};

// One drawing primitive in the coordinates of one layer. A plain record, so
// that appending and drawing never allocate.
struct TDrawItem {
  static constexpr std::size_t MaxTextLength = 17;

  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
  TColor Color = clBlack;
  TColor FillColor = clSilver;
  TColor DarkColor = clGray;
  TColor LightColor = clWhite;
  TPenStyle PenStyle = psSolid;
  int PenWidth = 1;
  std::uint8_t ItemClass = 0;
  TItemKind Kind{};
  int Layer = 1;
  bool Transparent = false;
  TFrameStyle FrameStyle = fsNone;
  int Size = 0;
  int Depth = 0;
  std::uint8_t SubStyle = 0;

  bool operator==(const TDrawItem&) const = default;

  std::string_view Text() const { return {FText.data(), FTextLength}; }
  // Keeps at most MaxTextLength bytes, never splitting a UTF-8 character.
  void SetText(std::string_view text);

 private:
  std::array<char, MaxTextLength> FText{};
  std::uint8_t FTextLength = 0;
};

// An item's first point, in its layer's coordinates.
struct TItemPoint {
  double X = 0;
  double Y = 0;
};

// The items of one chart. Each item is kept as its first point and the index
// of its look: every other field, in a table where items appended one after
// another with the same look share one entry. A polyline is then 20 bytes a
// vertex, all of which the paint needs, instead of a whole record each.
// Storage grows by at least the chart's AllocSize items and otherwise by half
// its size, so appending stays amortised constant however small AllocSize is.
class TItemList {
 public:
  int Count() const { return static_cast<int>(FPoints.size()); }
  // Item i, put together again.
  TDrawItem operator[](int i) const;

  std::span<const TItemPoint> Points() const { return FPoints; }
  // Per item, the index of its look.
  std::span<const std::uint32_t> LookIndices() const { return FLookIndices; }
  // A look: an item whose first point is 0, 0.
  const TDrawItem& Look(std::uint32_t index) const { return FLooks[index]; }

  void Append(const TDrawItem& item, int allocSize);
  // Forgets the items but keeps the storage for the next ones.
  void Clear();

 private:
  std::vector<TItemPoint> FPoints;
  std::vector<std::uint32_t> FLookIndices;
  std::vector<TDrawItem> FLooks;
};

}  // namespace plotix
