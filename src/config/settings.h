#pragma once
// What a run is asked to do: the settings of the command line and of CALLTAB.CFG, with the
// tariff tables. Filled once during start-up and read-only from then on: every later step
// takes them as `const Settings&`, and shares them without a copy.

#include <array>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/prefix_trie.h"
#include "host/large_pages.h"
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

/// The kinds of day that a tariff prices: the seven weekdays, Sunday first, and holidays.
inline constexpr std::size_t kDayKinds = 8;
inline constexpr std::size_t kHolidayKind = 7;

/// A BAND line of a zone: the units that begin at a clock second t of one of its days, with
/// From <= t < To (from From to midnight and from midnight to To of that day when From > To;
/// the whole day when they are equal), last Unit seconds.
struct Band {
  std::uint8_t Days = 0;  // bit k for day kind k
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::int16_t Unit = 0;
  std::int64_t Line = 0;
  bool Holds(std::size_t kind, std::int32_t second) const {
    if ((Days >> kind & 1) == 0) return false;
    if (From < To) return From <= second && second < To;
    return From == To || second >= From || second < To;
  }
};

/// One stretch of a day of a zone, from the end of the one before up to `End` (exclusive),
/// in which every unit that begins lasts `Unit` seconds (0 or less where nothing prices it);
/// `Line` is the CALLTAB.CFG line that decides it (a BAND's or the day's tariff line).
struct DayStretch {
  std::int32_t End = 0;
  std::int16_t Unit = 0;
  std::int64_t Line = 0;
};

/// A tariff zone: its name and a tariff for each weekday, Sunday first, and for holidays.
struct ZoneTariff {
  FixedField<13> ZoneName;
  std::array<DayTariff, 7> Days{};
  /// The HOL line; a zone without one prices holidays by its SUN line.
  DayTariff Holiday{};
  std::int64_t HolidayLine = 0;
  /// The BAND lines, in file order: the later of two that hold a second decides it.
  std::vector<Band> Bands;
  /// COST, SETUP and MINIMUM of the zone block; where a zone gives none, the period's serve.
  std::optional<double> UnitPrice, Setup, Minimum;
  /// The day kinds of a zone with bands, resolved once after reading: the stretches of each
  /// day, in order, the last ending at midnight. Empty for a zone without bands.
  std::array<std::vector<DayStretch>, kDayKinds> Stretches{};
  /// Where CALLTAB.CFG gives the zone, for the messages that point there: the lines of its
  /// ZONE and END keys and of each weekday's tariff (0 for a weekday without one).
  std::int64_t ZoneLine = 0;
  std::int64_t EndLine = 0;
  std::array<std::int64_t, 7> DayLines{};

  bool HasBands() const { return !Bands.empty(); }
  /// The tariff line that prices a day kind: its weekday's, or on a holiday the HOL line, and
  /// the SUN line where the zone has none.
  const DayTariff& DayOf(std::size_t kind) const {
    if (kind != kHolidayKind) return Days[kind];
    return HolidayLine != 0 ? Holiday : Days[0];
  }
  std::int64_t DayLineOf(std::size_t kind) const {
    if (kind != kHolidayKind) return DayLines[kind];
    return HolidayLine != 0 ? HolidayLine : DayLines[0];
  }
};

/// A number prefix and the zone it belongs to.
struct PrefixEntry {
  static constexpr std::size_t kPrefixWidth = 17;  // the bytes of a NUM line's word it keeps
  /// ZoneRecord of a zone whose ZONE block has no END, so that no record has its name.
  static constexpr std::int32_t kNoZoneRecord = -1;
  FixedField<kPrefixWidth> Prefix;
  FixedField<13> ZoneName;
  /// The zone record that prices its calls, by its place in the Zones of the entry's tariff:
  /// the last record of the name. Resolved once after reading (ResolveTariff), so that a call
  /// looks up no name.
  std::int32_t ZoneRecord = kNoZoneRecord;
  std::int64_t Line = 0;  // of its NUM key in CALLTAB.CFG
};

/// The NUM lines of a tariff in their order: a national table has a hundred thousand.
using PrefixTable = std::vector<PrefixEntry, host::LargeTableAllocator<PrefixEntry>>;

