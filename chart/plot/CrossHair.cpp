/*
 * Keeps one cross-hair's settings: a setter limits its value where a limit applies, stores it and
 * then calls the owner's handler through Change. The property table names the same getters and
 * setters, so a loaded setting is limited and reported just like one set in code.
 */
#include "chart/plot/CrossHair.h"

#include <algorithm>
#include <cmath>

#include "chart/plot/ToDouble.h"
#include "platform/Settings.h"

namespace plotix {

void TCrossHair::Change() {
  if (FOnChange) FOnChange(this);
}

// A NaN skips the store but not the notification, so the handler can run with the position
// unchanged.
void TCrossHair::SetPosX(double value) {
  if (!std::isnan(value)) FPosX = ToFiniteDouble(value);
  Change();
}

void TCrossHair::SetPosY(double value) {
  if (!std::isnan(value)) FPosY = ToFiniteDouble(value);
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

// No default: stored settings always carry every setting.
const TPropertyList* TCrossHair::PublishedProperties() const {
  // Built on the first call and shared by all cross-hairs; its entries hold member pointers, not
  // an object.
  static const TPropertyList properties = TPublished<TCrossHair>()
      .Double("PosX", &TCrossHair::PosX, &TCrossHair::SetPosX)
      .Double("PosY", &TCrossHair::PosY, &TCrossHair::SetPosY)
      .Color("Color", &TCrossHair::Color, &TCrossHair::SetColor)
      .Int("Layer", &TCrossHair::Layer, &TCrossHair::SetLayer)
      .Enum("Mode", &TCrossHair::Mode, &TCrossHair::SetMode)
      .Enum("LineType", &TCrossHair::LineType, &TCrossHair::SetLineType)
      .Int("LineWid", &TCrossHair::LineWid, &TCrossHair::SetLineWid);
  return &properties;
}

}  // namespace plotix
