#include "config/config_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "config/config_grammar.h"
#include "config/configuration.h"
#include "support/random_picks.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using Lines = std::vector<std::string>;

/// The warnings of reading the lines as CALLTAB.CFG (LF line ends).
Lines WarningsOf(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  testing::WriteFile("CALLTAB.CFG", bytes);
  host::PosixFileSystem files;
  Warnings warnings;
  ReadConfiguration(files.OpenForReading(kConfigFileName), warnings);
  return warnings.lines();
}

const Lines kRegion = {"zone REGION", "num 99-555", "mon 28800 64800 240 60", "end"};

/// kRegion after the lines.
Lines WithRegion(Lines lines) {
  lines.insert(lines.end(), kRegion.begin(), kRegion.end());
  return lines;
}

class ConfigChecksTest : public ::testing::Test {
  testing::ScopedTempDir dir_;
};

TEST_F(ConfigChecksTest, EachMistakeIsNamedAtItsLine) {
  struct Case {
    const char* mistake;
    Lines lines;
    Lines warnings;
  } cases[] = {
      {"END missing between two zones",
       {"tic 1", "zone LOCAL", "num 30", "zone ABROAD", "num 1", "end"},
       {"CALLTAB.CFG line 4: ZONE ABROAD inside the zone block LOCAL (opened at line 2), whose END is missing: the "
        "line is ignored and the zones merge under the name LOCAL"}},
      {"a block copied and not renamed",
       WithRegion({"tic 1", "zone REGION", "num 98", "end"}),
       {"CALLTAB.CFG line 5: the zone REGION opens a second block (the first at line 2): the later block's tariff "
        "prices the numbers of both"}},
      {"names and prefixes too long",
       {"tic 1", "zone NationalLongDistance", "num 123456789012345678", "end"},
       {"CALLTAB.CFG line 2: the zone name NATIONALLONGDISTANCE is longer than 13 characters: it is cut to NATIONALLONGD",
        "CALLTAB.CFG line 3: the prefix 123456789012345678 is longer than 17 characters: it is cut to 12345678901234567"}},
      {"a shorter prefix of another zone after the longer ones",
       {"tic 1", "zone LOCAL", "num 49-30", "num 49-89", "end", "zone ABROAD", "num 49-", "end"},
       {"CALLTAB.CFG line 7: the prefix 49- of ABROAD begins the earlier prefix 49-30 of LOCAL (line 3): every number "
        "that begins with 49-30 is priced as ABROAD (and so are the numbers of 1 more earlier prefix)"}},
      {"a prefix taken over is not named again by a later, shorter one",
       {"tic 1", "zone A", "num 49-30", "end", "zone B", "num 49-", "end", "zone C", "num 4", "end"},
       {"CALLTAB.CFG line 6: the prefix 49- of B begins the earlier prefix 49-30 of A (line 3): every number that "
        "begins with 49-30 is priced as B",
        "CALLTAB.CFG line 9: the prefix 4 of C begins the earlier prefix 49- of B (line 6): every number that begins "
        "with 49- is priced as C"}},
      {"the same prefix in two zones",
       {"tic 1", "zone A", "num 49", "end", "zone B", "num 49", "end"},
       {"CALLTAB.CFG line 6: the prefix 49 is given in the zones A and B; B, the later, wins"}},
      {"values that are no plain numbers",
       WithRegion({"TIC 0,06", "DELAY 4s"}),
       {"CALLTAB.CFG line 1: \"0,06\" is no plain number: it is read as 0",
        "CALLTAB.CFG line 2: \"4S\" is no plain number: it is read as 4"}},
      {"clock times in a weekday line",
       {"tic 1", "zone A", "mon 9:00 18:00 60 30", "end"},
       {"CALLTAB.CFG line 3: \"9:00\" is no plain number: it is read as 9",
        "CALLTAB.CFG line 3: \"18:00\" is no plain number: it is read as 18"}},
      {"a weekday line short of a number",
       {"tic 1", "zone A", "mon 32400 64800 60", "end"},
       {"CALLTAB.CFG line 3: MON has 3 of its 4 numbers (window start, window end, unit outside, unit inside): the "
        "missing are read as 0",
        "CALLTAB.CFG line 3: MON: the unit length inside the window is 0: a call that needs it ends the run with "
        "\"Zone/number database inconsistent.\""}},
      {"unit lengths of 0 or less; an empty window never uses its unit",
       {"tic 1", "zone A", "tue 0 0 -5 0", "wed 100 101 60 0", "end"},
       {"CALLTAB.CFG line 3: TUE: the unit length outside the window is -5: a call that needs it ends the run with "
        "\"Zone/number database inconsistent.\""}},
      {"windows out of order or past midnight",
       {"tic 1", "zone A", "mon 64800 28800 60 30", "tue 0 90000 60 30", "wed 0 86400 60 30", "end"},
       {"CALLTAB.CFG line 3: MON: the window ends (28800, 08:00) before it starts (64800, 18:00): no unit lies inside it",
        "CALLTAB.CFG line 4: TUE: the window ends at 90000, past 86400 (midnight): units after midnight count as "
        "inside it"}},
      {"a negative unit cost", WithRegion({"TIC -0.06"}),
       {"CALLTAB.CFG line 1: TIC -0.06 is negative: every call costs less than nothing"}},
      {"tabs",
       WithRegion({"TIC\t0.06", "zone A", "\tnum 49", "num 48\t;", "end"}),
       {"CALLTAB.CFG line 1: a tab stands in \"TIC<tab>0.06\": words are separated by spaces only, so the line begins "
        "with no key and is ignored",
        "CALLTAB.CFG line 3: a tab stands in \"<tab>NUM\": words are separated by spaces only, so the line begins with "
        "no key and is ignored",
        "CALLTAB.CFG line 4: a tab stands in \"48<tab>;\": words are separated by spaces only, so the value is "
        "\"48<tab>;\"",
        "CALLTAB.CFG has zones but no TIC line: every call costs 0.00"}},
      {"keys one letter off",
       WithRegion({"TICK 0.06", "DELYA 4", "zone A", "NUMS 49", "end", "ZOEN B", "tic 1"}),
       {"CALLTAB.CFG line 1: TICK is no key, but one letter away from TIC: the line is ignored",
        "CALLTAB.CFG line 2: DELYA is no key, but one letter away from DELAY: the line is ignored",
        "CALLTAB.CFG line 4: NUMS is no key, but one letter away from NUM: the line is ignored",
        "CALLTAB.CFG line 6: ZOEN is no key, but one letter away from ZONE: the line is ignored"}},
      {"a comment that begins with a key",
       {"tic 1", "zone A", "num 30", "End of the Berlin numbers", "num 31", "end"},
       {"CALLTAB.CFG line 4: END reads no word after it: \"OF THE BERLIN NUMBERS\" is not read; the line is read as "
        "\"END\"",
        "CALLTAB.CFG line 5: NUM outside a zone block (ZONE up to END) is ignored",
        "CALLTAB.CFG line 6: END outside a zone block (ZONE up to END) is ignored"}},
      {"words a key does not read",
       WithRegion({"logfile c:\\my logs\\fd.log", "exclude two words", "tic 1", "zone A", "mon 1 2 3 4 5", "end"}),
       {"CALLTAB.CFG line 1: LOGFILE reads one word after it: \"LOGS\\FD.LOG\" is not read; the line is read as "
        "\"LOGFILE C:\\MY\"",
        "CALLTAB.CFG line 2: EXCLUDE reads one word after it: \"WORDS\" is not read; the line is read as \"EXCLUDE TWO\"",
        "CALLTAB.CFG line 5: MON reads four numbers after it: \"5\" is not read; the line is read as \"MON 1 2 3 4\""}},
      {"keys outside their place",
       WithRegion({"num 49", "mon 1 2 3 4", "zone A", "tic 1", "logfile x", "end", "tic 1"}),
       {"CALLTAB.CFG line 1: NUM outside a zone block (ZONE up to END) is ignored",
        "CALLTAB.CFG line 2: MON outside a zone block (ZONE up to END) is ignored",
        "CALLTAB.CFG line 4: TIC inside the zone block A (opened at line 3) is ignored: it counts only outside a block",
        "CALLTAB.CFG line 5: LOGFILE inside the zone block A (opened at line 3) is ignored: it counts only outside a "
        "block"}},
      {"keys without their value",
       WithRegion({"tic", "delay", "exclude", "logfile", "zone", "num", "end", "tic 1"}),
       {"CALLTAB.CFG line 1: TIC has no value: it is read as 0", "CALLTAB.CFG line 2: DELAY has no value: it is read as 0",
        "CALLTAB.CFG line 3: EXCLUDE has no text: every file line is left out of the lists",
        "CALLTAB.CFG line 4: LOGFILE has no name: no log can be read",
        "CALLTAB.CFG line 5: ZONE has no name: the zone is named with blanks",
        "CALLTAB.CFG line 6: NUM has no prefix: it matches no number",
        "CALLTAB.CFG line 8: TIC is given again (earlier at line 1): the later, \"TIC 1\", counts; \"TIC\" is not used"}},
      {"comments, empty lines and trailing comments stay silent",
       WithRegion({"; CALLTAB tariff", "", "   ", "The rates of 1992", "and more", ";num 49", "tic 0.06 ; per unit",
                   "delay 1E1", "zone B", "num 5", "sun 0 0 60 60", "end ; of B"}),
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WarningsOf(c.lines), c.warnings) << c.mistake;
}

/// The warnings of the prefixes by the plain rule, prefix by prefix: the earlier prefixes that
/// decide some number and that a new one begins are looked for among all of them, and taken
/// out; the first of another zone (in the order of the bytes) is named, the others counted.
Lines PlainPrefixWarnings(const std::vector<std::pair<std::string, std::string>>& numLines,
                          const std::vector<std::int64_t>& lineNumbers) {
  struct Given {
    std::string prefix, zone;
    std::int64_t line;
  };
  std::vector<Given> deciding;
  Lines warnings;
  for (std::size_t i = 0; i < numLines.size(); ++i) {
    const auto& [prefix, zone] = numLines[i];
    const std::string at = "CALLTAB.CFG line " + std::to_string(lineNumbers[i]) + ": ";
    const Given* first = nullptr;
    std::int64_t more = 0;
    for (const Given& earlier : deciding) {
      if (!earlier.prefix.starts_with(prefix) || earlier.zone == zone) continue;
      if (earlier.prefix == prefix) {
        warnings.push_back(at + "the prefix " + prefix + " is given in the zones " + earlier.zone + " and " + zone +
                           "; " + zone + ", the later, wins");
      } else if (first == nullptr || earlier.prefix < first->prefix) {
        more += first != nullptr ? 1 : 0;
        first = &earlier;
      } else {
        ++more;
      }
    }
    if (first != nullptr) {
      warnings.push_back(at + "the prefix " + prefix + " of " + zone + " begins the earlier prefix " + first->prefix +
                         " of " + first->zone + " (line " + std::to_string(first->line) +
                         "): every number that begins with " + first->prefix + " is priced as " + zone +
                         (more == 0   ? ""
                          : more == 1 ? " (and so are the numbers of 1 more earlier prefix)"
                                      : " (and so are the numbers of " + std::to_string(more) + " more earlier prefixes)"));
    }
    std::erase_if(deciding, [&](const Given& earlier) { return earlier.prefix.starts_with(prefix); });
    deciding.push_back({prefix, zone, lineNumbers[i]});
  }
  return warnings;
}

TEST_F(ConfigChecksTest, RandomTablesWarnOfPrefixesAsThePlainRuleDoes) {
  testing::RandomPicks random(19);
  for (int table = 0; table < 300; ++table) {
    Lines lines = {"tic 1"};
    std::vector<std::pair<std::string, std::string>> numLines;
    std::vector<std::int64_t> lineNumbers;
    for (int block = random.Pick(1, 6); block > 0; --block) {
      const std::string zone(1, static_cast<char>('A' + random.Pick(0, 2)));
      lines.push_back("zone " + zone);
      for (int num = random.Pick(0, 8); num > 0; --num) {
        std::string prefix;
        for (int c = random.Pick(1, 4); c > 0; --c) prefix += "49-"[random.Pick(0, 2)];
        lines.push_back("num " + prefix);
        numLines.emplace_back(prefix, zone);
        lineNumbers.push_back(static_cast<std::int64_t>(lines.size()));
      }
      lines.push_back("end");
    }
    Lines prefixWarnings;
    for (const std::string& warning : WarningsOf(lines)) {
      if (warning.find(": the prefix ") != std::string::npos) prefixWarnings.push_back(warning);
    }
    std::string file;
    for (const std::string& line : lines) file += line + "\n";
    EXPECT_EQ(prefixWarnings, PlainPrefixWarnings(numLines, lineNumbers)) << file;
  }
}

TEST(ConfigChecks, PlainNumbers) {
  for (const char* plain : {"0", "12", "-1", "+3", "0.06", ".5", "5.", "1E3", "2.5D-1", "-0.06"}) {
    EXPECT_TRUE(IsPlainNumber(plain)) << plain;
  }
  for (const char* other : {"", "0,06", "9:00", "4S", "-", ".", "1E", "E3", "1.2.3", "0X10", "12-"}) {
    EXPECT_FALSE(IsPlainNumber(other)) << other;
  }
}

TEST(ConfigChecks, OneLetterAwayFromAKey) {
  struct Case {
    const char* word;
    const char* key;
    bool near;
  } cases[] = {
      {"TICK", "TIC", true},   {"DELYA", "DELAY", true}, {"NUMS", "NUM", true},  {"ZOEN", "ZONE", true},
      {"ZONES", "ZONE", true}, {"ZOE", "ZONE", true},    {"EXCLUSE", "EXCLUDE", true}, {"TCI", "TIC", true},
      {"THE", "THU", false},   {"AND", "END", false},    {"EN", "END", false},   {"TIC", "TIC", false},
      {";NUM", "NUM", false},  {"ZONEAB", "ZONE", false}, {"DEALY", "DELAY", true}, {"LOGFIEL", "LOGFILE", true},
  };
  for (const Case& c : cases) EXPECT_EQ(OneLetterAway(c.word, c.key), c.near) << c.word << " " << c.key;
}

TEST(ConfigChecks, ClockTexts) {
  EXPECT_EQ(WindowClockText(0), "00:00");
  EXPECT_EQ(WindowClockText(28800), "08:00");
  EXPECT_EQ(WindowClockText(90000), "25:00");
  EXPECT_EQ(WindowClockText(9), "00:00:09");
  EXPECT_EQ(WindowClockText(-60), "-00:01");
}

/// The warnings of the line of that number.
Lines WarningsAt(const Lines& lines, int number) {
  const std::string at = "CALLTAB.CFG line " + std::to_string(number) + ": ";
  Lines found;
  for (const std::string& warning : WarningsOf(lines)) {
    if (warning.starts_with(at)) found.push_back(warning.substr(at.size()));
  }
  return found;
}

/// The keys as the tool has always read them: where each counts, and a line of it with the
/// words it reads (none of them a mistake), written here apart from the grammar's table.
struct Key {
  std::string_view name;
  bool inBlock;
  std::string_view line;
  std::string_view reads;
};
constexpr Key kKeysRead[] = {
    {"ZONE", false, "ZONE B", "one word"},        {"TIC", false, "TIC 0.06", "one word"},
    {"LOGFILE", false, "LOGFILE FD.LOG", "one word"}, {"DELAY", false, "DELAY 4", "one word"},
    {"EXCLUDE", false, "EXCLUDE .PKT", "one word"}, {"END", true, "END", "no word"},
    {"NUM", true, "NUM 49", "one word"},          {"SUN", true, "SUN 1 2 3 4", "four numbers"},
    {"MON", true, "MON 1 2 3 4", "four numbers"}, {"TUE", true, "TUE 1 2 3 4", "four numbers"},
    {"WED", true, "WED 1 2 3 4", "four numbers"}, {"THU", true, "THU 1 2 3 4", "four numbers"},
    {"FRI", true, "FRI 1 2 3 4", "four numbers"}, {"SAT", true, "SAT 1 2 3 4", "four numbers"},
};

/// The tariff keys, after those the tool has always read.
constexpr std::string_view kTariffKeys[] = {"HOL", "HOLIDAY", "SINCE", "BAND", "COST", "SETUP", "MINIMUM"};

TEST_F(ConfigChecksTest, TheGrammarHasTheKeysOfTheFileAndNoOther) {
  std::vector<std::string_view> names;
  for (const KeyRule& key : ConfigKeys()) names.push_back(key.name);
  std::vector<std::string_view> expected;
  for (const Key& key : kKeysRead) expected.push_back(key.name);
  for (std::string_view key : kTariffKeys) expected.push_back(key);
  EXPECT_EQ(names, expected);
  for (const KeyRule& key : ConfigKeys()) {
    EXPECT_EQ(IsTariffKey(key), std::ranges::find(kTariffKeys, key.name) != std::end(kTariffKeys)) << key.name;
  }
  for (const Key& key : kKeysRead) {
    const KeyRule* found = FindKey(key.name);
    ASSERT_NE(found, nullptr) << key.name;
    EXPECT_EQ(found->name, key.name);
  }
  for (const KeyRule& key : ConfigKeys()) EXPECT_EQ(FindKey(std::string(key.name)), &key) << key.name;
  // Words one byte from a key's name: shorter, longer, or another last or first byte.
  for (const char* word : {"", "ZON", "ZONEX", "Zone", "TI", "SUNDAY", ";NUM", "N", "NUX", "NUMM", "XUM", "MINIMUX",
                           "MINIMUMS", "HOLIDAX", "SETU", "EN", "ENDS"}) {
    EXPECT_EQ(FindKey(word), nullptr) << word;
  }
}

// Each key stands in its place: a line of it elsewhere is ignored with a warning, and one word
// more than it reads is named as not read.
TEST_F(ConfigChecksTest, EveryKeyCountsInItsPlaceAndReadsItsWords) {
  for (const Key& key : kKeysRead) {
    const std::string line(key.line);
    const std::string name(key.name);
    const Lines inPlace = key.inBlock ? Lines{"ZONE A", line + " 9", "END"} : Lines{line + " 9", "ZONE A", "END"};
    EXPECT_EQ(WarningsAt(inPlace, key.inBlock ? 2 : 1),
              (Lines{name + " reads " + std::string(key.reads) + " after it: \"9\" is not read; the line is read as \"" +
                     line + "\""}))
        << name;

    const Lines elsewhere = key.inBlock ? Lines{line} : Lines{"ZONE A", line, "END"};
    const std::string outOfPlace =
        key.inBlock      ? name + " outside a zone block (ZONE up to END) is ignored"
        : name == "ZONE" ? "ZONE B inside the zone block A (opened at line 1), whose END is missing: the line is "
                           "ignored and the zones merge under the name A"
                         : name + " inside the zone block A (opened at line 1) is ignored: it counts only outside a block";
    EXPECT_EQ(WarningsAt(elsewhere, key.inBlock ? 1 : 2), (Lines{outOfPlace})) << name;
  }
}

// A word one letter away from two keys is named with the first of them in the order of the
// keys: THUE (THU with an E, TUE with an H) with TUE, which comes before THU.
TEST_F(ConfigChecksTest, AWordNearTwoKeysNamesTheFirstInTheOrderOfTheKeys) {
  EXPECT_EQ(WarningsOf({"THUE 1 2 3 4"}),
            (Lines{"CALLTAB.CFG line 1: THUE is no key, but one letter away from TUE: the line is ignored",
                   "CALLTAB.CFG has no zone (ZONE up to END): no call is priced"}));
}

}  // namespace
}  // namespace calltab
