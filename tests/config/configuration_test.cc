/*
 * Checks what the lines of CALLTAB.CFG leave in the settings: the log file name, cost, delay,
 * exclude list, and the tables of zones and prefixes. Each test passes its lines to Configured,
 * which writes them to a real file, reads that through the POSIX file system and returns the
 * settings, with the warnings where a test asks for them. The fixture holds a temporary directory
 * for as long as a test runs.
 */
#include "config/configuration.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace calltab {
namespace {

using testing::ErrorOf;

/// Writes the lines as CALLTAB.CFG (CR LF line ends) and reads it.
ConfigSettings Configured(const std::vector<std::string>& lines, Warnings& warnings) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  testing::WriteFile("CALLTAB.CFG", bytes);
  host::PosixFileSystem files;
  return ReadConfiguration(files.OpenForReading(kConfigFileName), warnings);
}
ConfigSettings Configured(const std::vector<std::string>& lines) {
  Warnings warnings;
  return Configured(lines, warnings);
}

std::string Name13(std::string_view name) {
  std::string field(name);
  field.resize(13, ' ');
  return field;
}

class ConfigurationTest : public ::testing::Test {
  testing::ScopedTempDir dir_;
};

TEST_F(ConfigurationTest, ReadsTheExampleTariff) {
  ConfigSettings state = Configured({"logfile c:\\fd\\fd.log", "TIC 0.25", "DELAY 4", "EXCLUDE .PKT",
                                   "ZONE REGION", "NUM 99-555", "NUM 99-556",
                                   "TUE 28800 64800 240 60", "SUN 0 0 240 240", "; day rates", "END"});
  EXPECT_EQ(state.LogFileName, "C:\\FD\\FD.LOG");
  EXPECT_EQ(state.UnitCost, 0.25);
  EXPECT_EQ(state.DelaySecs, 4);
  EXPECT_EQ(state.ExcludeList, std::vector<std::string>{".PKT"});
  ASSERT_EQ(state.Prefixes.size(), 2u);
  // The prefix field is 17 characters wide: the six of 99-555 and 11 blanks.
  EXPECT_EQ(FetchField(state.Prefixes[0].Prefix), "99-555" + std::string(11, ' '));
  EXPECT_EQ(FetchField(state.Prefixes[1].ZoneName), Name13("REGION"));
  ASSERT_EQ(state.Zones.size(), 1u);
  const ZoneTariff& zone = state.Zones[0];
  EXPECT_EQ(FetchField(zone.ZoneName), Name13("REGION"));
  // Days counts from Sunday at 0, so TUE is 2. Its four numbers are the window's start and end,
  // then the unit outside and the unit inside it.
  EXPECT_EQ(zone.Days[2].WindowStart, 28800);
  EXPECT_EQ(zone.Days[2].WindowEnd, 64800);
  EXPECT_EQ(zone.Days[2].UnitOutside, 240);
  EXPECT_EQ(zone.Days[2].UnitInside, 60);
  EXPECT_EQ(zone.Days[0].UnitInside, 240);
  EXPECT_EQ(zone.Days[1].UnitOutside, 0);  // Monday has no line
  // Where each part was given, for the messages that point there.
  EXPECT_EQ(state.LogFileWritten, "c:\\fd\\fd.log");
  EXPECT_EQ(state.LogFileLine, 1);
  EXPECT_EQ(zone.ZoneLine, 5);
  EXPECT_EQ(zone.EndLine, 11);
  EXPECT_EQ(zone.DayLines, (std::array<std::int64_t, 7>{9, 0, 8, 0, 0, 0, 0}));
  EXPECT_EQ(state.Prefixes[1].Line, 7);
}

