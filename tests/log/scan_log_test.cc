#include "log/scan_log.h"

#include <gtest/gtest.h>

#include "log/frontdoor_log.h"
#include "log/update.h"
#include "print/report.h"
#include "support/memory_file_system.h"
#include "support/scan_outcome.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::AfterBanner;
using testing::CrLf;
using testing::RunCalltab;
using testing::WriteFile;
using Lines = std::vector<std::string>;

const std::string kSeparator = " " + std::string(74, '-');

class ScanTest : public ::testing::Test {
 protected:
  /// Runs calltab over the log with the fixture configuration (plus extra lines).
  testing::RunResult Run(const Lines& log, const std::string& args,
                         const Lines& extraConfig = {}) {
    WriteFile("CALLTAB.CFG", testing::FixtureConfig() + CrLf(extraConfig));
    WriteFile("FD.LOG", CrLf(log));
    return RunCalltab(args);
  }
  Lines Report(const Lines& log, const std::string& args, const Lines& extraConfig = {}) {
    auto result = Run(log, args, extraConfig);
    EXPECT_EQ(result.status, 0) << ::testing::PrintToString(result.lines);
    return AfterBanner(result);
  }
  testing::ScopedTempDir dir_;
};

const Lines kDay = {
    "----------  Tue 07 Apr 92, FD 2.02",
    "+ 14:00:01  Begin",
    "~ 14:02:33  Phone +99-555-0100",
    "* 14:03:01  Sent 0000FF01.PKT",
    "* 14:03:40  Sent REPORT.TXT",
    "* 14:04:10  Rcvd NODELIST.A92",
    "* 14:04:20  Rcvd lower.pkt",
    "$ 14:05:12  To 99-555-0100, 2:37, done",
    "~ 19:31:10  Phone +98-4711-2020",
    "* 19:32:02  Rcvd FILES.ZIP",
    "$ 19:43:44  To 98-4711-2020, 12:34, done",
};

TEST_F(ScanTest, EmptyLogGivesAnEmptyTable) {
  EXPECT_EQ(Report({}, ""), (Lines{std::string(kReportHeader), "", kSeparator, TotalsLine(0, 0)}));
}

TEST_F(ScanTest, CallsAndFilesOfADay) {
  EXPECT_EQ(Report(kDay, "-R -S"),
            (Lines{std::string(kReportHeader), "",
                   " Tue 07 Apr 92   14:02     2:37   99-555-0100          REGION          0.45",
                   " Tue 07 Apr 92   19:31    12:34   98-4711-2020         LONGDIST        1.95",
                   kSeparator, TotalsLine(2, 240), "", "", " Received files:", "",
                   " Tue 07 Apr 92  NODELIST.A92", " Tue 07 Apr 92  lower.pkt",
                   " Tue 07 Apr 92  FILES.ZIP", "", "", "", " Sent files:", "",
                   " Tue 07 Apr 92  REPORT.TXT", ""}));
}

TEST_F(ScanTest, ZoneFilterSelectsCallsAndFilesByTheirDialLine) {
  Lines report = Report(kDay, "-X0 -R -S -Z longdist");
  EXPECT_EQ(report, (Lines{"", "", " Received files:", "", " Tue 07 Apr 92  FILES.ZIP", "", "", "",
                           " Sent files:", "", ""}));
  Lines calls = Report(kDay, "-Z LONGDIST");
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[2].substr(55, 8), "LONGDIST");
  // A file line whose dial line has no known prefix is dropped when a zone is chosen.
  Lines unknown = {kDay[0], "~ 10:00:00  Phone +97-1", "* 10:00:01  Rcvd A.ZIP",
                   "* 10:00:02  Sent B.ZIP"};
  EXPECT_EQ(Report(unknown, "-X0 -R -S -Z REGION"),
            (Lines{"", "", " Received files:", "", "", "", "", " Sent files:", "", ""}));
}

TEST_F(ScanTest, DateRangeFiltersFilesAndCalls) {
  Lines log = kDay;
  log.push_back("----------  Wed 08 Apr 92, FD 2.02");
  log.push_back("* 08:00:00  Rcvd NEXT.ZIP");
  Lines report = Report(log, "-X1 -R -F:08/04/92");
  EXPECT_EQ(report, (Lines{TotalsLine(0, 0), "", "", " Received files:", "",
                           " Wed 08 Apr 92  NEXT.ZIP", ""}));
  report = Report(log, "-X1 -R -T:07/04/92");
  EXPECT_EQ(report[0], TotalsLine(2, 240));
  EXPECT_EQ(report.size(), 1u + 4 + 3 + 1);
}

