// Dates and times as recordings write them: tables of accepted and refused
// cells for ISO 8601, compiled formats and detected forms, and the local zone
// checked against the C library hour by hour.

#include "recording/TimeForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"

using namespace plotix;

namespace {

// The day number of a date-time given to the microsecond.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, std::int64_t us = 0) {
  // The clock fields are summed as whole microseconds and divided once, so no rounding builds up
  // from field to field. The 64-bit factor widens the product, which outgrows a 32-bit int: 12:30
  // is 45000 s or 45000000000 us, and over the 86400000000 us of a day that gives 0.5208. The
  // fields are not checked for range.
  return EncodeDate(y, mo, d) + static_cast<double>(((h * 60 + mi) * 60 + s) * std::int64_t{1000000} + us) / 86400e6;
}

// Turns both sides of a comparison into text, so that a refused cell compares and prints like a
// value. std::to_string writes six decimals, so two day numbers match here when they agree to a
// millionth of a day, 0.0864 s.
std::string Show(std::optional<double> v) { return v ? std::to_string(*v) : "nothing"; }

// The null second argument asks for no length back, and then the cell must be a date from end to
// end: one trailing blank is enough for a refusal. The next test passes a length and gets the
// opposite behaviour.
TEST(IsoDateTime, ReadsDatesTimesFractionsAndOffsets) {
  struct Case {
    const char* Text;
    std::optional<double> Value;
    // True when the cell names a zone, by Z or an offset, and was accepted. Refused rows keep
    // false even where the text carries an offset, as in "+24:00".
    bool Instant = false;
  };
  // Offsets are taken off to reach UTC: 00:30+01:00 is 23:30 of the day before. A seventh decimal
  // is rounded, so .1234565 s gives 123457 us and 23:59:59.9999999 runs over into the next day.
  // The last row is refused because its offset would carry it from 9999 into the year 10000.
  const Case cases[] = {
      {"2024-01-01", At(2024, 1, 1)},
      {"2024-02-29 12:30", At(2024, 2, 29, 12, 30)},
      {"2024-01-01t12:30:15.25", At(2024, 1, 1, 12, 30, 15, 250000)},
      {"2024-01-01T12:30:15,5", At(2024, 1, 1, 12, 30, 15, 500000)},
      // A fraction belongs to the last field written.
      {"2024-01-01T12:30.5", At(2024, 1, 1, 12, 30, 30)},
      {"2024-01-01T12:30.0001", At(2024, 1, 1, 12, 30, 0, 6000)},
      {"2024-01-01T12:30:00.1234565", At(2024, 1, 1, 12, 30, 0, 123457)},
      {"2024-01-01T23:59:59.9999999", At(2024, 1, 2)},
      {"2024-01-01T00:30+01:00", At(2023, 12, 31, 23, 30), true},
      {"2024-01-01T23:30-0100", At(2024, 1, 2, 0, 30), true},
      {"2024-01-01T12:00+05", At(2024, 1, 1, 7), true},
      {"2024-01-01T12:00:00.5z", At(2024, 1, 1, 12, 0, 0, 500000), true},
      {"2024-01-01T24:00", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"2023-02-29T00:00", std::nullopt},
      {"2024-1-01", std::nullopt},
      {"2024-01-01T12", std::nullopt},
      {"2024-01-01T12:30:60", std::nullopt},
      {"2024-01-01T12:30.", std::nullopt},
      {"2024-01-01T12:30:00.1234567890", std::nullopt},
      {"2024-01-01T12:00+24:00", std::nullopt},
      {"2024-01-01T12:00+01:", std::nullopt},
      {"2024-01-01 12:00 ", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"9999-12-31T23:30-01:00", std::nullopt},
  };
  for (const Case& c : cases) {
    // Starts false for each cell, so a flag set by an earlier cell cannot pass for this one's.
    bool instant = false;
    EXPECT_EQ(Show(ParseIsoDateTime(c.Text, nullptr, nullptr, &instant)), Show(c.Value)) << c.Text;
    EXPECT_EQ(instant, c.Instant) << c.Text;
  }
}

