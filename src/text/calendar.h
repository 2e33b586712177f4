#pragma once
// Dates as CALLTAB compares them: the weekday and month names of the mailer's date lines, the
// years of two-digit dates, and the one day count that command-line dates, the day count
// option, today and the log's date lines all go through.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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

/// The year of a log date line's year field: 0 to 79 are 2000 to 2079, 80 to 99 are 1980 to
/// 1999, and any other value counts from 1900 (100 is 2000).
std::int32_t DateLineYear(std::int32_t field);

/// The year of a command-line date: 0 to 79 are 2000 to 2079, 80 to 99 are 1980 to 1999,
/// 1900 to 2099 stand as written; any other year makes the date invalid.
std::optional<std::int32_t> CommandLineYear(std::int32_t field);

/// The DayNumber of a date written as three numbers: day, month, year, or year, month, day
/// when the first is written with four digits (the ISO order, as in 2026-01-01; a day of four
/// digits was never valid); nullopt when it is no valid date (CommandLineYear, a month of 1
/// to 12, a day of 1 to 31). The words are those between the separators (": . / -" and
/// blanks); a year of 0 counts only when it is written ("0", "00"), since a missing word
/// reads as 0 too. Raises 6 for a number too large for a 16-bit integer.
std::optional<std::int32_t> ReadDate(std::string_view first, std::string_view second, std::string_view third);

/// Whether ReadDate reads a date whose first word is `first` year first: a first word of four
/// digits.
bool YearFirst(std::string_view first);

/// The number of a day in the Gregorian calendar, 1 January 1900 being day 1. A day of the
/// month counts on from the first of its month, whatever the month's length (31 February 1991
/// is 3 March 1991), and month 0 is the month before January.
std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day);

/// The DayNumber of Western (Gregorian) Easter Sunday of a year.
std::int32_t EasterSunday(std::int32_t year);

/// The calendar date of a DayNumber.
struct CalendarDate {
  std::int32_t year;
  std::int32_t month;  // 1 to 12
  std::int32_t day;    // 1 to 31
};
CalendarDate DateOfDay(std::int32_t dayNumber);

/// "1992-04-07" (ISO 8601) for a DayNumber.
std::string IsoDate(std::int32_t dayNumber);

}  // namespace calltab
