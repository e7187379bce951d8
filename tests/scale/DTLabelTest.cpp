/*
 * Checks the object that holds the settings for date and time labels: what a new one contains, how
 * its setters store and notify, and that it refuses to be assigned from another. The setters share
 * one parameterized test, driven by a table of small functions that set and read a single setting.
 * The table also records which of two notification rules a setter follows.
 */
#include "chart/scale/DTLabel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plotix;

namespace {

TEST(DTLabel, NewObjectHoldsTheFirstValueOfEverySetting) {
  const TDTLabel label;
  EXPECT_EQ(label.TimeFormat(), tfHHMMSS);
  EXPECT_EQ(label.DateSeparator(), '\0');
  EXPECT_EQ(label.TimeSeparator(), '\0');
  EXPECT_EQ(label.YearLength(), ylNone);
  EXPECT_FALSE(label.MonthName());
  EXPECT_EQ(label.DateOrder(), doMMDDYY);
  EXPECT_EQ(label.DateForTime(), dtNone);
  EXPECT_FALSE(label.OnChange());
}

struct SetterCase {
  const char* name;
  std::function<void(TDTLabel&)> setCurrent;  // the value a new object holds
  std::function<void(TDTLabel&)> setOther;
  std::function<bool(const TDTLabel&)> holdsOther;
  // True for a setter that notifies even when the value stays the same, as those of TimeFormat and
  // DateOrder do; the other five notify only on a change.
  bool notifiesUnchanged;
};

class DTLabelSetter : public ::testing::TestWithParam<SetterCase> {};

TEST_P(DTLabelSetter, StoresAndNotifiesByItsRule) {
  const SetterCase& c = GetParam();
  TDTLabel label;
  int notified = 0;
  label.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &label);
    ++notified;
  });

  // Sets the value a new object already holds, so the count shows the rule: 1 for TimeFormat, 0
  // for YearLength.
  c.setCurrent(label);
  EXPECT_EQ(notified, c.notifiesUnchanged ? 1 : 0);

  // Cleared so that the next count covers the real change alone, which notifies once under both
  // rules.
  notified = 0;
  c.setOther(label);
  EXPECT_TRUE(c.holdsOther(label));
  EXPECT_EQ(notified, 1);
}

INSTANTIATE_TEST_SUITE_P(
    AllSettings, DTLabelSetter,
    ::testing::Values(
        SetterCase{"TimeFormat", [](TDTLabel& l) { l.SetTimeFormat(tfHHMMSS); },
                   [](TDTLabel& l) { l.SetTimeFormat(tfAMPM); },
                   [](const TDTLabel& l) { return l.TimeFormat() == tfAMPM; }, true},
        SetterCase{"DateOrder", [](TDTLabel& l) { l.SetDateOrder(doMMDDYY); },
                   [](TDTLabel& l) { l.SetDateOrder(doYYMMDD); },
                   [](const TDTLabel& l) { return l.DateOrder() == doYYMMDD; }, true},
        SetterCase{"DateSeparator", [](TDTLabel& l) { l.SetDateSeparator('\0'); },
                   [](TDTLabel& l) { l.SetDateSeparator('-'); },
                   [](const TDTLabel& l) { return l.DateSeparator() == '-'; }, false},
        SetterCase{"TimeSeparator", [](TDTLabel& l) { l.SetTimeSeparator('\0'); },
                   [](TDTLabel& l) { l.SetTimeSeparator(':'); },
                   [](const TDTLabel& l) { return l.TimeSeparator() == ':'; }, false},
        SetterCase{"YearLength", [](TDTLabel& l) { l.SetYearLength(ylNone); },
                   [](TDTLabel& l) { l.SetYearLength(ylYYYY); },
                   [](const TDTLabel& l) { return l.YearLength() == ylYYYY; }, false},
        SetterCase{"MonthName", [](TDTLabel& l) { l.SetMonthName(false); },
                   [](TDTLabel& l) { l.SetMonthName(true); },
                   [](const TDTLabel& l) { return l.MonthName(); }, false},
        SetterCase{"DateForTime", [](TDTLabel& l) { l.SetDateForTime(dtNone); },
                   [](TDTLabel& l) { l.SetDateForTime(dtAllTicks); },
                   [](const TDTLabel& l) { return l.DateForTime() == dtAllTicks; }, false}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

// Assign throws for a source of the same class, and the target keeps its old values.
TEST(DTLabel, HasNoCopyOfItsOwn) {
  TDTLabel a, b;
  b.SetMonthName(true);
  EXPECT_THROW(a.Assign(b), EAssignError);
  EXPECT_FALSE(a.MonthName());
}

}  // namespace
