#include "log/costing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "config/tariff_resolution.h"
#include "log/frontdoor_log.h"
#include "print/report.h"
#include "text/calendar.h"
#include "support/prefix_tables.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::ErrorOf;

constexpr std::string_view kDate = "----------  Tue 07 Apr 92, mailer started";
constexpr std::string_view kDial = "~ 14:02:33  Phone +99-555-0100";
constexpr std::string_view kCharge = "$ 14:05:12  To 99-555-0100, 2:37, done";

PrefixEntry Prefix(std::string_view prefix, std::string_view zone) {
  PrefixEntry entry;
  StoreField(prefix, entry.Prefix);
  StoreField(zone, entry.ZoneName);
  return entry;
}

ZoneTariff Zone(std::string_view name, DayTariff everyDay) {
  ZoneTariff zone;
  StoreField(name, zone.ZoneName);
  zone.Days.fill(everyDay);
  return zone;
}

/// The settings of a run beside what its priced calls have given so far.
struct PricedRun : Settings {
  std::vector<std::string> CallLines;  // with the full table
  std::uint64_t CallCount = 0;
  double TotalCost = 0.0;
};

/// The call of a charge line as the judge prices and keeps it: read from its lines when its
/// day is analysed, then priced, then its own fields taken; false where the judge adds no
/// record. The tariff, made or changed by hand, is resolved first as the reader resolves it.
bool PriceCall(Settings& run, CurrentDateLine& date, std::string_view dialLine, std::string_view chargeLine,
               CallRecord& call) {
  ResolveTariff(run);
  if (!InAnalysedDays(run, date.DayNumber())) return false;
  const testing::DialIndex prefixes(run.Prefixes);
  CurrentDialLine dial(prefixes.index);
  dial.Assign(dialLine);
  LoggedCall logged;
  ReadCall(date, dial, chargeLine, run.DelaySecs, logged);
  if (!CostCall(run, logged, call)) return false;
  TakeCall(logged, call);
  return true;
}

/// One call on its own, priced as a scan prices it: its cost is added to the total.
void CostOneCall(PricedRun& run, std::string_view dateLine, std::string_view dialLine,
                 std::string_view chargeLine) {
  CurrentDateLine date;
  date.Assign(dateLine);
  CallRecord call;
  if (!PriceCall(run, date, dialLine, chargeLine, call) || !call.Priced()) return;
  ++run.CallCount;
  run.TotalCost = run.TotalCost + call.cost;
  if (run.CostMode != kFullTable) return;
  testing::RecordingConsole console;
  LineText text(console);
  AddCallLine(call, text);
  text.WriteTo(console);
  run.CallLines.insert(run.CallLines.end(), console.lines.begin(), console.lines.end());
}

/// The settings and tables of the worked example: REGION, 60-second units from 08:00 to
/// 18:00 and 240-second units outside, 0.15 a unit, 10 seconds of delay.
PricedRun Example() {
  PricedRun state;
  state.DelaySecs = 10;
  state.UnitCost = 0.15;
  state.Prefixes.push_back(Prefix("99-555", "REGION"));
  state.Zones.push_back(Zone("REGION", {28800, 64800, 240, 60}));
  return state;
}

TEST(CostCall, WorkedExample) {
  PricedRun state = Example();
  CostOneCall(state, kDate, kDial, kCharge);
  ASSERT_EQ(state.CallLines.size(), 1u);
  EXPECT_EQ(std::string(state.CallLines[0]),
            " Tue 07 Apr 92   14:02     2:37   99-555-0100          REGION          0.45");
  EXPECT_EQ(state.CallLines[0].size(), 75u);
  EXPECT_EQ(state.CallCount, 1u);
  EXPECT_DOUBLE_EQ(state.TotalCost, 0.45);
  EXPECT_LT(state.TotalCost, 0.45);  // the unrounded sum of three units
}

