#include "config/config_grammar.h"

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

}  // namespace

std::span<const KeyRule> ConfigKeys() { return kKeys; }

bool IsTariffKey(const KeyRule& key) { return &key >= &kKeys[kFirstTariffKey] && &key < std::end(kKeys); }

const KeyRule* FindKey(std::string_view word) {
  // Unrolled (the grammar has fewer rows than 32), the names are constants: a row costs one
  // compare of the size, and a row of the word's size a compare of its few bytes, where the
  // loop took seven instructions a row and a call to memcmp.
#pragma GCC unroll 32
  for (const KeyRule& key : kKeys) {
    if (word == key.name) return &key;
  }
  return nullptr;
}

}  // namespace calltab