// With a length to fill in, the parser reads a date from the front of a line and leaves the rest
// alone. A comma then ends the cell instead of opening a fraction: "12:30,5" reads as 12:30, while
// a point still starts one, so "12:30.5,7" reads as 12:30:30.
TEST(IsoDateTime, AtTheStartOfALineStopsBeforeTheDelimiter) {
  struct Case {
    const char* Line;
    double Value;
    // Characters read, which is also the index of the delimiter: 10 for the date, 6 more for
    // "T12:30", then 2 for ".5" or 3 for "+01".
    std::size_t Used;
  };
  const Case cases[] = {
      {"2024-01-01T12:30.5,7", At(2024, 1, 1, 12, 30, 30), 18},
      {"2024-01-01T12:30,5", At(2024, 1, 1, 12, 30), 16},
      {"2024-01-01T00:00+01,3", At(2023, 12, 31, 23), 19},
      {"2024-01-01;3", At(2024, 1, 1), 10},
  };
  for (const Case& c : cases) {
    std::size_t used = 0;
    EXPECT_EQ(Show(ParseIsoDateTime(c.Line, &used)), Show(c.Value)) << c.Line;
    EXPECT_EQ(used, c.Used) << c.Line;
  }
}

TEST(TimeForm, CompiledFormatsReadTheirCells) {
  struct Case {
    const char* Format;
    const char* Text;
    std::optional<double> Value;
    bool Instant = false;
  };
  // Fields without separators take fixed widths, so "195803" is too short for %Y%m%d and
  // "195803290" leaves a digit over. Two-digit years turn at 69: 68 is 2068 and 69 is 1969. On the
  // 12-hour clock 12:00 AM is hour 0 and 12:30 pm stays 12:30, while hours 0 and 13 are refused.
  // %S takes a fraction even without %f, and a blank in the format matches a run of blanks and
  // tabs.
  const Case cases[] = {
      {"%Y%m%d", "19580329", At(1958, 3, 29)},
      {"%Y%m%d%H%M%S", "20240315134507", At(2024, 3, 15, 13, 45, 7)},
      {"%d%m%y", "290369", At(1969, 3, 29)},
      {"%d%m%y", "010168", At(2068, 1, 1)},
      {"%d.%m.%Y %H:%M", "1.2.2003 9:05", At(2003, 2, 1, 9, 5)},
      {"%Y-%m-%d %H:%M:%S", "2024-03-15 \t 13:45:00.25", At(2024, 3, 15, 13, 45, 0, 250000)},
      {"%Y-%m-%d %H:%M:%S.%f", "2024-03-15 13:45:00.000250", At(2024, 3, 15, 13, 45, 0, 250)},
      {"%m/%d/%Y %I:%M %p", "12/31/1999 12:00 AM", At(1999, 12, 31)},
      {"%m/%d/%Y %I:%M %p", "12/31/1999 12:30 pm", At(1999, 12, 31, 12, 30)},
      {"%m/%d/%Y %I:%M %p", "12/31/1999 11:59 PM", At(1999, 12, 31, 23, 59)},
      {"%d %B %Y", "1 january 2000", At(2000, 1, 1)},
      {"%b %d, %Y", "SEPT 19, 2003", At(2003, 9, 19)},
      {"%Y-%m-%dT%H:%M:%S%z", "2024-03-31T03:00:00+02:00", At(2024, 3, 31, 1), true},
      {"%Y-%m-%dT%H:%M:%S%z", "2024-03-31T03:00:00-0530", At(2024, 3, 31, 8, 30), true},
      {"%Y-%m-%dT%H:%M:%S%z", "2024-03-31T03:00:00Z", At(2024, 3, 31, 3), true},
      {"%H:%M", "13:45", EncodeTime(13, 45)},
      {"%H:%M:%S,%f", "08:00:01,5", EncodeTime(8, 0, 1, 500)},
      {"%Y%% %m %d", "2024% 3 1", At(2024, 3, 1)},
      {"%Y%m%d", "195803", std::nullopt},
      {"%Y%m%d", "195803290", std::nullopt},
      {"%Y%m%d", "19580230", std::nullopt},
      {"%Y%m%d", "00000101", std::nullopt},
      {"%H:%M", "24:00", std::nullopt},
      {"%m/%d/%Y %I:%M %p", "12/31/1999 13:00 PM", std::nullopt},
      {"%m/%d/%Y %I:%M %p", "12/31/1999 0:30 AM", std::nullopt},
      {"%d %B %Y", "1 Janu 2000", std::nullopt},
      {"%Y-%m-%dT%H:%M:%S%z", "2024-03-31T03:00:00+2", std::nullopt},
      {"%d.%m.%Y", " 1.2.2003", std::nullopt},
  };
  for (const Case& c : cases) {
    const TTimeForm form = TTimeForm::Compile(c.Format);
    bool instant = false;
    EXPECT_EQ(Show(form.Parse(c.Text, &instant)), Show(c.Value)) << c.Format << " " << c.Text;
    EXPECT_EQ(instant, c.Instant) << c.Format << " " << c.Text;
    // A compiled form describes itself by the format text it was given, and it does not count as
    // ISO even when the format spells out an ISO layout.
    EXPECT_EQ(form.Describe(), c.Format);
    EXPECT_FALSE(form.IsIso());
  }
  // A form counts as a time of day when it has clock fields and no date field.
  EXPECT_TRUE(TTimeForm::Compile("%I:%M %p").IsTimeOfDay());
  EXPECT_FALSE(TTimeForm::Compile("%d/%m/%y").IsTimeOfDay());
}

