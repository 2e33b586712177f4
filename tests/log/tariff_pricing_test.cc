// Pricing by the tariff keys: bands, holidays, tariff periods and the charges of a call.

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "config/configuration.h"
#include "config/holidays.h"
#include "log/costing.h"
#include "log/frontdoor_log.h"
#include "log/prefix_index.h"
#include "support/test_host.h"
#include "text/calendar.h"

namespace calltab {
namespace {

/// A tariff read from CALLTAB.CFG's lines, and its prefix index by period as a scan makes it.
class Tariff {
 public:
  explicit Tariff(const std::vector<std::string>& lines) {
    testing::WriteFile("CALLTAB.CFG", testing::CrLf(lines));
    host::PosixFileSystem files;
    Warnings warnings;
    static_cast<ConfigSettings&>(settings) = ReadConfiguration(files.OpenForReading(kConfigFileName), warnings);
    index = std::make_unique<PrefixIndex>(settings.Prefixes, settings.PrefixNodes, kZoneStarts);
    for (const TariffPeriod& period : settings.Periods) index->AddPeriod(period.FirstDay, period.Prefixes, period.PrefixNodes);
  }

  /// The record of a call on the date line's day (as "Tue 31 Dec 96") at "hh:mm:ss" for "m:ss".
  CallRecord Price(const std::string& date, const std::string& clock, const std::string& duration,
                   const std::string& number = "99-555-0100") {
    CurrentDateLine dateLine;
    dateLine.Assign("----------  " + date + ", mailer started");
    CurrentDialLine dial(*index);
    dial.Assign("~ " + clock + "  Phone +" + number);
    dial.OnDay(dateLine.DayNumber());
    LoggedCall logged;
    ReadCall(dateLine, dial, "$ 00:00:00  To " + number + ", " + duration + ", done", settings.DelaySecs, logged);
    CallRecord record;
    EXPECT_TRUE(CostCall(settings, logged, record));
    TakeCall(logged, record);
    return record;
  }

