#include "config/configuration.h"

#include <array>

#include "frame/text_file.h"

namespace calltab {

namespace {

constexpr std::array<std::string_view, 7> kWeekdayKeys = {"SUN", "MON", "TUE", "WED",
                                                          "THU", "FRI", "SAT"};

int WeekdayIndex(std::string_view key) {
  for (std::size_t i = 0; i < kWeekdayKeys.size(); ++i) {
    if (key == kWeekdayKeys[i]) return static_cast<int>(i);
  }
  return -1;
}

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

void OutsideBlock(ProgramState& state, ZoneBlock& block, const TokenList& w) {
  if (w[1] == "ZONE") {
    block.open = true;
    block.name = w[2];
  } else if (w[1] == "TIC") {
    state.UnitCost = NumericValue(w[2]);
  } else if (w[1] == "LOGFILE") {
    state.LogFileName = w[2];
  } else if (w[1] == "DELAY") {
    state.DelaySecs = IntegerValue<std::int16_t>(w[2]);
  } else if (w[1] == "EXCLUDE") {
    state.ExcludeList.push_back(w[2]);
  }
}

void InsideBlock(ProgramState& state, ZoneBlock& block, const TokenList& w) {
  if (w[1] == "END") {
    StoreField(block.name, block.record.ZoneName);
    state.Zones.push_back(block.record);
    block.record = ZoneTariff{};
    block.open = false;
  } else if (w[1] == "NUM") {
    PrefixEntry& entry = state.Prefixes.emplace_back();
    StoreField(w[2], entry.Prefix);
    StoreField(block.name, entry.ZoneName);
  } else if (int day = WeekdayIndex(w[1]); day >= 0) {
    DayTariff& tariff = block.record.Days[static_cast<std::size_t>(day)];
    tariff.WindowStart = IntegerValue<std::int32_t>(w[2]);
    tariff.WindowEnd = IntegerValue<std::int32_t>(w[3]);
    tariff.UnitOutside = IntegerValue<std::int16_t>(w[4]);
    tariff.UnitInside = IntegerValue<std::int16_t>(w[5]);
  }
}

}  // namespace

void ReadConfiguration(ProgramState& state, host::FileSystem& files) {
  LineReader file(files.OpenForReading(kConfigFileName), 64 * 1024);
  state.ConfigOpened = true;
  ZoneBlock block;
  std::string line;
  while (!file.AtEndOfFile()) {
    line = UpperCase(file.ReadLine());
    SplitWords(line, state.Tokens);
    if (block.open) {
      InsideBlock(state, block, state.Tokens);
    } else {
      OutsideBlock(state, block, state.Tokens);
    }
  }
}

}  // namespace calltab
