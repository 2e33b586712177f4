#pragma once
// The one state of a run: the settings from the command line and the configuration, the
// tariff tables, the report being built and the file lists. Created by the driver before
// start-up and alive until the run ends. The tables grow as needed: nothing has a fixed
// capacity.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/text_list.h"
#include "frame/text_rules.h"

namespace calltab {

class UpdateFile;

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
};

/// A number prefix and the zone it belongs to.
struct PrefixEntry {
  FixedField<17> Prefix;
  FixedField<13> ZoneName;
};

/// What CostMode asks the report to show.
enum CostModes : std::int16_t { kNoCosts = 0, kTotalsOnly = 1, kFullTable = 2 };

struct ProgramState {
  ProgramState();
  ~ProgramState();
  ProgramState(ProgramState&&) noexcept;
  ProgramState& operator=(ProgramState&&) noexcept;

  TokenList Tokens;

  // Command line.
  std::int32_t FromDay = 0;
  std::int32_t ToDay = kNoUpperBound;
  std::string ZoneFilter;
  std::int16_t CostMode = kFullTable;
  bool ShowReceived = false;
  bool ShowSent = false;
  bool UpdateLog = false;
  bool HelpWanted = false;

  // Configuration.
  bool ConfigOpened = false;
  std::string LogFileName;
  std::int16_t DelaySecs = 0;
  double UnitCost = 0.0;
  std::vector<ZoneTariff> Zones;
  std::vector<PrefixEntry> Prefixes;
  std::vector<std::string> ExcludeList;

  // Report. The call lines are kept only when the full table will be printed; CallCount
  // counts them in every mode.
  TextList ReportLines;
  std::uint64_t CallCount = 0;
  double TotalCost = 0.0;
  TextList ReceivedList;
  TextList SentList;

  /// FDLOG.TMP while an update run collects the kept lines.
  std::unique_ptr<UpdateFile> Update;
};

/// The settings and tables of a run without its report: for a thread that scans part of the
/// log, whose findings are taken from the copy. A new setting belongs here too.
ProgramState CopyOfSettings(const ProgramState& state);

}  // namespace calltab
