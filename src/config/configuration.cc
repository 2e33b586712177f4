#include "config/configuration.h"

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
};

void OutsideBlock(ConfigSettings& config, ZoneBlock& block, const TokenList& w) {
  if (w[1] == "ZONE") {
    block.open = true;
    block.name = w[2];
  } else if (w[1] == "TIC") {
    config.UnitCost = NumericValue(w[2]);
  } else if (w[1] == "LOGFILE") {
    config.LogFileName = w[2];
  } else if (w[1] == "DELAY") {
    config.DelaySecs = IntegerValue<std::int16_t>(w[2]);
  } else if (w[1] == "EXCLUDE") {
    config.ExcludeList.push_back(w[2]);
  }
}

void InsideBlock(ConfigSettings& config, ZoneBlock& block, const TokenList& w) {
  if (w[1] == "END") {
    StoreField(block.name, block.record.ZoneName);
    config.Zones.push_back(block.record);
    block.record = ZoneTariff{};
    block.open = false;
  } else if (w[1] == "NUM") {
    PrefixEntry& entry = config.Prefixes.emplace_back();
    StoreField(w[2], entry.Prefix);
    StoreField(block.name, entry.ZoneName);
  } else if (int day = WeekdayIndex(w[1], LetterCase::kIgnored); day >= 0) {
    DayTariff& tariff = block.record.Days[static_cast<std::size_t>(day)];
    tariff.WindowStart = IntegerValue<std::int32_t>(w[2]);
    tariff.WindowEnd = IntegerValue<std::int32_t>(w[3]);
    tariff.UnitOutside = IntegerValue<std::int16_t>(w[4]);
    tariff.UnitInside = IntegerValue<std::int16_t>(w[5]);
  }
}

}  // namespace

ConfigSettings ReadConfiguration(std::unique_ptr<host::InputFile> file) {
  LineReader reader(std::move(file), 64 * 1024);
  ConfigSettings config;
  ZoneBlock block;
  TokenList words;
  std::string line;
  while (!reader.AtEndOfFile()) {
    line = UpperCase(reader.ReadLine());
    SplitWords(line, words);
    if (block.open) {
      InsideBlock(config, block, words);
    } else {
      OutsideBlock(config, block, words);
    }
  }
  return config;
}

}  // namespace calltab