  Settings settings;
  std::unique_ptr<PrefixIndex> index;
};

class TariffPricingTest : public ::testing::Test {
  testing::ScopedTempDir dir_;
};

const std::vector<std::string> kWeek = {"SUN 0 0 240 240", "MON 0 0 60 60", "TUE 0 0 60 60", "WED 0 0 60 60",
                                        "THU 0 0 60 60",   "FRI 0 0 60 60", "SAT 0 0 240 240"};

/// TIC 1, a zone REGION of 99-555 with kWeek and `more` lines, after the outer `before`.
std::vector<std::string> Region(std::vector<std::string> more, std::vector<std::string> before = {}) {
  std::vector<std::string> lines = before;
  lines.insert(lines.end(), {"TIC 1", "ZONE REGION", "NUM 99-555"});
  lines.insert(lines.end(), kWeek.begin(), kWeek.end());
  lines.insert(lines.end(), more.begin(), more.end());
  lines.push_back("END");
  return lines;
}

// Each case's units worked by hand from the lines: the unit that begins at a second takes
// the last band that holds it, else the day's line.
TEST_F(TariffPricingTest, UnitsOfBands) {
  struct Case {
    const char* what;
    std::vector<std::string> bands;
    std::string date, clock, duration;
    std::int64_t units;
  };
  const Case cases[] = {
      // 08:56 to 08:59 (60 s), from 09:00:00 exactly on the edge 20 s: 09:00:00, :20, :40 and
      // 09:01:00, which is the end, so one more.
      {"a unit that begins on a band's start", {"BAND MON 09:00 18:00 20"}, "Mon 30 Dec 96", "08:56:00", "5:00", 8},
      // 17:59:00, :20, :40 (20 s), and 18:00:00 exactly on the end: 60 s, past the end at 18:00:20.
      {"a unit that begins on a band's end", {"BAND MON 09:00 18:00 20"}, "Mon 30 Dec 96", "17:59:00", "1:20", 4},
      // 23:57 and 23:59 at 120 s; from midnight Tuesday's 60 s: 00:01, 00:02, 00:03.
      {"across midnight into the next day", {"BAND MON 18:00 24:00 120"}, "Mon 30 Dec 96", "23:57:00", "6:00", 5},
      // The band across midnight holds Monday's own morning, not Saturday's.
      {"a night band on its own morning", {"BAND MON-FRI 21:00 05:00 600"}, "Mon 30 Dec 96", "03:00:00", "10:00", 2},
      {"a night band not on Saturday's morning", {"BAND MON-FRI 21:00 05:00 600"}, "Sat 28 Dec 96", "03:00:00", "10:00", 3},
      // Friday's night goes on past midnight into Saturday, which FRI-MON lists too.
      {"a wrapping day range", {"BAND FRI-MON 21:00 05:00 600"}, "Fri 27 Dec 96", "23:55:00", "20:00", 3},
      {"a wrapping day range leaves Tuesday", {"BAND FRI-MON 21:00 05:00 600"}, "Tue 24 Dec 96", "03:00:00", "2:00", 3},
      // The later of two bands that hold a second decides it.
      {"the later band", {"BAND ALL 0:00 0:00 30", "BAND MON 12:00 13:00 300"}, "Mon 30 Dec 96", "11:59:00", "6:00", 4},
  };
  for (const Case& c : cases) {
    Tariff tariff(Region(c.bands));
    EXPECT_EQ(tariff.Price(c.date, c.clock, c.duration).units, c.units) << c.what;
  }
}

// A start that DELAY moves before midnight belongs to the day before in a zone with bands;
// without bands the original rule stands: the date line's day, before its midnight.
TEST_F(TariffPricingTest, AStartMovedBeforeMidnightBelongsToTheDayBefore) {
  Tariff bands(Region({"BAND MON 18:00 24:00 120"}, {"DELAY 30"}));
  // Starts at Monday 23:59:40 (120 s) and ends 90 s later, at Tuesday 00:01:10.
  EXPECT_EQ(bands.Price("Tue 31 Dec 96", "00:00:10", "1:00").units, 1);
  Tariff plain(Region({}, {"DELAY 30"}));
  EXPECT_EQ(plain.Price("Tue 31 Dec 96", "00:00:10", "1:00").units, 2);
}

TEST_F(TariffPricingTest, HolidaysArePricedByTheHolLineOrTheSunLine) {
  const std::vector<std::string> holidays = {"HOLIDAY 25.12", "HOLIDAY EASTER+1"};
  Tariff withHol(Region({"HOL 0 0 600 600"}, holidays));
  Tariff withoutHol(Region({}, holidays));
  // Easter Monday 1996: a Monday priced as a holiday; the record keeps its weekday.
  const CallRecord easterMonday = withHol.Price("Mon 08 Apr 96", "10:00:00", "15:00");
  EXPECT_EQ(easterMonday.units, 2);
  EXPECT_EQ(easterMonday.date->Weekday(), "Mon");
  EXPECT_EQ(withoutHol.Price("Mon 08 Apr 96", "10:00:00", "15:00").units, 4);  // SUN's 240 s
  EXPECT_EQ(withHol.Price("Mon 15 Apr 96", "10:00:00", "15:00").units, 16);   // a Monday
  // Christmas 1994 was a Sunday: the HOL line prices it.
  EXPECT_EQ(withHol.Price("Sun 25 Dec 94", "10:00:00", "15:00").units, 2);
  EXPECT_EQ(withoutHol.Price("Sun 25 Dec 94", "10:00:00", "15:00").units, 4);
  // On a holiday only the bands that list HOL apply; where none does, Sunday's.
  Tariff holBand(Region({"BAND SUN 0:00 0:00 90", "BAND HOL 10:00 11:00 300", "BAND MON 10:00 11:00 30"}, holidays));
  EXPECT_EQ(holBand.Price("Mon 08 Apr 96", "10:00:00", "15:00").units, 4);  // 300 s: 10:00 to 10:15, the end
  Tariff sunBand(Region({"BAND SUN 0:00 0:00 90", "BAND MON 10:00 11:00 30"}, holidays));
  EXPECT_EQ(sunBand.Price("Mon 08 Apr 96", "10:00:00", "15:00").units, 11);  // 90 s: 10:00:00 to 10:15:00
  // Across midnight into a holiday: Christmas Eve 1996 (a Tuesday) into Christmas Day.
  Tariff night(Region({"BAND HOL 0:00 0:00 600"}, holidays));
  EXPECT_EQ(night.Price("Tue 24 Dec 96", "23:58:00", "12:00").units, 2 + 2);  // 23:58, 23:59, 00:00, 00:10
}

TEST_F(TariffPricingTest, ACallIsPricedByTheTariffOfItsDayAcrossTheSinceMidnight) {
  std::vector<std::string> lines = Region({"BAND ALL 0:00 0:00 60"});
  lines.insert(lines.end(), {"SINCE 1.1.1997", "TIC 2", "ZONE REGION", "NUM 99-555", "BAND ALL 0:00 0:00 30", "END",
                             "ZONE ABROAD", "NUM 98", "BAND ALL 0:00 0:00 10", "END"});
  Tariff tariff(lines);
  // 23:59:00 on 31 December 1996 for 3 minutes: every unit by 1996's tariff, after midnight too.
  const CallRecord eve = tariff.Price("Tue 31 Dec 96", "23:59:00", "3:00");
  EXPECT_EQ(eve.units, 4);
  EXPECT_EQ(eve.cost, 4.0);
  const CallRecord newYear = tariff.Price("Wed 01 Jan 97", "00:00:00", "3:00");
  EXPECT_EQ(newYear.units, 7);
  EXPECT_EQ(newYear.cost, 14.0);
  // The zones of a period are found by its own prefixes: 98 has no zone before 1997.
  EXPECT_FALSE(tariff.Price("Tue 31 Dec 96", "12:00:00", "0:50", "98-123").Priced());
  const CallRecord abroad = tariff.Price("Wed 01 Jan 97", "12:00:00", "0:50", "98-123");
  ASSERT_TRUE(abroad.Priced());
  EXPECT_EQ(abroad.Zone(), "ABROAD");
  EXPECT_EQ(abroad.units, 6);
}

// A call's cost: its setup charge, its unit price once per unit, raised to the minimum.
TEST_F(TariffPricingTest, SetupUnitPriceAndMinimum) {
  struct Case {
    const char* what;
    std::vector<std::string> zone, outer;
    std::string duration;
    std::int64_t hundredths;
  };
  const Case cases[] = {
      {"TIC alone", {}, {}, "2:30", 300},
      {"the zone's COST", {"COST 0.12"}, {}, "2:30", 36},
      {"SETUP of the file", {"COST 0.12"}, {"SETUP 0.5"}, "2:30", 86},
      {"the zone's SETUP wins", {"COST 0.12", "SETUP 0.05"}, {"SETUP 0.5"}, "2:30", 41},
      {"MINIMUM raises a short call", {"COST 0.12"}, {"MINIMUM 0.3"}, "0:10", 30},
      {"MINIMUM leaves a longer one", {"COST 0.12"}, {"MINIMUM 0.3"}, "4:10", 60},
      {"the zone's MINIMUM wins", {"COST 0.12", "MINIMUM 1"}, {"MINIMUM 0.3"}, "4:10", 100},
      {"with bands", {"COST 0.12", "BAND ALL 0:00 0:00 30"}, {"SETUP 0.5"}, "2:30", 50 + 6 * 12},
  };
  for (const Case& c : cases) {
    Tariff tariff(Region(c.zone, c.outer));
    EXPECT_EQ(tariff.Price("Mon 30 Dec 96", "12:00:00", c.duration).Hundredths(), c.hundredths) << c.what;
  }
  // The unit price is added once per unit, rounded each time, after the setup charge.
  Tariff tariff(Region({"COST 0.1", "SETUP 0.07"}));
  double expected = 0.07;
  for (int unit = 0; unit < 3; ++unit) expected = expected + 0.1;
  EXPECT_EQ(tariff.Price("Mon 30 Dec 96", "12:00:00", "2:30").cost, expected);
}

TEST_F(TariffPricingTest, AStretchThatNothingPricesEndsTheRunWithItsPlace) {
  Tariff tariff({"TIC 1", "ZONE REGION", "NUM 99-555", "BAND MON 09:00 18:00 60", "END"});
  EXPECT_EQ(tariff.Price("Mon 30 Dec 96", "10:00:00", "5:00").units, 6);
  try {
    tariff.Price("Mon 30 Dec 96", "17:58:00", "5:00");
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), kZoneDatabaseError);
    EXPECT_EQ(error.diagnostic(), "no usable tariff for Mon in zone REGION: its zone block (CALLTAB.CFG line 2) has no MON line");
  }
  // A unit past midnight is the next day's: the message names that day, whose line is missing.
  const struct {
    std::vector<std::string> lines;
    std::string date, clock, diagnostic;
  } nextDays[] = {
      {{"TIC 1", "ZONE REGION", "NUM 99-555", "MON 0 0 60 60", "BAND MON 20:00 24:00 60", "END"}, "Mon 30 Dec 96",
       "23:58:00", "no usable tariff for Tue in zone REGION: its zone block (CALLTAB.CFG line 2) has no TUE line"},
      {{"HOLIDAY 25.12", "TIC 1", "ZONE REGION", "NUM 99-555", "TUE 0 0 60 60", "BAND TUE 20:00 24:00 60", "END"},
       "Tue 24 Dec 96", "23:58:00",
       "no usable tariff for a holiday (Wed) in zone REGION: its zone block (CALLTAB.CFG line 3) has no SUN line"},
      {{"DELAY 30", "TIC 1", "ZONE REGION", "NUM 99-555", "TUE 0 0 60 60", "BAND TUE 20:00 24:00 60", "END"},
       "Tue 31 Dec 96", "00:00:10",
       "no usable tariff for Mon in zone REGION: its zone block (CALLTAB.CFG line 3) has no MON line"},
  };
  for (const auto& c : nextDays) {
    Tariff crossing(c.lines);
    try {
      crossing.Price(c.date, c.clock, "5:00");
      ADD_FAILURE() << "no error for " << c.date;
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.diagnostic(), c.diagnostic);
    }
  }
}

