#include "chart/plot/CrossHair.h"

#include <algorithm>

namespace plotix {

void TCrossHair::Change() {
  if (FOnChange) FOnChange(this);
}

void TCrossHair::SetPosX(double value) {
  FPosX = value;
  Change();
}

void TCrossHair::SetPosY(double value) {
  FPosY = value;
  Change();
}

void TCrossHair::SetColor(TColor value) {
  FColor = value;
  Change();
}

void TCrossHair::SetLayer(int value) {
  FLayer = std::clamp(value, 1, 16);
  Change();
}

void TCrossHair::SetMode(TCrossHMode value) {
  FMode = value;
  Change();
}

void TCrossHair::SetLineType(TPenStyle value) {
  FLineType = value;
  Change();
}

void TCrossHair::SetLineWid(int value) {
  FLineWid = value;
  Change();
}

}  // namespace plotix