// The messages are compared in full, because the user reads them to mend a format. All but the one
// for an empty format quote the format first.
TEST(TimeForm, RefusesFormatsItCannotUseAndSaysWhy) {
  struct Case {
    const char* Format;
    const char* Message;
  };
  // Where several things are missing, the broader one is reported: "%M:%S" lacks both a date and
  // an hour and is told so, not that %M has no %H.
  const Case cases[] = {
      {"%Q", "time format \"%Q\": %Q is not a field; the fields are %Y %y %m %d %b %B %H %I %M %S %f %p %z and %%"},
      {"", "the time format is empty"},
      {"%Y-%m-%d %", "time format \"%Y-%m-%d %\": it ends in a lone % (%% stands for a percent sign)"},
      {"%Y %y %m %d", "time format \"%Y %y %m %d\": the year is given twice"},
      {"%Y-%m", "time format \"%Y-%m\": no day (%d)"},
      {"%d %b", "time format \"%d %b\": no year (%Y or %y)"},
      {"%M:%S", "time format \"%M:%S\": neither a date (%Y %m %d) nor a time of day (%H)"},
      {"%Y-%m-%d %H:%S", "time format \"%Y-%m-%d %H:%S\": %S without %M"},
      {"%H:%M.%f", "time format \"%H:%M.%f\": %f without %S"},
      {"%d/%m/%Y %I:%M", "time format \"%d/%m/%Y %I:%M\": %I without %p"},
      {"%d/%m/%Y %H:%M %p", "time format \"%d/%m/%Y %H:%M %p\": %p without %I (%H counts the hours 0..23)"},
      {"%H:%M%z", "time format \"%H:%M%z\": %z without a date"},
  };
  for (const Case& c : cases) {
    try {
      TTimeForm::Compile(c.Format);
      // Reached when nothing was thrown. An exception of another type passes the handler below and
      // fails the test through the framework.
      ADD_FAILURE() << c.Format << " compiled";
    } catch (const ETimeFormError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(TimeForm, DetectsTheFormOfAColumnFromItsFirstCells) {
  using O = TDateFieldOrder;
  struct Case {
    std::vector<std::string_view> Cells;
    // The order to fall back on when the cells allow more than one reading.
    O Order;
    const char* Form;  // nullptr: none reads them all
    double First = 0;  // the first cell's value
  };
  // 13/04 cannot have 13 as its month, so that column is day first and its first cell, 03/04,
  // becomes 3 April although the default says month first. Empty cells are passed over, but a
  // column of nothing else has no form. Square brackets in a description mark a part that may be
  // absent: one cell with a time and one without give "[ %H:%M]".
  const Case cases[] = {
      {{"2024-03-15T13:45:00", "", "2024-03-16"}, O::MonthFirst, "ISO 8601", At(2024, 3, 15, 13, 45)},
      // A field above 12 decides the order; else the order given does.
      {{"03/04/2024", "13/04/2024"}, O::MonthFirst, "%d/%m/%Y", At(2024, 4, 3)},
      {{"03/04/2024", "03/13/2024"}, O::DayFirst, "%m/%d/%Y", At(2024, 3, 4)},
      {{"03/04/2024"}, O::MonthFirst, "%m/%d/%Y", At(2024, 3, 4)},
      {{"03/04/2024"}, O::DayFirst, "%d/%m/%Y", At(2024, 4, 3)},
      {{"03/04/05"}, O::YearFirst, "%y/%m/%d", At(2003, 4, 5)},
      {{"03-04-2024 7:00"}, O::DayFirst, "%d-%m-%Y %H:%M", At(2024, 4, 3, 7)},
      {{"2024/3/4 9:05:07"}, O::DayFirst, "%Y/%m/%d %H:%M:%S", At(2024, 3, 4, 9, 5, 7)},
      // Dots are day first whatever the default says.
      {{"1.2.2003"}, O::MonthFirst, "%d.%m.%Y", At(2003, 2, 1)},
      {{"31.12.68 23:59"}, O::MonthFirst, "%d.%m.%y %H:%M", At(2068, 12, 31, 23, 59)},
      {{"01.01.69"}, O::MonthFirst, "%d.%m.%y", At(1969, 1, 1)},
      {{"19-Sep-03"}, O::MonthFirst, "%d-%b-%y", At(2003, 9, 19)},
      {{"Jan 1 2000", "Feb 29 2000 13:00"}, O::MonthFirst, "%b %d %Y[ %H:%M]", At(2000, 1, 1)},
      {{"1 January 2000"}, O::MonthFirst, "%d %B %Y", At(2000, 1, 1)},
      {{"Sep 19, 2003 10:15:30.5 PM", "Sept 20, 2003 12:00 AM"}, O::MonthFirst,
       "%b %d, %Y %I:%M[:%S] %p", At(2003, 9, 19, 22, 15, 30, 500000)},
      {{"12/31/1999 12:30 PM"}, O::DayFirst, "%m/%d/%Y %I:%M %p", At(1999, 12, 31, 12, 30)},
      {{"rain"}, O::MonthFirst, nullptr},
      {{"", ""}, O::MonthFirst, nullptr},
      {{"03/04/2024", "2024-03-04"}, O::MonthFirst, nullptr},
      {{"13/13/2024"}, O::MonthFirst, nullptr},
      {{"02/30/2024"}, O::MonthFirst, nullptr},
      {{"12.5"}, O::MonthFirst, nullptr},
      {{"1/2/2003 24:00"}, O::MonthFirst, nullptr},
      {{"Sep 31, 2003"}, O::MonthFirst, nullptr},
  };
  for (const Case& c : cases) {
    const auto form = TTimeForm::Detect(c.Cells, c.Order);
    // Must be an ASSERT: it ends the test on a mismatch, so past the next line both the form and
    // c.Form are present and can be read. Printing Cells[0] requires at least one cell in a row,
    // even if it is empty.
    ASSERT_EQ(form.has_value(), c.Form != nullptr) << c.Cells[0];
    if (!form) continue;
    EXPECT_EQ(form->Describe(), c.Form) << c.Cells[0];
    // The string_view makes this a comparison of characters; two const char pointers would compare
    // addresses.
    EXPECT_EQ(form->IsIso(), std::string_view(c.Form) == "ISO 8601");
    EXPECT_FALSE(form->IsTimeOfDay());
    EXPECT_EQ(Show(form->Parse(c.Cells[0])), Show(c.First)) << c.Cells[0];
  }
  // The time stays optional for the rows after the first ones.
  const std::vector<std::string_view> dates{"1/2/2003"};
  EXPECT_EQ(Show(TTimeForm::Detect(dates, O::MonthFirst)->Parse("1/2/2003 10:00")),
            Show(At(2003, 1, 2, 10)));
}

TEST(TimeForm, DetectsAColumnOfTimesOfDay) {
  struct Case {
    std::vector<std::string_view> Cells;
    const char* Form;
    double First = 0;
  };
  // The fraction in "08:00:00.250" is read by %S and leaves no trace in the description. Seconds
  // seen in one cell and not in the other become optional, as "[:%S]". A date, or an hour outside
  // its clock, leaves the column without a form.
  const Case cases[] = {
      {{"13:45"}, "%H:%M", EncodeTime(13, 45)},
      {{"1:05:07 PM", "12:00 AM"}, "%I:%M[:%S] %p", EncodeTime(13, 5, 7)},
      {{"08:00:00.250", "", "08:00:01"}, "%H:%M:%S", EncodeTime(8, 0, 0, 250)},
      {{"24:00"}, nullptr},
      {{"13:00 PM"}, nullptr},
      {{"2024-01-01"}, nullptr},
      {{""}, nullptr},
  };
  for (const Case& c : cases) {
    const auto form = TTimeForm::DetectTimeOfDay(c.Cells);
    ASSERT_EQ(form.has_value(), c.Form != nullptr) << c.Cells[0];
    if (!form) continue;
    EXPECT_EQ(form->Describe(), c.Form);
    EXPECT_TRUE(form->IsTimeOfDay());
    EXPECT_EQ(Show(form->Parse(c.Cells[0])), Show(c.First)) << c.Cells[0];
  }
}

// A form writes a day number so that it reads back the same: a cell read in
// the form comes out as the form writes such cells.
TEST(TimeForm, WritesDayNumbersAsItReadsThem) {
  using O = TDateFieldOrder;
  struct TCase {
    std::optional<TTimeForm> Form;
    const char* Cell;
    const char* Written;  // nullptr: the form cannot write it
  };
  // The second cell has no time, so the detected form makes the time optional. Midnight of 16
  // March is then written without one, while the first cell's value keeps its time.
  const std::vector<std::string_view> dotted = {"15.03.2024 13:45:30.5", "16.03.2024"};
  const std::vector<std::string_view> months = {"19-Sep-03", "20-Sep-03"};
  // Fields come out padded and in full, so "5.3.2024 1:02:03.25" returns as "05.03.2024
  // 01:02:03.250". A fraction is written with three digits, and %S leaves it away for a whole
  // second.
  const std::vector<TCase> cases = {
      {TTimeForm::Compile("%d.%m.%Y %H:%M:%S"), "15.03.2024 13:45:30", "15.03.2024 13:45:30"},
      {TTimeForm::Compile("%d.%m.%Y %H:%M:%S"), "5.3.2024 1:02:03.25", "05.03.2024 01:02:03.250"},
      {TTimeForm::Compile("%m/%d/%Y %I:%M %p"), "03/15/2024 1:45 PM", "03/15/2024 01:45 PM"},
      {TTimeForm::Compile("%m/%d/%Y %I:%M %p"), "03/15/2024 12:05 AM", "03/15/2024 12:05 AM"},
      {TTimeForm::Compile("%Y%m%d"), "19580329", "19580329"},
      {TTimeForm::Compile("%d %B %Y"), "1 january 2000", "01 January 2000"},
      {TTimeForm::Compile("%H:%M:%S.%f %d/%m/%Y"), "13:45:30.5 15/03/2024", "13:45:30.500 15/03/2024"},
      {TTimeForm::Compile("%y-%m-%d"), "03-09-19", "03-09-19"},
      {TTimeForm::Compile("%Y-%m-%d %H:%M%z"), "2024-03-15 13:45+01:00", nullptr},
      {TTimeForm::Detect(dotted, O::DayFirst), "15.03.2024 13:45:30.5", "15.03.2024 13:45:30.500"},
      {TTimeForm::Detect(dotted, O::DayFirst), "16.03.2024", "16.03.2024"},
      {TTimeForm::Detect(months, O::MonthFirst), "19-Sep-03", "19-Sep-03"},
      {TTimeForm::Detect(std::vector<std::string_view>{"2024-03-15T13:45:30.25"}, O::MonthFirst),
       "2024-03-15T13:45:30.25", "2024-03-15T13:45:30.250"},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(c.Form) << c.Cell;
    const std::optional<double> read = c.Form->Parse(c.Cell);
    ASSERT_TRUE(read) << c.Cell;
    const std::optional<std::string> written = c.Form->Format(*read);
    // A day number does not hold the offset it was read with, so a form with %z has nothing to
    // write there and returns no text.
    if (!c.Written) {
      EXPECT_FALSE(written) << c.Cell;
      continue;
    }
    ASSERT_TRUE(written) << c.Cell;
    EXPECT_EQ(*written, c.Written);
    // Compares the doubles exactly, not through Show. That can hold because no cell in the table
    // is finer than the milliseconds the form writes.
    EXPECT_EQ(c.Form->Parse(*written), read) << *written;
  }
  // 1950 would be written as "50", which reads back as 2050, so the form refuses it.
  EXPECT_FALSE(TTimeForm::Compile("%y-%m-%d").Format(At(1950, 1, 1))) << "a year %y cannot tell";
  EXPECT_EQ(FormatIsoDateTime(At(2024, 3, 15, 13, 45, 30, 250000)), "2024-03-15T13:45:30.250");
  EXPECT_FALSE(FormatIsoDateTime(LastDateTimeDay + 2));
}

// The shape alone counts, not whether the date exists: 30 February, 24:00 and 13/13/2024 all have
// it. Two fields such as "3/4" or a month name by itself are not enough.
TEST(TimeForm, TellsDatesFromWordsAndNumbers) {
  for (const char* s : {"2024-02-30T00:00:00", "24:00", "19-Sep-03", "1.2.2003", "13/13/2024",
                        "1 January 2000", "Jan 1 2000", "Sep 19, 2003", "9:05 AM"})
    EXPECT_TRUE(HasDateShape(s)) << s;
  for (const char* s : {"12.5", "-3", "rain", "NA", "Temperature", "", "1e-5", "3/4", "10-20 Hz",
                        "0.5-1.0", "May", "Marching 5"})
    EXPECT_FALSE(HasDateShape(s)) << s;
}

// Sets TZ for a test and puts it back after.
class TZone {
 public:
  explicit TZone(const char* zone) {
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // not survive a change to the environment.
    if (const char* old = std::getenv("TZ")) FOld = old;
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ at once; localtime_r is not required to look at it by
    // itself.
    tzset();
  }
  ~TZone() {
    // A variable that was unset is removed again rather than set to an empty text, which is a
    // different state for the C library.
    if (FOld) setenv("TZ", FOld->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> FOld;
};

TEST(LocalZone, AgreesWithTheCLibraryOnEveryHourOf2024) {
  // Must come before the zone is named or used below, and must outlive both, since its destructor
  // puts the old TZ back.
  const TZone berlin("Europe/Berlin");
  EXPECT_EQ(TLocalZone::Name(), "CET/CEST");
  TLocalZone zone;
  // Both ends are midnight UTC. 2024 has 366 days, so the loop visits 8784 hours and checks two
  // moments for each.
  const auto start = static_cast<std::time_t>(DateTimeToUnixSeconds(At(2024, 1, 1)));
  const auto end = static_cast<std::time_t>(DateTimeToUnixSeconds(At(2025, 1, 1)));
  int wrong = 0;
  // Each hour and the second before it, where a change of offset shows.
  for (std::time_t hour = start; hour < end; hour += 3600)
    for (const std::time_t t : {hour - 1, hour}) {
      std::tm local;
      ASSERT_TRUE(localtime_r(&t, &local));
      // The C library counts years from 1900 and months from 0, hence the two corrections.
      const double expected = At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                 local.tm_min, local.tm_sec);
      const double got = zone.FromUtc(DateTimeFromUnixSeconds(static_cast<double>(t)));
      // Counts all mismatches but reports the first three, so a wrong offset does not flood the
      // log with thousands of lines.
      if (got != expected && ++wrong <= 3) ADD_FAILURE() << "Unix time " << t << ": " << got << " for " << expected;
    }
  EXPECT_EQ(wrong, 0);
  // Back to a day before, and into the hour the clocks skip.
  EXPECT_EQ(zone.FromUtc(At(2024, 3, 31, 0, 59, 59, 500000)), At(2024, 3, 31, 1, 59, 59, 500000));
  // At 01:00 UTC the offset grows from one hour to two, so local time jumps from 02:00 to 03:00.
  // Half a second earlier, in the check above, one hour still applies.
  EXPECT_EQ(zone.FromUtc(At(2024, 3, 31, 1)), At(2024, 3, 31, 3));
}

// A zone without summer time has a single name with no slash, and a July noon passes through
// unchanged.
TEST(LocalZone, NamesUtc) {
  const TZone utc("UTC");
  EXPECT_EQ(TLocalZone::Name(), "UTC");
  TLocalZone zone;
  EXPECT_EQ(zone.FromUtc(At(2024, 7, 1, 12)), At(2024, 7, 1, 12));
}

}  // namespace
