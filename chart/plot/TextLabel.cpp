#include "chart/plot/TextLabel.h"

namespace plotix {

void TCustomTextLabel::Change() {
  if (FOnChange) FOnChange(this);
}

void TTextLabel::SetPosX(double value) {
  FPosX = value;
  Change();
}

void TTextLabel::SetPosY(double value) {
  FPosY = value;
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
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 32 && c != '\n') c = ' ';
  FCaption = std::move(value);
  Change();
}

void TTextLabel::SetVisible(bool value) {
  FVisible = value;
  Change();
}

}  // namespace plotix
