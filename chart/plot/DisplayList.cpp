#include "chart/plot/DisplayList.h"

#include <algorithm>

namespace plotix {

void TDrawItem::SetText(std::string_view text) {
  std::size_t n = std::min(text.size(), MaxTextLength);
  // Back off continuation bytes so that a cut character is dropped whole.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::copy_n(text.data(), n, FText.data());
  FTextLength = static_cast<std::uint8_t>(n);
}

void TItemList::Append(const TDrawItem& item, int allocSize) {
  if (FItems.size() == FItems.capacity())
    FItems.reserve(FItems.capacity() +
                   std::max(static_cast<std::size_t>(std::max(allocSize, 1)), FItems.capacity() / 2));
  FItems.push_back(item);
}

}  // namespace plotix
