#include "chart/plot/BakGndImg.h"

#include "platform/Font.h"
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
  value = ValidUtf8(std::move(value));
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

// The path rule ties Name to IncludePath, so a refused document puts the
// fields back as they were and then notifies once.
std::unique_ptr<TSettingsSnapshot> TBakGndImg::SettingsSnapshot() {
  using B = TBakGndImg;
  return FollowedBy(
      std::make_unique<TFieldSnapshot<B, &B::FName, &B::FIncludePath, &B::FFillMode, &B::FAreaMode,
                                      &B::FAreaColor, &B::FAreaLeft, &B::FAreaRight, &B::FAreaTop,
                                      &B::FAreaBottom>>(*this),
      [this] { Change(); });
}

// Streaming defaults are the values after construction. IncludePath comes
// before Name, so that a name written with its directories is read with them.
const TPropertyList* TBakGndImg::PublishedProperties() const {
  using B = TBakGndImg;
  static const TPropertyList properties = TPublished<B>()
      .Bool("IncludePath", &B::IncludePath, &B::SetIncludePath)
      .String("Name", &B::Name, &B::SetName, "")
      .Enum("FillMode", &B::FillMode, &B::SetFillMode)
      .Enum("AreaMode", &B::AreaMode, &B::SetAreaMode)
      .Color("AreaColor", &B::AreaColor, &B::SetAreaColor)
      .Double("AreaLeft", &B::AreaLeft, &B::SetAreaLeft, -1.0)
      .Double("AreaRight", &B::AreaRight, &B::SetAreaRight, 1.0)
      .Double("AreaTop", &B::AreaTop, &B::SetAreaTop, 1.0)
      .Double("AreaBottom", &B::AreaBottom, &B::SetAreaBottom, -1.0)
      .Snapshot(&B::SettingsSnapshot);
  return &properties;
}

}  // namespace plotix
