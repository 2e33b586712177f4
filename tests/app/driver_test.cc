#include "app/driver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/dispatcher.h"
#include "app/messages.h"
#include "base/version.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::AfterBanner;
using testing::RunCalltab;
using testing::WriteFile;
using Lines = std::vector<std::string>;

TEST(Messages, BannerHelpAndNoticeHaveTheirShape) {
  ASSERT_EQ(BannerLines().size(), 4u);
  EXPECT_EQ(BannerLines()[0], " CALLTAB v " CALLTAB_VERSION);
  EXPECT_EQ(BannerLines()[1].substr(0, 2).front(), ' ');
  EXPECT_NE(BannerLines()[1][1], ' ');
  EXPECT_NE(BannerLines()[2][1], ' ');
  EXPECT_EQ(BannerLines()[3], "");
  ASSERT_EQ(HelpLines().size(), 22u);  // the original 17, an empty line, -SUM, -CSV, -HTML, --version
  EXPECT_EQ(HelpLines()[17], "");
  ASSERT_EQ(NoticeLines().size(), 22u);
  for (std::size_t i = 0; i < 22; ++i) {
    bool empty = i == 0 || i == 5 || i == 13 || i == 15 || i == 20;
    EXPECT_EQ(NoticeLines()[i].empty(), empty) << "line " << i + 1;
  }
}

TEST(ErrorDispatcher, PrintsTheLinesOfEachNumber) {
  struct Case {
    int number;
    std::string file;  // that the error concerns
    Lines lines;
    int status;
  } cases[] = {
      {53, "CALLTAB.CFG", {"Configuration file not found."}, 1},
      {64, "CALLTAB.CFG", {"Configuration file not found."}, 1},
      {53, "", {"Log file not found."}, 1},
      {64, "", {"Log file not found."}, 1},
      {53, "FD.LOG", {"Log file not found."}, 1},
      {100, "", {"Zone/number database inconsistent."}, 1},
      {103, "", {"Program manually aborted.", ""}, 1},
      {76, "", {" Unexpected error has occured.", std::string(ReportRequestLine()), " Error number  76 "}, 1},
      {5, "CALLTAB.CFG", {" Unexpected error has occured.", std::string(ReportRequestLine()), " Error number  5 "}, 1},
      {105, "", {}, 0},  // -CHECK printed its lines; the warnings, if any, follow on stderr
      {106, "", {}, 1},
  };
  for (const Case& c : cases) {
    testing::RecordingConsole console;
    ProgramError error(c.number);
    error.SetFile(c.file);
    EXPECT_EQ(ErrorDispatcher(error, console), c.status) << c.number;
    EXPECT_EQ(console.lines, c.lines) << c.number;
  }
  testing::RecordingConsole console;
  ErrorDispatcher(ProgramError(100, "no usable tariff for Mon in zone A"), console);
  EXPECT_EQ(console.lines, Lines{"Zone/number database inconsistent."});
  EXPECT_EQ(DiagnosticLine(ProgramError(100, "no usable tariff for Mon in zone A")),
            "calltab: no usable tariff for Mon in zone A");
  EXPECT_EQ(DiagnosticLine(ProgramError(103)), "");
  EXPECT_EQ(DiagnosticLine(ProgramError(105)), "");
  EXPECT_EQ(DiagnosticLine(ProgramError(106)), "");
  // A raise that said nothing still gives its reason, never a bare number.
  EXPECT_EQ(DiagnosticLine(ProgramError(6)), "calltab: error 6: a number is too large");
  for (int number : {5, 6, 7, 51, 52, 53, 57, 61, 62, 64, 67, 68, 70, 75, 76, 100, 200}) {
    const std::string line = DiagnosticLine(ProgramError(number));
    EXPECT_NE(line, "calltab: error " + std::to_string(number));
    EXPECT_GT(line.size(), ("calltab: error " + std::to_string(number) + ": ").size()) << line;
  }
}

class DriverTest : public ::testing::Test {
 protected:
  testing::ScopedTempDir dir_;
};

