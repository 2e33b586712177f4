#include "app/command_line.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::ErrorOf;
using testing::FixedClock;

struct Expected {
  std::string line;
  std::int32_t fromDay = 0;
  std::int32_t toDay = kNoUpperBound;
  std::int16_t costMode = kFullTable;
  bool received = false;
  bool sent = false;
  std::string zone{};
  bool update = false;
  bool help = false;
};

// Today is 2 February 1990 throughout: day 32905 counted from 1 January 1900.
class ParseCommandLineCases : public ::testing::TestWithParam<Expected> {};

TEST_P(ParseCommandLineCases, SetsRangeFlagsAndZone) {
  const Expected& e = GetParam();
  FixedClock clock("02-02-1990");
  Warnings warnings;
  const CommandLineSettings state = ReadCommandLine(e.line, clock, warnings).settings;
  EXPECT_EQ(state.FromDay, e.fromDay);
  EXPECT_EQ(state.ToDay, e.toDay);
  EXPECT_EQ(state.CostMode, e.costMode);
  EXPECT_EQ(state.ShowReceived, e.received);
  EXPECT_EQ(state.ShowSent, e.sent);
  EXPECT_EQ(state.ZoneFilter, e.zone);
  EXPECT_EQ(state.UpdateLog, e.update);
  EXPECT_EQ(state.HelpWanted, e.help);
}

constexpr std::int32_t kNone = kNoUpperBound;

INSTANTIATE_TEST_SUITE_P(
    Words, ParseCommandLineCases,
    ::testing::Values(
        Expected{""},
        Expected{"-F:26/1/91 -T:02/02/1992 -X1 -R -S", 33263, 33635, kTotalsOnly, true, true},
        Expected{"-7", 32898},
        Expected{"-1", 32904},           // yesterday on
        Expected{"-0", 32905},           // today is the first day
        Expected{"-00"},                 // "00" is no day count
        Expected{"-7 -F:1/1/91", 33238},  // F is acted on after a day count
        Expected{"-F:1/1/91 -7", 32898},
        Expected{"-7 -TO:1/2/91", 32814},  // TO is not: its words are day counts, 91 last
        Expected{"-7 -FROM 1 1 91", 32814},  // nor is FROM
        Expected{"-FROM 1 1 91", 33238},
        Expected{"-7 -T:1/2/91", 32898, 33269},
        Expected{"-T 5"},                // invalid date; 5 is its value word
        Expected{"-TO 5", 32900},        // too few words: 5 is a day count
        Expected{"-F:1/2/90", 32904},
        Expected{"-F:2/2/90", 32905},
        Expected{"-F:31/2/91", 33299},  // counts on into March
        Expected{"-F:1/13/91"}, Expected{"-F:0/1/91"}, Expected{"-F:1/1/100"}, Expected{"-F:1/1/1899"},
        Expected{"-F:1/1/2100"}, Expected{"-F:8/4"}, Expected{"-F:8/4 -R", 0, kNone, kFullTable, true},
        Expected{"-F:1/1/99", 36160}, Expected{"-F:1/1/1999", 36160},
        Expected{"-F:1/1/2001", 36891}, Expected{"-F:1/1/0", 36525}, Expected{"-F:1/1/00", 36525},
        Expected{"-F:1/1/79", 65380}, Expected{"-F:1/1/80", 29220}, Expected{"-F:1/1/1900", 1},
        Expected{"-F:31/12/2099", 73049},
        Expected{"-F:1/1/1998", 35795},
        Expected{"-F -F 1 1 91", 33238},  // the second F is a value word and acts as well
        Expected{"-T:1.2.91 -F 26-1-91", 33263, 33269},
        // A first value word of four digits is a year: the ISO order.
        Expected{"-F 2026-01-01", 46022}, Expected{"-T:2026.12.31", 0, 46386},
        Expected{"-F:1992-04-07 -T 7/4/92", 33700, 33700}, Expected{"-F 2026-13-01"}, Expected{"-F 2026-02-40"},
        Expected{"-F 0092-04-07", 33700},  // the year of 92 follows the rules of every year
        Expected{"/r/s", 0, kNone, kFullTable, true, true},
        Expected{"r s", 0, kNone, kFullTable, true, true},
        Expected{"-R -S", 0, kNone, kFullTable, true, true},
        Expected{"-RS"},
        Expected{"-X0", 0, kNone, kNoCosts},
        Expected{"-Z"},
        Expected{"-Z LOCAL", 0, kNone, kFullTable, false, false, "LOCAL"},
        Expected{"-z local", 0, kNone, kFullTable, false, false, "LOCAL"},
        Expected{"-Z LONG-DIST", 0, kNone, kFullTable, false, false, "LONG"},
        Expected{"-Z R", 0, kNone, kFullTable, true, false, "R"},
        Expected{"-ZONE:EAST", 0, kNone, kFullTable, false, false, "EAST"},
        Expected{"-U", 0, kNone, kFullTable, false, false, "", true},
        Expected{"-update", 0, kNone, kFullTable, false, false, "", true},
        Expected{"-H", 0, kNone, kFullTable, false, false, "", false, true},
        Expected{"-help", 0, kNone, kFullTable, false, false, "", false, true},
        Expected{"-?", 0, kNone, kFullTable, false, false, "", false, true}),
    [](const auto& info) { return testing::CaseName(info.index, info.param.line); });