/// The cost that CountUnits gives; nullopt when it gives none.
std::optional<double> CostOf(std::int32_t start, std::int32_t duration, const DayTariff& tariff, double unitCost) {
  const std::int64_t units = CountUnits(start, duration, tariff);
  if (units == 0) return std::nullopt;
  return AddRepeatedly(0.0, unitCost, units);
}

TEST(CountUnits, OneUnitWhenACallBeginsAndOneMoreAtEachUnitEnd) {
  const DayTariff minutes{0, 0, 60, 60};
  struct Case {
    std::int32_t duration;
    int units;
  } cases[] = {{0, 1}, {59, 1}, {60, 2}, {61, 2}, {119, 2}, {120, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(CostOf(1000, c.duration, minutes, 1.0), c.units) << c.duration;
  }
}

TEST(CountUnits, TheBeginningOfAUnitChoosesItsLength) {
  const DayTariff window{1000, 2000, 100, 10};
  // A unit that begins exactly at either bound lies outside the window.
  EXPECT_EQ(CostOf(1000, 99, window, 1.0), 1);
  EXPECT_EQ(CostOf(1000, 100, window, 1.0), 2);   // second unit at 1100: 10 s
  EXPECT_EQ(CostOf(1990, 10, window, 1.0), 2);    // 1990 inside, then 2000 outside
  EXPECT_EQ(CostOf(1990, 109, window, 1.0), 2);
  EXPECT_EQ(CostOf(1990, 110, window, 1.0), 3);
}

TEST(CountUnits, ACallAcrossMidnightKeepsItsDayAndLeavesTheWindow) {
  // 23:58 for 10 minutes under a window running to the end of the day.
  const DayTariff evening{72000, 86400, 300, 60};
  // Units at 86280 and 86340 inside, from 86400 on 300 s outside: 86400, 86700.
  EXPECT_EQ(CostOf(86280, 600, evening, 1.0), 4);
  const DayTariff pastMidnight{72000, 90000, 300, 60};
  EXPECT_EQ(CostOf(86280, 600, pastMidnight, 1.0), 11);
}

TEST(CountUnits, ACostIsTheRepeatedSumOfTheUnitCost) {
  EXPECT_EQ(CostOf(0, 179, DayTariff{0, 0, 60, 60}, 0.15), 0.15 + 0.15 + 0.15);
  EXPECT_EQ(CostOf(0, 0, DayTariff{0, 0, 60, 60}, 0.0), 0.0);
}

TEST(CountUnits, AUnitLengthOfZeroOrLessGivesNoCost) {
  EXPECT_EQ(CostOf(0, 100, DayTariff{}, 1.0), std::nullopt);
  EXPECT_EQ(CostOf(0, 100, DayTariff{0, 0, -5, 60}, 1.0), std::nullopt);
  // The inside length is never used when no unit begins inside.
  EXPECT_EQ(CostOf(5000, 100, DayTariff{0, 1000, 60, 0}, 1.0), 2);
  EXPECT_EQ(CostOf(500, 100, DayTariff{0, 1000, 60, 0}, 1.0), std::nullopt);
}

TEST(CostCall, DurationsInTheirThreeForms) {
  struct Case {
    std::string duration;
    int units;  // at one-second units and no delay: the duration plus one
  } cases[] = {{"2:37", 158}, {"12:34", 755}, {"1:02:03", 3724}, {"01:02:03", 3724},
               {"123:45", 123 * 3600 + 23 * 60 + 45 + 1}, {" 0:00 ", 1}};
  for (const Case& c : cases) {
    PricedRun state = Example();
    state.DelaySecs = 0;
    state.UnitCost = 1.0;
    state.Zones[0] = Zone("REGION", {0, 0, 1, 1});
    CostOneCall(state, kDate, kDial, "$ 14:05:12  To 99-555-0100," + c.duration + ", done");
    EXPECT_EQ(state.TotalCost, c.units) << c.duration;
  }
}

TEST(CostCall, DelayMovesTheStartEarlierAndLengthensTheCall) {
  PricedRun state = Example();
  state.Zones[0] = Zone("REGION", {50540, 90000, 100, 1});
  // Start 50553 - 10 = 50543: inside. Without the delay the first unit would begin at 50553.
  CostOneCall(state, kDate, "~ 14:02:33  Phone +99-555-0100", "$ x To, 0:00,");
  EXPECT_DOUBLE_EQ(state.TotalCost, 11 * 0.15);
  PricedRun before = Example();
  before.DelaySecs = 15;
  before.Zones[0] = Zone("REGION", {50540, 90000, 100, 1});
  // Start 50538: outside, one 100-second unit covers the 15 seconds.
  CostOneCall(before, kDate, kDial, "$ x To, 0:00,");
  EXPECT_DOUBLE_EQ(before.TotalCost, 0.15);
}

TEST(CostCall, HundredthsAreFlooredWhileTheTotalKeepsTheFullCost) {
  PricedRun state = Example();
  state.UnitCost = 0.125;
  state.Zones[0] = Zone("REGION", {0, 0, 240, 240});
  for (int i = 0; i < 3; ++i) CostOneCall(state, kDate, kDial, kCharge);
  ASSERT_EQ(state.CallLines.size(), 3u);
  EXPECT_EQ(state.CallLines[0].substr(68), "   0.12");
  EXPECT_EQ(state.TotalCost, 0.375);
}

TEST(CostCall, CostsOfAnyAmountShowInFull) {
  PricedRun state = Example();
  state.UnitCost = 1234.56;
  state.Zones[0] = Zone("REGION", {0, 0, 240, 240});
  CostOneCall(state, kDate, kDial, kCharge);
  EXPECT_EQ(state.CallLines.at(0).substr(68), "1234.56");
  state.UnitCost = 123456.78;
  CostOneCall(state, kDate, kDial, kCharge);
  EXPECT_EQ(state.CallLines.at(1).substr(68), "123456.78");
  EXPECT_EQ(state.CallLines.at(1).size(), 77u);
}

TEST(CostCall, DateRangeBoundsAreInclusive) {
  struct Case {
    std::int32_t from, to;
    bool costed;
  } cases[] = {{33700, 33700, true}, {33701, kNoUpperBound, false}, {0, 33699, false},
               {0, kNoUpperBound, true}};
  for (const Case& c : cases) {
    PricedRun state = Example();
    state.FromDay = c.from;
    state.ToDay = c.to;
    CostOneCall(state, kDate, kDial, kCharge);
    EXPECT_EQ(state.CallCount, c.costed ? 1u : 0u) << c.from << " " << c.to;
    EXPECT_EQ(state.TotalCost > 0, c.costed);
  }
}

TEST(CostCall, PrefixMustFirstOccurAtColumnTwentyOrTwentyOne) {
  struct Case {
    std::string dial;
    bool costed;
  } cases[] = {
      {"~ 14:02:33  Phone +99-555-0100", true},    // column 20
      {"~ 14:02:33  Phone ++99-555-0100", true},   // column 21
      {"~ 14:02:33  Phone 99-555-0100", false},    // column 19
      {"~ 14:02:33  Phone +++99-555-0100", false},  // column 22
      {"~ 99-555:33  Phone +99-555-0100", false},   // first at 3, again at 20
  };
  for (const Case& c : cases) {
    PricedRun state = Example();
    CostOneCall(state, kDate, c.dial, kCharge);
    EXPECT_EQ(state.CallCount, c.costed ? 1u : 0u) << c.dial;
  }
}

TEST(CostCall, TheLaterMatchingPrefixWinsAndTheFilterTestsOnlyIt) {
  PricedRun state = Example();
  state.Prefixes = {Prefix("99-555", "REGION"), Prefix("99", "LOCAL")};
  state.Zones.push_back(Zone("LOCAL", {0, 0, 60, 60}));
  CostOneCall(state, kDate, kDial, kCharge);
  EXPECT_EQ(state.CallLines.at(0).substr(55, 13), "LOCAL        ");
  state.ZoneFilter = "region";
  CostOneCall(state, kDate, kDial, kCharge);
  EXPECT_EQ(state.CallCount, 1u);  // LOCAL won and fails the filter
  state.ZoneFilter = " local ";
  CostOneCall(state, kDate, kDial, kCharge);
  EXPECT_EQ(state.CallCount, 2u);
}

TEST(CostCall, TheLastZoneRecordOfANameServes) {
  PricedRun state = Example();
  state.Zones.push_back(Zone("REGION", {0, 0, 1, 1}));
  state.UnitCost = 1.0;
  CostOneCall(state, kDate, kDial, kCharge);
  EXPECT_EQ(state.TotalCost, 168);
}

TEST(CostCall, NumbersLoseTheirPlusSignsAndAreCut) {
  PricedRun state = Example();
  state.Prefixes[0] = Prefix("1234", "REGION");
  CostOneCall(state, kDate, "~ 14:02:33  Phone ++1234567890123456789012", kCharge);
  EXPECT_EQ(state.CallLines.at(0).substr(33, 19), " 123456789012345678");
}

// The judge prices every call into one record: each call sets every field, whatever the
// call before it left there (a priced call after an unpriced one, and the other way round).
TEST(CostCall, SetsEveryFieldOfARecordUsedBefore) {
  PricedRun state = Example();
  const std::string_view dials[] = {kDial, "~ 14:02:33  Phone +11-000", "~ 23:59:00  Phone 99-555-77889900112233"};
  const std::string_view charges[] = {kCharge, "$ 14:05:12  To 99-555-0100, 1:02:37, done", "$ To x, 0:00,"};
  CurrentDateLine date;
  date.Assign(kDate);
  CallRecord used;
  for (std::string_view dialLine : dials) {
    for (std::string_view chargeLine : charges) {
      CallRecord fresh;
      ASSERT_TRUE(PriceCall(state, date, dialLine, chargeLine, fresh));
      ASSERT_TRUE(PriceCall(state, date, dialLine, chargeLine, used));
      EXPECT_EQ(used.date, fresh.date);
      EXPECT_EQ(used.zone, fresh.zone);
      EXPECT_EQ(used.cost, fresh.cost);
      EXPECT_EQ(used.Hundredths(), fresh.Hundredths());
      EXPECT_EQ(used.units, fresh.units);
      EXPECT_EQ(used.duration, fresh.duration);
      EXPECT_EQ(used.seconds, fresh.seconds);
      EXPECT_EQ(used.Clock(), fresh.Clock());
      EXPECT_EQ(used.number, fresh.number);
      EXPECT_EQ(used.Number(), fresh.Number());
    }
  }
}

TEST(CostCall, FailuresRaiseTheirNumbers) {
  struct Case {
    std::string date, dial, charge;
    int error;
  } cases[] = {
      {"", std::string(kDial), std::string(kCharge), 5},                          // no date line yet
      {"----------  Tue 07 Apr 92 no comma", std::string(kDial), std::string(kCharge), 5},
      {"----------, Tue 07 Apr 92", std::string(kDial), std::string(kCharge), 5},  // comma before 13
      {std::string(kDate), "", std::string(kCharge), 5},                          // no dial line yet
      {std::string(kDate), std::string(kDial), "$ To 99-555-0100, 2:37 done", 5},  // one comma
      {std::string(kDate), std::string(kDial), "$ To 99-555-0100, 237, done", 5},  // no colon
      {std::string(kDate), std::string(kDial), "$ To 99-555-0100,, done", 5},      // empty duration
      {std::string(kDate), "~ 14:02:33  Phone", std::string(kCharge), 5},          // Phone at the end
      {"----------  Tue 9E9 Apr 92,", std::string(kDial), std::string(kCharge), 6},
      {"----------  Tue 07 Apr9E9,", std::string(kDial), std::string(kCharge), 6},
      {std::string(kDate), std::string(kDial), "$ To, 999999:00:00,", 6},
  };
  for (const Case& c : cases) {
    PricedRun state = Example();
    EXPECT_EQ(ErrorOf([&] { CostOneCall(state, c.date, c.dial, c.charge); }), c.error)
        << c.date << " | " << c.dial << " | " << c.charge;
  }
}

TEST(CostCall, ADroppedCallStillRaisesTheErrorsOfItsFields) {
  PricedRun state = Example();
  state.ZoneFilter = "ELSEWHERE";
  EXPECT_EQ(ErrorOf([&] { CostOneCall(state, kDate, kDial, "$ To, 237,"); }), 5);
  EXPECT_EQ(ErrorOf([&] { CostOneCall(state, kDate, kDial, kCharge); }), 0);
  EXPECT_EQ(state.CallCount, 0u);
}

TEST(CostCall, AZoneWithoutATariffIsAnInconsistentDatabase) {
  PricedRun state = Example();
  state.Zones.clear();
  state.Prefixes[0].Line = 29;
  try {
    CostOneCall(state, kDate, kDial, kCharge);
    FAIL() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), 100);
    EXPECT_EQ(error.diagnostic(),
              "the zone REGION has no tariff: its ZONE block has no END (its prefix 99-555 is CALLTAB.CFG line 29)");
  }
}