TEST_F(ScanTest, EmptyExclusionDropsEveryFileLine) {
  EXPECT_EQ(Report(kDay, "-X0 -R", {"EXCLUDE"}), (Lines{"", "", " Received files:", "", ""}));
}

TEST_F(ScanTest, EntryTextOfShortFileLines) {
  Lines log = {kDay[0], "* 14:03:01  Sent "};
  EXPECT_EQ(Report(log, "-X0 -S"), (Lines{"", "", " Sent files:", "", " Tue 07 Apr 92  ", ""}));
  auto result = Run({kDay[0], "* 14:03:01  Sent"}, "-X0 -S");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.lines.back(), " Error number  5 ");
}

TEST_F(ScanTest, ALineOfSeveralClassesIsHandledByEach) {
  // A dial line whose first "Sent" begins at column 13 is its own sent-file line.
  Lines log = {kDay[0], "~ 14:03:01  Sentxyz99-555-1 Phone 1", "$ x To, 1:00,"};
  Lines report = Report(log, "-S");
  EXPECT_EQ(report[2].substr(0, 22), " Tue 07 Apr 92   14:03");
  EXPECT_EQ(report[4], TotalsLine(1, 30));
  EXPECT_EQ(report.back(), "");
  EXPECT_EQ(report[report.size() - 2], " Tue 07 Apr 92  yz99-555-1 Phone 1");
}

TEST_F(ScanTest, LinesBeforeTheFirstDateLine) {
  // A file line there is dated by the empty date line, which has no comma.
  auto early = Run({"* 14:03:01  Sent A.TXT", kDay[0]}, "-S");
  EXPECT_EQ(early.status, 1);
  EXPECT_EQ(early.lines.back(), " Error number  5 ");
  // With a start date it is dropped by the date test, and with a zone by the zone test.
  EXPECT_EQ(Run({"* 14:03:01  Sent A.TXT"}, "-X0 -F:1/1/91").status, 0);
  EXPECT_EQ(Run({"* 14:03:01  Sent A.TXT"}, "-X0 -Z REGION").status, 0);
  auto charge = Run({"$ 14:05:12  To 99-555-0100, 2:37, done"}, "");
  EXPECT_EQ(charge.lines.back(), " Error number  5 ");
  auto noDial = Run({kDay[0], "$ 14:05:12  To 99-555-0100, 2:37, done"}, "");
  EXPECT_EQ(noDial.lines.back(), " Error number  5 ");
}

// A name that a remote system sent may be of any length: it is listed whole, and the update
// keeps it.
TEST_F(ScanTest, AFileLineOfAnyLengthIsListedWhole) {
  const std::string name(3 << 20, 'n');
  auto result = Run({kDay[0], "~ 14:02:33  Phone +99-555-" + std::string(100000, '1'), "* 14:03:01  Rcvd " + name,
                     "$ 14:05:12  To 99-555-0100, 2:37, done"},
                    "-R");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), " Tue 07 Apr 92  " + name), result.lines.end());
}

TEST_F(ScanTest, MistakesOfTheLogAreCountedWithTheirFirstLine) {
  auto run = Run({kDay[0], kDay[2], kDay[7], kDay[7], "----------  Wed 08 Apr 1992, FD", kDay[7],
                  "----------  Thu 09 Apr 1992, FD", "----------  Fri 10 Apr 92 no comma"},
                 "-X1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            (Lines{"calltab: 2 charge lines have no dial line since the charge line before, and are priced against "
                   "the number of the call before; the first is FD.LOG line 4",
                   "calltab: 2 date lines have a year of four digits, which is read from the columns of a two-digit "
                   "year (1992 as 19, so 2019); the first is FD.LOG line 5",
                   "calltab: 1 date line has no \",\" after the date, which a call or file line under it needs; the "
                   "first is FD.LOG line 8"}));
  // A call under a date line without "," names that date line.
  auto failed = Run({"----------  Fri 10 Apr 92 no comma", "+ x", kDay[2], kDay[7]}, "-X1");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.errors.back(), "calltab: FD.LOG line 4: the date line it stands under, line 1, has no \",\" after its date");
  auto early = Run({kDay[2], kDay[7]}, "-X1");
  EXPECT_EQ(early.errors.back(), "calltab: FD.LOG line 2: the line stands before the first date line, so it has no date");
}

