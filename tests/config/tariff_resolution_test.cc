/*
 * Checks that ResolveZoneRecords gives each prefix entry the index of the last zone record with
 * its name, or kNoZoneRecord when no zone has it. One test uses a small table with known answers;
 * the other compares random tables with LastRecordOfName, a slow search that serves as the
 * reference.
 */
#include "config/tariff_resolution.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace calltab {
namespace {

ZoneTariff ZoneNamed(std::string_view name) {
  ZoneTariff zone;
  StoreField(name, zone.ZoneName);
  return zone;
}

// Only the zone name is set, as the tests compare nothing else but ZoneRecord.
PrefixEntry EntryOf(std::string_view zoneName) {
  PrefixEntry entry;
  StoreField(zoneName, entry.ZoneName);
  return entry;
}

/// The plain rule: the last zone record whose name is the entry's, walked back from the end.
std::int32_t LastRecordOfName(const TariffPeriod& period, const PrefixEntry& entry) {
  // The index is unsigned, so it is tested before it is lowered; a period without zones skips the
  // loop.
  for (std::size_t zone = period.Zones.size(); zone-- > 0;) {
    if (FetchField(period.Zones[zone].ZoneName) == FetchField(entry.ZoneName)) return static_cast<std::int32_t>(zone);
  }
  return PrefixEntry::kNoZoneRecord;
}

TEST(ResolveZoneRecords, AnEntryGetsTheLastRecordOfItsName) {
  TariffPeriod period;
  // A stands at 0 and 2, so its entries must get 2. AB must not match A, and a lower-case name
  // matches nothing.
  for (const char* name : {"A", "B", "A", "AB"}) period.Zones.push_back(ZoneNamed(name));
  const struct {
    const char* name;
    std::int32_t record;
  } cases[] = {{"A", 2}, {"A", 2}, {"B", 1}, {"C", PrefixEntry::kNoZoneRecord}, {"A", 2}, {"AB", 3},
               {"B", 1}, {"B", 1}, {"a", PrefixEntry::kNoZoneRecord}};
  for (const auto& c : cases) period.Prefixes.push_back(EntryOf(c.name));
  period.Prefixes[1].ZoneRecord = 0;  // what an entry held before is replaced
  ResolveZoneRecords(period);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(period.Prefixes[i].ZoneRecord, cases[i].record) << i << " " << cases[i].name;
  }
}

TEST(ResolveZoneRecords, MatchesTheLastRecordOfTheNameForRandomTables) {
  std::mt19937 random(26);
  const std::string names[] = {"A", "B", "C", "REGION", "REGION2"};
  // The upper bound is included: pick(4) reaches all five names.
  auto pick = [&](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
  for (int round = 0; round < 500; ++round) {
    TariffPeriod period;
    const int zones = pick(6);
    for (int z = 0; z < zones; ++z) period.Zones.push_back(ZoneNamed(names[pick(4)]));
    // Runs of entries of one name, as zone blocks give them, and single ones.
    const int runs = pick(8);
    for (int r = 0; r < runs; ++r) {
      const std::string& name = names[pick(4)];
      // Counting down to 0 gives runs of one to four entries.
      for (int n = pick(3); n >= 0; --n) period.Prefixes.push_back(EntryOf(name));
    }
    ResolveZoneRecords(period);
    for (const PrefixEntry& entry : period.Prefixes) {
      ASSERT_EQ(entry.ZoneRecord, LastRecordOfName(period, entry)) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace calltab
