#include "text/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/test_host.h"

namespace calltab {
namespace {

// The ISO date is written as printf's "%04d-%02d-%02d" writes the date, far years and
// years before year 0 included.
TEST(Calendar, IsoDatesAsPrintfWritesThem) {
  for (std::int64_t day = -800000; day <= 3000000; day += 997) {
    const CalendarDate date = DateOfDay(static_cast<std::int32_t>(day));
    char expected[48];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", date.year, date.month, date.day);
    ASSERT_EQ(IsoDate(static_cast<std::int32_t>(day)), expected) << day;
  }
  EXPECT_EQ(IsoDate(33700), "1992-04-07");
}

TEST(Calendar, WeekdayAndMonthNames) {
  EXPECT_EQ(WeekdayIndex("Sun"), 0);
  EXPECT_EQ(WeekdayIndex("Sat"), 6);
  EXPECT_EQ(WeekdayIndex("SAT"), -1);
  EXPECT_EQ(WeekdayIndex("SAT", LetterCase::kIgnored), 6);
  EXPECT_EQ(WeekdayIndex("Satu"), -1);
  EXPECT_EQ(WeekdayIndex(""), -1);
  EXPECT_EQ(MonthNumber("Jan"), 1);
  EXPECT_EQ(MonthNumber("Dec"), 12);
  EXPECT_EQ(MonthNumber("DEC"), 0);
  EXPECT_EQ(MonthNumber(""), 0);
}

// Every day of 1980 to 2079, walked through std::chrono's calendar: each day's number is one
// more than the day before's, the first is the distance from 1 January 1900 (day 1), and the
// number falls on the calendar's weekday (1 January 1900 was a Monday).
TEST(Calendar, DayNumberCountsEveryDayOfTheCalendar) {
  using namespace std::chrono;
  constexpr sys_days kFirst = year{1980} / January / 1;
  std::int32_t expected = static_cast<std::int32_t>((kFirst - sys_days{year{1900} / January / 1}).count()) + 1;
  EXPECT_EQ(expected, 29220);
  for (sys_days d = kFirst; d <= sys_days{year{2079} / December / 31}; d += days{1}) {
    const year_month_day ymd{d};
    const std::int32_t number = DayNumber(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                                          static_cast<int>(static_cast<unsigned>(ymd.day())));
    ASSERT_EQ(number, expected) << d.time_since_epoch().count();
    EXPECT_EQ(static_cast<unsigned>(number % 7), weekday{d}.c_encoding());  // day 1 is a Monday
    ++expected;
  }
}

TEST(Calendar, DaysAndMonthsCountOnPastTheirEnds) {
  EXPECT_EQ(DayNumber(1991, 2, 31), DayNumber(1991, 3, 3));
  EXPECT_EQ(DayNumber(1992, 2, 31), DayNumber(1992, 3, 2));  // a leap year
  EXPECT_EQ(DayNumber(1992, 0, 15), DayNumber(1991, 12, 15));  // month 0: the month before January
  EXPECT_EQ(DayNumber(1992, 1, 0), DayNumber(1991, 12, 31));
  EXPECT_EQ(DayNumber(1900, 1, 1), 1);
  EXPECT_EQ(DayNumber(1991, 12, 31) + 1, DayNumber(1992, 1, 1));
  EXPECT_EQ(DayNumber(1999, 12, 31) + 1, DayNumber(2000, 1, 1));
}

TEST(Calendar, YearRules) {
  struct Case {
    std::int32_t field;
    std::int32_t dateLine;
    std::optional<std::int32_t> commandLine;
  } cases[] = {
      {0, 2000, 2000},       {79, 2079, 2079},       {80, 1980, 1980},        {99, 1999, 1999},
      {100, 2000, {}},       {1900, 3800, 1900},     {1999, 3899, 1999},      {2000, 3900, 2000},
      {2099, 3999, 2099},    {2100, 4000, {}},       {-1, 1899, {}},          {1899, 3799, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateLineYear(c.field), c.dateLine) << c.field;
    EXPECT_EQ(CommandLineYear(c.field), c.commandLine) << c.field;
  }
}

// A date of three numbers, day first or year first (four digits), as the words between its
// separators give it.
TEST(Calendar, ReadDateDayFirstOrYearFirst) {
  struct Case {
    std::string_view first, second, third;
    std::optional<std::int32_t> day;
  } cases[] = {
      {"7", "4", "92", DayNumber(1992, 4, 7)},       {"07", "04", "1992", DayNumber(1992, 4, 7)},
      {"1992", "4", "7", DayNumber(1992, 4, 7)},     {"2026", "01", "01", DayNumber(2026, 1, 1)},
      {"1", "1", "26", DayNumber(2026, 1, 1)},       {"31", "2", "91", DayNumber(1991, 3, 3)},
      {"1", "1", "0", DayNumber(2000, 1, 1)},        {"1", "1", "00", DayNumber(2000, 1, 1)},
      {"0001", "1", "1", DayNumber(2001, 1, 1)},  // year first, and 1 is 2001 as 01 is
      {"1", "1", "", {}},      // a missing year reads as 0, which counts only when written
      {"1", "1", "X", {}},     {"0", "1", "92", {}},  {"32", "1", "92", {}},  {"1", "0", "92", {}},
      {"1", "13", "92", {}},   {"1", "1", "100", {}}, {"1", "1", "2100", {}}, {"1", "1", "1899", {}},
      {"1", "1", "1900", DayNumber(1900, 1, 1)},      {"1", "1", "2099", DayNumber(2099, 1, 1)},
      {"12345", "1", "1", {}},  // five digits are no year: a day of 12345
      {"1.5", "1", "92", DayNumber(1992, 1, 2)},     {"2.5", "1", "92", DayNumber(1992, 1, 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadDate(c.first, c.second, c.third), c.day) << c.first << " " << c.second << " " << c.third;
  }
  EXPECT_EQ(testing::ErrorOf([] { ReadDate("1", "1", "40000"); }), 6);
  EXPECT_EQ(testing::ErrorOf([] { ReadDate("40000", "1", "1"); }), 6);
}

// Easter Sunday as the church calendars give it: the earliest and latest dates it can fall
// on (22 March 1818, 25 April 1943 and 2038), a year of the log's two-digit range on each
// side of 2000, and years whose golden number takes the computus' two exceptions (1954, 1981).
TEST(Calendar, EasterSundayOfTheGregorianCalendar) {
  struct Case {
    std::int32_t year, month, day;
  };
  const Case cases[] = {{2000, 4, 23}, {2008, 3, 23}, {2038, 4, 25}, {1818, 3, 22}, {1943, 4, 25}, {1996, 4, 7},
                        {1992, 4, 19}, {2024, 3, 31}, {1954, 4, 18}, {1981, 4, 19}, {2079, 4, 23}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsoDate(EasterSunday(c.year)), IsoDate(DayNumber(c.year, c.month, c.day))) << c.year;
  }
}

}  // namespace
}  // namespace calltab
