#include "app/help_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/version.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using Lines = std::vector<std::string>;

bool HasLineWith(const Lines& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The long names that scripts and the completion files write: each is an option, and --help
// lists it with its short form where it has one.
TEST(HelpTexts, UsageListsEveryLongOptionBesideItsShortForm) {
  struct Case {
    std::string shortForm;  // empty: none
    std::string longForm;
    std::string value;  // given to the option when it takes one
  } cases[] = {
      {"-R", "--received", ""},      {"-S", "--sent", ""},          {"-X1", "--totals-only", ""},
      {"-X0", "--no-costs", ""},     {"-F", "--from=DATE", "1/1/91"}, {"-T", "--to=DATE", "1/1/91"},
      {"-Number", "--days=N", "7"},  {"-Z", "--zone=NAME", "DE-FAR"}, {"-U", "--update", ""},
      {"-SUM", "--summary", ""},     {"-CSV", "--csv", ""},         {"-CHECK", "--check", ""},
      {"", "--config=FILE", "x.cfg"}, {"", "--log=FILE", "fd.log"}, {"-q", "--quiet", ""},
      {"", "--mailer-stopped", ""},  {"", "--help", ""},            {"", "--version", ""},
  };
  const Lines usage = UsageLines();
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage[0], "Usage: calltab [OPTION]...");
  for (const Case& c : cases) {
    const std::string forms = c.shortForm.empty() ? "      " + c.longForm : "  " + c.shortForm + ", " + c.longForm;
    EXPECT_TRUE(HasLineWith(usage, forms + " ")) << forms;
    const std::string name = c.longForm.substr(0, c.longForm.find('='));
    std::vector<std::string> arguments = {c.value.empty() ? name : name + "=" + c.value};
    testing::FixedClock clock("02-02-1990");
    Warnings warnings;
    const CommandLine read = ReadCommandLine(arguments, clock, warnings);
    EXPECT_FALSE(read.slip) << name << ": " << read.slip.value_or("");
  }
  for (const std::string text : {"Exit status: 0", "2 a mistake of the", "75 an update refused", "man calltab",
                                 "(26/1/91, 26.1.1991)", "(1991-01-26)"}) {
    EXPECT_TRUE(HasLineWith(usage, text)) << text;
  }
}

// -H keeps the original's 17 lines, and its added lines name every newer option.
TEST(HelpTexts, TheOriginalHelpListsTheNewerOptionsAfterItsOwnLines) {
  const Lines help = HelpLines();
  ASSERT_GT(help.size(), 18u);
  EXPECT_EQ(help[0], " CALLTAB analysis the logdata left by Frontdoor v2.02");
  EXPECT_EQ(help[16], "     -F:26/1/91 -T:02/02/1992 -X1 -R -S ; Output period costs only + files");
  EXPECT_EQ(help[17], "");
  const Lines added(help.begin() + 18, help.end());
  for (const std::string line : {"    -SUM    Summaries by month, zone and number after the totals",
                                 "    -CSV    One CSV table on stdout, everything else on stderr",
                                 "    --version Shows the version"}) {
    EXPECT_TRUE(std::find(added.begin(), added.end(), line) != added.end()) << line;
  }
  for (const std::string form : {"-CHECK ", "-q ", "--config=FILE ", "--log=FILE ", "--mailer-stopped ", "--help "}) {
    EXPECT_TRUE(HasLineWith(added, "    " + form)) << form;
  }
}

TEST(HelpTexts, TheVersionIsTheBuildsOneVersionAndTheLicence) {
  const Lines version = VersionLines();
  ASSERT_EQ(version.size(), 2u);
  EXPECT_EQ(version[0], "calltab " CALLTAB_VERSION);
  EXPECT_TRUE(version[1].starts_with("Licence: ")) << version[1];
}

}  // namespace
}  // namespace calltab
