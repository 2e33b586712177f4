// The mistakes of CALLTAB.CFG that once changed costs without a word: a key that holds one
// value given again, a first word that looks like a key, a zone that -Z cannot name, a file
// without a zone, a byte-order mark before the first key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_grammar.h"
#include "config/configuration.h"
#include "config/key_readers.h"
#include "config/near_keys.h"
#include "support/memory_file_system.h"

namespace calltab {
namespace {

using Lines = std::vector<std::string>;

// Keeps the settings beside the warnings, so one read can show both that a mistake is named and
// which value still counts.
struct Read {
  ConfigSettings config;
  Lines warnings;
};

/// CALLTAB.CFG of these bytes, read.
Read ReadBytes(const std::string& bytes) {
  testing::MemoryFileSystem files;
  files.files[testing::MemoryFileSystem::Key(kConfigFileName)] = bytes;
  Warnings warnings;
  ConfigSettings config = ReadConfiguration(files.OpenForReading(kConfigFileName), warnings);
  return {std::move(config), warnings.lines()};
}

/// The warnings of the lines read as CALLTAB.CFG.
Lines WarningsOf(const Lines& lines) {
  std::string bytes;
  // Each element becomes one line ended by CR LF, so the element at index i is line i + 1 in the
  // expected warnings.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return ReadBytes(bytes).warnings;
}

/// A zone of one prefix and one weekday.
Lines Zone(const std::string& name, const std::string& prefix = "30") {
  // The block takes four lines, and the line numbers in the cases count on that. It gives no COST,
  // so a file of such zones needs a TIC line to avoid the warning about costs of 0.00.
  return {"zone " + name, "num " + prefix, "mon 0 0 60 60", "end"};
}

Lines Joined(std::initializer_list<Lines> parts) {
  Lines lines;
  for (const Lines& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// The rows also fix where silence is due. TIC may be given again after a SINCE, while a second
// DELAY is named even there. The same value given again adds no warning, and a missing TIC is
// accepted when every zone has its COST.
TEST(ConfigMistakes, EachIsNamedAtItsLine) {
  struct Case {
    const char* mistake;
    Lines lines;
    // The whole list in its order, so an extra warning fails a row as a missing one does.
    // ABCDEFGHIJKLM-X gets one warning only: the cut to 13 characters drops the "-" in place 14,
    // so nothing in the name hinders -Z any more.
    Lines warnings;
  } cases[] = {
      {"TIC twice",
       Joined({{"tic 0.15"}, Zone("A"), {"tic 0.08"}}),
       {"CALLTAB.CFG line 6: TIC is given again (earlier at line 1): the later, \"TIC 0.08\", counts; \"TIC 0.15\" is "
        "not used"}},
      {"TIC three times: each names the one before",
       Joined({{"tic 1", "tic 2", "tic 3"}, Zone("A")}),
       {"CALLTAB.CFG line 2: TIC is given again (earlier at line 1): the later, \"TIC 2\", counts; \"TIC 1\" is not used",
        "CALLTAB.CFG line 3: TIC is given again (earlier at line 2): the later, \"TIC 3\", counts; \"TIC 2\" is not used"}},
      {"DELAY twice, LOGFILE twice",
       Joined({{"logfile fd.log", "delay 10", "tic 1", "delay 12", "logfile c:\\fd\\fd.log"}, Zone("A")}),
       {"CALLTAB.CFG line 4: DELAY is given again (earlier at line 2): the later, \"DELAY 12\", counts; \"DELAY 10\" is "
        "not used",
        "CALLTAB.CFG line 5: LOGFILE is given again (earlier at line 1): the later, \"LOGFILE C:\\FD\\FD.LOG\", counts; "
        "\"LOGFILE FD.LOG\" is not used"}},
      {"a TIC of each period; DELAY holds for the whole file",
       Joined({{"tic 0.15", "delay 10"}, Zone("A"), {"since 1.1.97", "tic 0.12", "delay 12"}}),
       {"CALLTAB.CFG line 9: DELAY is given again (earlier at line 2): DELAY holds one value for the whole file, "
        "whatever SINCE stands between, so the later, \"DELAY 12\", counts in every period; \"DELAY 10\" is not used"}},
      {"a weekday twice in a zone",
       {"tic 1", "zone REGION", "num 99", "mon 28800 64800 240 60", "sun 0 0 240 240", "mon 0 0 60 60", "end"},
       {"CALLTAB.CFG line 6: MON is given again in the zone REGION (earlier at line 4): the later, \"MON 0 0 60 60\", "
        "counts; \"MON 28800 64800 240 60\" is not used"}},
      {"a zone's holiday line and its unit price twice",
       {"tic 1", "zone REGION", "num 99", "mon 0 0 60 60", "hol 0 0 240 240", "cost 0.2", "hol 0 0 60 60", "cost 0.3",
        "end"},
       {"CALLTAB.CFG line 7: HOL is given again in the zone REGION (earlier at line 5): the later, \"HOL 0 0 60 60\", "
        "counts; \"HOL 0 0 240 240\" is not used",
        "CALLTAB.CFG line 8: COST is given again in the zone REGION (earlier at line 6): the later, \"COST 0.3\", "
        "counts; \"COST 0.2\" is not used"}},
      {"the same weekday in two zones, a key inside a block that counts only outside",
       Joined({{"tic 1"}, Zone("A", "30"), Zone("B", "40"), {"zone C", "tic 2", "end"}}),
       {"CALLTAB.CFG line 11: TIC inside the zone block C (opened at line 10) is ignored: it counts only outside a block"}},
      {"the same value again changes nothing",
       Joined({{"tic 0.15", "tic 0.15"}, {"zone A", "num 30", "mon 0 0 60 60", "mon 0 0 60 60", "end"}}),
       {}},
      {"a block without END: the merge is named, not each weekday after it",
       Joined({{"tic 1", "zone A", "mon 0 0 60 60"}, Zone("B", "40")}),
       {"CALLTAB.CFG line 4: ZONE B inside the zone block A (opened at line 2), whose END is missing: the line is "
        "ignored and the zones merge under the name A"}},
      {"a first word that begins with a key",
       Joined({{"tic 1"}, {"zone A", "num 49", "number 49-30-3", "mon 0 0 60 60", "end"}, {"TIC=0.12", "zones B"}}),
       {"CALLTAB.CFG line 4: NUMBER is no key, but begins with NUM: the line is ignored",
        "CALLTAB.CFG line 7: TIC=0.12 is no key, but begins with TIC: the line is ignored",
        "CALLTAB.CFG line 8: ZONES is no key, but one letter away from ZONE: the line is ignored"}},
      {"a first word two letters away from a key",
       Joined({{"tic 1", "delais 10", "lgofiel fd.log", "exlcued .PKT"}, Zone("A")}),
       {"CALLTAB.CFG line 2: DELAIS is no key, but two letters away from DELAY: the line is ignored",
        "CALLTAB.CFG line 3: LGOFIEL is no key, but two letters away from LOGFILE: the line is ignored",
        "CALLTAB.CFG line 4: EXLCUED is no key, but two letters away from EXCLUDE: the line is ignored"}},
      {"comments stay silent",
       Joined({{"tic 1", "; tariff of 1996", "The rates of 1992", "and more", "Day rates", "Tariff", "Zonal rates",
                ";zone B", "-- Region", "", "Ticket 4"}, Zone("A")}),
       {"CALLTAB.CFG line 11: TICKET is no key, but begins with TIC: the line is ignored"}},
      {"zone names that -Z cannot name",
       Joined({{"tic 1"}, Zone("DE-FAR", "1"), Zone("DE.NEAR", "2"), Zone("A/B", "3"), Zone("A:B", "4"),
               Zone("ABCDEFGHIJKLM-X", "5")}),
       {"CALLTAB.CFG line 2: the zone name DE-FAR holds \"-\", which parts the words of the command line: -Z cannot "
        "select the zone, only --zone=DE-FAR can",
        "CALLTAB.CFG line 6: the zone name DE.NEAR holds \".\", which parts the words of the command line: -Z cannot "
        "select the zone, only --zone=DE.NEAR can",
        "CALLTAB.CFG line 10: the zone name A/B holds \"/\", which parts the words of the command line: -Z cannot "
        "select the zone, only --zone=A/B can",
        "CALLTAB.CFG line 14: the zone name A:B holds \":\", which parts the words of the command line: -Z cannot "
        "select the zone, only --zone=A:B can",
        "CALLTAB.CFG line 18: the zone name ABCDEFGHIJKLM-X is longer than 13 characters: it is cut to ABCDEFGHIJKLM"}},
      {"no zone at all",
       {"logfile fd.log", "tic 1"},
       {"CALLTAB.CFG has no zone (ZONE up to END): no call is priced"}},
      {"zones only from a SINCE on: the calls of its days are priced",
       Joined({{"logfile fd.log", "since 1.1.97", "tic 1"}, Zone("A")}),
       {}},
      {"no TIC, but every zone gives its COST",
       {"logfile fd.log", "zone A", "num 30", "mon 0 0 60 60", "cost 0.12", "end", "since 1.1.97", "zone B", "num 40",
        "mon 0 0 60 60", "cost 0.1", "end"},
       {}},
      {"no TIC, and a zone of a later period without COST",
       {"logfile fd.log", "zone A", "num 30", "mon 0 0 60 60", "cost 0.12", "end", "since 1.1.97", "zone B", "num 40",
        "mon 0 0 60 60", "end"},
       {"CALLTAB.CFG has zones but no TIC line: every call costs 0.00"}},
      {"the only zone without END",
       {"logfile fd.log", "tic 1", "zone A", "num 30"},
       {"CALLTAB.CFG line 3: the zone A has no END; it is left out",
        "CALLTAB.CFG has no zone (ZONE up to END): no call is priced"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WarningsOf(c.lines), c.warnings) << c.mistake;
}

// Every row that the weekdays' reader reads holds one value for its block, whatever rows the
// grammar has.
TEST(ConfigMistakes, EveryWeekdayLineGivenTwiceInABlockIsNamed) {
  // Counts the rows tested, so that the test cannot pass by having found none.
  int rows = 0;
  for (const KeyRule& key : ConfigKeys()) {
    // Rows are picked by their reader function and not by name, so a key added to the grammar with
    // this reader is tested without a change here.
    if (key.read != ReadWeekday) continue;
    ++rows;
    const std::string name(key.name);
    EXPECT_EQ(WarningsOf({"tic 1", "zone A", name + " 0 0 60 60", "num 30", name + " 0 0 30 30", "end"}),
              (Lines{"CALLTAB.CFG line 5: " + name + " is given again in the zone A (earlier at line 3): the later, \"" +
                     name + " 0 0 30 30\", counts; \"" + name + " 0 0 60 60\" is not used"}))
        << name;
  }
  // A lower bound, one row for each day of the week, leaves room for further rows with the same
  // reader.
  EXPECT_GE(rows, 7);
}

// The file is read as it always was: the later value of each counts.
TEST(ConfigMistakes, TheFileIsStillReadAsBefore) {
  const Read read = ReadBytes(
      "tic 0.15\r\ndelay 10\r\nzone A\r\nmon 28800 64800 240 60\r\nnumber 49\r\nmon 0 0 60 60\r\nend\r\n"
      "tic 0.08\r\ndelay 12\r\n");
  EXPECT_EQ(read.config.UnitCost, 0.08);
  EXPECT_EQ(read.config.DelaySecs, 12);
  ASSERT_EQ(read.config.Zones.size(), 1U);
  EXPECT_EQ(read.config.Zones[0].Days[1].UnitOutside, 60);
  EXPECT_EQ(read.config.Zones[0].DayLines[1], 6);
  EXPECT_TRUE(read.config.Prefixes.empty());
  EXPECT_EQ(read.warnings.size(), 4U);
}

// A UTF-8 byte-order mark before the first key is skipped, with a warning; anywhere else it is
// a byte of its line, as every byte is.
TEST(ConfigMistakes, AByteOrderMarkAtTheStartIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  const Read read = ReadBytes(mark + "logfile fd.log\r\ntic 0.15\r\nzone A\r\nnum 30\r\nend\r\n");
  // LOGFILE is recognised only if the three bytes are gone from the front of its word. The name is
  // held in upper case here and as typed in LogFileWritten.
  EXPECT_EQ(read.config.LogFileName, "FD.LOG");
  EXPECT_EQ(read.config.LogFileWritten, "fd.log");
  EXPECT_EQ(read.warnings, (Lines{"CALLTAB.CFG line 1: the file begins with a UTF-8 byte-order mark, which is skipped"}));

  const Read later = ReadBytes("tic 0.15\r\n" + mark + "logfile fd.log\r\nzone A\r\nnum 30\r\nend\r\n");
  EXPECT_EQ(later.config.LogFileName, "");
  EXPECT_EQ(later.warnings, Lines{});

  const Read markAlone = ReadBytes(mark);
  EXPECT_EQ(markAlone.warnings, (Lines{"CALLTAB.CFG line 1: the file begins with a UTF-8 byte-order mark, which is skipped",
                                       "CALLTAB.CFG has no zone (ZONE up to END): no call is priced"}));
}

// A step is a letter added, left out or changed, or two neighbours swapped: LGOFIEL becomes
// LOGFILE by two swaps. One step is enough too, as LOGFLE shows. Some words within two steps are
// still refused: DEL and DAY, which lack two of the five letters of DELAY, ZONNES and THE, whose
// keys are short, DELA1 with its digit, and the key itself.
TEST(NearKeys, TwoLettersAwayFromALongKey) {
  struct Case {
    const char* word;
    const char* key;
    bool near;
  } cases[] = {
      {"DELAIS", "DELAY", true},     {"LGOFIEL", "LOGFILE", true}, {"EXLCUED", "EXCLUDE", true},
      {"INCLUDE", "EXCLUDE", true},  {"LOGFLE", "LOGFILE", true},  {"DELAYED", "DELAY", true},
      {"DEL", "DELAY", false},       {"DAY", "DELAY", false},      {"DEALER", "DELAY", false},
      {"ZONNES", "ZONE", false},     {"THE", "TIC", false},        {"DELAY", "DELAY", false},
      {"DELA1", "DELAY", false},     {"LOGFILEXYZ", "LOGFILE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TwoLettersAway(c.word, c.key), c.near) << c.word << " " << c.key;
}

// Whatever keys the grammar has, each lengthened or run together with its value is named, and
// the key itself is not.
TEST(NearKeys, EveryKeyLengthenedIsNamed) {
  for (const KeyRule& key : ConfigKeys()) {
    const std::string name(key.name);
    EXPECT_EQ(KeyResembled(name + "=1"), "begins with " + name) << name;
    EXPECT_EQ(KeyResembled(name + "XYZ"), "begins with " + name) << name;
    // One added S may be answered in either wording: ZONES is one letter away from ZONE, while a
    // longer addition begins with the key. So only the key's name is looked for.
    const std::optional<std::string> plural = KeyResembled(name + "S");
    // Reading an empty optional through -> is undefined, so the test must stop here if nothing was
    // found.
    ASSERT_TRUE(plural.has_value()) << name;
    EXPECT_NE(plural->find(name), std::string::npos) << name;
  }
  // THE is two changes from TIC, but a key of three letters is too short for the two-letter rule,
  // so plain text stays unnamed.
  EXPECT_EQ(KeyResembled("THE"), std::nullopt);
  // A tariff key's word with a letter left out or changed is found by the two-letter rule,
  // and named by the one step it is away.
  EXPECT_EQ(KeyResembled("MINIMU"), "one letter away from MINIMUM");
  EXPECT_EQ(KeyResembled("SINSE"), "one letter away from SINCE");
  EXPECT_EQ(KeyResembled("SETP"), "one letter away from SETUP");
  // Two letters are missing, as in DEL for DELAY, yet here the key is named: five of the seven
  // letters of MINIMUM are there.
  EXPECT_EQ(KeyResembled("MINIM"), "two letters away from MINIMUM");
  // A word that opens with a semicolon is a comment, so it stays unnamed though NUM is only one
  // character away.
  EXPECT_EQ(KeyResembled(";NUM"), std::nullopt);
}

}  // namespace
}  // namespace calltab