// An error of CALLTAB.CFG names it through file(), the line of a line's error through line():
// the dispatcher tells "Configuration file not found." by the file and the number together.
TEST_F(DriverTest, AnErrorOfTheConfigurationNamesItAndTheLine) {
  testing::RecordingConsole console;
  testing::RecordingConsole diagnostics;
  testing::FixedClock clock;
  testing::ScriptedKeyboard keys;
  host::PosixFileSystem files;
  host::Host host{console, diagnostics, clock, keys, files, ""};
  Warnings warnings;
  auto fileOfError = [&](const CommandLineSettings& options) {
    try {
      StartUp(host, options, warnings);
    } catch (const ProgramError& error) {
      return std::to_string(error.number()) + " " + error.file() + " " + std::to_string(error.line());
    }
    return std::string("none");
  };
  EXPECT_EQ(fileOfError({}), "53 CALLTAB.CFG 0");
  CommandLineSettings help;
  help.HelpWanted = true;
  EXPECT_FALSE(StartUp(host, help, warnings));  // the help needs no CALLTAB.CFG
  WriteFile("CALLTAB.CFG", "DELAY 40000\r\n");
  EXPECT_EQ(fileOfError({}), "6 CALLTAB.CFG 1");
}

TEST_F(DriverTest, LogFileFailuresByKind) {
  struct Case {
    std::string logfile;
    Lines lines;
  } cases[] = {
      {"LOGFILE MISSING.LOG", {"Log file not found."}},
      {"LOGFILE BAD<NAME", {"Log file not found."}},
      {"LOGFILE NODIR\\FD.LOG", {" Unexpected error has occured.", std::string(ReportRequestLine()), " Error number  76 "}},
      {"TIC 1", {" Unexpected error has occured.", std::string(ReportRequestLine()), " Error number  52 "}},
  };
  for (const Case& c : cases) {
    WriteFile("CALLTAB.CFG", c.logfile + "\r\n");
    auto result = RunCalltab("");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(AfterBanner(result), c.lines) << c.logfile;
  }
}

TEST_F(DriverTest, HelpWithUpdateAnsweredYesLeavesAnEmptyTemporaryFile) {
  WriteFile("CALLTAB.CFG", "LOGFILE FD.LOG\r\n");
  WriteFile("FD.LOG", "----------  Tue 07 Apr 92, start\r\n");
  auto result = RunCalltab("-H -U", {"y"});
  EXPECT_EQ(result.status, 0);
  Lines after = AfterBanner(result);
  ASSERT_EQ(after.size(), 6u + 22u);
  EXPECT_EQ(after[4], "Proceed anyway (Y/N) ?");
  EXPECT_EQ(after[5], "");
  EXPECT_EQ(after[6], std::string(HelpLines()[0]));
  EXPECT_EQ(testing::ReadFile("FDLOG.TMP"), "");
  EXPECT_EQ(testing::ReadFile("FD.LOG"), "----------  Tue 07 Apr 92, start\r\n");
}

TEST_F(DriverTest, AbortedUpdateCreatesNoTemporaryFile) {
  WriteFile("CALLTAB.CFG", "LOGFILE FD.LOG\r\n");
  WriteFile("FD.LOG", "x\r\n");
  auto result = RunCalltab("-U -R", {"n"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(AfterBanner(result).back(), "");
  EXPECT_EQ(testing::ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG"}));
}

TEST_F(DriverTest, HelpAndNoticeNeedNoConfiguration) {
  for (const char* help : {"-H", "-?", "HELP", "/h -x1"}) {
    auto run = RunCalltab(help);
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_EQ(AfterBanner(run), Lines(HelpLines().begin(), HelpLines().end())) << help;
  }
  auto missing = RunCalltab("-X1");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(AfterBanner(missing), Lines{"Configuration file not found."});
  auto info = RunCalltab("-I");
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(AfterBanner(info).size(), 22u);
}

}  // namespace
}  // namespace calltab