// The warning of the unpriced calls names the first by its day and number: a long date text by
// its first 40 bytes, cut before a UTF-8 character, not through it.
TEST_F(ScanTest, TheFirstUnpricedCallIsNamedByTheStartOfItsDateText) {
  const Lines unpriced = {"~ 14:05:30  Phone +97-1234", "$ 14:05:50  To 97-1234, 0:12, done"};
  struct Case {
    std::string dateText, shown;
  } cases[] = {
      {"Tue 07 Apr 92", "Tue 07 Apr 92"},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(41, 'x'), std::string(40, 'x') + "..."},
      {std::string(39, 'x') + "\xc3\xa9" + std::string(1000, 'y'), std::string(39, 'x') + "..."},
  };
  for (const Case& c : cases) {
    auto run = Run({"----------  " + c.dateText + ", FD", unpriced[0], unpriced[1]}, "-X1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, (Lines{"calltab: 1 call of the selected days matched no zone and was not priced; the first: " +
                                 c.shown + ", 97-1234"}));
  }
}

TEST_F(ScanTest, FileLinesOfListsNotShownStillRaiseTheErrorsOfTheirEntries) {
  const std::string noComma = "----------  Tue 07 Apr 92 no comma";
  const std::string longName(32767, 'n');  // the longest text the old runtime could hold
  struct Case {
    Lines log;
    std::string args;
    int status;
  } cases[] = {
      {{noComma, "* 14:03:01  Sent A.TXT"}, "-X1", 1},
      {{noComma, "* 14:03:01  Sent A.PKT"}, "-X1", 0},  // excluded: no entry is made
      {{noComma, "* 14:03:01  Sent A.TXT"}, "-X1 -F:1/1/93", 0},  // before the first day
      {{kDay[0], "* 14:03:01  Rcvd"}, "-X0", 1},
      {{kDay[0], "* 14:03:01  Rcvd " + longName}, "-X1", 0},  // no line ends a run by its length
      {{kDay[0], "* 14:03:01  Rcvd " + longName + ".PKT"}, "-X1", 0},
      {{kDay[0], "* 14:03:01  Rcvd A.TXT"}, "-X1", 0},
  };
  for (const Case& c : cases) {
    auto result = Run(c.log, c.args);
    EXPECT_EQ(result.status, c.status) << c.log[1].substr(0, 30) << " " << c.args;
    if (c.status == 1) {
      EXPECT_EQ(result.lines.back(), " Error number  5 ") << c.log[1].substr(0, 30);
    }
  }
}

TEST_F(ScanTest, NothingOfTheReportIsPrintedWhenTheScanFails) {
  Lines log = kDay;
  log[0] = "----------  Tue 07 Apr 92 no comma";
  auto result = Run(log, "-R -S");
  EXPECT_EQ(AfterBanner(result), (Lines{" Unexpected error has occured.", result.lines[5], " Error number  5 "}));
}

TEST_F(ScanTest, ManyCallsAndFilesAndALargeTotal) {
  Lines log = {kDay[0]};
  for (int i = 0; i < 450; ++i) {
    log.push_back("~ 10:00:00  Phone +99-555-" + std::to_string(i));
    log.push_back("* 10:00:01  Sent S" + std::to_string(i) + ".ZIP");
    log.push_back("* 10:00:02  Rcvd R" + std::to_string(i) + ".ZIP");
    log.push_back("$ 10:30:00  To 99-555, 30:00, done");  // 31 units of 0.15
  }
  Lines report = Report(log, "-R -S");
  ASSERT_EQ(report.size(), 2u + 450 + 2 + (4 + 450 + 1) * 2);
  EXPECT_EQ(report[451].substr(68), "   4.65");
  EXPECT_EQ(report[453], TotalsLine(450, 209250));  // 2092.50
  EXPECT_EQ(report[453].substr(55), "     Total : 2092.50");
  EXPECT_EQ(report[458 + 449], " Tue 07 Apr 92  R449.ZIP");
  EXPECT_EQ(report.back(), "");
  EXPECT_EQ(report[report.size() - 2], " Tue 07 Apr 92  S449.ZIP");
}

}  // namespace
}  // namespace calltab