/// The plain rule, second by second: each unit takes the length that the tariff gives the
/// second at which it begins, on the day it begins.
struct PlainRule {
  const ConfigSettings& config;
  const ZoneTariff& zone;

  std::int64_t UnitAt(std::size_t kind, std::int32_t second) const {
    std::size_t bandKind = kind;
    if (kind == kHolidayKind) {
      bool listed = false;
      for (const Band& band : zone.Bands) listed = listed || (band.Days & 0x80) != 0;
      if (!listed) bandKind = 0;
    }
    std::int64_t unit = -1;
    for (const Band& band : zone.Bands) {
      const bool onDay = (band.Days >> bandKind & 1) != 0;
      // from <= t < to; past midnight when from > to; the whole day when they are equal.
      const bool holds = band.From == band.To ||
                         (band.From < band.To ? band.From <= second && second < band.To
                                              : second >= band.From || second < band.To);
      if (onDay && holds) unit = band.Unit;
    }
    if (unit >= 0) return unit;
    const DayTariff& day = zone.DayOf(kind);
    return day.WindowStart < second && second < day.WindowEnd ? day.UnitInside : day.UnitOutside;
  }

  /// nullopt where a unit of 0 or less would begin.
  std::optional<std::int64_t> Units(std::int32_t dayNumber, int weekday, std::int64_t start, std::int64_t duration) const {
    const std::int64_t end = start + duration;
    std::int64_t units = 0;
    for (std::int64_t t = start;;) {
      std::int64_t dayOffset = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
      const auto second = static_cast<std::int32_t>(t - dayOffset * 86400);
      const auto day = static_cast<std::int32_t>(dayNumber + dayOffset);
      const auto weekdayThen = static_cast<std::size_t>(((weekday + dayOffset) % 7 + 7) % 7);
      const std::size_t kind = IsHoliday(config, day) ? kHolidayKind : weekdayThen;
      const std::int64_t unit = UnitAt(kind, second);
      if (unit <= 0) return std::nullopt;
      ++units;
      t += unit;
      if (t > end) return units;
    }
  }
};

