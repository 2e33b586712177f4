#pragma once
// Dates as CALLTAB compares them: the weekday and month names of the mailer's date lines, and
// the one day count that command-line dates, the day count option and the log's date lines
// all go through.

#include <array>
#include <cstdint>
#include <string_view>

namespace calltab {

/// The weekday names, Sunday first, as the mailer's date lines and CALLTAB.CFG's tariff keys
/// (in upper case there) write them.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sun", "Mon", "Tue", "Wed",
                                                                  "Thu", "Fri", "Sat"};
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

enum class LetterCase { kExact, kIgnored };

/// 0 for Sunday to 6 for Saturday; -1 for a text that names no weekday.
int WeekdayIndex(std::string_view name, LetterCase letterCase = LetterCase::kExact);
/// 1 for January to 12 for December (exact case); 0 for a text that names no month.
int MonthNumber(std::string_view name);

/// The day count of a date before rounding: year × 365.25 + month × 30.5 + day, the year
/// counted from 1900 (92 for 1992). Exact in extended precision for every value of 16 bits.
/// It is the original tool's approximation: neighbouring days may share a number, and the
/// turn of a year may run backwards (see COMPATIBILITY.md).
long double ExactDayCount(std::int32_t year, std::int32_t month, std::int32_t day);

/// The day count rounded to the nearest integer, halves to even; raises 6 when it does not
/// fit 32 bits.
std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace calltab