namespace calltab {
namespace {

TEST(FileLines, AnUnlistedUnkeptLineEndsTheRunAsAListedOneWould) {
  // A file line of no shown list and no update is not searched for the excluded texts: the
  // search decides nothing for it, so each log ends as it does when the lines are listed.
  const ScanOptions onePass{1, 0};
  const std::string date = "----------  Tue 07 Apr 92, FD 2.02";
  for (const std::string file : {"* 14:06:00  Sent REPORT.TXT", "* 14:06:00  Sent X.PKT", "* 14:06:00  Sent",
                                 "*.PKT 14:0  Sent", "* 14:06:00  Rcvd"}) {
    for (bool dated : {true, false}) {
      const std::string log = testing::CrLf(dated ? Lines{date, file} : Lines{file});
      const testing::ScanOutcome unlisted = testing::ScanWith(log, "-X1", onePass);
      const testing::ScanOutcome listed = testing::ScanWith(log, "-X1 -R -S", onePass);
      EXPECT_EQ(unlisted.error, listed.error) << file << " " << dated;
      EXPECT_EQ(unlisted.errorLine, listed.errorLine) << file << " " << dated;
    }
  }
}

// An error of a line of the log names the log as CALLTAB.CFG writes it through file() and the
// line through line(), counted from the log's first line in stretches too; what failed is told
// apart from the place, and a date line at fault by its number.
TEST(ScanErrors, AnErrorOfALineNamesTheLogAndTheLineApartFromWhatFailed) {
  const std::string day = "----------  Tue 07 Apr 92, FD\r\n~ 14:02:33  Phone +99-555-0100\r\n";
  std::string before = day;
  // The failing lines stand in the middle of the last of three stretches of 1 KiB.
  while (before.size() < 2500) before += "- 14:02:40  CPS: 200\r\n";
  const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  // The first line after `before` and a day: a stretch's own judgement starts at that day.
  const std::uint64_t at = static_cast<std::uint64_t>(lines(before + day)) + 1;
  struct Case {
    std::string failing;  // after `before` and a day
    std::uint64_t line;
    std::string diagnostic;
  } cases[] = {
      {"----------  Wed 08 Apr 92 no comma\r\n$ 14:05:12  To 99-555-0100, 2:37, done\r\n", at + 1,
       "the date line it stands under, line " + std::to_string(at) + ", has no \",\" after its date"},
      {"$ 14:05:12  To 99-555-0100, 99999999999:00, done\r\n", at, "a number of the line is too large"},
  };
  for (const Case& c : cases) {
    for (const ScanOptions& options : {ScanOptions{1, 0}, ScanOptions{4, 1024}}) {
      testing::MemoryFileSystem files;
      files.files["FD.LOG"] = before + day + c.failing + day;
      Settings settings;
      settings.LogFileName = "FD.LOG";
      settings.LogFileWritten = "fd.log";
      Warnings warnings;
      try {
        ScanLog(settings, files, nullptr, warnings, options);
        ADD_FAILURE() << "no error: " << c.failing;
      } catch (const ProgramError& error) {
        EXPECT_EQ(error.file(), "fd.log") << c.failing;
        EXPECT_EQ(error.line(), c.line) << c.failing << options.threads << " threads";
        EXPECT_EQ(error.diagnostic(), c.diagnostic) << c.failing << options.threads << " threads";
        EXPECT_EQ(error.Message(), "fd.log line " + std::to_string(c.line) + ": " + c.diagnostic);
      }
    }
  }
}

/// FDLOG.TMP on a full disk.
class FullDisk : public host::OutputFile {
 public:
  void Write(std::string_view) override { throw ProgramError(kDiskFull, "FDLOG.TMP", "No space left on device"); }
  void Sync() override {}
  void Close() override {}
};

// FDLOG.TMP's failure, met while a line of the log was judged (the line filled its block), is
// placed at that line and still names FDLOG.TMP.
TEST(ScanErrors, AFailureOfFdlogTmpAtALineNamesTheLineAndTheFile) {
  std::string log = "----------  Tue 07 Apr 92, FD\r\n~ 14:02:33  Phone +99-555-0100\r\n";
  while (log.size() < (1 << 17)) log += "$ 14:05:12  To 99-555-0100, 2:37, done\r\n";
  testing::MemoryFileSystem files;
  files.files["FD.LOG"] = log;
  Settings settings;
  settings.LogFileName = "FD.LOG";
  settings.LogFileWritten = "fd.log";
  Warnings warnings;
  UpdateFile update(nullptr, std::make_unique<FullDisk>());
  try {
    ScanLog(settings, files, &update, warnings, ScanOptions{1, 0});
    ADD_FAILURE() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), kDiskFull);
    EXPECT_EQ(error.file(), "fd.log");
    EXPECT_GT(error.line(), 2u);
    EXPECT_EQ(error.Message(), "fd.log line " + std::to_string(error.line()) + ": FDLOG.TMP: No space left on device");
  }
}

}  // namespace
}  // namespace calltab