TEST(CostCall, AnUnusableUnitLengthNamesTheWeekdayAndTheZone) {
  // The message points at CALLTAB.CFG: at the weekday's line, or at the zone that lacks one.
  struct Case {
    std::string date;
    std::int64_t mondayLine;
    std::string detail;
  } cases[] = {
      {"----------  TUE 07 Apr 92, x", 0, "no usable tariff for TUE in zone REGION: the date line names no weekday"},
      {"----------  Mon 06 Apr 92, x", 0,
       "no usable tariff for Mon in zone REGION: its zone block (CALLTAB.CFG line 7) has no MON line"},
      {"----------  Mon 06 Apr 92, x", 11, "no usable tariff for Mon in zone REGION: its tariff is CALLTAB.CFG line 11"},
  };
  for (const Case& c : cases) {
    PricedRun state = Example();
    state.Zones[0].Days[1] = DayTariff{};  // Monday without a usable tariff
    state.Zones[0].ZoneLine = 7;
    state.Zones[0].DayLines[1] = c.mondayLine;
    try {
      CostOneCall(state, c.date, kDial, kCharge);
      ADD_FAILURE() << "no error for " << c.date;
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.number(), 100);
      EXPECT_EQ(error.diagnostic(), c.detail);
    }
    EXPECT_EQ(state.TotalCost, 0.0);
  }
}

}  // namespace
}  // namespace calltab

