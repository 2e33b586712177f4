#include "config/key_readers.h"

#include "text/calendar.h"

namespace calltab {

void ReadZone(ConfigReading& reading, const ConfigLine& line) {
  reading.blockOpen = true;
  reading.blockName = line.words[2];
  StoreField(reading.blockName, reading.block.ZoneName);
  reading.block.ZoneLine = line.number;
}

void ReadUnitCost(ConfigReading& reading, const ConfigLine& line) {
  reading.config.UnitCost = NumericValue(line.words[2]);
}

void ReadLogFile(ConfigReading& reading, const ConfigLine& line) {
  ConfigSettings& config = reading.config;
  config.LogFileName = line.words[2];
  // The same word of the line as written: upper-casing moves no blank.
  TokenList written;
  SplitWords(line.written, written);
  config.LogFileWritten = written[2];
  config.LogFileLine = line.number;
}

void ReadDelay(ConfigReading& reading, const ConfigLine& line) {
  reading.config.DelaySecs = IntegerValue<std::int16_t>(line.words[2]);
}

void ReadExclude(ConfigReading& reading, const ConfigLine& line) {
  reading.config.ExcludeList.push_back(line.words[2]);
}

void ReadEnd(ConfigReading& reading, const ConfigLine& line) {
  reading.block.EndLine = line.number;
  reading.config.Zones.push_back(reading.block);
  reading.block = ZoneTariff{};
  reading.blockOpen = false;
}

void ReadPrefix(ConfigReading& reading, const ConfigLine& line) {
  std::vector<PrefixEntry>& table = reading.config.Prefixes;
  PrefixEntry& entry = table.emplace_back();
  const std::string_view prefix = PrefixOfWord(line.words[2]);
  StoreField(prefix, entry.Prefix);
  entry.ZoneName = reading.block.ZoneName;  // stored once, when the block opened
  entry.Line = line.number;
  if (prefix.empty()) return;  // it never matches
  reading.prefixAdded = reading.config.PrefixNodes.Add(prefix, static_cast<std::int32_t>(table.size() - 1));
}

void ReadWeekday(ConfigReading& reading, const ConfigLine& line) {
  const auto day = static_cast<std::size_t>(WeekdayIndex(line.key.name, LetterCase::kIgnored));
  const TokenList& w = line.words;
  DayTariff& tariff = reading.block.Days[day];
  tariff.WindowStart = IntegerValue<std::int32_t>(w[2]);
  tariff.WindowEnd = IntegerValue<std::int32_t>(w[3]);
  tariff.UnitOutside = IntegerValue<std::int16_t>(w[4]);
  tariff.UnitInside = IntegerValue<std::int16_t>(w[5]);
  reading.block.DayLines[day] = line.number;
}

}  // namespace calltab
