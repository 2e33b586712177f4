#pragma once
// The values of the tariff keys of CALLTAB.CFG (HOLIDAY, SINCE, BAND, COST, SETUP, MINIMUM):
// clock times, dates, holiday rules, day lists and amounts. Each gives nullopt for a word that
// is not its value, so that the key's reader can refuse the line.

#include <cstdint>
#include <optional>
#include <string_view>

#include "config/settings.h"

namespace calltab {

/// "hh:mm" from 00:00 to 24:00, or a whole number of seconds after midnight from 0 to 86400.
std::optional<std::int32_t> ReadClockTime(std::string_view word);

/// A date as the command line writes one, in one word: day first ("25.12.1996", "25/12/96")
/// or ISO ("1996-12-25"); its DayNumber.
std::optional<std::int32_t> ReadFullDate(std::string_view word);

/// A HOLIDAY rule: "25.12" (every year), a full date (one day), "EASTER", "EASTER+1",
/// "EASTER-2" (days from Easter Sunday, at most 200). The rule's line and text are the caller's to set.
std::optional<HolidayRule> ReadHolidayRule(std::string_view word);

/// The day kinds of a BAND: "MON", a range "MON-FRI" (which may wrap: "FRI-MON"), a list
/// "SAT,SUN,HOL" of days and ranges, or "ALL"; bit k for day kind k.
std::optional<std::uint8_t> ReadDayKinds(std::string_view word);

/// A plain decimal number, as TIC reads it.
std::optional<double> ReadAmount(std::string_view word);

}  // namespace calltab
