#include "chart/scale/DTLabel.h"

namespace plotix {

void TDTLabel::Change() {
  if (FOnChange) FOnChange(this);
}

void TDTLabel::SetTimeFormat(TTimeFormat value) {
  FTimeFormat = value;
  Change();
}

void TDTLabel::SetDateOrder(TDateOrder value) {
  FDateOrder = value;
  Change();
}

void TDTLabel::SetDateSeparator(char value) {
  if (value == FDateSeparator) return;
  FDateSeparator = value;
  Change();
}

void TDTLabel::SetTimeSeparator(char value) {
  if (value == FTimeSeparator) return;
  FTimeSeparator = value;
  Change();
}

void TDTLabel::SetYearLength(TYearLength value) {
  if (value == FYearLength) return;
  FYearLength = value;
  Change();
}

void TDTLabel::SetMonthName(bool value) {
  if (value == FMonthName) return;
  FMonthName = value;
  Change();
}

void TDTLabel::SetDateForTime(TDateForTime value) {
  if (value == FDateForTime) return;
  FDateForTime = value;
  Change();
}

}  // namespace plotix