/// The prefix that a NUM line's word gives: its first bytes that the field keeps, which are the
/// field's text without its padding, as a word holds no space.
inline std::string_view PrefixOfWord(std::string_view word) { return word.substr(0, PrefixEntry::kPrefixWidth); }

/// What CostMode asks the report to show.
enum CostModes : std::int16_t { kNoCosts = 0, kTotalsOnly = 1, kFullTable = 2 };

/// The characters that part the words of the command line as blanks do (`-F:26/1/91`): a
/// zone whose name holds one cannot be named by -Z.
inline constexpr std::string_view kCommandLineSeparators = "./-:";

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
  /// -JSON: JSON lines on stdout, every console line on stderr.
  bool Json = false;
  /// -HTML: one HTML page on stdout, every console line on stderr.
  bool Html = false;
  /// -CHECK: CALLTAB.CFG is read and shown as it was read; no log is scanned.
  bool Check = false;
  /// --mailer-stopped: nothing writes the log while -U replaces it, so a file system without
  /// leases, which cannot keep a writer waiting, does not stop the update.
  bool MailerStopped = false;
  /// -q, --quiet: no banner.
  bool Quiet = false;
  /// --config: the tariff file, when it is not CALLTAB.CFG of the current folder; a LOGFILE
  /// that names no folder from the root is then read from this file's folder.
  std::string ConfigFile;
  /// --log: the log, instead of the one that LOGFILE names.
  std::string LogFile;
};

/// A HOLIDAY line: a day and month of every year, one date, or days from Easter Sunday.
struct HolidayRule {
  enum class Kind { kEveryYear, kOneDay, kFromEaster };
  Kind kind = Kind::kEveryYear;
  std::int32_t month = 0, day = 0;   // kEveryYear
  std::int32_t dayNumber = 0;        // kOneDay
  std::int32_t easterOffset = 0;     // kFromEaster
  std::string written;               // the rule as the line writes it
  std::int64_t Line = 0;
};

/// The tariff in force from a day on: the unit cost, the charges of a call, and the zones
/// with their prefixes.
struct TariffPeriod {
  /// The DayNumber of its SINCE key's day; the tariff before the first SINCE has none.
  std::int32_t FirstDay = INT32_MIN;
  std::int64_t SinceLine = 0;
  double UnitCost = 0.0;
  double Setup = 0.0;
  std::optional<double> Minimum;
  std::vector<ZoneTariff> Zones;
  PrefixTable Prefixes;
  /// Prefixes' texts in a trie, as the reader grew it (the root alone for a table made
  /// otherwise): the zone lookup is indexed from it.
  PrefixTrie PrefixNodes;
};

/// The keys of CALLTAB.CFG. Its own tariff is that before the first SINCE, in force on every
/// day before it; the later ones follow in Periods.
struct ConfigSettings : TariffPeriod {
  std::string LogFileName;
  /// The log's name as CALLTAB.CFG writes it, before upper-casing: the name diagnostics give.
  std::string LogFileWritten;
  std::int64_t LogFileLine = 0;  // of the LOGFILE key that set it
  std::int16_t DelaySecs = 0;
  std::vector<std::string> ExcludeList;
  std::vector<HolidayRule> Holidays;
  /// The DayNumbers that the holiday rules give for the years a log's date line can name,
  /// sorted; resolved once after reading.
  std::vector<std::int32_t> HolidayDays;
  /// The tariffs of the SINCE keys, in the order of their days.
  std::vector<TariffPeriod> Periods;

  /// The tariff in force on a day.
  const TariffPeriod& PeriodOf(std::int32_t day) const {
    for (auto period = Periods.rbegin(); period != Periods.rend(); ++period) {
      if (period->FirstDay <= day) return *period;
    }
    return *this;
  }
  /// The tariffs in force, the first one's first.
  std::size_t PeriodCount() const { return Periods.size() + 1; }
  const TariffPeriod& Period(std::size_t index) const { return index == 0 ? *this : Periods[index - 1]; }
  /// Whether the file uses a key that the original did not know.
  bool UsesTariffKeys = false;
  /// The work file of an update: FDLOG.TMP of the current folder, or beside the log when
  /// --config or --log names the files.
  std::string WorkFileName = "FDLOG.TMP";
};

struct Settings : CommandLineSettings, ConfigSettings {};

}  // namespace calltab
