#include "chart/plot/BakGndImg.h"

namespace plotix {

namespace {

// Stored settings may come from a system that separates directories with a
// backslash, so both separators end the directory part.
std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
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

}  // namespace plotix