TEST(ParseCommandLine, SlipsAreWarnedOf) {
  struct Case {
    std::string line;
    std::vector<std::string> warnings;
  } cases[] = {
      {"-Z", {"the command line: Z has no zone name after it; it is ignored"}},
      {"-Z -X1", {"the command line: Z takes the option word X1 as its zone name (and X1 still counts as an option)"}},
      {"-ZONE:R", {"the command line: ZONE takes the option word R as its zone name (and R still counts as an option)"}},
      {"-Z LOCAL -X1", {}},
      {"-F", {"the command line: F has no date after it; it is ignored"}},
      {"-T -X1", {"the command line: T has no date after it; it is ignored"}},
      {"-F1/1/26",
       {"the command line: \"F1\" is no option: a date option and its date need a blank or \":\" between them "
        "(-F:1/1/26); the numbers after it are read as day counts"}},
      {"-F:1/3/91 -T:1/2/91",
       {"the command line: the range ends on 1991-02-01, before it starts on 1991-03-01: no day is selected"}},
      {"-F:1/2/91 -T:1/2/91", {}},
      {"-F:31/13/91",
       {"the command line: \"F 31 13 91\" is no valid date (day, month, year, or year, month, day); it is ignored"}},
  };
  for (const Case& c : cases) {
    FixedClock clock("02-02-1990");
    Warnings warnings;
    ReadCommandLine(c.line, clock, warnings);
    EXPECT_EQ(warnings.lines(), c.warnings) << c.line;
  }
}

TEST(ParseCommandLine, ValuesTooLargeGiveErrorSixAndEndTheReading) {
  for (std::string line : {"-F:40000/1/91 -S", "-T 1 1 99999 -S", "-99999999999 -S"}) {
    FixedClock clock;
    Warnings warnings;
    const CommandLine read = ReadCommandLine(line + " -CSV", clock, warnings);
    ASSERT_TRUE(read.error) << line;
    EXPECT_EQ(read.error->number(), 6) << line;
    EXPECT_FALSE(read.settings.ShowSent) << line;  // not read
    EXPECT_TRUE(read.settings.Csv) << line;        // the console is chosen all the same
    EXPECT_EQ(read.request, Request::kRun) << line;
  }
}

TEST(ParseCommandLine, TheNoticeAndTheVersionEndTheReading) {
  struct Case {
    std::string line;
    Request request;
  } cases[] = {{"-R -I -F:40000/1/91", Request::kNotice},  // the date would give error 6
               {"-R --version -Q", Request::kVersion},     // -Q would be warned of
               {"-R -VERSION -I", Request::kVersion},
               {"-R /i -H --version", Request::kNotice},
               {"-R -X1", Request::kRun}};
  for (const Case& c : cases) {
    FixedClock clock;
    Warnings warnings;
    const CommandLine read = ReadCommandLine(c.line, clock, warnings);
    EXPECT_EQ(read.request, c.request) << c.line;
    EXPECT_FALSE(read.error) << c.line;
    EXPECT_TRUE(read.settings.ShowReceived) << c.line;
    EXPECT_TRUE(warnings.lines().empty()) << c.line;
  }
}