namespace calltab {
namespace {

/// The units and cost one unit at a time: the definition that CountUnits must match.
struct UnitsOneByOne {
  std::int64_t units = 0;
  double cost = 0.0;
  bool operator==(const UnitsOneByOne&) const = default;
};
std::optional<UnitsOneByOne> CountUnitsOneByOne(std::int32_t start, std::int32_t duration,
                                                const DayTariff& tariff, double unitCost) {
  const std::int64_t end = static_cast<std::int64_t>(start) + duration;
  std::int64_t clock = start;
  UnitsOneByOne counted;
  do {
    counted.cost = counted.cost + unitCost;
    ++counted.units;
    bool inside = tariff.WindowStart < clock && clock < tariff.WindowEnd;
    int unit = inside ? tariff.UnitInside : tariff.UnitOutside;
    if (unit <= 0) return std::nullopt;
    clock += unit;
  } while (clock <= end);
  return counted;
}

TEST(CountUnits, RunsOfUnitsGiveTheSameCostAsOneUnitAtATime) {
  std::mt19937 random(7);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const double costs[] = {0.15, 0.1, 1.0 / 3, 0.125, 7.77, -0.2, 0.0, 1e-7};
  for (int i = 0; i < 20000; ++i) {
    DayTariff tariff{pick(-100, 90000), pick(-100, 100000), static_cast<std::int16_t>(pick(-2, 300)),
                     static_cast<std::int16_t>(pick(-2, 120))};
    std::int32_t start = pick(-200, 90000);
    std::int32_t duration = pick(-50, i % 10 == 0 ? 400000 : 20000);
    double unitCost = costs[pick(0, 7)];
    std::optional<UnitsOneByOne> counted(std::in_place);
    counted->units = CountUnits(start, duration, tariff);
    if (counted->units == 0) {
      counted.reset();
    } else {
      counted->cost = AddRepeatedly(0.0, unitCost, counted->units);
    }
    ASSERT_EQ(counted, CountUnitsOneByOne(start, duration, tariff, unitCost))
        << tariff.WindowStart << " " << tariff.WindowEnd << " " << tariff.UnitOutside << " "
        << tariff.UnitInside << " start " << start << " duration " << duration << " cost " << unitCost;
  }
}

TEST(AddRepeatedly, MatchesAdditionOneAtATime) {
  for (double addend : {0.15, 0.1, 1.0 / 3, 3.0, 1e-9, 123.456, 0x1p-20 + 0x1p-60}) {
    for (std::int64_t count : {0, 1, 2, 3, 4, 5, 7, 8, 63, 64, 65, 1000, 2000003}) {
      for (double start : {0.0, 0.15, 1e6}) {
        double expected = start;
        for (std::int64_t k = 0; k < count; ++k) expected = expected + addend;
        ASSERT_EQ(AddRepeatedly(start, addend, count), expected) << addend << " " << count << " " << start;
      }
    }
  }
}

TEST(AddRepeatedly, MatchesAdditionOneAtATimeForRandomValues) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 4000; ++i) {
    // Addends of every bit pattern in a wide range, sums that start anywhere, and addends whose
    // low bits fall halfway between the ulps of the sums they meet.
    double addend = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                               static_cast<int>(random() % 80) - 40);
    if (i % 4 == 0) addend = std::ldexp(static_cast<double>(random() % 64) * 2 + 1, -static_cast<int>(random() % 8));
    double start = i % 3 == 0 ? 0.0 : std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 70));
    std::int64_t count = static_cast<std::int64_t>(random() % 3000);
    double expected = start;
    for (std::int64_t k = 0; k < count; ++k) expected = expected + addend;
    ASSERT_EQ(AddRepeatedly(start, addend, count), expected)
        << std::hexfloat << addend << " " << start << " " << std::dec << count;
  }
}

TEST(AddRepeatedly, MatchesAdditionOneAtATimeInTheLargestBinade) {
  // Sums from 2^1023 on, whose binade ends at infinity, in runs long enough to be made at once,
  // and with addends that reach infinity within the run.
  std::mt19937_64 random(23);
  for (int i = 0; i < 2000; ++i) {
    const double start = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, 1023);
    const double addend = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, 960 + static_cast<int>(random() % 64));
    const std::int64_t count = 65 + static_cast<std::int64_t>(random() % 2000);
    double expected = start;
    for (std::int64_t k = 0; k < count; ++k) expected = expected + addend;
    ASSERT_EQ(AddRepeatedly(start, addend, count), expected)
        << std::hexfloat << addend << " " << start << " " << std::dec << count;
  }
}

TEST(CountUnits, TheLongestCallEndsAtOnce) {
  DayTariff seconds{0, 0, 1, 1};
  std::optional<double> cost = CostOf(0, INT32_MAX, seconds, 1.0);
  EXPECT_EQ(cost, static_cast<double>(INT32_MAX) + 1);
}

}  // namespace
}  // namespace calltab