std::string ClockWord(std::mt19937& random, bool onTheMinute) {
  const int hours = std::uniform_int_distribution<int>(0, 24)(random);
  if (hours == 24) return "24:00";
  const int minutes = std::uniform_int_distribution<int>(0, 59)(random);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hours, onTheMinute ? minutes : minutes / 15 * 15);
  return text;
}

TEST_F(TariffPricingTest, RandomBandsCountTheUnitsOfThePlainRule) {
  std::mt19937 random(27);
  const char* dayWords[] = {"MON", "TUE", "SAT,SUN", "MON-FRI", "FRI-MON", "SUN,HOL", "HOL", "ALL", "WED-TUE", "THU,SAT,HOL"};
  const char* weekdays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines = {"TIC 1", "HOLIDAY 25.12", "HOLIDAY EASTER+1", "HOLIDAY 1.1", "ZONE REGION", "NUM 99-555"};
    for (const char* weekday : weekdays) {
      if (pick(0, 9) == 0) continue;  // a day without its line: what no band holds is unpriced
      const int from = pick(0, 86400), to = pick(0, 90000);
      lines.push_back(std::string(weekday) + " " + std::to_string(from) + " " + std::to_string(to) + " " +
                      std::to_string(pick(1, 400)) + " " + std::to_string(pick(1, 400)));
    }
    if (pick(0, 1) == 0) lines.push_back("HOL 0 0 " + std::to_string(pick(1, 900)) + " 1");
    for (int band = pick(1, 10); band > 0; --band) {
      lines.push_back(std::string("BAND ") + dayWords[pick(0, 9)] + " " + ClockWord(random, pick(0, 1) == 0) + " " +
                      ClockWord(random, pick(0, 1) == 0) + " " + std::to_string(pick(1, 900)));
    }
    lines.push_back("END");
    Tariff tariff(lines);
    const ZoneTariff& zone = tariff.settings.Zones.at(0);
    const PlainRule plain{tariff.settings, zone};
    for (int call = 0; call < 40; ++call) {
      // Days around Christmas, New Year and Easter of the years of the logs.
      const std::int32_t day = DayNumber(pick(1985, 2030), pick(0, 1) == 0 ? 12 : 4, pick(1, 31)) + pick(-3, 3);
      const int weekday = day % 7;  // day 1, 1 January 1900, was a Monday
      // Starts that DELAY moves before midnight, and hours past 23 that a dial line can write.
      const std::int32_t start = pick(0, 9) == 0 ? pick(-300, 2 * 86400) : pick(0, 86399);
      // A negative DELAY can make a call shorter than 0 seconds.
      const std::int32_t duration = pick(0, 2) == 0 ? pick(-300, 3 * 86400) : pick(0, 3600);
      double cost = 0;
      std::int64_t units = 0;
      UnpricedUnit stopped;
      const bool priced = CountBandUnits(tariff.settings, zone, day, weekday, start, duration, 0.25, 1.0, cost, units,
                                         stopped);
      const std::optional<std::int64_t> expected = plain.Units(day, weekday, start, duration);
      ASSERT_EQ(priced, expected.has_value()) << round << " " << call;
      if (!priced) continue;
      ASSERT_EQ(units, *expected) << "round " << round << " call " << call << " day " << IsoDate(day) << " start "
                                  << start << " duration " << duration;
      EXPECT_EQ(cost, 0.25 + static_cast<double>(units));
    }
  }
}

}  // namespace
}  // namespace calltab
