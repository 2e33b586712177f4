#include "config/configuration.h"

#include <algorithm>
#include <string>

#include "config/config_checks.h"
#include "text/calendar.h"
#include "text/text_file.h"

namespace calltab {

namespace {

/// The most NUM lines that room is made for before the file is read.
constexpr std::uint64_t kPrefixesReserved = 1 << 20;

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

/// One line of the file: its number, its words (upper case) and the line as written.
struct ConfigLine {
  std::int64_t number;
  const TokenList& words;
  std::string_view written;
};

void OutsideBlock(ConfigSettings& config, ZoneBlock& block, ConfigChecks& checks, const ConfigLine& line) {
  const TokenList& w = line.words;
  const std::string_view key = w[1];
  if (key == "ZONE") {
    block.open = true;
    block.name = w[2];
    block.record.ZoneLine = line.number;
    checks.ZoneOpened(line.number, w[2]);
  } else if (key == "TIC") {
    checks.UnitCostGiven();
    config.UnitCost = NumericValue(w[2]);
  } else if (key == "LOGFILE") {
    config.LogFileName = w[2];
    // The same word of the line as written: upper-casing moves no blank.
    TokenList written;
    SplitWords(line.written, written);
    config.LogFileWritten = written[2];
    config.LogFileLine = line.number;
  } else if (key == "DELAY") {
    config.DelaySecs = IntegerValue<std::int16_t>(w[2]);
  } else if (key == "EXCLUDE") {
    config.ExcludeList.push_back(w[2]);
  }
}

void InsideBlock(ConfigSettings& config, ZoneBlock& block, ConfigChecks& checks, const ConfigLine& line) {
  const TokenList& w = line.words;
  const std::string_view key = w[1];
  if (key == "END") {
    StoreField(block.name, block.record.ZoneName);
    block.record.EndLine = line.number;
    config.Zones.push_back(block.record);
    block.record = ZoneTariff{};
    block.open = false;
  } else if (key == "NUM") {
    PrefixEntry& entry = config.Prefixes.emplace_back();
    StoreField(w[2], entry.Prefix);
    StoreField(block.name, entry.ZoneName);
    entry.Line = line.number;
    checks.PrefixAdded(config.Prefixes);
  } else if (int day = WeekdayIndex(key, LetterCase::kIgnored); day >= 0) {
    DayTariff& tariff = block.record.Days[static_cast<std::size_t>(day)];
    tariff.WindowStart = IntegerValue<std::int32_t>(w[2]);
    tariff.WindowEnd = IntegerValue<std::int32_t>(w[3]);
    tariff.UnitOutside = IntegerValue<std::int16_t>(w[4]);
    tariff.UnitInside = IntegerValue<std::int16_t>(w[5]);
    block.record.DayLines[static_cast<std::size_t>(day)] = line.number;
  }
}

}  // namespace

ConfigSettings ReadConfiguration(std::unique_ptr<host::InputFile> file, Warnings& warnings) {
  // Room for as many NUM lines as the file can hold (a key and a line end each), and for a
  // trie node for each of their characters (at most 17 of a line of at least 22 bytes), up to
  // a bound: a large table is filled without being moved, and the room it does not fill is
  // never touched.
  const std::uint64_t bytes = file->Size();
  LineReader reader(std::move(file), 64 * 1024, LineEnds::kAny);
  ConfigSettings config;
  config.Prefixes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 4, kPrefixesReserved)));
  config.PrefixNodes = PrefixTrie(static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 4 * 3, kPrefixesReserved * 4)));
  ZoneBlock block;
  ConfigChecks checks(warnings, config.PrefixNodes);
  TokenList words;
  std::string line;
  for (std::int64_t number = 1; !reader.AtEndOfFile(); ++number) {
    const std::string_view written = reader.ReadLine();
    line.assign(written);
    UpperCaseInPlace(line);
    SplitWords(line, words);
    const ConfigLine read{number, words, written};
    // The block the line is read in, for the checks, as it was before the line: a line read
    // inside a block changes no name.
    const bool wasOpen = block.open;
    const ConfigChecks::Block before{wasOpen ? std::string_view(block.name) : std::string_view(), block.record.ZoneLine};
    try {
      if (block.open) {
        InsideBlock(config, block, checks, read);
      } else {
        OutsideBlock(config, block, checks, read);
      }
    } catch (ProgramError& error) {
      error.SetFile(std::string(kConfigFileName));
      error.SetLine(static_cast<std::uint64_t>(number));
      error.SetDiagnosticIfNone("a number is too large for its field: " + std::string(TrimSpaces(line)));
      throw;
    }
    checks.CheckLine(number, words, wasOpen ? &before : nullptr);
  }
  const ConfigChecks::Block open{block.name, block.record.ZoneLine};
  checks.Finish(block.open ? &open : nullptr, !config.Zones.empty());
  return config;
}

std::unique_ptr<host::InputFile> OpenConfiguration(host::FileSystem& files) {
  try {
    return files.OpenForReading(kConfigFileName);
  } catch (ProgramError& error) {
    error.SetFile(std::string(kConfigFileName));
    throw;
  }
}

}  // namespace calltab
