/*
 * Feeds tariff files and single values to the configuration code and checks the settings, zones,
 * bands, periods, holidays, gaps and refusals that come out. Most tests build a file as a list of
 * lines, often with Block and Joined, and pass it to Configured, which writes CALLTAB.CFG and
 * reads it back. RefusalOf takes the same path but keeps the error text. Expected line numbers
 * count from 1 through the joined list, so a line added to a helper or a case shifts the numbers
 * after it.
 */
#include <gtest/gtest.h>

#include "config/configuration.h"
#include "config/day_gaps.h"
#include "config/holidays.h"
#include "config/tariff_values.h"
#include "support/test_host.h"
#include "text/calendar.h"

namespace calltab {
namespace {

// The file name is relative and each call overwrites the file before it, so this belongs in tests
// that use the fixture below. Warnings are collected and dropped: a test that cares about them
// needs its own call of ReadConfiguration.
ConfigSettings Configured(const std::vector<std::string>& lines) {
  testing::WriteFile("CALLTAB.CFG", testing::CrLf(lines));
  host::PosixFileSystem files;
  Warnings warnings;
  return ReadConfiguration(files.OpenForReading(kConfigFileName), warnings);
}

/// The diagnostic of a file that is refused; empty for one that is read.
std::string RefusalOf(const std::vector<std::string>& lines) {
  // Another type of exception is not caught here: it reaches gtest and fails the test instead of
  // passing for a refusal.
  try {
    Configured(lines);
  } catch (const ProgramError& error) {
    return std::to_string(error.number()) + " " + error.Message();
  }
  return {};
}

// gtest builds a new fixture for each test, so dir_ exists before the body writes CALLTAB.CFG and
// is destroyed after it.
class TariffKeysTest : public ::testing::Test {
  testing::ScopedTempDir dir_;
};

// All seven weekdays have a line and HOL has none, so a test that wants a holiday line must add
// it. The order matters too: expected line numbers rely on SUN being the third line of a block and
// FRI the eighth.
const std::vector<std::string> kWeek = {"SUN 0 0 240 240", "MON 0 0 60 60", "TUE 0 0 60 60", "WED 0 0 60 60",
                                        "THU 0 0 60 60",   "FRI 0 0 60 60", "SAT 0 0 240 240"};

std::vector<std::string> Block(const std::string& name, const std::string& prefix, std::vector<std::string> more = {}) {
  std::vector<std::string> lines = {"ZONE " + name, "NUM " + prefix};
  lines.insert(lines.end(), kWeek.begin(), kWeek.end());
  lines.insert(lines.end(), more.begin(), more.end());
  lines.push_back("END");
  return lines;
}

// Keeps the order of the parts, so a position in the result plus one is the line number that the
// reader reports.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

TEST_F(TariffKeysTest, AFileWithoutTheKeysIsReadAsEver) {
  const ConfigSettings config = Configured(Joined({{"TIC 0.15"}, Block("REGION", "99")}));
  EXPECT_FALSE(config.UsesTariffKeys);
  EXPECT_TRUE(config.Periods.empty());
  EXPECT_TRUE(config.Holidays.empty());
  EXPECT_TRUE(config.HolidayDays.empty());
  EXPECT_EQ(config.Setup, 0.0);
  EXPECT_FALSE(config.Minimum);
  ASSERT_EQ(config.Zones.size(), 1u);
  const ZoneTariff& zone = config.Zones[0];
  EXPECT_FALSE(zone.HasBands());
  EXPECT_EQ(zone.HolidayLine, 0);
  EXPECT_FALSE(zone.UnitPrice || zone.Setup || zone.Minimum);
  // A zone without bands has no stretches for a day of either sort; its day lines alone hold the
  // prices.
  for (const auto& stretches : zone.Stretches) EXPECT_TRUE(stretches.empty());
  // A holiday of a zone without HOL line is priced by its SUN line.
  EXPECT_EQ(zone.DayLineOf(kHolidayKind), zone.DayLines[0]);
}

// Calls the value readers directly, without a file. Each returns an empty optional for text it
// does not accept, and the cases sit on both sides of the limits.
TEST_F(TariffKeysTest, ClockTimesDatesDaysAndAmounts) {
  EXPECT_EQ(ReadClockTime("00:00"), 0);
  // 9 * 3600 + 30 * 60 = 34200. Text without a colon counts as seconds since midnight, and 24:00
  // or 86400 is accepted because a band may end with the day.
  EXPECT_EQ(ReadClockTime("09:30"), 34200);
  EXPECT_EQ(ReadClockTime("24:00"), 86400);
  EXPECT_EQ(ReadClockTime("32400"), 32400);
  EXPECT_EQ(ReadClockTime("86400"), 86400);
  // Just past the end of the day (24:01, 86401), a minute of 60, a minute of one digit, a sign, a
  // dot for the colon, and text without a time.
  for (const char* bad : {"24:01", "25:00", "9:60", "9:5", "86401", "-1", "9.00", "", "NOON"}) {
    EXPECT_EQ(ReadClockTime(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ReadFullDate("25.12.1996"), DayNumber(1996, 12, 25));
  EXPECT_EQ(ReadFullDate("25/12/96"), DayNumber(1996, 12, 25));
  EXPECT_EQ(ReadFullDate("1996-12-25"), DayNumber(1996, 12, 25));
  // A day that its month does not have is no date, not the day it would count on to.
  EXPECT_EQ(ReadFullDate("29.2.1996"), DayNumber(1996, 2, 29));
  // A full date needs its year, so 25.12 fails here although a HOLIDAY line accepts it. 29.02.97
  // fails because 1997 is no leap year.
  for (const char* bad : {"25.12", "1996-13-01", "32.1.96", "1.1.3000", "X", "1..96", "31.2.1996", "29.02.97",
                          "1996-04-31", "31/11/96"}) {
    EXPECT_EQ(ReadFullDate(bad), std::nullopt) << bad;
  }
  // Builds the expected bit set: bit 0 is Sunday, bit 6 Saturday and bit 7 a holiday. MON-FRI
  // gives 2 + 4 + 8 + 16 + 32 = 62, and ALL fills the whole byte with 255.
  auto kinds = [](std::initializer_list<int> days) {
    unsigned bits = 0;
    for (int day : days) bits |= 1u << day;
    return std::optional<std::uint8_t>(static_cast<std::uint8_t>(bits));
  };
  EXPECT_EQ(ReadDayKinds("MON"), kinds({1}));
  EXPECT_EQ(ReadDayKinds("MON-FRI"), kinds({1, 2, 3, 4, 5}));
  EXPECT_EQ(ReadDayKinds("FRI-MON"), kinds({5, 6, 0, 1}));  // the range wraps over the weekend
  EXPECT_EQ(ReadDayKinds("SAT,SUN,HOL"), kinds({6, 0, 7}));
  EXPECT_EQ(ReadDayKinds("MON-TUE,THU"), kinds({1, 2, 4}));
  EXPECT_EQ(ReadDayKinds("ALL"), kinds({0, 1, 2, 3, 4, 5, 6, 7}));
  // Day names are the three-letter ones, a list has no empty item, and HOL cannot begin a range
  // since it has no place in the week.
  for (const char* bad : {"MONDAY", "MON-", "MON,,TUE", "HOL-SUN", "", "WEEKEND"}) {
    EXPECT_EQ(ReadDayKinds(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ReadAmount("0.12"), 0.12);
  // The reader itself lets a negative amount through; a decimal comma makes the text no amount at
  // all.
  EXPECT_EQ(ReadAmount("-1"), -1.0);
  EXPECT_EQ(ReadAmount("0,12"), std::nullopt);
}

TEST_F(TariffKeysTest, HolidayRulesAndTheirDays) {
  const ConfigSettings config = Configured({"HOLIDAY 25.12", "HOLIDAY 1996-05-16", "HOLIDAY EASTER-2", "HOLIDAY EASTER+1",
                                            "HOLIDAY EASTER+49", "HOLIDAY 29.02", "ZONE A", "END"});
  ASSERT_EQ(config.Holidays.size(), 6u);
  EXPECT_EQ(config.Holidays[2].written, "EASTER-2");
  EXPECT_EQ(config.Holidays[4].Line, 5);
  // Easter 2000 is 23 April, so EASTER-2 gives the 21st and EASTER+1 the 24th. Easter 2038 is 25
  // April, and 49 days on is 13 June.
  const std::int32_t holidays[] = {DayNumber(1996, 12, 25), DayNumber(2079, 12, 25), DayNumber(1996, 5, 16),
                                   DayNumber(2000, 4, 21),  DayNumber(2000, 4, 24),  DayNumber(2008, 3, 24),
                                   DayNumber(2038, 6, 13),  DayNumber(1996, 2, 29)};
  for (const std::int32_t day : holidays) EXPECT_TRUE(IsHoliday(config, day)) << IsoDate(day);
  // A rule with a year holds in that year alone, so 16 May 1997 is a workday. Easter Sunday has no
  // rule here, only the days counted from it. 29.02 moves to neither neighbour in 1997.
  const std::int32_t workdays[] = {DayNumber(1996, 12, 24), DayNumber(1997, 5, 16), DayNumber(2000, 4, 23),
                                   DayNumber(1997, 2, 28),  DayNumber(1997, 3, 1)};
  for (const std::int32_t day : workdays) EXPECT_FALSE(IsHoliday(config, day)) << IsoDate(day);
  // Days of years not resolved ahead are worked out from the rules.
  EXPECT_TRUE(IsHoliday(config, DayNumber(2150, 12, 25)));
  EXPECT_TRUE(IsHoliday(config, EasterSunday(2150) + 1));
  EXPECT_FALSE(IsHoliday(config, EasterSunday(2150)));
  EXPECT_EQ(HolidayInYear(config.Holidays[5], 1997), std::nullopt);
}

// The days resolved ahead are those that the rules give: every day of the resolved years and of
// the years beside them, for rules that reach across a year's end from Easter and fall on its
// first and last days.
TEST_F(TariffKeysTest, TheResolvedHolidaysAreTheDaysOfThePlainRule) {
  // EASTER-200 falls in the year before its Easter: from 23 April 2000 it reaches 6 October 1999.
  // An autumn day must therefore be checked against the next year's Easter as well.
  const ConfigSettings config = Configured({"HOLIDAY 1.1", "HOLIDAY 31.12", "HOLIDAY 29.02", "HOLIDAY EASTER-200",
                                            "HOLIDAY EASTER+200", "HOLIDAY EASTER+49", "HOLIDAY 1900-01-01",
                                            "HOLIDAY 2099-12-31", "ZONE A", "END"});
  std::int32_t holidays = 0;
  for (std::int32_t day = DayNumber(1898, 1, 1); day < DayNumber(2102, 1, 1); ++day) {
    const bool holiday = IsHolidayByTheRules(config, day);
    ASSERT_EQ(IsHoliday(config, day), holiday) << IsoDate(day);
    holidays += holiday ? 1 : 0;
  }
  // 1898 to 2101 are 204 years. Five rules give a day in each, which makes 1020, and the leap days
  // lift the count above that. The two rules with a year repeat days of 1.1 and 31.12 and add
  // nothing.
  EXPECT_GT(holidays, 204 * 5);  // five days or more a year: the check above looked at holidays
}

TEST_F(TariffKeysTest, BandsPricesAndTheHolidayLine) {
  // SETUP and MINIMUM before the first ZONE are the general charges; inside the block they belong
  // to CITY alone. The second band also shows that day names may be in lower case and an hour may
  // have one digit.
  const ConfigSettings config =
      Configured(Joined({{"TIC 0.1", "SETUP 0.5", "MINIMUM 0.3"},
                         Block("CITY", "99", {"HOL 0 0 300 300", "BAND MON-FRI 09:00 18:00 90", "BAND fri-mon 21:00 5:00 600",
                                              "COST 0.2", "SETUP 0.05", "MINIMUM 1"})}));
  EXPECT_TRUE(config.UsesTariffKeys);
  EXPECT_EQ(config.Setup, 0.5);
  EXPECT_EQ(config.Minimum, 0.3);
  const ZoneTariff& zone = config.Zones[0];
  EXPECT_EQ(zone.UnitPrice, 0.2);
  EXPECT_EQ(zone.Setup, 0.05);
  EXPECT_EQ(zone.Minimum, 1.0);
  EXPECT_EQ(zone.HolidayLine, 13);
  EXPECT_EQ(zone.Holiday.UnitOutside, 300);
  ASSERT_EQ(zone.Bands.size(), 2u);
  EXPECT_EQ(zone.Bands[1].From, 21 * 3600);
  // To is smaller than From in a band across midnight and is kept as written, with no day added.
  EXPECT_EQ(zone.Bands[1].To, 5 * 3600);
  EXPECT_EQ(zone.Bands[1].Line, 15);
  // Friday: the later band holds the evening; the night before 05:00 is Friday's own, not
  // Thursday's (a band across midnight holds both ends of its own days).
  const std::vector<DayStretch>& friday = zone.Stretches[5];
  const std::vector<DayStretch> expected = {{5 * 3600, 600, 15}, {9 * 3600, 60, 11}, {18 * 3600, 90, 14},
                                            {21 * 3600, 60, 11}, {86400, 600, 15}};
  ASSERT_EQ(friday.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(friday[i].End, expected[i].End) << i;
    EXPECT_EQ(friday[i].Unit, expected[i].Unit) << i;
    EXPECT_EQ(friday[i].Line, expected[i].Line) << i;
  }
  // Thursday has no night band; a holiday has no band of its own and takes Sunday's.
  EXPECT_EQ(zone.Stretches[4].front().Unit, 60);
  const std::vector<DayStretch>& holiday = zone.Stretches[kHolidayKind];
  ASSERT_EQ(holiday.size(), 3u);
  EXPECT_EQ(holiday[0].Unit, 600);
  // Between the two ends of the band, 05:00 to 21:00, the HOL line's 300 applies and not the 240
  // of SUN: a holiday borrows Sunday's bands but keeps its own day line.
  EXPECT_EQ(holiday[1].Unit, 300);
  EXPECT_EQ(holiday[1].Line, 13);
}

TEST_F(TariffKeysTest, SincePeriodsKeepWhatTheyDoNotGive) {
  const ConfigSettings config =
      Configured(Joined({{"TIC 0.1", "SETUP 0.5"}, Block("OLD", "99"), {"SINCE 1.7.1996", "TIC 0.2"},
                         {"SINCE 1997-01-01", "MINIMUM 0.4"}, Block("NEW", "98")}));
  ASSERT_EQ(config.Periods.size(), 2u);
  const TariffPeriod& summer = config.Periods[0];
  EXPECT_EQ(summer.FirstDay, DayNumber(1996, 7, 1));
  EXPECT_EQ(summer.SinceLine, 13);
  EXPECT_EQ(summer.UnitCost, 0.2);
  EXPECT_EQ(summer.Setup, 0.5);  // kept
  ASSERT_EQ(summer.Zones.size(), 1u);  // the zones and prefixes of the one before
  EXPECT_EQ(TrimSpaces(FetchField(summer.Prefixes.at(0).Prefix)), "99");
  const TariffPeriod& reform = config.Periods[1];
  // Comes from the summer period and not from the 0.1 at the top of the file: a period starts from
  // the one just before it.
  EXPECT_EQ(reform.UnitCost, 0.2);
  EXPECT_EQ(reform.Minimum, 0.4);
  ASSERT_EQ(reform.Zones.size(), 1u);  // its own zone block replaces them
  EXPECT_EQ(TrimSpaces(FetchField(reform.Zones[0].ZoneName)), "NEW");
  ASSERT_EQ(reform.Prefixes.size(), 1u);
  EXPECT_EQ(TrimSpaces(FetchField(reform.Prefixes[0].Prefix)), "98");
  // The tariff before the first SINCE is that of every day before it.
  EXPECT_EQ(&config.PeriodOf(DayNumber(1980, 1, 1)), static_cast<const TariffPeriod*>(&config));
  // A period includes its first day: 30 June 1996 still has the opening tariff and 1 July the
  // summer one. Comparing addresses proves which period was returned, even where two hold equal
  // values.
  EXPECT_EQ(&config.PeriodOf(DayNumber(1996, 6, 30)), static_cast<const TariffPeriod*>(&config));
  EXPECT_EQ(&config.PeriodOf(DayNumber(1996, 7, 1)), &summer);
  EXPECT_EQ(&config.PeriodOf(DayNumber(1996, 12, 31)), &summer);
  EXPECT_EQ(&config.PeriodOf(DayNumber(1997, 1, 1)), &reform);
}

// A mistake in a tariff key refuses the file with error 5, at its line.
TEST_F(TariffKeysTest, AMistakeInATariffKeyRefusesTheFile) {
  struct Case {
    std::vector<std::string> lines;
    std::string refusal;
  };
  const std::string at = "5 CALLTAB.CFG line 2: ";
  const Case cases[] = {
      {{"TIC 1", "HOLIDAY 31.04"}, at + "HOLIDAY: \"31.04\" is no holiday (25.12, 1996-05-16, EASTER, EASTER+1, EASTER-2); the file is refused"},
      {{"TIC 1", "HOLIDAY EASTER+300"}, at + "HOLIDAY: \"EASTER+300\" is no holiday (25.12, 1996-05-16, EASTER, EASTER+1, EASTER-2); the file is refused"},
      {{"TIC 1", "HOLIDAY"}, at + "HOLIDAY: needs a holiday; the file is refused"},
      {{"TIC 1", "HOLIDAY 25.12 26.12"}, at + "HOLIDAY: \"26.12\" is one word too many; the file is refused"},
      {{"TIC 1", "SINCE 1.1.97", "SINCE 1.1.97"},
       "5 CALLTAB.CFG line 3: SINCE: 1997-01-01 is not after 1997-01-01 of the SINCE at line 2: SINCE days must ascend; the file is refused"},
      {{"TIC 1", "SINCE 1.1.97", "SINCE 31.12.96"},
       "5 CALLTAB.CFG line 3: SINCE: 1996-12-31 is not after 1997-01-01 of the SINCE at line 2: SINCE days must ascend; the file is refused"},
      {{"TIC 1", "SINCE 1.13.97"}, at + "SINCE: \"1.13.97\" is no date (25.12.1996, 25/12/96, 1996-12-25); the file is refused"},
      {{"TIC 1", "SINCE 31.2.97"}, at + "SINCE: \"31.2.97\" is no date (25.12.1996, 25/12/96, 1996-12-25); the file is refused"},
      {{"TIC 1", "HOLIDAY 31.4.1996"}, at + "HOLIDAY: \"31.4.1996\" is no holiday (25.12, 1996-05-16, EASTER, EASTER+1, EASTER-2); the file is refused"},
      {{"ZONE A", "BAND WEEKDAYS 9:00 18:00 60", "END"}, at + "BAND: \"WEEKDAYS\" names no days (MON, MON-FRI, SAT,SUN,HOL, ALL); the file is refused"},
      {{"ZONE A", "BAND MON 9:00 25:00 60", "END"}, at + "BAND: \"25:00\" is no time of day (hh:mm from 00:00 to 24:00, or seconds); the file is refused"},
      {{"ZONE A", "BAND MON 9:00 18:00 0", "END"}, at + "BAND: \"0\" is no unit length (whole seconds from 1 to 32767); the file is refused"},
      {{"ZONE A", "BAND MON 9:00 18:00", "END"}, at + "BAND: needs days, from, to and a unit length; the file is refused"},
      {{"ZONE A", "COST 0,12", "END"}, at + "COST: \"0,12\" is no price of a unit; the file is refused"},
      {{"TIC 1", "SETUP X"}, at + "SETUP: \"X\" is no charge; the file is refused"},
      {{"ZONE A", "MINIMUM 1 2", "END"}, at + "MINIMUM: \"2\" is one word too many; the file is refused"},
  };
  // The whole message is compared, so a change to its wording in the reader must be made here too.
  for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.lines), c.refusal) << c.lines.back();
  // A comment after the value is no mistake.
  EXPECT_EQ(RefusalOf({"TIC 1", "HOLIDAY 25.12 ; Christmas"}), "");
}

TEST_F(TariffKeysTest, GapsAreThePartsOfADayThatNothingPrices) {
  // In zone A the Sunday band holds 0 to 7200 and 75600 to 86400, which leaves 7200-75600 open.
  // Holidays take the same band and so have the same gap. Monday is priced throughout and does not
  // appear.
  const ConfigSettings config = Configured({"HOLIDAY 25.12", "ZONE A", "MON 0 0 60 60", "BAND TUE 9:00 18:00 60",
                                            "BAND SUN 21:00 02:00 60", "END", "ZONE B", "SUN 0 0 60 60", "END"});
  std::vector<std::string> gaps;
  for (const DayGap& gap : DayGaps(config.Zones[0], true)) {
    gaps.push_back(DayKindName(gap.Kind) + " " + std::to_string(gap.From) + "-" + std::to_string(gap.To));
  }
  EXPECT_EQ(gaps, (std::vector<std::string>{"Sunday 7200-75600", "Tuesday 0-32400", "Tuesday 64800-86400",
                                            "Wednesday 0-86400", "Thursday 0-86400", "Friday 0-86400",
                                            "Saturday 0-86400", "holiday 7200-75600"}));
  // B prices Sunday, and holidays by its SUN line; without HOLIDAY rules holidays never come.
  EXPECT_EQ(DayGaps(config.Zones[1], true).size(), 6u);
  EXPECT_EQ(DayGaps(config.Zones[1], false).size(), 6u);
  // Zone A's eight gaps less the holiday one.
  EXPECT_EQ(DayGaps(config.Zones[0], false).size(), 7u);
}

}  // namespace
}  // namespace calltab
