/*
 * Adds priced calls up into groups by month, zone and number, call by call or a stretch at a time.
 * A stretch is first collected apart: each distinct key gets an id, counts are summed per id and
 * each call's ids are noted. The join then looks each key up once and adds the costs singly, in
 * call order.
 */
#include "log/summaries.h"

#include <algorithm>
#include <cstdio>

#include "text/calendar.h"

namespace calltab {

namespace {

/// year * 12 + month - 1
std::int32_t MonthOfDay(std::int32_t day) {
  const CalendarDate date = DateOfDay(day);
  return date.year * 12 + date.month - 1;
}

CallGroup& GroupOf(Summaries::Groups& groups, std::string_view key) {
  auto found = groups.find(key);
  // Looked up by the view first, so that a std::string is made only for a new key.
  if (found == groups.end()) found = groups.emplace(std::string(key), CallGroup{}).first;
  return found->second;
}

}  // namespace

// Calls of one day in a row skip the date conversion and the lookup. The kept pointer needs
// months_ to leave its values in place when a month is added.
CallGroup& Summaries::Month(std::int32_t day) {
  if (day != lastDay_) {
    lastMonth_ = &months_[MonthOfDay(day)];
    lastDay_ = day;
  }
  return *lastMonth_;
}

void Summaries::Add(const PricedCall& call) {
  Month(call.day).Add(call);
  GroupOf(zones_, call.Zone()).Add(call);
  GroupOf(numbers_, call.Number()).Add(call);
}

template <class Key>
std::uint32_t StretchGroups::Table<Key>::IdOf(const Key& key, const PricedCall& call) {
  // The id is the key's index in keys and sums: the third distinct key gets 2.
  const auto [found, added] = ids.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
  if (added) {
    keys.push_back(key);
    sums.emplace_back();
  }
  CallGroup& sum = sums[found->second];
  ++sum.calls;
  sum.seconds += call.seconds;
  sum.units += static_cast<std::uint64_t>(call.units);
  return found->second;
}

// Needs empty tables, since the join pairs calls_[i] with calls[i].
void StretchGroups::Collect(const std::vector<PricedCall>& calls) {
  calls_.reserve(calls.size());
  std::string key;
  std::int32_t lastDay = -1;
  std::int32_t month = 0;
  for (const PricedCall& call : calls) {
    if (call.day != lastDay) {
      month = MonthOfDay(call.day);
      lastDay = call.day;
    }
    CallIds ids{};
    ids.month = months_.IdOf(month, call);
    key.assign(call.Zone());
    ids.zone = zones_.IdOf(key, call);
    key.assign(call.Number());
    ids.number = numbers_.IdOf(key, call);
    calls_.push_back(ids);
  }
}

namespace {
// All three go together: an id left in ids would index past the emptied sums.
template <class Table>
void ClearTable(Table& table) {
  table.keys.clear();
  table.sums.clear();
  table.ids.clear();
}
}  // namespace

void StretchGroups::Clear() {
  // Emptied, not freed: the next stretch of the thread needs about as much again.
  ClearTable(months_);
  ClearTable(zones_);
  ClearTable(numbers_);
  calls_.clear();
}

void Summaries::Add(const StretchGroups& groups, const std::vector<PricedCall>& calls) {
  auto resolve = [](auto& table, const auto& stretchTable, auto&& groupOf) {
    std::vector<CallGroup*> resolved;
    for (std::size_t i = 0; i < stretchTable.keys.size(); ++i) {
      CallGroup& group = groupOf(table, stretchTable.keys[i]);
      const CallGroup& sum = stretchTable.sums[i];
      group.calls += sum.calls;
      group.seconds += sum.seconds;
      group.units += sum.units;
      resolved.push_back(&group);
    }
    return resolved;
  };
  const std::vector<CallGroup*> months =
      resolve(months_, groups.months_, [](auto& table, std::int32_t month) -> CallGroup& { return table[month]; });
  const std::vector<CallGroup*> zones = resolve(zones_, groups.zones_, GroupOf);
  const std::vector<CallGroup*> numbers = resolve(numbers_, groups.numbers_, GroupOf);
  // A floating-point sum depends on its order: in doubles 0.1 + 0.2 + 0.3 gives
  // 0.6000000000000001, but 0.1 plus the subtotal 0.5 gives 0.6. So costs are added one by one, as
  // the call-by-call Add does.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const StretchGroups::CallIds ids = groups.calls_[i];
    const double cost = calls[i].cost;
    months[ids.month]->cost = months[ids.month]->cost + cost;
    zones[ids.zone]->cost = zones[ids.zone]->cost + cost;
    numbers[ids.number]->cost = numbers[ids.number]->cost + cost;
  }
}

std::string MonthText(std::int32_t month) {
  char text[16];
  // 24290 / 12 = 2024 and 24290 % 12 + 1 = 3 give 2024-03.
  std::snprintf(text, sizeof text, "%04d-%02d", month / 12, month % 12 + 1);
  return text;
}

std::vector<std::string> ZonesInOrder(const Settings& settings, const Summaries& summaries) {
  std::vector<std::string> zones;
  for (const ZoneTariff& zone : settings.Zones) {
    const std::string name(TrimSpaces(FetchField(zone.ZoneName)));
    // A name configured twice is listed once, at its first place; one without calls is left out.
    if (summaries.zones().count(name) != 0 && std::find(zones.begin(), zones.end(), name) == zones.end()) {
      zones.push_back(name);
    }
  }
  return zones;
}

// The views and pointers lead into summaries, which must outlive the list.
std::vector<std::pair<std::string_view, const CallGroup*>> NumbersByCost(const Summaries& summaries) {
  std::vector<std::pair<std::string_view, const CallGroup*>> numbers;
  for (const auto& [number, group] : summaries.numbers()) numbers.emplace_back(number, &group);
  std::sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) {
    // Dearest first; equal costs are ordered by number, as std::sort keeps no order among equals.
    return a.second->cost != b.second->cost ? a.second->cost > b.second->cost : a.first < b.first;
  });
  return numbers;
}

}  // namespace calltab
