/*
 * Holds the choices that shape date and time labels and tells the owner's handler when one is
 * stored. Reading and writing by name goes through the published table and the setters, while the
 * snapshot names the fields directly and so bypasses the notification.
 */
#include "chart/scale/DTLabel.h"

#include "platform/Settings.h"

namespace plotix {

const TPropertyList* TDTLabel::PublishedProperties() const {
  static const TPropertyList properties = TPublished<TDTLabel>()
      .Enum("TimeFormat", &TDTLabel::TimeFormat, &TDTLabel::SetTimeFormat)
      .Char("DateSeparator", &TDTLabel::DateSeparator, &TDTLabel::SetDateSeparator)
      .Char("TimeSeparator", &TDTLabel::TimeSeparator, &TDTLabel::SetTimeSeparator)
      .Enum("YearLength", &TDTLabel::YearLength, &TDTLabel::SetYearLength)
      .Bool("MonthName", &TDTLabel::MonthName, &TDTLabel::SetMonthName)
      .Enum("DateOrder", &TDTLabel::DateOrder, &TDTLabel::SetDateOrder)
      .Enum("DateForTime", &TDTLabel::DateForTime, &TDTLabel::SetDateForTime);
  return &properties;
}

std::unique_ptr<TSettingsSnapshot> TDTLabel::SettingsSnapshot() {
  using D = TDTLabel;
  // A new setting must be added here as well as to the published table, or a restore would leave
  // its changed value in place. FOnChange is not listed, so the bound handler is not part of the
  // snapshot.
  return std::make_unique<TFieldSnapshot<D, &D::FTimeFormat, &D::FDateSeparator, &D::FTimeSeparator,
                                         &D::FYearLength, &D::FMonthName, &D::FDateOrder,
                                         &D::FDateForTime>>(*this);
}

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
  // Storing '/' twice notifies once; storing character 0 in a new object notifies nobody.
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
  // Stored before Change, so a handler reading the sender gets the new value.
  FMonthName = value;
  Change();
}

void TDTLabel::SetDateForTime(TDateForTime value) {
  if (value == FDateForTime) return;
  FDateForTime = value;
  Change();
}

}  // namespace plotix
