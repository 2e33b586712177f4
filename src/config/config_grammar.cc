#include "config/config_grammar.h"

#include <array>

#include "config/config_checks.h"
#include "config/key_readers.h"

namespace calltab {

namespace {

constexpr KeyPlace kOutside = KeyPlace::kOutside;
constexpr KeyPlace kInBlock = KeyPlace::kInBlock;
constexpr KeyPlace kAnywhere = KeyPlace::kAnywhere;
constexpr std::string_view kOneWord = "one word";
constexpr std::string_view kFourNumbers = "four numbers";

// A new key is a row here, its reader and its check. The weekdays are read by one reader,
// which takes the day from the key's name.
constexpr KeyRule kKeys[] = {
    {"ZONE", kOutside, 1, kOneWord, ReadZone, &ConfigChecks::Zone},
    {"TIC", kOutside, 1, kOneWord, ReadUnitCost, &ConfigChecks::UnitCost},
    {"LOGFILE", kOutside, 1, kOneWord, ReadLogFile, &ConfigChecks::LogFile},
    {"DELAY", kOutside, 1, kOneWord, ReadDelay, &ConfigChecks::Delay},
    {"EXCLUDE", kOutside, 1, kOneWord, ReadExclude, &ConfigChecks::Exclude},
    {"END", kInBlock, 0, "no word", ReadEnd, &ConfigChecks::End},
    {"NUM", kInBlock, 1, kOneWord, ReadPrefix, &ConfigChecks::Prefix},
    {"SUN", kInBlock, 4, kFourNumbers, ReadWeekday, &ConfigChecks::Weekday},
    {"MON", kInBlock, 4, kFourNumbers, ReadWeekday, &ConfigChecks::Weekday},
    {"TUE", kInBlock, 4, kFourNumbers, ReadWeekday, &ConfigChecks::Weekday},
    {"WED", kInBlock, 4, kFourNumbers, ReadWeekday, &ConfigChecks::Weekday},
    {"THU", kInBlock, 4, kFourNumbers, ReadWeekday, &ConfigChecks::Weekday},
    {"FRI", kInBlock, 4, kFourNumbers, ReadWeekday, &ConfigChecks::Weekday},
    {"SAT", kInBlock, 4, kFourNumbers, ReadWeekday, &ConfigChecks::Weekday},
    // The tariff keys, from kFirstTariffKey on: their readers refuse their mistakes.
    {"HOL", kInBlock, 4, kFourNumbers, ReadHolidayTariff, &ConfigChecks::Weekday},
    {"HOLIDAY", kOutside, 1, "a holiday", ReadHoliday, &ConfigChecks::Refused},
    {"SINCE", kOutside, 1, "a date", ReadSince, &ConfigChecks::Since},
    {"BAND", kInBlock, 4, "days, from, to and a unit length", ReadBand, &ConfigChecks::Refused},
    {"COST", kInBlock, 1, "the price of a unit", ReadZoneUnitPrice, &ConfigChecks::Refused},
    {"SETUP", kAnywhere, 1, "a charge", ReadSetup, &ConfigChecks::Refused},
    {"MINIMUM", kAnywhere, 1, "a charge", ReadMinimum, &ConfigChecks::Refused},
};

constexpr std::size_t kFirstTariffKey = 14;

/// The rows of the keys of each first letter, A to Z, in the table's order: a word is compared
/// only with the keys that begin as it does, the first row of its letter first and then each
/// row's next of that letter (kNoRow after the last).
constexpr std::uint8_t kNoRow = 0xFF;
struct RowsByLetter {
  std::array<std::uint8_t, 26> first;
  std::array<std::uint8_t, std::size(kKeys)> next;
};
constexpr RowsByLetter kRowsByLetter = [] {
  RowsByLetter rows{};
  rows.first.fill(kNoRow);
  rows.next.fill(kNoRow);
  for (std::size_t row = std::size(kKeys); row-- > 0;) {
    const auto letter = static_cast<std::size_t>(kKeys[row].name[0] - 'A');
    rows.next[row] = rows.first[letter];
    rows.first[letter] = static_cast<std::uint8_t>(row);
  }
  return rows;
}();

/// Whether a word is the name of a key of its first letter: the other bytes compared one by
/// one, as a key is a few letters.
bool SameName(std::string_view word, std::string_view name) {
  if (word.size() != name.size()) return false;
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (word[i] != name[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const KeyRule> ConfigKeys() { return kKeys; }

bool IsTariffKey(const KeyRule& key) { return &key >= &kKeys[kFirstTariffKey] && &key < std::end(kKeys); }

const KeyRule* FindKey(std::string_view word) {
  if (word.empty() || word[0] < 'A' || word[0] > 'Z') return nullptr;
  for (std::uint8_t row = kRowsByLetter.first[static_cast<std::size_t>(word[0] - 'A')]; row != kNoRow;
       row = kRowsByLetter.next[row]) {
    if (SameName(word, kKeys[row].name)) return &kKeys[row];
  }
  return nullptr;
}

}  // namespace calltab
