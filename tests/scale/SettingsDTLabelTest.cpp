/*
 * Checks how a date format object is written to settings text and read back. Loading runs the
 * object's setters in the order of the document, so OnChange reports each step, while saving uses
 * a fixed order of its own. Values and keys the object cannot hold raise ESettingsError without a
 * notification.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/scale/DTLabel.h"
#include "platform/Settings.h"

using namespace plotix;

namespace {

// The date format every scale of the main window stores.
constexpr const char* kWindowDateFormat =
    "{\n"
    "  \"TimeFormat\": \"tfHHMMSS\",\n"
    "  \"DateSeparator\": \"-\",\n"
    "  \"TimeSeparator\": \":\",\n"
    "  \"YearLength\": \"ylYYYY\",\n"
    "  \"MonthName\": true,\n"
    "  \"DateOrder\": \"doDDMMYY\",\n"
    "  \"DateForTime\": \"dtOnePerDay\"\n"
    "}";

TEST(SettingsDTLabel, StoresAllSevenSettingsInDeclarationOrder) {
  TDTLabel label;
  LoadSettings(label, kWindowDateFormat);
  EXPECT_EQ(label.DateSeparator(), '-');
  EXPECT_EQ(label.TimeSeparator(), ':');
  EXPECT_EQ(label.YearLength(), ylYYYY);
  EXPECT_TRUE(label.MonthName());
  EXPECT_EQ(label.DateOrder(), doDDMMYY);
  EXPECT_EQ(label.DateForTime(), dtOnePerDay);
  // Comparing the whole text also pins down the key order, the indentation and the lack of a final
  // line break.
  EXPECT_EQ(SaveSettings(label), kWindowDateFormat);

  // No streaming defaults: a new object's first values are written too.
  TDTLabel fresh;
  // The separator of a new object is the character NUL, which JSON can hold only in escaped form.
  const std::string saved = SaveSettings(fresh);
  EXPECT_NE(saved.find("\"DateSeparator\": \"\\u0000\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"YearLength\": \"ylNone\""), std::string::npos) << saved;
  TDTLabel copy;
  // Filling the copy with other values first makes the second load prove itself: a setting it
  // skipped would keep the window's value.
  LoadSettings(copy, kWindowDateFormat);
  LoadSettings(copy, saved);
  EXPECT_EQ(SaveSettings(copy), saved);
}

TEST(SettingsDTLabel, SettersRunInDocumentOrderWithTheirOwnNotifyRules) {
  TDTLabel label;
  std::vector<std::string> seen;  // the state at each OnChange
  label.SetOnChange([&](TObject*) {
    seen.push_back(std::string(EnumName(label.DateOrder())) + " " +
                   std::string(EnumName(label.TimeFormat())) + " " + label.DateSeparator());
  });
  // The separator is stored unchanged (no notification); TimeFormat notifies
  // even though it holds tfHHMMSS already.
  LoadSettings(label, R"({"DateOrder": "doYYMMDD", "DateSeparator": "\u0000",
                          "TimeFormat": "tfHHMMSS", "DateSeparator": "."})");
  // Four assignments give three notifications, and the repeated DateSeparator key is applied both
  // times. The NUL is added as a one-character string because a literal would end at it.
  EXPECT_EQ(seen, (std::vector<std::string>{"doYYMMDD tfHHMMSS " + std::string(1, '\0'),
                                            "doYYMMDD tfHHMMSS " + std::string(1, '\0'),
                                            "doYYMMDD tfHHMMSS ."}));
}

TEST(SettingsDTLabel, RefusesWhatTheSettingsCannotHold) {
  TDTLabel label;
  int notified = 0;
  label.SetOnChange([&](TObject*) { ++notified; });
  for (const char* json : {R"({"DateSeparator": "--"})", R"({"DateSeparator": 45})",
                           R"({"TimeFormat": "tfHHMM"})", R"({"MonthName": "true"})",
                           R"({"DateOrder": "doYYMMDD", "Font": {}})"})
    EXPECT_THROW(LoadSettings(label, json), ESettingsError) << json;
  // The last document begins with a valid DateOrder, whose setter would notify, so the unknown
  // Font key must be found before any setter runs.
  EXPECT_EQ(notified, 0);
}

}  // namespace