TEST_F(ConfigurationTest, LowerCaseLinesBuildTheSameTables) {
  ConfigSettings state = Configured({"zone region", "num 99-555", "mon 1 2 3 4", "end"});
  EXPECT_EQ(FetchField(state.Zones.at(0).ZoneName), Name13("REGION"));
  EXPECT_EQ(FetchField(state.Prefixes.at(0).ZoneName), Name13("REGION"));
  EXPECT_EQ(state.Zones[0].Days[1].UnitInside, 4);
}

TEST_F(ConfigurationTest, KeysWithoutValuesAndExtraWords) {
  ConfigSettings state = Configured({"TIC 9", "TIC", "LOGFILE C:\\MY LOGS\\FD.LOG", "EXCLUDE TWO WORDS",
                                   "EXCLUDE", "ZONE", "MON 100 200", "END"});
  // The second TIC has no value and so sets 0; it does not leave the 9 of the first in force.
  EXPECT_EQ(state.UnitCost, 0.0);
  EXPECT_EQ(state.LogFileName, "C:\\MY");
  EXPECT_EQ(state.ExcludeList, (std::vector<std::string>{"TWO", ""}));
  EXPECT_EQ(FetchField(state.Zones.at(0).ZoneName), std::string(13, ' '));
  EXPECT_EQ(state.Zones[0].Days[1].WindowEnd, 200);
  EXPECT_EQ(state.Zones[0].Days[1].UnitOutside, 0);
}

