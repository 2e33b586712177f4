/*
 * Groups the priced calls by month, zone and number while a Summaries is constructed, then derives
 * the order in which zones and numbers are listed. With several threads the same calls are walked
 * once for each kind of group, and each walk writes to a map of its own, so no lock is needed.
 */
#include "print/summaries.h"

#include <algorithm>
#include <cstdio>

#include "text/calendar.h"

namespace calltab {

namespace {

CallGroup& GroupOf(Summaries::Groups& groups, std::string_view key) {
  auto found = groups.find(key);
  // The key is copied into a string just for a new group; the lookup itself works on the view.
  if (found == groups.end()) found = groups.emplace(std::string(key), CallGroup{}).first;
  return found->second;
}

}  // namespace

Summaries::Summaries(const ScanFindings& findings, const PartOptions& parts) {
  // The kinds of group each part makes: one group's calls are added on one thread, in the
  // order of the log, so that its cost is the same to the bit.
  enum Kind : unsigned { kMonths = 1, kZones = 2, kNumbers = 4 };
  const std::vector<unsigned> kinds =
      parts.threads > 1 ? std::vector<unsigned>{kMonths, kZones, kNumbers} : std::vector<unsigned>{kMonths | kZones | kNumbers};
  auto group = [&](std::size_t part) {
    const unsigned kind = kinds[part];
    findings.Calls.ForEach([&](const CallRecord& call) {
      if (!call.Priced()) return;
      if ((kind & kMonths) != 0) months_[MonthOfDay(call.date->day)].Add(call);
      if ((kind & kZones) != 0) GroupOf(zones_, call.Zone()).Add(call);
      if ((kind & kNumbers) != 0) GroupOf(numbers_, call.Number()).Add(call);
    });
  };
  // Nothing is left to do when a part is taken, as the groups already sit in the members.
  MakeInOrder(kinds.size(), parts.threads, kinds.size(), group, [](std::size_t) {});
}

std::int32_t MonthOfDay(std::int32_t day) {
  const CalendarDate date = DateOfDay(day);
  // April 1992 gives 1992 * 12 + 3 = 23907, which MonthText turns back into "1992-04".
  return date.year * 12 + date.month - 1;
}

std::string MonthText(std::int32_t month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", month / 12, month % 12 + 1);
  return text;
}

std::vector<std::string> ZonesInOrder(const Settings& settings, const Summaries& summaries) {
  std::vector<std::string> zones;
  for (std::size_t period = 0; period < settings.PeriodCount(); ++period) {
    for (const ZoneTariff& zone : settings.Period(period).Zones) {
      const std::string name(TrimSpaces(FetchField(zone.ZoneName)));
      // A name that recurs in a later period keeps its first place.
      if (summaries.zones().count(name) != 0 && std::find(zones.begin(), zones.end(), name) == zones.end()) {
        zones.push_back(name);
      }
    }
  }
  return zones;
}

// The views and pointers refer into `summaries`, which must outlive the result.
std::vector<std::pair<std::string_view, const CallGroup*>> NumbersByCost(const Summaries& summaries) {
  std::vector<std::pair<std::string_view, const CallGroup*>> numbers;
  for (const auto& [number, group] : summaries.numbers()) numbers.emplace_back(number, &group);
  std::sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) {
    // The tie by number fixes the order, which the hashed map does not.
    return a.second->cost != b.second->cost ? a.second->cost > b.second->cost : a.first < b.first;
  });
  return numbers;
}

}  // namespace calltab
