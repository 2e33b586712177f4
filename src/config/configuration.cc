#include "config/configuration.h"

#include <string>

#include "config/prefixes_given.h"
#include "text/calendar.h"
#include "text/text_file.h"

namespace calltab {

namespace {

template <typename Int>
Int IntegerValue(std::string_view word) {
  return RoundToInteger<Int>(NumericValue(word));
}

/// The reader's own state while it goes through the file.
struct ZoneBlock {
  bool open = false;
  std::string name;  // kept after END, until the next ZONE line
  ZoneTariff record;  // the record that the next END stores
  std::int64_t openedAt = 0;  // the line of its ZONE key
};

/// What the reader remembers for its warnings.
struct Seen {
  bool unitCost = false;
  PrefixesGiven prefixes;
};

void OutsideBlock(ConfigSettings& config, ZoneBlock& block, Seen& seen, const TokenList& w) {
  if (w[1] == "ZONE") {
    block.open = true;
    block.name = w[2];
  } else if (w[1] == "TIC") {
    seen.unitCost = true;
    config.UnitCost = NumericValue(w[2]);
  } else if (w[1] == "LOGFILE") {
    config.LogFileName = w[2];
  } else if (w[1] == "DELAY") {
    config.DelaySecs = IntegerValue<std::int16_t>(w[2]);
  } else if (w[1] == "EXCLUDE") {
    config.ExcludeList.push_back(w[2]);
  }
}

/// "CALLTAB.CFG line 12", made only for a message: a tariff may have many thousand lines.
std::string Place(std::int64_t line) { return std::string(kConfigFileName) + " line " + std::to_string(line); }

/// A prefix given again, in another zone than where it was given last: the later zone wins.
void WarnOfTwoZones(const PrefixEntry& earlier, const PrefixEntry& later, std::int64_t line, Warnings& warnings) {
  const std::string earlierZone(TrimSpaces(FetchField(earlier.ZoneName)));
  const std::string zone(TrimSpaces(FetchField(later.ZoneName)));
  if (earlierZone == zone) return;
  warnings.Add(Place(line) + ": the prefix " + std::string(TrimSpaces(FetchField(later.Prefix))) +
               " is given in the zones " + earlierZone + " and " + zone + "; " + zone + ", the later, wins");
}

void InsideBlock(ConfigSettings& config, ZoneBlock& block, Seen& seen, const TokenList& w, std::int64_t line,
                 Warnings& warnings) {
  if (w[1] == "END") {
    StoreField(block.name, block.record.ZoneName);
    config.Zones.push_back(block.record);
    block.record = ZoneTariff{};
    block.open = false;
  } else if (w[1] == "NUM") {
    PrefixEntry& entry = config.Prefixes.emplace_back();
    StoreField(w[2], entry.Prefix);
    StoreField(block.name, entry.ZoneName);
    if (const std::optional<std::size_t> earlier = seen.prefixes.Give(config.Prefixes, config.Prefixes.size() - 1)) {
      WarnOfTwoZones(config.Prefixes[*earlier], entry, line, warnings);
    }
  } else if (int day = WeekdayIndex(w[1], LetterCase::kIgnored); day >= 0) {
    DayTariff& tariff = block.record.Days[static_cast<std::size_t>(day)];
    tariff.WindowStart = IntegerValue<std::int32_t>(w[2]);
    tariff.WindowEnd = IntegerValue<std::int32_t>(w[3]);
    tariff.UnitOutside = IntegerValue<std::int16_t>(w[4]);
    tariff.UnitInside = IntegerValue<std::int16_t>(w[5]);
  }
}

}  // namespace

ConfigSettings ReadConfiguration(std::unique_ptr<host::InputFile> file, Warnings& warnings) {
  LineReader reader(std::move(file), 64 * 1024, LineEnds::kAny);
  ConfigSettings config;
  ZoneBlock block;
  Seen seen;
  TokenList words;
  std::string line;
  for (std::int64_t number = 1; !reader.AtEndOfFile(); ++number) {
    line = UpperCase(reader.ReadLine());
    SplitWords(line, words);
    try {
      if (block.open) {
        InsideBlock(config, block, seen, words, number, warnings);
      } else {
        OutsideBlock(config, block, seen, words);
        if (block.open) block.openedAt = number;
      }
    } catch (ProgramError& error) {
      error.AddPlace(Place(number), "a number is too large for its field: " + std::string(TrimSpaces(line)));
      throw;
    }
  }
  if (block.open) {
    warnings.Add(Place(block.openedAt) + ": the zone " + block.name + " has no END; it is left out");
  }
  if (!config.Zones.empty() && !seen.unitCost) {
    warnings.Add(std::string(kConfigFileName) + " has zones but no TIC line: every call costs 0.00");
  }
  return config;
}

}  // namespace calltab
