#include "chart/plot/DisplayList.h"

#include <algorithm>
#include <bit>

namespace plotix {

namespace {

// Equal field by field, and bit for bit in the second point, so that a shared
// look gives back -0 where -0 was appended.
bool SameLook(const TDrawItem& a, const TDrawItem& b) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  return a == b && bits(a.X2) == bits(b.X2) && bits(a.Y2) == bits(b.Y2);
}

}  // namespace

void TDrawItem::SetText(std::string_view text) {
  std::size_t n = std::min(text.size(), MaxTextLength);
  // Back off continuation bytes so that a cut character is dropped whole.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::copy_n(text.data(), n, FText.data());
  FTextLength = static_cast<std::uint8_t>(n);
}

TDrawItem TItemList::operator[](int i) const {
  const auto n = static_cast<std::size_t>(i);
  TDrawItem item = FLooks[FLookIndices[n]];
  item.X1 = FPoints[n].X;
  item.Y1 = FPoints[n].Y;
  return item;
}

void TItemList::Append(const TDrawItem& item, int allocSize) {
  if (FPoints.size() == FPoints.capacity()) {
    const std::size_t more =
        std::max(static_cast<std::size_t>(std::max(allocSize, 1)), FPoints.capacity() / 2);
    FPoints.reserve(FPoints.capacity() + more);
    FLookIndices.reserve(FPoints.capacity());
  }
  TDrawItem look = item;
  look.X1 = 0;
  look.Y1 = 0;
  if (FLooks.empty() || !SameLook(FLooks.back(), look)) FLooks.push_back(look);
  FPoints.push_back({item.X1, item.Y1});
  FLookIndices.push_back(static_cast<std::uint32_t>(FLooks.size() - 1));
}

void TItemList::Clear() {
  FPoints.clear();
  FLookIndices.clear();
  FLooks.clear();
}

}  // namespace plotix
