#include "text/calendar.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace calltab {
namespace {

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

TEST(Calendar, DayNumberIsTheRoundedApproximation) {
  struct Case {
    std::int32_t year, month, day, number;
  } cases[] = {
      {92, 4, 7, 33732},   // 33603 + 122 + 7
      {91, 12, 31, 33635},  // the turn of a year runs backwards
      {92, 1, 1, 33634},
      {90, 2, 2, 32936},   // 32935.5 goes to the even neighbour
      {91, 1, 26, 33294},  // 33237.75 + 30.5 + 26 = 33294.25
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_EQ(ExactDayCount(90, 2, 2), 32935.5L);
  EXPECT_EQ(testing::ErrorOf([] { DayNumber(6000000, 1, 1); }), 6);
}

}  // namespace
}  // namespace calltab
