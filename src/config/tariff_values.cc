/*
 * Reads single words of the tariff keys strictly: a word is accepted whole or the answer is
 * nullopt. Digits checks the numbers in times, dates and Easter offsets. SplitDate cuts a date
 * word and makes sure that each piece is a number, which is why the date readers use the result of
 * Digits on a piece without testing it again.
 */
#include "config/tariff_values.h"

#include "base/chars.h"
#include "config/config_checks.h"
#include "text/calendar.h"
#include "text/text_rules.h"

namespace calltab {

namespace {

constexpr std::int32_t kMidnight = 86400;
/// The most days a holiday lies from Easter (Corpus Christi is 60 after).
constexpr std::int32_t kEasterReach = 200;

/// A whole number of digits only, at most nine of them.
std::optional<std::int32_t> Digits(std::string_view word) {
  // Nine digits give at most 999999999, which fits 32 bits; a tenth could overflow the sum.
  if (word.empty() || word.size() > 9) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : word) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

/// The pieces of a date word between its separators: at most three.
struct DatePieces {
  std::string_view piece[3];
  int count = 0;
};

std::optional<DatePieces> SplitDate(std::string_view word) {
  DatePieces pieces;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && word[i] != '.' && word[i] != '/' && word[i] != '-') continue;
    if (pieces.count == 3 || i == from) return std::nullopt;
    pieces.piece[pieces.count++] = word.substr(from, i - from);
    from = i + 1;
  }
  for (int i = 0; i < pieces.count; ++i) {
    if (!Digits(pieces.piece[i])) return std::nullopt;
  }
  return pieces;
}

}  // namespace

std::optional<std::int32_t> ReadClockTime(std::string_view word) {
  const std::size_t colon = word.find(':');
  if (colon == std::string_view::npos) {
    // Without a colon the word counts seconds, so 24 is 24 seconds after midnight and not the end
    // of the day.
    const std::optional<std::int32_t> secs = Digits(word);
    if (!secs || *secs > kMidnight) return std::nullopt;
    return secs;
  }
  const std::optional<std::int32_t> hours = Digits(word.substr(0, colon));
  const std::string_view minuteWord = word.substr(colon + 1);
  const std::optional<std::int32_t> minutes = Digits(minuteWord);
  // Minutes need two digits while hours may have one: 8:05 gives 8 * 3600 + 5 * 60 = 29100, and
  // 8:5 is refused.
  if (!hours || !minutes || minuteWord.size() != 2 || *minutes > 59) return std::nullopt;
  const std::int32_t secs = *hours * 3600 + *minutes * 60;
  if (*hours > 24 || secs > kMidnight) return std::nullopt;
  return secs;
}

std::optional<std::int32_t> ReadFullDate(std::string_view word) {
  const std::optional<DatePieces> pieces = SplitDate(word);
  if (!pieces || pieces->count != 3) return std::nullopt;
  const std::optional<std::int32_t> day = ReadDate(pieces->piece[0], pieces->piece[1], pieces->piece[2]);
  // A day past its month's last (31.2.1996) counts on into the next month: the month, always
  // the middle piece, then differs.
  if (!day || DateOfDay(*day).month != *Digits(pieces->piece[1])) return std::nullopt;
  return day;
}

std::optional<HolidayRule> ReadHolidayRule(std::string_view word) {
  HolidayRule rule;
  constexpr std::string_view kEaster = "EASTER";
  if (word.starts_with(kEaster)) {
    const std::string_view offset = word.substr(kEaster.size());
    rule.kind = HolidayRule::Kind::kFromEaster;
    // Leaves the offset at 0, Easter Sunday itself. The lines below rely on this return, as they
    // read the first character of offset.
    if (offset.empty()) return rule;
    // Four characters hold the sign and three digits. EASTER-2 gives -2, EASTER+201 is past the
    // reach, and a sign alone fails because Digits refuses an empty word.
    const std::optional<std::int32_t> days = offset.size() > 4 ? std::nullopt : Digits(offset.substr(1));
    if ((offset[0] != '+' && offset[0] != '-') || !days || *days > kEasterReach) return std::nullopt;
    rule.easterOffset = offset[0] == '-' ? -*days : *days;
    return rule;
  }
  const std::optional<DatePieces> pieces = SplitDate(word);
  if (!pieces) return std::nullopt;
  if (pieces->count == 3) {
    const std::optional<std::int32_t> day = ReadFullDate(word);
    if (!day) return std::nullopt;
    rule.kind = HolidayRule::Kind::kOneDay;
    rule.dayNumber = *day;
    return rule;
  }
  if (pieces->count != 2) return std::nullopt;
  rule.kind = HolidayRule::Kind::kEveryYear;
  // The day comes first whatever the separator, so 12-25 is day 12 of month 25 and is refused
  // below.
  rule.day = *Digits(pieces->piece[0]);
  rule.month = *Digits(pieces->piece[1]);
  // 29 February is a day of the years that have it.
  static constexpr std::int32_t kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month's range is tested before the month indexes kMonthDays, so this order has to stay.
  if (rule.month < 1 || rule.month > 12 || rule.day < 1 || rule.day > kMonthDays[rule.month - 1]) return std::nullopt;
  return rule;
}

std::optional<std::uint8_t> ReadDayKinds(std::string_view word) {
  // ALL and HOL match in capitals only, while the weekday names are compared without regard to
  // case.
  if (word == "ALL") return static_cast<std::uint8_t>(0xFF);
  std::uint8_t kinds = 0;
  std::size_t from = 0;
  // The <= lets a comma at the end of the word still hand an empty item to WeekdayIndex instead of
  // being passed over.
  while (from <= word.size()) {
    std::size_t comma = word.find(',', from);
    if (comma == std::string_view::npos) comma = word.size();
    const std::string_view item = word.substr(from, comma - from);
    if (item == "HOL") {
      kinds |= 1u << kHolidayKind;
    } else if (const std::size_t dash = item.find('-'); dash != std::string_view::npos) {
      const int first = WeekdayIndex(item.substr(0, dash), LetterCase::kIgnored);
      const int last = WeekdayIndex(item.substr(dash + 1), LetterCase::kIgnored);
      if (first < 0 || last < 0) return std::nullopt;
      // Stops on equality and not on order, so a range can wrap past Saturday: FRI-MON visits 5,
      // 6, 0 and 1 and sets 0x63. MON-MON sets one day.
      for (int day = first;; day = (day + 1) % 7) {
        kinds |= static_cast<std::uint8_t>(1u << day);
        if (day == last) break;
      }
    } else {
      const int day = WeekdayIndex(item, LetterCase::kIgnored);
      if (day < 0) return std::nullopt;
      kinds |= static_cast<std::uint8_t>(1u << day);
    }
    from = comma + 1;
  }
  return kinds;
}

std::optional<double> ReadAmount(std::string_view word) {
  // Only a word that passes the form check reaches NumericValue, so a refused one gives nullopt
  // and not some number.
  if (!IsPlainNumber(word)) return std::nullopt;
  return NumericValue(word);
}

}  // namespace calltab
