#pragma once
// What each key of CALLTAB.CFG sets: the readers of the grammar's rows (config/config_grammar.h).
// Each applies one line of its key, read in the key's own place, to the settings being read;
// the checks then look at what it read.

#include <string>

#include "config/config_grammar.h"
#include "config/prefix_trie.h"
#include "config/settings.h"

namespace calltab {

/// The reader's state while it goes through the file: the settings so far and the zone block.
struct ConfigReading {
  explicit ConfigReading(ConfigSettings& settings) : config(settings) {}

  ConfigSettings& config;
  /// The tariff that TIC, SETUP, MINIMUM and the zone blocks go to: the one before the first
  /// SINCE, or the latest SINCE's.
  TariffPeriod& period() { return config.Periods.empty() ? config : config.Periods.back(); }
  const TariffPeriod& period() const { return config.Periods.empty() ? config : config.Periods.back(); }
  /// False from a SINCE key until its period's first ZONE key, which drops the zones and
  /// prefixes that the period took over from the one before.
  bool zonesGiven = true;
  bool blockOpen = false;  // a ZONE key read, and its END not yet
  std::string blockName;   // of the latest ZONE key, kept after its END until the next ZONE
  ZoneTariff block;        // the record that the next END stores
  /// What the latest NUM key with a prefix found on the prefix's path in config.PrefixNodes.
  PrefixTrie::Added prefixAdded{};
};

void ReadZone(ConfigReading& reading, const ConfigLine& line);
void ReadUnitCost(ConfigReading& reading, const ConfigLine& line);
void ReadLogFile(ConfigReading& reading, const ConfigLine& line);
void ReadDelay(ConfigReading& reading, const ConfigLine& line);
void ReadExclude(ConfigReading& reading, const ConfigLine& line);
void ReadEnd(ConfigReading& reading, const ConfigLine& line);
/// Adds the entry to config.Prefixes, and its prefix, unless empty, to config.PrefixNodes.
void ReadPrefix(ConfigReading& reading, const ConfigLine& line);
/// The tariff of the weekday that the key names.
void ReadWeekday(ConfigReading& reading, const ConfigLine& line);

// The tariff keys. A mistake in one of them (a value that is not one, a word too many, a
// SINCE day not after the one before) raises 5 with what is wrong: they have no older
// reading to keep.
void ReadHoliday(ConfigReading& reading, const ConfigLine& line);
/// HOL: the zone's holiday tariff, in the form of the weekday lines.
void ReadHolidayTariff(ConfigReading& reading, const ConfigLine& line);
void ReadBand(ConfigReading& reading, const ConfigLine& line);
void ReadSince(ConfigReading& reading, const ConfigLine& line);
void ReadZoneUnitPrice(ConfigReading& reading, const ConfigLine& line);
/// SETUP and MINIMUM, of the period outside a block and of the zone inside one.
void ReadSetup(ConfigReading& reading, const ConfigLine& line);
void ReadMinimum(ConfigReading& reading, const ConfigLine& line);

}  // namespace calltab
