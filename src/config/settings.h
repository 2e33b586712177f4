#pragma once
// What a run is asked to do: the settings of the command line and of CALLTAB.CFG, with the
// tariff tables. Filled once during start-up and read-only from then on: every later step
// takes them as `const Settings&`, and shares them without a copy.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/prefix_trie.h"
#include "text/text_rules.h"

namespace calltab {

/// "No upper bound" for the last day analysed.
inline constexpr std::int32_t kNoUpperBound = 2000000000;

/// The tariff of one weekday of a zone: a unit that begins strictly inside
/// (WindowStart, WindowEnd) lasts UnitInside seconds, any other UnitOutside.
struct DayTariff {
  std::int32_t WindowStart = 0;
  std::int32_t WindowEnd = 0;
  std::int16_t UnitOutside = 0;
  std::int16_t UnitInside = 0;
};

/// A tariff zone: its name and a tariff for each weekday, Sunday first.
struct ZoneTariff {
  FixedField<13> ZoneName;
  std::array<DayTariff, 7> Days{};
  /// Where CALLTAB.CFG gives the zone, for the messages that point there: the lines of its
  /// ZONE and END keys and of each weekday's tariff (0 for a weekday without one).
  std::int64_t ZoneLine = 0;
  std::int64_t EndLine = 0;
  std::array<std::int64_t, 7> DayLines{};
};

/// A number prefix and the zone it belongs to.
struct PrefixEntry {
  static constexpr std::size_t kPrefixWidth = 17;  // the bytes of a NUM line's word it keeps
  FixedField<kPrefixWidth> Prefix;
  FixedField<13> ZoneName;
  std::int64_t Line = 0;  // of its NUM key in CALLTAB.CFG
};

/// The prefix that a NUM line's word gives: its first bytes that the field keeps, which are the
/// field's text without its padding, as a word holds no space.
inline std::string_view PrefixOfWord(std::string_view word) { return word.substr(0, PrefixEntry::kPrefixWidth); }

/// What CostMode asks the report to show.
enum CostModes : std::int16_t { kNoCosts = 0, kTotalsOnly = 1, kFullTable = 2 };

/// The options of the command line.
struct CommandLineSettings {
  std::int32_t FromDay = 0;
  std::int32_t ToDay = kNoUpperBound;
  std::string ZoneFilter;
  std::int16_t CostMode = kFullTable;
  bool ShowReceived = false;
  bool ShowSent = false;
  bool UpdateLog = false;
  bool HelpWanted = false;
  /// -SUM: the tables by month, zone and number after the totals line.
  bool Summaries = false;
  /// -CSV: one CSV table on stdout, every console line on stderr.
  bool Csv = false;
  /// -HTML: one HTML page on stdout, every console line on stderr.
  bool Html = false;
  /// -CHECK: CALLTAB.CFG is read and shown as it was read; no log is scanned.
  bool Check = false;
  /// --mailer-stopped: nothing writes the log while -U replaces it, so a file system without
  /// leases, which cannot keep a writer waiting, does not stop the update.
  bool MailerStopped = false;
};

/// The keys of CALLTAB.CFG.
struct ConfigSettings {
  std::string LogFileName;
  /// The log's name as CALLTAB.CFG writes it, before upper-casing: the name diagnostics give.
  std::string LogFileWritten;
  std::int64_t LogFileLine = 0;  // of the LOGFILE key that set it
  std::int16_t DelaySecs = 0;
  double UnitCost = 0.0;
  std::vector<ZoneTariff> Zones;
  std::vector<PrefixEntry> Prefixes;
  /// Prefixes' texts in a trie, as the reader grew it (the root alone for a table made
  /// otherwise): the zone lookup is indexed from it.
  PrefixTrie PrefixNodes;
  std::vector<std::string> ExcludeList;
};

struct Settings : CommandLineSettings, ConfigSettings {};

}  // namespace calltab
