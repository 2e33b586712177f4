#pragma once
// The public holidays of CALLTAB.CFG's HOLIDAY rules: which days they are, resolved once for
// the years that logs name, so that a call's day is looked up, not worked out.

#include <cstdint>
#include <optional>
#include <vector>

#include "config/settings.h"

namespace calltab {

/// The day of a rule in a year; nullopt where the rule gives none that year (a one-day rule of
/// another year, 29 February of a common year).
std::optional<std::int32_t> HolidayInYear(const HolidayRule& rule, std::int32_t year);

/// Fills config.HolidayDays from config.Holidays.
void ResolveHolidays(ConfigSettings& config);

/// Whether a DayNumber is a holiday by the rules of CALLTAB.CFG: looked up in the days resolved
/// ahead, or worked out from the rules for a day outside their years.
bool IsHoliday(const ConfigSettings& config, std::int32_t day);

/// The plain rule: each rule's day in the day's year and the years beside it, worked out.
bool IsHolidayByTheRules(const ConfigSettings& config, std::int32_t day);

}  // namespace calltab
