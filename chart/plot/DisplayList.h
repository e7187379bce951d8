#pragma once
// The display list's records and their storage.

#include <array>
#include <cstdint>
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

  std::string_view Text() const { return {FText.data(), FTextLength}; }
  // Keeps at most MaxTextLength bytes, never splitting a UTF-8 character.
  void SetText(std::string_view text);

 private:
  std::array<char, MaxTextLength> FText{};
  std::uint8_t FTextLength = 0;
};

// The items of one chart. Storage grows by at least the chart's AllocSize
// records and otherwise by half its size, so appending stays amortised
// constant however small AllocSize is.
class TItemList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  const TDrawItem& operator[](int i) const { return FItems[static_cast<std::size_t>(i)]; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  void Append(const TDrawItem& item, int allocSize);
  // Forgets the items but keeps the storage for the next ones.
  void Clear() { FItems.clear(); }

 private:
  std::vector<TDrawItem> FItems;
};

}  // namespace plotix
