#include "platform/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/FontEngine.h"
#include "platform/Settings.h"

namespace plotix {

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  // Continuation bytes (10xxxxxx) belong to the character before them.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

std::string ValidUtf8(std::string text) {
  constexpr std::string_view Replacement = "\xEF\xBF\xBD";
  const char* p = text.data();
  const char* const end = p + text.size();
  // Valid texts, nearly all of them, are kept without a copy.
  std::string valid;
  const char* copied = nullptr;  // the end of what `valid` holds, once a fault was found
  while (p != end) {
    const char* start = p;
    if (NextCodePoint(p, end) != 0xFFFD || std::string_view(start, p - start) == Replacement)
      continue;
    valid.append(copied ? copied : text.data(), start);
    valid += Replacement;
    copied = p;
  }
  if (!copied) return text;
  valid.append(copied, end);
  return valid;
}

int TFont::Size() const {
  // Points from pixels, rounded like the classic MulDiv.
  return static_cast<int>(std::lround(-static_cast<double>(FHeight) * 72 / PixelsPerInch));
}

void TFont::SetSize(int points) {
  // Beyond about 1.6e9 points the pixels leave int; they stop at its edge,
  // far beyond any glyph the font engine renders.
  const double pixels = std::round(static_cast<double>(points) * PixelsPerInch / 72);
  FHeight = -static_cast<int>(std::clamp(pixels, -double{INT_MAX}, double{INT_MAX}));
}

void TFont::Assign(const TPersistent& source) {
  if (const auto* font = dynamic_cast<const TFont*>(&source))
    Assign(*font);
  else
    TPersistent::Assign(source);
}

const TPropertyList* TFont::PublishedProperties() const {
  static const TPropertyList properties = TPublished<TFont>()
      .String("Name", &TFont::Name, &TFont::SetName)
      .Int("Height", &TFont::Height, &TFont::SetHeight)
      .Set("Style", &TFont::Style, &TFont::SetStyle)
      .Color("Color", &TFont::Color, &TFont::SetColor);
  return &properties;
}

}  // namespace plotix
