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

}  // namespace calltab
