/*
 * Warns when a key that holds one value is given again with a different one, so that the earlier
 * value is lost. The constructor gives each row of the grammar a reach, the stretch in which a
 * second value counts as a repeat. TakeWatched compares a line with the last one kept in given_
 * for its key, and SINCE and ZONE lines forget what their stretch ends.
 */
#include "config/repeated_keys.h"

#include <span>
#include <string_view>

#include "config/configuration.h"

namespace calltab {

namespace {

/// The first word of the line that begins a tariff period.
constexpr std::string_view kPeriodStart = "SINCE";

}  // namespace

RepeatedKeys::RepeatedKeys(Warnings& warnings) : warnings_(warnings), firstKey_(ConfigKeys().data()) {
  const std::span<const KeyRule> keys = ConfigKeys();
  for (const KeyRule& key : keys) {
    Reach reach = Reach::kMany;
    if (key.name == "TIC") reach = Reach::kPeriod;
    if (key.name == "DELAY" || key.name == "LOGFILE") reach = Reach::kFile;
    // A zone has one line of each kind of day and one unit price.
    if (key.read == ReadWeekday || key.read == ReadHolidayTariff || key.name == "COST") reach = Reach::kBlock;
    // A line whose first word is a key's name has that key.
    rows_.push_back({reach, reach != Reach::kMany || key.name == kPeriodStart || key.read == ReadZone});
  }
  given_.resize(keys.size());
}

void RepeatedKeys::Forget(Reach reach) {
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].reach == reach) given_[row].line = 0;
  }
}

void RepeatedKeys::TakeWatched(std::int64_t number, const LineWords& words, const KeyRule& key, bool inPlace,
                               const ConfigReading& reading) {
  if (!reading.blockOpen && key.name == kPeriodStart) {
    ++period_;
    Forget(Reach::kPeriod);
  }
  if (key.read == ReadZone) Forget(Reach::kBlock);
  if (!inPlace) return;
  // rows_ and given_ run parallel to ConfigKeys(), so key must be an element of that table, not a
  // copy of one.
  const auto row = static_cast<std::size_t>(&key - firstKey_);
  if (rows_[row].reach == Reach::kMany) return;
  Given& given = given_[row];
  std::string text = WordsBetween(words, 1, 1 + key.values);
  // The same value again changes nothing.
  if (given.line != 0 && text != given.text) Repeated(number, key, given, text, reading);
  given = {number, period_, std::move(text)};
}

void RepeatedKeys::Repeated(std::int64_t number, const KeyRule& key, const Given& before, const std::string& text,
                            const ConfigReading& reading) {
  const std::string name(key.name);
  const bool inBlock = key.place == KeyPlace::kInBlock;
  std::string warning = std::string(kConfigFileName) + " line " + std::to_string(number) + ": " + name +
                        " is given again" + (inBlock ? " in the zone " + reading.blockName : "") + " (earlier at line " +
                        std::to_string(before.line) + "): ";
  // TIC is forgotten whenever period_ grows, so it never gets here with an older period; DELAY and
  // LOGFILE can.
  if (before.period != period_) {
    warning += name + " holds one value for the whole file, whatever " + std::string(kPeriodStart) +
               " stands between, so the later, \"" + text + "\", counts in every period; \"" + before.text +
               "\" is not used";
  } else {
    warning += "the later, \"" + text + "\", counts; \"" + before.text + "\" is not used";
  }
  warnings_.Add(std::move(warning));
}

}  // namespace calltab
