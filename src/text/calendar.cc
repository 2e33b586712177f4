#include "text/calendar.h"

#include <chrono>

#include "base/chars.h"
#include "text/text_rules.h"

namespace calltab {

int WeekdayIndex(std::string_view name, LetterCase letterCase) {
  for (std::size_t i = 0; i < kWeekdayNames.size(); ++i) {
    const bool same = letterCase == LetterCase::kExact ? (name == kWeekdayNames[i])
                                                       : SameIgnoringCase(name, kWeekdayNames[i]);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

int MonthNumber(std::string_view name) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (name == kMonthNames[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

namespace {
/// Two-digit years: the mailer's log and its users wrote 80 to 99 for 1980 to 1999, and the
/// years since 2000 as 00 to 79.
std::int32_t TwoDigitYear(std::int32_t field) { return field < 80 ? 2000 + field : 1900 + field; }
}  // namespace

std::int32_t DateLineYear(std::int32_t field) {
  return field >= 0 && field <= 99 ? TwoDigitYear(field) : 1900 + field;
}

std::optional<std::int32_t> CommandLineYear(std::int32_t field) {
  if (field >= 0 && field <= 99) return TwoDigitYear(field);
  if (field >= 1900 && field <= 2099) return field;
  return std::nullopt;
}

bool YearFirst(std::string_view first) { return first.size() == 4 && WrittenWithDigits(first); }

std::optional<std::int32_t> ReadDate(std::string_view first, std::string_view second, std::string_view third) {
  const bool iso = YearFirst(first);
  const std::string_view dayWord = iso ? third : first;
  const std::string_view yearWord = iso ? first : third;
  const std::int32_t day = IntegerValue<std::int16_t>(dayWord);
  const std::int32_t month = IntegerValue<std::int16_t>(second);
  const std::int32_t yearField = IntegerValue<std::int16_t>(yearWord);
  std::optional<std::int32_t> year;
  if (yearField != 0 || WrittenWithDigits(yearWord)) year = CommandLineYear(yearField);
  if (!year || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return DayNumber(*year, month, day);
}

namespace {
/// The day before day 1 of the DayNumbers.
constexpr std::chrono::sys_days kDayZero{std::chrono::year{1899} / std::chrono::December / 31};
}  // namespace

std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
  using namespace std::chrono;
  // Months count on across years as days count on across months: month 0 is December of
  // the year before.
  const std::int32_t monthsFromJanuary = month - 1;
  const std::int32_t yearsOver = monthsFromJanuary >= 0 ? monthsFromJanuary / 12 : (monthsFromJanuary - 11) / 12;
  const auto monthOfYear = static_cast<unsigned>(monthsFromJanuary - 12 * yearsOver + 1);
  const sys_days first = std::chrono::year{year + yearsOver} / std::chrono::month{monthOfYear} / 1;
  return static_cast<std::int32_t>((first - kDayZero).count()) + (day - 1);
}

std::int32_t EasterSunday(std::int32_t year) {
  // Written by hand: std::chrono knows the calendar but no feast. The Gregorian computus
  // (Meeus, after the anonymous New York correspondent of 1876), in whole-number steps.
  const std::int32_t a = year % 19, b = year / 100, c = year % 100;
  const std::int32_t d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const std::int32_t h = (19 * a + b - d - g + 15) % 30;
  const std::int32_t i = c / 4, k = c % 4;
  const std::int32_t l = (32 + 2 * e + 2 * i - h - k) % 7;
  const std::int32_t m = (a + 11 * h + 22 * l) / 451;
  const std::int32_t month = (h + l - 7 * m + 114) / 31;
  const std::int32_t day = (h + l - 7 * m + 114) % 31 + 1;
  return DayNumber(year, month, day);
}

CalendarDate DateOfDay(std::int32_t dayNumber) {
  using namespace std::chrono;
  const year_month_day date{kDayZero + days{dayNumber}};
  return {static_cast<int>(date.year()), static_cast<std::int32_t>(static_cast<unsigned>(date.month())),
          static_cast<std::int32_t>(static_cast<unsigned>(date.day()))};
}

namespace {
/// Writes `n` with at least `width` characters, zeros after its sign ("-007" for -7 in 4),
/// backwards: it ends where `at` points, and `at` is left at its first character.
void PutZeroPadded(char*& at, std::int32_t n, std::size_t width) {
  std::uint32_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  const char* const end = at;
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const std::size_t sign = n < 0 ? 1 : 0;
  while (static_cast<std::size_t>(end - at) + sign < width) *--at = '0';
  if (n < 0) *--at = '-';
}
}  // namespace

std::string IsoDate(std::int32_t dayNumber) {
  const CalendarDate date = DateOfDay(dayNumber);
  // Written backwards into one buffer, of which the string is made once: appending each part
  // to the string cost several times the working out of the date. A year takes at most 11
  // characters with its sign.
  char text[24];
  char* at = text + sizeof text;
  PutZeroPadded(at, date.day, 2);
  *--at = '-';
  PutZeroPadded(at, date.month, 2);
  *--at = '-';
  PutZeroPadded(at, date.year, 4);
  return std::string(at, static_cast<std::size_t>(text + sizeof text - at));
}

}  // namespace calltab
