#include "config/holidays.h"

#include <algorithm>

#include "text/calendar.h"

namespace calltab {

namespace {

// The years resolved ahead: those of every two-digit year of a date line and more; a day
// outside them is worked out from the rules when it is asked for.
constexpr std::int32_t kFirstYear = 1900;
constexpr std::int32_t kLastYear = 2099;

bool ResolvedAhead(std::int32_t day) {
  return day >= DayNumber(kFirstYear, 1, 1) && day < DayNumber(kLastYear + 1, 1, 1);
}

}  // namespace

std::optional<std::int32_t> HolidayInYear(const HolidayRule& rule, std::int32_t year) {
  switch (rule.kind) {
    case HolidayRule::Kind::kOneDay:
      if (DateOfDay(rule.dayNumber).year != year) return std::nullopt;
      return rule.dayNumber;
    case HolidayRule::Kind::kFromEaster:
      return EasterSunday(year) + rule.easterOffset;
    case HolidayRule::Kind::kEveryYear: {
      const std::int32_t day = DayNumber(year, rule.month, rule.day);
      if (DateOfDay(day).month != rule.month) return std::nullopt;  // 29 February of a common year
      return day;
    }
  }
  return std::nullopt;
}

void ResolveHolidays(ConfigSettings& config) {
  std::vector<std::int32_t>& days = config.HolidayDays;
  days.clear();
  for (const HolidayRule& rule : config.Holidays) {
    // A year's rule from Easter may give a day of the year before or after.
    for (std::int32_t year = kFirstYear - 1; year <= kLastYear + 1; ++year) {
      if (const std::optional<std::int32_t> day = HolidayInYear(rule, year)) days.push_back(*day);
    }
  }
  std::ranges::sort(days);
  days.erase(std::unique(days.begin(), days.end()), days.end());
}

bool IsHoliday(const ConfigSettings& config, std::int32_t day) {
  if (config.Holidays.empty()) return false;
  if (ResolvedAhead(day)) return std::ranges::binary_search(config.HolidayDays, day);
  return IsHolidayByTheRules(config, day);
}

bool IsHolidayByTheRules(const ConfigSettings& config, std::int32_t day) {
  // A day of Easter's rules can lie in the year before its own (EASTER-200).
  const std::int32_t year = DateOfDay(day).year;
  for (const HolidayRule& rule : config.Holidays) {
    for (std::int32_t near = year - 1; near <= year + 1; ++near) {
      if (HolidayInYear(rule, near) == day) return true;
    }
  }
  return false;
}

}  // namespace calltab
