/*
 * Checks the conversions between a double that counts days from 1899-12-30, with the time of day
 * as its fraction, and calendar fields, Unix time and std::chrono clock points. Many cases decode
 * a value and compare it as text through one helper, so a failure shows a readable date. Others
 * compare numbers directly, within a tolerance where a fraction of a day cannot be held exactly.
 * The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "platform/DateTime.h"

using namespace plotix;

namespace {

// The zz token shows hundredths of a second, so the full millisecond follows the slash: 2 ms gives
// ".00/2" and 10 ms gives ".01/10". A refused value gives "none".
std::string Stamp(double v) {
  const auto t = DecodeDateTime(v);
  return t ? FormatDateTime("yyyy-mm-dd hh:nn:ss.zz", *t) + "/" + std::to_string(t->Millisecond)
           : "none";
}

TEST(DateTime, DecodesDaysAndTimesOfTheWholeCalendar) {
  struct Case {
    double v;
    const char* expected;
  };
  const Case cases[] = {
      {0, "1899-12-30 00:00:00.00/0"},
      {0.5, "1899-12-30 12:00:00.00/0"},
      {2, "1900-01-01 00:00:00.00/0"},
      {-1, "1899-12-29 00:00:00.00/0"},
      // Before day 0 the time still counts forward from the midnight before.
      {-0.25, "1899-12-29 18:00:00.00/0"},
      {60, "1900-02-28 00:00:00.00/0"},
      {61, "1900-03-01 00:00:00.00/0"},  // 1900 is no leap year
      {45351, "2024-02-29 00:00:00.00/0"},
      {-693593, "0001-01-01 00:00:00.00/0"},
      {2958465.5, "9999-12-31 12:00:00.00/0"},
      {1.6 / 86400000, "1899-12-30 00:00:00.00/2"},  // to the nearest millisecond
      {45000 + 10.0 / 86400000, "2023-03-15 00:00:00.01/10"},
  };
  for (const Case& c : cases) EXPECT_EQ(Stamp(c.v), c.expected) << c.v;
}

TEST(DateTime, ATimeAHairBeforeMidnightCarriesIntoTheNextDay) {
  // Less than a nanosecond is missing to midnight, so rounding gives 86400000 ms, which must
  // become 00:00 of the next day and not hour 24.
  EXPECT_EQ(Stamp(0.9999999999999996), "1899-12-31 00:00:00.00/0");
  EXPECT_EQ(Stamp(std::nextafter(45351.0, 0.0)), "2024-02-29 00:00:00.00/0");
  // For a negative day, toward zero is later in time: this value lies just after midnight of day
  // -693592 and rounds down to it.
  EXPECT_EQ(Stamp(std::nextafter(-693593.0 + 1, 0.0)), "0001-01-02 00:00:00.00/0");
}

TEST(DateTime, RefusesValuesOutsideTheCalendar) {
  // 1e-6 day is 86.4 ms, too much to round away. The double just below 2958466 is refused because
  // it rounds up to the day after 9999-12-31.
  for (double v :
       {-693593.0 - 1e-6, 2958466.0, std::nextafter(2958466.0, 0.0), 3000000.0,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(DecodeDateTime(v).has_value()) << v;
}

TEST(DateTime, EncodeDateIsTheInverseOfDecoding) {
  for (int year : {1, 4, 100, 1600, 1899, 1900, 2000, 2024, 9999})
    for (int month = 1; month <= 12; ++month) {
      const auto t = DecodeDateTime(EncodeDate(year, month, 1));
      ASSERT_TRUE(t.has_value());
      EXPECT_EQ(t->Year, year);
      EXPECT_EQ(t->Month, month);
      EXPECT_EQ(t->Day, 1);
    }
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1, 1, 1), FirstDateTimeDay);
  EXPECT_EQ(EncodeDate(9999, 12, 31), LastDateTimeDay);
}

TEST(DateTime, ConvertsTimesOfDayUnixTimeAndClockPoints) {
  using namespace std::chrono;
  // 2024-03-15 13:45:30.250 UTC in every form the conversions take.
  const double v = EncodeDateTime(2024, 3, 15, 13, 45, 30, 250);
  EXPECT_EQ(Stamp(v), "2024-03-15 13:45:30.25/250");
  EXPECT_DOUBLE_EQ(v, EncodeDate(2024, 3, 15) + EncodeTime(13, 45, 30, 250));
  struct Case {
    const char* form;
    double value;
  };
  // 49530250 ms is 13:45:30.250 counted from midnight, so the four forms name one instant.
  const Case cases[] = {
      {"Unix seconds", DateTimeFromUnixSeconds(1710510330.25)},
      {"Unix milliseconds", DateTimeFromUnixMilliseconds(1710510330250)},
      {"sys_time", DateTimeFromSysTime(sys_days{2024y / March / 15} + 13h + 45min + 30s + 250ms)},
      {"sys_time in microseconds", DateTimeFromSysTime(time_point_cast<microseconds>(
                                       sys_days{2024y / March / 15} + 49530250ms))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stamp(c.value), Stamp(v)) << c.form;
    // Doubles near day 45366 lie about 0.6 microseconds apart, so equality is too strict; 1e-10
    // day allows about 9 microseconds.
    EXPECT_NEAR(c.value, v, 1e-10) << c.form;
  }
  EXPECT_NEAR(DateTimeToUnixSeconds(v), 1710510330.25, 1e-5);
  EXPECT_NEAR(DateTimeToUnixMilliseconds(v), 1710510330250, 1e-2);
  EXPECT_EQ(DateTimeToSysTime(v), sys_days{2024y / March / 15} + 49530250ms);

  EXPECT_EQ(DateTimeFromUnixSeconds(0), UnixEpochDateTime);
  // 1970-01-01 is day 25569, so going back 25570 days and 6 hours further down ends at 18:00 of
  // day -2, 1899-12-28.
  EXPECT_EQ(Stamp(UnixEpochDateTime), "1970-01-01 00:00:00.00/0");
  EXPECT_EQ(DateTimeFromSysTime(sys_days{1899y / December / 30}), 0);
  EXPECT_EQ(EncodeTime(18, 0), 0.75);
  EXPECT_EQ(Stamp(EncodeTime(0, 90)), "1899-12-30 01:30:00.00/0") << "fields carry over";
  // Before 1970 and before day 0 the conversions stay linear.
  EXPECT_EQ(Stamp(DateTimeFromUnixSeconds(-86400.0 * 25570 - 6 * 3600)), "1899-12-28 18:00:00.00/0");
  EXPECT_EQ(DateTimeToSysTime(-0.25), sys_days{1899y / December / 29} + 18h);

  // A value the calendar has no date for has no clock point either.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e300, LastDateTimeDay + 1})
    EXPECT_FALSE(DateTimeToSysTime(bad).has_value()) << bad;
  EXPECT_TRUE(std::isnan(DateTimeFromUnixSeconds(std::numeric_limits<double>::quiet_NaN())));
}

TEST(DateTime, FormatsEveryToken) {
  TDateTimeParts t{
      .Year = 2024, .Month = 3, .Day = 5, .Hour = 14, .Minute = 7, .Second = 9, .Millisecond = 30};
  struct Case {
    const char* pattern;
    const char* expected;
  };
  // An am/pm marker turns the hour before it to the twelve-hour clock and sets the case of its own
  // output; n is the minute, as m is the month.
  const Case cases[] = {
      {"d dd", "5 05"},          {"m mm mmm", "3 03 Mar"},
      {"yy yyyy", "24 2024"},    {"h hh n nn s ss", "14 14 7 07 9 09"},
      {"ss.zz", "09.03"},        {"ham/pm", "2pm"},
      {"hh:nnAM/PM", "02:07PM"}, {"dd\"-\"mmm\"-\"yyyy", "05-Mar-2024"},
      {"dd'\"'mm", "05\"03"},                               // a double quote as literal text
      {"h\"h\"nn", "14h07"},     {"hh\"d mm\"", "14d mm"},  // tokens inside quotes stay text
      {"x/y:Q", "x/y:Q"},        {"\"open", "open"},        // an unclosed quote runs to the end
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, t), c.expected) << c.pattern;
}

TEST(DateTime, TwelveHourClockAndLeadingZerosOfEarlyYears) {
  struct Case {
    int hour;
    const char* expected;
  };
  // Hours 0 and 12 both show as 12; only the marker tells them apart.
  for (const Case& c :
       {Case{0, "12am"}, Case{11, "11am"}, Case{12, "12pm"}, Case{13, "1pm"}, Case{23, "11pm"}})
    EXPECT_EQ(FormatDateTime("ham/pm", TDateTimeParts{.Hour = c.hour}), c.expected) << c.hour;
  EXPECT_EQ(FormatDateTime("yyyy yy", TDateTimeParts{.Year = 850}), "0850 50");
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(ShortMonthName(m).size(), 3u);
  EXPECT_EQ(ShortMonthName(12), "Dec");
}

}  // namespace
