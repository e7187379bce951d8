#include "platform/Font.h"

#include <cmath>

#include "platform/Settings.h"

namespace plotix {

int TFont::Size() const {
  // Points from pixels, rounded like the classic MulDiv.
  return static_cast<int>(std::lround(-static_cast<double>(FHeight) * 72 / PixelsPerInch));
}

void TFont::SetSize(int points) {
  FHeight = -static_cast<int>(std::lround(static_cast<double>(points) * PixelsPerInch / 72));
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
