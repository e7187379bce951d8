/*
 * Keeps a text label's settings within the limits its users rely on and reports stores to one
 * handler, which receives the label itself as sender. A setter first checks or repairs its value,
 * then stores it, then calls the shared notification, so a handler reading the label back sees the
 * new state. The published table binds names to these same getters and setters, so a value stored
 * by name meets the same checks.
 */
#include "chart/plot/TextLabel.h"

#include <cmath>

#include "chart/plot/ToDouble.h"
#include "platform/Settings.h"

namespace plotix {

void TCustomTextLabel::Change() {
  // No handler is bound until SetOnChange is called, so a label can be set up before that without
  // notifying anyone.
  if (FOnChange) FOnChange(this);
}

void TTextLabel::SetPosX(double value) {
  // The NaN test has to come first: both comparisons in ToFiniteDouble are false for NaN, which
  // would pass through and be stored. With PosX at 100, a NaN leaves 100 and still notifies.
  if (!std::isnan(value)) FPosX = ToFiniteDouble(value);
  Change();
}

void TTextLabel::SetPosY(double value) {
  if (!std::isnan(value)) FPosY = ToFiniteDouble(value);
  Change();
}

void TTextLabel::SetLayer(int value) {
  if (value < 1 || value > 16) return;
  FLayer = value;
  Change();
}

void TTextLabel::SetAttachToData(TTxtLblAttachMode value) {
  FAttachToData = value;
  Change();
}

void TTextLabel::SetColorBkg(TColor value) {
  FColorBkg = value;
  Change();
}

void TTextLabel::SetColorBorder(TColor value) {
  FColorBorder = value;
  Change();
}

void TTextLabel::SetColorShadow(TColor value) {
  FColorShadow = value;
  Change();
}

void TTextLabel::SetShadowDx(int value) {
  FShadowDx = value;
  Change();
}

void TTextLabel::SetShadowDy(int value) {
  FShadowDy = value;
  Change();
}

void TTextLabel::SetTransparent(bool value) {
  FTransparent = value;
  Change();
}

void TTextLabel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Change();
}

void TTextLabel::SetVerticalAlignment(TVerticalAlignment value) {
  FVerticalAlignment = value;
  Change();
}

void TTextLabel::SetFont(const TFont& value) {
  FFont.Assign(value);
  Change();
}

void TTextLabel::SetMode(TTxtLblMode value) {
  FMode = value;
  Change();
}

void TTextLabel::SetCaption(std::string value) {
  // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
  // UTF-8 letters would turn into blanks. "a\tb\r\n" becomes "a b \n", with its length unchanged.
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 32 && c != '\n') c = ' ';
  FCaption = ValidUtf8(std::move(value));
  Change();
}

void TTextLabel::SetVisible(bool value) {
  FVisible = value;
  Change();
}

// Streaming defaults are the values of a label standing alone after its
// construction.
const TPropertyList* TTextLabel::PublishedProperties() const {
  // Built once, on the first call, and shared by all labels, so callers must not delete it. The
  // defaults 100.0, 10.0 and "" repeat the field initializers in the class and must change
  // together with them.
  static const TPropertyList properties = TPublished<TTextLabel>()
      .Double("PosX", &TTextLabel::PosX, &TTextLabel::SetPosX, 100.0)
      .Double("PosY", &TTextLabel::PosY, &TTextLabel::SetPosY, 10.0)
      .Int("Layer", &TTextLabel::Layer, &TTextLabel::SetLayer)
      .Int("ShadowDx", &TTextLabel::ShadowDx, &TTextLabel::SetShadowDx)
      .Int("ShadowDy", &TTextLabel::ShadowDy, &TTextLabel::SetShadowDy)
      .Color("ColorShadow", &TTextLabel::ColorShadow, &TTextLabel::SetColorShadow)
      .Enum("Alignment", &TTextLabel::Alignment, &TTextLabel::SetAlignment)
      .Enum("VerticalAlignment", &TTextLabel::VerticalAlignment, &TTextLabel::SetVerticalAlignment)
      .Enum("AttachToData", &TTextLabel::AttachToData, &TTextLabel::SetAttachToData)
      .Color("ColorBkg", &TTextLabel::ColorBkg, &TTextLabel::SetColorBkg)
      .Color("ColorBorder", &TTextLabel::ColorBorder, &TTextLabel::SetColorBorder)
      .Bool("Transparent", &TTextLabel::Transparent, &TTextLabel::SetTransparent)
      // The font is changed in place; the owner learns of it as of SetFont.
      .Object("Font", &TTextLabel::Font, [](TTextLabel& label) { label.Change(); })
      .String("Caption", &TTextLabel::Caption, &TTextLabel::SetCaption, "")
      .Enum("Mode", &TTextLabel::Mode, &TTextLabel::SetMode)
      .Bool("Visible", &TTextLabel::Visible, &TTextLabel::SetVisible);
  return &properties;
}

}  // namespace plotix
