/*
 * Works out, once the file is read, what a call would otherwise have to search for. ResolveTariff
 * takes the tariff before the first SINCE and each later period through the same two steps:
 * cutting the days of zones with bands into stretches, and linking prefixes to zone records. The
 * link is an index into Zones, so reordering Zones afterwards would break it.
 */
#include "config/tariff_resolution.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "config/holidays.h"

namespace calltab {

namespace {

constexpr std::int32_t kMidnight = 86400;

// Takes 64 bits so that adding 1 to the largest WindowStart cannot overflow before the cut to the
// day.
std::int32_t WithinTheDay(std::int64_t second) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(second, 0, kMidnight));
}

}  // namespace

// A window from 28800 to 64800 without bands gives the edges 0, 28801, 64800 and 86400; the + 1 is
// there because the window's first second still counts as outside. Nothing changes between two
// edges, so the first second of a piece decides for all of it.
std::vector<DayStretch> DayStretches(const ZoneTariff& zone, std::size_t kind) {
  const DayTariff& tariff = zone.DayOf(kind);
  const std::int64_t dayLine = zone.DayLineOf(kind);
  std::size_t bandKind = kind;
  if (kind == kHolidayKind) {
    const bool listsHolidays = std::ranges::any_of(zone.Bands, [](const Band& b) { return (b.Days >> kHolidayKind & 1) != 0; });
    if (!listsHolidays) bandKind = 0;  // Sunday's bands
  }
  // The seconds at which what decides may change: the window's edges and the bands' ends.
  std::vector<std::int32_t> edges = {0, kMidnight, WithinTheDay(std::int64_t{tariff.WindowStart} + 1),
                                     WithinTheDay(tariff.WindowEnd)};
  for (const Band& band : zone.Bands) {
    edges.push_back(band.From);
    edges.push_back(band.To);
  }
  std::ranges::sort(edges);
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<DayStretch> stretches;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const std::int32_t second = edges[i];
    DayStretch stretch{edges[i + 1], 0, 0};
    const auto band = std::ranges::find_if(zone.Bands.rbegin(), zone.Bands.rend(),
                                           [&](const Band& b) { return b.Holds(bandKind, second); });
    if (band != zone.Bands.rend()) {
      stretch.Unit = band->Unit;
      stretch.Line = band->Line;
    } else {
      const bool inside = tariff.WindowStart < second && second < tariff.WindowEnd;
      stretch.Unit = inside ? tariff.UnitInside : tariff.UnitOutside;
      stretch.Line = dayLine;
    }
    // An edge need not change the price, as where a later band covers it. Equal units from
    // different lines stay apart, since Line must name the line that decides.
    if (!stretches.empty() && stretches.back().Unit == stretch.Unit && stretches.back().Line == stretch.Line) {
      stretches.back().End = stretch.End;
    } else {
      stretches.push_back(stretch);
    }
  }
  return stretches;
}

void ResolveZoneRecords(TariffPeriod& period) {
  std::map<std::string_view, std::int32_t> lastOfName;
  for (std::size_t zone = 0; zone < period.Zones.size(); ++zone) {
    // A later zone of the same name overwrites the index: for zones A, B, A the name A ends at 2.
    lastOfName[FetchField(period.Zones[zone].ZoneName)] = static_cast<std::int32_t>(zone);
  }
  const PrefixEntry* before = nullptr;
  for (PrefixEntry& entry : period.Prefixes) {
    // The entries of a zone block stand together, so the one before mostly has the same name.
    if (before != nullptr && FetchField(before->ZoneName) == FetchField(entry.ZoneName)) {
      // The entry before is already resolved, so copying its kNoZoneRecord is right too.
      entry.ZoneRecord = before->ZoneRecord;
    } else {
      const auto found = lastOfName.find(FetchField(entry.ZoneName));
      entry.ZoneRecord = found != lastOfName.end() ? found->second : PrefixEntry::kNoZoneRecord;
    }
    before = &entry;
  }
}

namespace {

void ResolveZones(TariffPeriod& period) {
  for (ZoneTariff& zone : period.Zones) {
    if (!zone.HasBands()) continue;
    for (std::size_t kind = 0; kind < kDayKinds; ++kind) zone.Stretches[kind] = DayStretches(zone, kind);
  }
  ResolveZoneRecords(period);
}

}  // namespace

void ResolveTariff(ConfigSettings& config) {
  ResolveHolidays(config);
  ResolveZones(config);
  for (TariffPeriod& period : config.Periods) ResolveZones(period);
}

}  // namespace calltab
