/*
 * Pins down how the command line becomes settings, a request, a slip or an error, and when a log
 * update must be confirmed. Most tests pass a line or a list of arguments to ReadCommandLine with
 * a FixedClock, since day counts are reckoned back from today, and a Warnings object that collects
 * remarks; they then look at the parts of the CommandLine it returns. A slip holds the text of a
 * refused line, while an error carries a program error number. The confirmation tests take the
 * settings from the same reading and pass them to ConfirmUpdate with a scripted keyboard and a
 * recording console.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support/case_name.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::ErrorOf;
using testing::FixedClock;

// One line and the settings it must give. The rows fill the fields by position and leave off the
// tail, so the order of the fields matters and a new one belongs at the end; a default here is
// what a line that doesn't mention the setting must leave behind.
struct Expected {
  std::string line;
  // Days are numbered with 1 January 1900 as day 1, so 0 lies before every date that can be
  // written and leaves the range open at its start.
  std::int32_t fromDay = 0;
  std::int32_t toDay = kNoUpperBound;
  std::int16_t costMode = kFullTable;
  bool received = false;
  bool sent = false;
  // Expected in upper case, however the line writes it: "-z local" must give LOCAL.
  std::string zone{};
  bool update = false;
  bool help = false;
};

// Today is 2 February 1990 throughout: day 32905 counted from 1 January 1900.
class ParseCommandLineCases : public ::testing::TestWithParam<Expected> {};

// Compares the settings one by one, so that a row also fails when its line sets something it
// should leave alone.
TEST_P(ParseCommandLineCases, SetsRangeFlagsAndZone) {
  const Expected& e = GetParam();
  FixedClock clock("02-02-1990");
  Warnings warnings;
  const CommandLine read = ReadCommandLine(e.line, clock, warnings);
  // The message is evaluated only when the check fails, which is when there is a slip to
  // dereference.
  EXPECT_FALSE(read.slip) << *read.slip;
  const CommandLineSettings& state = read.settings;
  EXPECT_EQ(state.FromDay, e.fromDay);
  EXPECT_EQ(state.ToDay, e.toDay);
  EXPECT_EQ(state.CostMode, e.costMode);
  EXPECT_EQ(state.ShowReceived, e.received);
  EXPECT_EQ(state.ShowSent, e.sent);
  EXPECT_EQ(state.ZoneFilter, e.zone);
  EXPECT_EQ(state.UpdateLog, e.update);
  EXPECT_EQ(state.HelpWanted, e.help);
}

// A short name for rows that must fill the upper bound only to reach the fields behind it.
constexpr std::int32_t kNone = kNoUpperBound;

// With today as day 32905, -7 gives 32905 - 7 = 32898. Short years split at 80: 1/1/80 is 1
// January 1980 (29220), but 1/1/79 is 1 January 2079 (65380) and 1/1/0 is in 2000. A day past the
// end of its month counts on: 31/2/91 is 30 days after 1 February 1991 (33269), so 33299, which is
// 3 March. The option word after -Z counts twice: "-Z R" names zone R and also sets ShowReceived.
INSTANTIATE_TEST_SUITE_P(
    Words, ParseCommandLineCases,
    ::testing::Values(
        Expected{""},
        Expected{"-F:26/1/91 -T:02/02/1992 -X1 -R -S", 33263, 33635, kTotalsOnly, true, true},
        Expected{"-7", 32898},
        Expected{"-1", 32904},           // yesterday on
        Expected{"-0", 32905},           // today is the first day
        Expected{"-FROM 1 1 91", 33238},
        Expected{"-F:1/2/90", 32904},
        Expected{"-F:2/2/90", 32905},
        Expected{"-F:31/2/91", 33299},  // counts on into March
        Expected{"-F:1/1/99", 36160}, Expected{"-F:1/1/1999", 36160},
        Expected{"-F:1/1/2001", 36891}, Expected{"-F:1/1/0", 36525}, Expected{"-F:1/1/00", 36525},
        Expected{"-F:1/1/79", 65380}, Expected{"-F:1/1/80", 29220}, Expected{"-F:1/1/1900", 1},
        Expected{"-F:31/12/2099", 73049},
        Expected{"-F:1/1/1998", 35795},
        Expected{"-T:1.2.91 -F 26-1-91", 33263, 33269},
        // A first value word of four digits is a year: the ISO order.
        Expected{"-F 2026-01-01", 46022}, Expected{"-T:2026.12.31", 0, 46386},
        Expected{"-F:1992-04-07 -T 7/4/92", 33700, 33700},
        Expected{"-F 0092-04-07", 33700},  // the year of 92 follows the rules of every year
        Expected{"/r/s", 0, kNone, kFullTable, true, true},
        Expected{"r s", 0, kNone, kFullTable, true, true},
        Expected{"-R -S", 0, kNone, kFullTable, true, true},
        Expected{"-X0", 0, kNone, kNoCosts},
        Expected{"-Z LOCAL", 0, kNone, kFullTable, false, false, "LOCAL"},
        Expected{"-z local", 0, kNone, kFullTable, false, false, "LOCAL"},
        Expected{"-Z R", 0, kNone, kFullTable, true, false, "R"},
        Expected{"-ZONE:EAST", 0, kNone, kFullTable, false, false, "EAST"},
        Expected{"-U", 0, kNone, kFullTable, false, false, "", true},
        Expected{"-update", 0, kNone, kFullTable, false, false, "", true},
        Expected{"-H", 0, kNone, kFullTable, false, false, "", false, true},
        Expected{"-help", 0, kNone, kFullTable, false, false, "", false, true},
        Expected{"-?", 0, kNone, kFullTable, false, false, "", false, true}),
    [](const auto& info) { return testing::CaseName(info.index, info.param.line); });

// Each slip stops the reading with its line: what was wrong and what to write instead.
TEST(ParseCommandLine, SlipsStopTheReading) {
  // The arguments stand as a shell would hand them over, one string each, and the slip is the
  // whole expected text. That text quotes the option under the name the user wrote (-F, -FROM,
  // --from) and its date rejoined, so "-F:8/4" followed by "-R" is quoted as -F 8/4/R. Years must
  // lie from 1900 to 2099 once completed: 1899, 2100 and the three-digit 100 are refused. A day
  // count excludes a date in whichever order the two are written.
  struct Case {
    std::vector<std::string> arguments;
    std::string slip;
  } cases[] = {
      {{"-R", "-V"}, "-V is no option; leave it out, or write one of calltab's options"},
      {{"-rs"}, "-rs is no option; write each option as a word of its own: -R -S"},
      {{"-00"}, "-00 is no option; leave it out, or write one of calltab's options"},  // "00" is no day count
      {{"-X2"}, "-X2 is no option; leave it out, or write one of calltab's options"},
      {{"-X1", "-F1/4/92"},
       "-F1/4/92 is no option; write a blank or \":\" between the option and its date, as -F 1/4/92"},
      {{"-F", "32/3/93"},
       "-F 32/3/93 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F:31/13/91"},
       "-F 31/13/91 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F:40000/1/91"},
       "-F 40000/1/91 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F", "2026-13-01"},
       "-F 2026-13-01 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-T", "5"}, "-T 5 is no date; write the day, month and year (-T 26/1/91) or the year, month and day (-T 1991-01-26)"},
      {{"-F:1/13/91"}, "-F 1/13/91 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F:0/1/91"}, "-F 0/1/91 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F:1/1/100"}, "-F 1/1/100 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F:1/1/1899"}, "-F 1/1/1899 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F:8/4"}, "-F 8/4 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F:8/4", "-R"},  // the three words after F are its date: -R is one of them
       "-F 8/4/R is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-F", "2026-02-40"}, "-F 2026-02-40 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-7", "-T:1/2/91"}, "the day count -7 and the date of -T cannot go together; write either the day count or the dates"},
      {{"-F:1/1/91", "-7"}, "the day count -7 and the date of -F cannot go together; write either the day count or the dates"},
      {{"-F:1/1/2100"},
       "-F 1/1/2100 is no date; write the day, month and year (-F 26/1/91) or the year, month and day (-F 1991-01-26)"},
      {{"-X1", "-F"}, "-F has no date after it; write one, as -F 26/1/91 or -F 1991-01-26"},
      {{"-T", "-X1"}, "-T has no date after it; write one, as -T 26/1/91 or -T 1991-01-26"},
      {{"-F", "-F", "1", "1", "91"}, "-F has no date after it; write one, as -F 26/1/91 or -F 1991-01-26"},
      {{"-F:8/4/92", "-T:7/4/92"},
       "the range ends on 1992-04-07, before it starts on 1992-04-08; write the first day after -F and the last after -T"},
      {{"--from=1992-04-08", "--to=1992-04-07"},
       "the range ends on 1992-04-07, before it starts on 1992-04-08; write the first day after -F and the last after -T"},
      {{"-7", "-F:1/1/91"},
       "the day count -7 and the date of -F cannot go together; write either the day count or the dates"},
      {{"-X1", "-FROM", "24/12/26", "-7"},
       "the day count -7 and the date of -FROM cannot go together; write either the day count or the dates"},
      {{"-X1", "-7", "-FROM", "24/12/26"},
       "the day count -7 and the date of -FROM cannot go together; write either the day count or the dates"},
      {{"-TO", "5"}, "-TO 5 is no date; write the day, month and year (-TO 26/1/91) or the year, month and day (-TO 1991-01-26)"},
      {{"--days=7", "--to=1/1/91"},
       "the day count --days=7 and the date of --to cannot go together; write either the day count or the dates"},
      {{"-X1", "-Z"}, "-Z has no zone name after it; write -Z NAME, or --zone=NAME for a name with a \"-\""},
      {{"-Z", "DE-FAR"}, "-Z takes DE as the zone name, and FAR is no option; write --zone=DE-FAR for a name with a \"-\""},
      {{"--nope"}, "--nope is no option; leave it out, or write one of calltab's options"},
      {{"--receive"}, "--receive is no option; leave it out, or write one of calltab's options"},  // no abbreviations
      {{"--csv=yes"}, "--csv=yes gives --csv a value, which it takes none of; write --csv alone"},
      {{"-X1", "--from"}, "--from has no value after it; write --from=DATE"},
      {{"--zone="}, "--zone has an empty value; write --zone=NAME"},
      {{"--config", ""}, "--config has an empty value; write --config=FILE"},
      {{"--days=seven"}, "--days=seven is no number of days; write --days=7"},
      {{"--days", "-7"}, "--days=-7 is no number of days; write --days=7"},
      {{"--from=1/2/3/4"}, "--from 1/2/3/4 is no date; write --from=1991-01-26"},
      {{"--to", "13/13/13"},
       "--to 13/13/13 is no date; write the day, month and year (--to 26/1/91) or the year, month and day (--to "
       "1991-01-26)"},
      {{"--", "--7", "-F", "1/1/91"},  // after --, --7 is the original's day count 7
       "the day count -7 and the date of -F cannot go together; write either the day count or the dates"},
  };
  // Fresh warnings for each case, and the same fixed day, so no case depends on the one before it.
  for (const Case& c : cases) {
    FixedClock clock("02-02-1990");
    Warnings warnings;
    const CommandLine read = ReadCommandLine(c.arguments, clock, warnings);
    // With value_or, a line that is wrongly accepted shows up as "(no slip)" against the expected
    // text instead of dereferencing an empty value.
    EXPECT_EQ(read.slip.value_or("(no slip)"), c.slip) << ::testing::PrintToString(c.arguments);
    // A slip and an error are separate outcomes: a refused line must not carry a program error as
    // well.
    EXPECT_FALSE(read.error);
  }
}

// An option word in the place of a zone name is accepted with a warning, unlike a missing name,
// which is a slip. X1 becomes the zone and keeps its own effect as an option.
TEST(ParseCommandLine, SlipsOfOtherWordsAreWarningsStill) {
  FixedClock clock("02-02-1990");
  Warnings warnings;
  const CommandLine read = ReadCommandLine("-Z -X1", clock, warnings);
  EXPECT_FALSE(read.slip);
  EXPECT_EQ(read.settings.ZoneFilter, "X1");
  // The whole list is compared, so a second warning would fail the test too.
  EXPECT_EQ(warnings.lines(), std::vector<std::string>{
                                  "the command line: Z takes the option word X1 as its zone name (and X1 still counts as an option)"});
}

// Two printers that own stdout, asked for together, are a slip, whichever rows they are.
TEST(ParseCommandLine, TwoOutputsOfStdoutExcludeEachOther) {
  // Rows made up for this test, so it doesn't hang on the program's own printers. The third is
  // switched on by Check but has the word OTHER, which shows that the message takes its names from
  // the rows. The second doesn't set ownsStdout and may therefore run beside either of the others.
  const Printer rows[] = {
      {.wanted = [](const CommandLineSettings& o) { return o.Csv; },
       .needs = [](const CommandLineSettings&) { return RecordsKept{}; },
       .ownsStdout = true, .word = "CSV", .flag = &CommandLineSettings::Csv, .longName = "csv", .help = "x",
       .print = [](const PrinterInput&, host::Console&) {}},
      {.wanted = [](const CommandLineSettings& o) { return o.Summaries; },
       .needs = [](const CommandLineSettings&) { return RecordsKept{}; },
       .print = [](const PrinterInput&, host::Console&) {}},
      {.wanted = [](const CommandLineSettings& o) { return o.Check; },
       .needs = [](const CommandLineSettings&) { return RecordsKept{}; },
       .ownsStdout = true, .word = "OTHER", .flag = &CommandLineSettings::Check, .longName = "other", .help = "y",
       .print = [](const PrinterInput&, host::Console&) {}},
  };
  CommandLineSettings options;
  options.Csv = true;
  options.Summaries = true;  // a printer of the console goes with either
  EXPECT_FALSE(OutputsThatExclude(options, rows));
  // Now two rows that own standard output are wanted, Csv and Check, with the console row still on
  // between them.
  options.Check = true;
  EXPECT_EQ(OutputsThatExclude(options, rows).value_or(""),
            "-CSV and -OTHER both write standard output; ask for one of them in a run");
  // Taking one owner away must lift the refusal: Summaries and Check may run together.
  options.Csv = false;
  EXPECT_FALSE(OutputsThatExclude(options, rows));
}

/// The settings a command line gives, to compare two lines.
auto Fields(const CommandLineSettings& s) {
  // The tuple holds references into `s`, so it must be compared while `s` is alive; a temporary
  // passed in lasts until the end of the full expression, which is enough for the comparisons
  // below. A setting that isn't listed here isn't compared, so a new one has to be added for the
  // test to notice it.
  return std::tie(s.FromDay, s.ToDay, s.ZoneFilter, s.CostMode, s.ShowReceived, s.ShowSent, s.UpdateLog, s.HelpWanted,
                  s.Summaries, s.Csv, s.Check, s.MailerStopped, s.Quiet, s.ConfigFile, s.LogFile);
}

// Every long option sets what its original word sets, in both of its forms; the original
// words keep theirs beside them.
TEST(ParseCommandLine, LongOptionsSetWhatTheirWordsSet) {
  // The long form is a list of arguments and the original a single line, so each case goes through
  // both ways of calling ReadCommandLine.
  struct Case {
    std::vector<std::string> longForm;
    std::string original;
  } cases[] = {
      {{"--received"}, "-R"},
      {{"--sent"}, "/s"},
      {{"--totals-only"}, "-X1"},
      {{"--no-costs"}, "x0"},
      {{"--from=26/1/91"}, "-F:26/1/91"},
      {{"--from", "26.1.1991"}, "-F 26 1 91"},
      {{"--from=1991-01-26"}, "-F 1991-01-26"},
      {{"--to=2/2/1992"}, "-T:02/02/1992"},
      {{"--to", "1992-02-02", "--from", "26/1/91"}, "-F:26/1/91 -T:02/02/1992"},
      {{"--days=7"}, "-7"},
      {{"--days", "0"}, "-0"},
      {{"--zone=local"}, "-z local"},
      {{"--zone", "EAST"}, "-ZONE:EAST"},
      {{"--update", "--received", "--sent"}, "-U -R -S"},
      {{"--summary"}, "-SUM"},
      {{"--csv"}, "-CSV"},
      {{"--check"}, "-CHECK"},
      {{"--quiet"}, "-q"},
      {{"--quiet"}, "/Q"},
      {{"--mailer-stopped"}, "--mailer-stopped"},
      {{"--mailer-stopped"}, "-mailer-stopped"},
      {{"-X1", "--", "-R"}, "-X1 -R"},  // after --, the original words still count
      {{"-R", "--received"}, "-R"},
  };
  for (const Case& c : cases) {
    // Both readings share one clock, since --days=7 and -7 agree only when counted from the same
    // day.
    FixedClock clock("02-02-1990");
    Warnings warnings;
    const CommandLine byLong = ReadCommandLine(c.longForm, clock, warnings);
    const CommandLine byWord = ReadCommandLine(c.original, clock, warnings);
    const std::string name = ::testing::PrintToString(c.longForm);
    // ASSERT leaves the test at the first slip, because settings from a refused line would make
    // the comparison meaningless.
    ASSERT_FALSE(byLong.slip) << name << ": " << *byLong.slip;
    ASSERT_FALSE(byWord.slip) << c.original << ": " << *byWord.slip;
    EXPECT_TRUE(Fields(byLong.settings) == Fields(byWord.settings)) << name << " against " << c.original;
    // Guards against an empty success: two forms that were both ignored would also compare equal.
    // The temporary default settings live until this comparison is done.
    EXPECT_TRUE(Fields(byWord.settings) != Fields(CommandLineSettings{})) << c.original << " sets nothing";
  }
}

// The value of a long option belongs to that option alone: it isn't split at "-", "/" or blanks,
// and an option word inside it has no effect of its own.
TEST(ParseCommandLine, LongOptionsTakeTheirValuesWhole) {
  FixedClock clock("02-02-1990");
  Warnings warnings;
  const std::vector<std::string> arguments = {"--zone=de-far", "--config", "/etc/calltab/Tariff.cfg",
                                              "--log=logs/fd-2026.log"};
  const CommandLine read = ReadCommandLine(arguments, clock, warnings);
  ASSERT_FALSE(read.slip) << *read.slip;
  // The zone name is upper-cased and keeps its "-", which "-Z DE-FAR" would treat as the start of
  // another option.
  EXPECT_EQ(read.settings.ZoneFilter, "DE-FAR");
  EXPECT_EQ(read.settings.ConfigFile, "/etc/calltab/Tariff.cfg");  // file names as written
  EXPECT_EQ(read.settings.LogFile, "logs/fd-2026.log");
  // A file name with blanks, and a zone name that is an option word, are values.
  const CommandLine spaced = ReadCommandLine(std::vector<std::string>{"--log", "my logs/fd.log", "--zone", "-R"}, clock, warnings);
  ASSERT_FALSE(spaced.slip) << *spaced.slip;
  EXPECT_EQ(spaced.settings.LogFile, "my logs/fd.log");
  EXPECT_EQ(spaced.settings.ZoneFilter, "-R");
  // The difference from "-Z R", where R names the zone and still switches on ShowReceived.
  EXPECT_FALSE(spaced.settings.ShowReceived);
  // Nor is a value a printer's word, which would choose the console's stream.
  for (const std::vector<std::string>& values :
       {std::vector<std::string>{"--log", "csv.log"}, {"--zone=CSV"}, {"--zone", "csv"}, {"--config", "/x/csv/C.CFG"}}) {
    // This `read` hides the one declared above and lasts for one turn of the loop.
    const CommandLine read = ReadCommandLine(values, clock, warnings);
    EXPECT_FALSE(read.slip) << values[0];
    EXPECT_FALSE(read.settings.Csv) << ::testing::PrintToString(values);
  }
  // The counterpart to the loop: written as an option of its own, csv does set the flag, so the
  // checks above are able to fail.
  EXPECT_TRUE(ReadCommandLine(std::vector<std::string>{"--csv"}, clock, warnings).settings.Csv);
  // The same Warnings object went through every reading in this test, so this one check covers
  // them all.
  EXPECT_TRUE(warnings.empty());
}

// A request for help or the version wins over slips on either side of it: "-F:40000/1/91" before
// --version would otherwise be refused, and so would "--nope" after --help. Behind "--" the word
// --help loses that power, and the request stays kRun.
TEST(ParseCommandLine, HelpAndVersionAreAnsweredWhateverElseIsWritten) {
  struct Case {
    std::vector<std::string> arguments;
    Request request;
  } cases[] = {{{"--help"}, Request::kUsage},
               {{"-R", "--help", "-V", "--nope"}, Request::kUsage},
               {{"--version"}, Request::kVersion},
               {{"-F:40000/1/91", "--version"}, Request::kVersion},
               {{"-R", "-VERSION", "-I"}, Request::kVersion},
               {{"-R", "/i", "-H"}, Request::kNotice},
               {{"--", "--help"}, Request::kRun}};  // after --, the original words HELP: -H
  // The request is checked together with the absence of a slip and an error, since a line that is
  // answered must not be reported as faulty too.
  for (const Case& c : cases) {
    FixedClock clock;
    Warnings warnings;
    const CommandLine read = ReadCommandLine(c.arguments, clock, warnings);
    EXPECT_EQ(read.request, c.request) << ::testing::PrintToString(c.arguments);
    EXPECT_FALSE(read.slip) << ::testing::PrintToString(c.arguments);
    EXPECT_FALSE(read.error) << ::testing::PrintToString(c.arguments);
  }
}

// A day-first date that could be read month first says how it was read; a date that cannot,
// and an ISO date, say nothing.
TEST(ParseCommandLine, DatesThatCouldBeReadMonthFirstAreWarnedOf) {
  // An empty warnings list means the date must pass in silence. That holds when the day is above
  // 12 (13/04/93), when day and month are equal (4/4/93) and for a year-first date. 03/04/93 could
  // be 3 April or 4 March, so it warns. The warning quotes a day-first date with slashes, turning
  // 1.12.26 into 1/12/26, and spells out the completed year, 2026.
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"-X1", "-F", "03/04/93"}, {"-F 03/04/93 is read day first, as 3 April 1993; write 1993-04-03 to say it plainly"}},
      {{"-T:1.12.26"}, {"-T 1/12/26 is read day first, as 1 December 2026; write 2026-12-01 to say it plainly"}},
      {{"--from=12/1/1991"}, {"--from 12/1/1991 is read day first, as 12 January 1991; write 1991-01-12 to say it plainly"}},
      {{"-F", "1993-04-03"}, {}},
      {{"--to=1993-04-03"}, {}},
      {{"-F", "13/04/93"}, {}},
      {{"-F", "4/4/93"}, {}},
      {{"-F:26/1/91", "-T:02/02/1992"}, {}},
  };
  for (const Case& c : cases) {
    FixedClock clock("02-02-1990");
    Warnings warnings;
    const CommandLine read = ReadCommandLine(c.arguments, clock, warnings);
    EXPECT_FALSE(read.slip) << ::testing::PrintToString(c.arguments);
    // Comparing the full list proves both that the warning is there and that nothing else was
    // said.
    EXPECT_EQ(warnings.lines(), c.warnings) << ::testing::PrintToString(c.arguments);
  }
}

// The count 99999999999 is far beyond the 2147483647 that a 32-bit day number can hold. Both
// spellings, -N and --days=N, must end in the same error.
TEST(ParseCommandLine, DayCountsTooLargeGiveErrorSixAndEndTheReading) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-99999999999", "-S", "-CSV"}, {"--days=99999999999", "-S", "-CSV"}}) {
    FixedClock clock;
    Warnings warnings;
    const CommandLine read = ReadCommandLine(arguments, clock, warnings);
    // ASSERT, because the lines below dereference the error.
    ASSERT_TRUE(read.error) << arguments[0];
    EXPECT_EQ(read.error->number(), 6);
    // The message gives the bare count, without the "-" or "--days=" it was written with, so one
    // text serves both cases.
    EXPECT_EQ(read.error->Message(), "the command line: the day count 99999999999 is too large");
    EXPECT_FALSE(read.settings.ShowSent);  // not read
    EXPECT_TRUE(read.settings.Csv);        // the console is chosen all the same
    // The error leaves the request as an ordinary run; it doesn't turn into a request for help.
    EXPECT_EQ(read.request, Request::kRun);
  }
}

// Reading goes from left to right and stops at the first word that asks for the notice or the
// version, so "-VERSION -I" gives the version and "/i -H -VERSION" the notice. What follows isn't
// judged, not even a bad date.
TEST(ParseCommandLine, TheNoticeAndTheVersionWordEndTheReading) {
  struct Case {
    std::string line;
    Request request;
  } cases[] = {{"-R -I -F:40000/1/91", Request::kNotice},  // the date would be a slip
               {"-R -VERSION -I", Request::kVersion},
               {"-R /i -H -VERSION", Request::kNotice},
               {"-R -X1", Request::kRun}};
  for (const Case& c : cases) {
    FixedClock clock;
    Warnings warnings;
    const CommandLine read = ReadCommandLine(c.line, clock, warnings);
    EXPECT_EQ(read.request, c.request) << c.line;
    EXPECT_FALSE(read.error) << c.line;
    EXPECT_FALSE(read.slip) << c.line;
    // Words in front of the one that ends the reading still count: each line here begins with -R.
    EXPECT_TRUE(read.settings.ShowReceived) << c.line;
    EXPECT_TRUE(warnings.lines().empty()) << c.line;
  }
}

// The text is upper-cased as well as cut.
TEST(CommandLineText, DropsLeadingSpacesAndStopsAtCrOrZero) {
  // Leading spaces go, but the one at the end stays.
  EXPECT_EQ(CommandLineText("  -r x "), "-R X ");
  EXPECT_EQ(CommandLineText("-r\rs"), "-R");
  // The length is given because a view made from the bare literal would end at the zero byte and
  // hide the "s" behind it.
  EXPECT_EQ(CommandLineText(std::string_view("-r\0s", 4)), "-R");
}

// One run of ConfirmUpdate: the line that gives the settings, the keys pressed, and what must come
// of it.
struct Confirmation {
  std::string line;
  // One string per key press. A string may be empty or hold two bytes, as the zero byte with H
  // does, and still counts as one key.
  std::vector<std::string> keys;
  // Whether the question must appear. It may stay away when there is no -U, or when -U comes with
  // -R and -S and nothing that narrows or alters the run.
  bool asks;
  int error;  // 0: goes on, 103: aborted, -1: input ended
  // How many keys may be taken from the keyboard, which shows that reading stops at the first Y or
  // N and that nothing is read when nothing is asked.
  std::size_t keysRead;
  std::vector<std::string> excludes = {};  // CALLTAB.CFG's EXCLUDE texts
};

class ConfirmUpdateCases : public ::testing::TestWithParam<Confirmation> {};

// Turns the three ways out of ConfirmUpdate, a return, a ProgramError and an InputEnded, into one
// number that a row can state.
TEST_P(ConfirmUpdateCases, AsksUnlessThePlainUpdate) {
  const Confirmation& c = GetParam();
  FixedClock clock;
  Warnings warnings;
  Settings state;
  // Assigns only the command-line part of the settings; the rest of `state` keeps its defaults
  // until the exclude texts are set below.
  static_cast<CommandLineSettings&>(state) = ReadCommandLine(c.line, clock, warnings).settings;
  state.ExcludeList = c.excludes;
  testing::RecordingConsole console;
  testing::ScriptedKeyboard keyboard(c.keys);
  int error = 0;
  try {
    // A normal return leaves `error` at 0, which stands for going on with the update.
    ConfirmUpdate(state, console, keyboard);
  } catch (const ProgramError& e) {
    error = e.number();
  } catch (const InputEnded&) {
    // The script ran out before a Y or N came. -1 keeps this apart from the 103 of a refusal.
    error = -1;
  }
  EXPECT_EQ(error, c.error);
  // For the keys "a", an empty one, zero with H, and "n" this must be 4: the first three are
  // passed over and the last one answers.
  EXPECT_EQ(keyboard.keysRead(), c.keysRead);
  // The console lines in order, compared letter for letter, with empty strings for the blank lines
  // around the text.
  std::vector<std::string> question = {
      "", "You are going to loose loginfo.",
      "To prevent loosing loginfo, start CALLTAB only with the parameters -R -S -U", "",
      "Proceed anyway (Y/N) ?"};
  if (!c.asks) {
    // Without a question the console must stay untouched, and the comparison further down doesn't
    // apply.
    EXPECT_TRUE(console.lines.empty());
    return;
  }
  // An accepted answer, yes or no, is followed by one empty line. When the input ends first there
  // is no answer and so no such line. Keys that were passed over add nothing to the console.
  if (c.error != -1) question.push_back("");
  EXPECT_EQ(console.lines, question);
}

// The order of -U, -R and -S doesn't matter, but one more restriction brings the question up: -X1,
// a zone, -H, a bare number or an EXCLUDE text. Leaving out -S does so too. Without -U even an
// EXCLUDE text asks nothing, as the last row shows.
INSTANTIATE_TEST_SUITE_P(
    Runs, ConfirmUpdateCases,
    ::testing::Values(
        Confirmation{"-U -R -S", {}, false, 0, 0},
        Confirmation{"/s/update/r", {}, false, 0, 0},
        Confirmation{"-R -S", {}, false, 0, 0},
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
      // Several rows share a line and differ in their keys or exclude texts, so these go into the
      // case name to tell the rows apart in a test report.
      std::string keys;
      for (const std::string& key : info.param.keys) keys += " key " + key;
      for (const std::string& text : info.param.excludes) keys += " exclude " + text;
      // GoogleTest needs unique parameter names without blanks or punctuation, while this text may
      // hold both and even a zero byte, so it goes through CaseName together with the row's index.
      return testing::CaseName(info.index, info.param.line + keys);
    });

}  // namespace
}  // namespace calltab
