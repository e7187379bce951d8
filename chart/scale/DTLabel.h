#pragma once
// The settings that shape the date and time labels of a scale.

#include <memory>
#include <string_view>

#include "chart/base/Enums.h"
#include "chart/base/Events.h"
#include "platform/Persistent.h"

namespace plotix {

class TSettingsSnapshot;

// A new object holds the first value of every setting (separators are
// character 0); its owner gives it the owner's defaults through the setters
// before binding OnChange. There is no copy of its own: owners copy the seven
// settings one by one through the setters.
class TDTLabel : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TDTLabel"; }
  // All seven settings, with no streaming default: stored settings always
  // carry every one of them.
  const TPropertyList* PublishedProperties() const override;

  // Notify on every store, also of the value already held.
  TTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TTimeFormat value);
  TDateOrder DateOrder() const { return FDateOrder; }
  void SetDateOrder(TDateOrder value);

  // Notify only when the value changes.
  char DateSeparator() const { return FDateSeparator; }
  void SetDateSeparator(char value);
  char TimeSeparator() const { return FTimeSeparator; }
  void SetTimeSeparator(char value);
  TYearLength YearLength() const { return FYearLength; }
  void SetYearLength(TYearLength value);
  bool MonthName() const { return FMonthName; }
  void SetMonthName(bool value);
  TDateForTime DateForTime() const { return FDateForTime; }
  void SetDateForTime(TDateForTime value);

  // The seven settings, put back without notification: for owners that
  // take a refused settings document back and bring themselves up to date.
  std::unique_ptr<TSettingsSnapshot> SettingsSnapshot();

  // Raised after a setting was stored, with this object as Sender.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

 private:
  void Change();

  TTimeFormat FTimeFormat = tfHHMMSS;
  char FDateSeparator = 0;
  char FTimeSeparator = 0;
  TYearLength FYearLength = ylNone;
  bool FMonthName = false;
  TDateOrder FDateOrder = doMMDDYY;
  TDateForTime FDateForTime = dtNone;
  TNotifyEvent FOnChange;
};

}  // namespace plotix
