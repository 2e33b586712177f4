#include "text/calendar.h"

#include "base/chars.h"
#include "text/text_rules.h"

namespace calltab {

int WeekdayIndex(std::string_view name, LetterCase letterCase) {
  for (std::size_t i = 0; i < kWeekdayNames.size(); ++i) {
    const bool same = letterCase == LetterCase::kExact ? SameText(name, kWeekdayNames[i])
                                                       : SameIgnoringCase(name, kWeekdayNames[i]);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

int MonthNumber(std::string_view name) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (SameText(name, kMonthNames[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

long double ExactDayCount(std::int32_t year, std::int32_t month, std::int32_t day) {
  return static_cast<long double>(year) * 365.25L + static_cast<long double>(month) * 30.5L + day;
}

std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
  return RoundToInteger<std::int32_t>(ExactDayCount(year, month, day));
}

}  // namespace calltab