TEST(CommandLineText, DropsLeadingSpacesAndStopsAtCrOrZero) {
  EXPECT_EQ(CommandLineText("  -r x "), "-R X ");
  EXPECT_EQ(CommandLineText("-r\rs"), "-R");
  EXPECT_EQ(CommandLineText(std::string_view("-r\0s", 4)), "-R");
}

struct Confirmation {
  std::string line;
  std::vector<std::string> keys;
  bool asks;
  int error;  // 0: goes on, 103: aborted, -1: input ended
  std::size_t keysRead;
  std::vector<std::string> excludes = {};  // CALLTAB.CFG's EXCLUDE texts
};

class ConfirmUpdateCases : public ::testing::TestWithParam<Confirmation> {};

TEST_P(ConfirmUpdateCases, AsksUnlessThePlainUpdate) {
  const Confirmation& c = GetParam();
  FixedClock clock;
  Warnings warnings;
  Settings state;
  static_cast<CommandLineSettings&>(state) = ReadCommandLine(c.line, clock, warnings).settings;
  state.ExcludeList = c.excludes;
  testing::RecordingConsole console;
  testing::ScriptedKeyboard keyboard(c.keys);
  int error = 0;
  try {
    ConfirmUpdate(state, console, keyboard);
  } catch (const ProgramError& e) {
    error = e.number();
  } catch (const InputEnded&) {
    error = -1;
  }
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(keyboard.keysRead(), c.keysRead);
  std::vector<std::string> question = {
      "", "You are going to loose loginfo.",
      "To prevent loosing loginfo, start CALLTAB only with the parameters -R -S -U", "",
      "Proceed anyway (Y/N) ?"};
  if (!c.asks) {
    EXPECT_TRUE(console.lines.empty());
    return;
  }
  if (c.error != -1) question.push_back("");
  EXPECT_EQ(console.lines, question);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ConfirmUpdateCases,
    ::testing::Values(
        Confirmation{"-U -R -S", {}, false, 0, 0},
        Confirmation{"/s/update/r", {}, false, 0, 0},
        Confirmation{"-R -S", {}, false, 0, 0},
        Confirmation{"-U -R -S -F:1/1/2100", {}, false, 0, 0},  // an invalid date changes nothing
        Confirmation{"-U -R -S -X1", {"y"}, true, 0, 1},
        Confirmation{"-U -R", {"N"}, true, 103, 1},
        Confirmation{"-U -R", {"a", "", std::string{'\0', 'H'}, "n"}, true, 103, 4},
        Confirmation{"-U -R -S -Z LOCAL", {"Y"}, true, 0, 1},
        Confirmation{"-U -R -S -H", {"Y"}, true, 0, 1},
        Confirmation{"-U -R -S 0", {"Y"}, true, 0, 1},
        Confirmation{"-U -R -S 3", {}, true, -1, 0},
        Confirmation{"-U -R -S 3", {"x"}, true, -1, 1},
        // EXCLUDE keeps the file lines it hides out of the rewritten log too.
        Confirmation{"-U -R -S", {"Y"}, true, 0, 1, {".PKT"}},
        Confirmation{"-R -S -U", {"n"}, true, 103, 1, {".PKT", "FREQ"}},
        Confirmation{"-R -S", {}, false, 0, 0, {".PKT"}}),
    [](const auto& info) {
      std::string keys;
      for (const std::string& key : info.param.keys) keys += " key " + key;
      for (const std::string& text : info.param.excludes) keys += " exclude " + text;
      return testing::CaseName(info.index, info.param.line + keys);
    });

}  // namespace
}  // namespace calltab