TEST_F(ConfigurationTest, DelayRoundsHalvesToEven) {
  struct Case {
    std::string value;
    std::int16_t delay;
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-1", -1}, {"X", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(Configured({"DELAY " + c.value}).DelaySecs, c.delay) << c.value;
}

TEST_F(ConfigurationTest, ValuesTooLargeRaiseSix) {
  // Each last line holds a number too large: 40000 and 32768 are above 32767, the most a signed
  // 16-bit number holds, and 3000000000 is above 2147483647, the most for 32 bits. A window takes
  // the 64800 of the example tariff, so it allows more than a unit does.
  for (std::vector<std::string> lines :
       {std::vector<std::string>{"DELAY 40000"}, {"ZONE A", "MON 0 0 32768 1"},
        {"ZONE A", "MON 3000000000 0 1 1"}}) {
    EXPECT_EQ(ErrorOf([&] { Configured(lines); }), 6) << lines.back();
  }
}

TEST_F(ConfigurationTest, NamesAndPrefixesAreCutToTheirFields) {
  ConfigSettings state = Configured({"ZONE ABCDEFGHIJKLMNOP", "NUM 123456789012345678901", "END"});
  EXPECT_EQ(FetchField(state.Zones.at(0).ZoneName), "ABCDEFGHIJKLM");
  EXPECT_EQ(FetchField(state.Prefixes.at(0).ZoneName), "ABCDEFGHIJKLM");
  EXPECT_EQ(FetchField(state.Prefixes.at(0).Prefix), "12345678901234567");
}

TEST_F(ConfigurationTest, KeysCountOnlyInTheirOwnState) {
  // NUM, END and MON before ZONE A do nothing, as no block is open. Inside the block TIC, LOGFILE
  // and ZONE B do nothing, and the next END closes A. The last two lines have a tab after the key
  // and set nothing either.
  ConfigSettings state = Configured({"NUM 11", "END", "MON 1 2 3 4", "ZONE A", "TIC 5", "LOGFILE X",
                                   "ZONE B", "NUM 22", "END", "ZONE\tC", "DELAY\t3"});
  EXPECT_EQ(state.UnitCost, 0.0);
  EXPECT_EQ(state.LogFileName, "");
  EXPECT_EQ(state.DelaySecs, 0);
  ASSERT_EQ(state.Zones.size(), 1u);
  EXPECT_EQ(FetchField(state.Zones[0].ZoneName), Name13("A"));
  ASSERT_EQ(state.Prefixes.size(), 1u);  // NUM 22 fell into the open block of A
  EXPECT_EQ(FetchField(state.Prefixes[0].ZoneName), Name13("A"));
  EXPECT_EQ(state.Zones[0].Days[1].UnitInside, 0);
}

TEST_F(ConfigurationTest, ABlockOpenAtTheEndStoresNoZone) {
  ConfigSettings state = Configured({"ZONE A", "NUM 11", "MON 1 2 3 4", "END", "ZONE B", "NUM 22",
                                   "MON 5 6 7 8"});
  ASSERT_EQ(state.Zones.size(), 1u);
  // A prefix is stored at its NUM line but a zone only at END, so 22 is in the table for B while B
  // itself is not.
  ASSERT_EQ(state.Prefixes.size(), 2u);
  EXPECT_EQ(FetchField(state.Prefixes[1].ZoneName), Name13("B"));
  // A later block's record starts from zeros, not from the previous block's values.
  ConfigSettings second = Configured({"ZONE A", "MON 1 2 3 4", "END", "ZONE B", "TUE 1 2 3 4", "END"});
  // A value of 4 here would be Monday's unit carried over from zone A.
  EXPECT_EQ(second.Zones.at(1).Days[1].UnitInside, 0);
}

TEST_F(ConfigurationTest, LaterKeysOverrideAndTablesGrowWithoutLimit) {
  std::vector<std::string> lines = {"TIC 1", "TIC 2", "LOGFILE A", "LOGFILE B"};
  for (int i = 0; i < 120; ++i) {
    lines.push_back("ZONE Z" + std::to_string(i));
    // With j below 3, i * 10 + j never gives the same prefix twice, so 120 zones give 360 entries:
    // 0, 1, 2, 10 and so on up to 1192.
    for (int j = 0; j < 3; ++j) lines.push_back("NUM " + std::to_string(i * 10 + j));
    lines.push_back("MON 1 2 3 4");
    lines.push_back("MON 5 6 7 8");
    lines.push_back("END");
    lines.push_back("EXCLUDE X" + std::to_string(i));
  }
  ConfigSettings state = Configured(lines);
  EXPECT_EQ(state.UnitCost, 2.0);
  EXPECT_EQ(state.LogFileName, "B");
  EXPECT_EQ(state.Zones.size(), 120u);
  EXPECT_EQ(state.Prefixes.size(), 360u);
  EXPECT_EQ(state.ExcludeList.size(), 120u);
  EXPECT_EQ(FetchField(state.Zones[119].ZoneName), Name13("Z119"));
  EXPECT_EQ(state.Zones[119].Days[1].UnitInside, 8);
}

// Each time a prefix comes in another zone than where it came last, and only then.
TEST_F(ConfigurationTest, APrefixGivenInAnotherZoneIsWarnedOfEachTime) {
  Warnings warnings;
  Configured({"TIC 1", "ZONE A", "NUM 11", "NUM 12", "END", "ZONE B", "NUM 11", "END", "ZONE B", "NUM 11", "END",
              "ZONE A", "NUM 11", "NUM 12", "END"},
             warnings);
  EXPECT_EQ(warnings.lines(),
            (std::vector<std::string>{
                "CALLTAB.CFG line 7: the prefix 11 is given in the zones A and B; B, the later, wins",
                "CALLTAB.CFG line 9: the zone B opens a second block (the first at line 6): the later block's tariff "
                "prices the numbers of both",
                "CALLTAB.CFG line 12: the zone A opens a second block (the first at line 2): the later block's tariff "
                "prices the numbers of both",
                "CALLTAB.CFG line 13: the prefix 11 is given in the zones B and A; A, the later, wins"}));
}

TEST_F(ConfigurationTest, EmptyFileSetsNothing) {
  // An empty list still writes the file, with no bytes in it, so this is not the case of a missing
  // file.
  ConfigSettings state = Configured({});
  EXPECT_TRUE(state.Zones.empty());
  EXPECT_EQ(state.LogFileName, "");
}

}  // namespace
}  // namespace calltab
