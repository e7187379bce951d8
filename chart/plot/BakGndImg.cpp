#include "chart/plot/BakGndImg.h"

#include "platform/Settings.h"

namespace plotix {

namespace {

// Stored settings may come from a system that separates directories with a
// backslash and names drives with a colon, so all three end the directory part.
std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void TBakGndImg::Change() {
  if (FOnChange) FOnChange(this);
}

void TBakGndImg::SetName(std::string value) {
  FName = FIncludePath ? std::move(value) : FileNamePart(value);
  Change();
}

void TBakGndImg::SetIncludePath(bool value) {
  FIncludePath = value;
  if (!value) FName = FileNamePart(FName);
  Change();
}

void TBakGndImg::SetFillMode(TBkgFill value) {
  FFillMode = value;
  Change();
}

void TBakGndImg::SetAreaMode(TBGAreaMode value) {
  FAreaMode = value;
  Change();
}

void TBakGndImg::SetAreaColor(TColor value) {
  FAreaColor = value;
  Change();
}

void TBakGndImg::SetAreaLeft(double value) {
  FAreaLeft = value;
  Change();
}

void TBakGndImg::SetAreaRight(double value) {
  FAreaRight = value;
  Change();
}

void TBakGndImg::SetAreaTop(double value) {
  FAreaTop = value;
  Change();
}

void TBakGndImg::SetAreaBottom(double value) {
  FAreaBottom = value;
  Change();
}

const TPropertyList* TBakGndImg::PublishedProperties() const {
  static const TPropertyList properties = TPublished<TBakGndImg>()
      .String("Name", &TBakGndImg::Name, &TBakGndImg::SetName, "")
      .Bool("IncludePath", &TBakGndImg::IncludePath, &TBakGndImg::SetIncludePath)
      .Enum("FillMode", &TBakGndImg::FillMode, &TBakGndImg::SetFillMode)
      .Enum("AreaMode", &TBakGndImg::AreaMode, &TBakGndImg::SetAreaMode)
      .Color("AreaColor", &TBakGndImg::AreaColor, &TBakGndImg::SetAreaColor)
      .Double("AreaLeft", &TBakGndImg::AreaLeft, &TBakGndImg::SetAreaLeft, 0.0)
      .Double("AreaRight", &TBakGndImg::AreaRight, &TBakGndImg::SetAreaRight, 0.0)
      .Double("AreaTop", &TBakGndImg::AreaTop, &TBakGndImg::SetAreaTop, 0.0)
      .Double("AreaBottom", &TBakGndImg::AreaBottom, &TBakGndImg::SetAreaBottom, 0.0);
  return &properties;
}

}  // namespace plotix
