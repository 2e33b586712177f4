// The rewritten log against the log it replaced: every kept line once, each read back as the
// line it was, whatever bytes a remote system put into a name and whatever line ends the log
// has.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/random_picks.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::AfterBanner;
using testing::AfterQuestion;
using testing::CrLf;
using testing::ReadFile;
using testing::RunCalltab;
using testing::WriteFile;
using Lines = std::vector<std::string>;

const std::string kDate = "----------  Tue 07 Apr 92, FD 2.02";
const std::string kDial = "~ 14:02:33  Phone +99-555-0100";
const std::string kCharge = "$ 14:05:12  To 99-555-0100, 2:37, done";

class RewriteTest : public ::testing::Test {
 protected:
  void Lay(const std::string& log) {
    WriteFile("CALLTAB.CFG", testing::FixtureConfig());
    WriteFile("FD.LOG", log);
  }
  testing::ScopedTempDir dir_;
};

// A dial or charge line with Sent or Rcvd at column 13 is also a file line: it is kept once,
// so that a second update finds the log as the first left it.
TEST_F(RewriteTest, ALineOfTwoClassesIsKeptOnce) {
  const std::string charge = "$ 14:05:12  Rcvd To 99-555-0100, 2:37, done";
  const std::string dial = "~ 14:06:00  Sent FILE Phone +99-555-0100";
  Lay(CrLf({kDate, kDial, charge, dial}));
  const testing::RunResult before = RunCalltab("-R -S");
  ASSERT_EQ(before.status, 0);
  for (int run = 0; run < 3; ++run) {
    const testing::RunResult update = RunCalltab("-R -S -U", testing::kProceed);
    ASSERT_EQ(update.status, 0);
    EXPECT_EQ(AfterQuestion(update), AfterBanner(before)) << "run " << run;
    EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kDate, kDial, charge, kDate, dial})) << "run " << run;
  }
}

// In a CR LF log a remote name that holds a CR or an LF is a name: it neither forges a charge
// line nor takes the charge line after it into its own.
TEST_F(RewriteTest, ANameWithACrOrAnLfForgesAndSwallowsNoLine) {
  const std::string forging = "* 14:03:01  Rcvd X\r$ To 9, 99:59:59, done";
  const std::string swallowing = "* 14:03:02  Rcvd Y\n";
  Lay(CrLf({kDate, kDial, forging, swallowing, kCharge}));
  const testing::RunResult report = RunCalltab("-R -S");
  ASSERT_EQ(report.status, 0);
  EXPECT_NE(std::find_if(report.lines.begin(), report.lines.end(),
                         [](const std::string& line) { return line.starts_with(" Calls :  1 "); }),
            report.lines.end());
  EXPECT_NE(std::find(report.lines.begin(), report.lines.end(), " Tue 07 Apr 92  X\r$ To 9, 99:59:59, done"),
            report.lines.end());
  ASSERT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kDate, kDial, forging, swallowing, kCharge}));
}

// In an LF log a CR just before the LF belongs to the line end; a kept line that ends in a CR
// had CR LF after that, and is written back with it.
TEST_F(RewriteTest, AKeptLineEndingInACrReadsBackTheSameInAnLfLog) {
  const std::string file = "* 14:03:01  Rcvd NAME.ZIP\r";
  Lay(kDate + "\n" + kDial + "\r\n" + file + "\r\n" + kCharge + "\n");
  const testing::RunResult before = RunCalltab("-R -S");
  ASSERT_EQ(before.status, 0);
  ASSERT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), kDate + "\n" + kDial + "\n" + file + "\r\n" + kCharge + "\n");
  EXPECT_EQ(AfterBanner(RunCalltab("-R -S")), AfterBanner(before));
}

// The rewritten log's first line is a date line that may not have been the log's first: one
// holding a byte that would give the file another line-end rule does not change the rule that
// the rewritten log is read by.
TEST_F(RewriteTest, AFirstKeptLineDoesNotChangeTheRuleOfTheRewrittenLog) {
  const std::string unkept = "----------  Mon 06 Apr 92, FD";
  const std::string day = "----------  Tue 07 Apr 92, FD";
  const struct {
    const char* end;
    const char* inDate;
  } cases[] = {{"\n", "\r"}, {"\r\n", "\r"}, {"\r\n", "\n"}, {"\r", "\n"}};
  for (const auto& c : cases) {
    Lay(unkept + c.end + "+ 14:00:00  Connect 2400" + c.end + day + c.inDate + "X" + c.end + kDial + c.end +
        kCharge + c.end);
    const testing::RunResult before = RunCalltab("-R -S");
    ASSERT_EQ(before.status, 0);
    ASSERT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
    const std::string rewritten = ReadFile("FD.LOG");
    EXPECT_EQ(AfterBanner(RunCalltab("-R -S")), AfterBanner(before)) << ::testing::PrintToString(rewritten);
    ASSERT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
    EXPECT_EQ(ReadFile("FD.LOG"), rewritten);
  }
}

// A FIFO has no offsets: whether its Ctrl-Z is the end-of-file mark is read on in order.
TEST_F(RewriteTest, AFifoLogWithAnEndMarkIsReadToItsEnd) {
  WriteFile("CALLTAB.CFG", testing::FixtureConfig());
  ASSERT_EQ(mkfifo("FD.LOG", 0644), 0);
  for (const std::string mark : {"\x1a", "\x1a\r\n\x1a", "\x1a" "A\r\n"}) {
    std::thread writer([&] { WriteFile("FD.LOG", CrLf({kDate, kDial, kCharge}) + mark); });
    const testing::RunResult report = RunCalltab("-X1");
    writer.join();
    EXPECT_EQ(report.status, 0) << ::testing::PrintToString(report.errors);
    ASSERT_FALSE(report.lines.empty());
    EXPECT_EQ(report.lines.back().substr(0, 11), " Calls :  1");
  }
}

/// Raw logs of every kind of line end, with names that hold CR, LF, zero bytes, Ctrl-Z and
/// ESC, lines long enough to outgrow a block, old end-of-file marks that a line was appended
/// after, and now and then an unended last line or an end-of-file mark. Each begins with a
/// date line and a dial line, which the update keeps: the rewritten log's own line ends then
/// tell its rule, not the bytes carried after its last line.
class RawLog : testing::RandomPicks {
 public:
  explicit RawLog(unsigned seed) : RandomPicks(seed), style_(Pick(0, 3)) {}

  std::string Make() {
    static const char* kFirstEnds[] = {"\r\n", "\n", "\r"};
    const std::string firstEnd = style_ == 1 ? "\n" : style_ == 2 ? "\r" : style_ == 0 ? "\r\n" : kFirstEnds[Pick(0, 2)];
    std::string log = "----------  Tue 04 Apr 92, FD" + firstEnd + kDial + firstEnd;
    for (int day = Pick(1, 3); day > 0; --day) {
      if (day < 3) Add(log, "----------  Tue 0" + std::to_string(day) + " Apr 92, FD");
      for (int events = Pick(0, 10); events > 0; --events) {
        switch (Pick(0, 6)) {
          case 0: Add(log, "~ " + Clock() + "  Phone +99-555-0100" + (Pick(0, 3) == 0 ? Name() : "")); break;
          case 1: Add(log, "$ " + Clock() + "  To 99, " + std::to_string(Pick(0, 9)) + ":" + std::to_string(Pick(10, 59)) + ", ok"); break;
          case 2: Add(log, "* " + Clock() + "  Sent " + Name()); break;
          case 3: Add(log, "* " + Clock() + "  Rcvd " + Name()); break;
          case 4: Add(log, (Pick(0, 1) ? "\x1a" : "\x1a\x1a") + std::string("* ") + Clock() + "  Rcvd " + Name()); break;
          default: Add(log, "+ " + Clock() + "  Connect 2400"); break;
        }
      }
    }
    if (Pick(0, 3) == 0) log += "$ 23:59:00  To 99, 0:10";  // a line still being written
    if (Pick(0, 3) == 0) log += Pick(0, 1) ? "\x1a" : "\x1a\r\n\x1a";
    return log;
  }

 private:
  std::string Name() {
    static const std::string kBytes[] = {"A", "B", ".", " ", "\r", "\n", std::string(1, '\0'), "\x1a", "\x1b", "\r\n"};
    std::string name = "N";
    for (int i = Pick(0, 8); i > 0; --i) name += kBytes[Pick(0, std::size(kBytes) - 1)];
    if (Pick(0, 40) == 0) name += std::string(static_cast<std::size_t>(Pick(70000, 300000)), 'L');
    return name;
  }
  void Add(std::string& log, const std::string& line) {
    // 0: CR LF, 1: LF, 2: a lone CR first, then CR LF or CR, 3: any end on any line.
    static const char* kMixed[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    log += line;
    switch (style_) {
      case 0: log += "\r\n"; break;
      case 1: log += "\n"; break;
      case 2: log += Pick(0, 1) ? "\r" : "\r\n"; break;
      default: log += kMixed[Pick(0, std::size(kMixed) - 1)]; break;
    }
  }
  const int style_;
};

// The report of the rewritten log is that of the log, and a second update changes nothing.
TEST_F(RewriteTest, TheRewrittenLogGivesTheSameReportAndASecondUpdateChangesNothing) {
  WriteFile("CALLTAB.CFG", testing::FixtureConfig());
  for (unsigned seed = 0; seed < 250; ++seed) {
    const std::string log = RawLog(seed).Make();
    WriteFile("FD.LOG", log);
    const testing::RunResult before = RunCalltab("-R -S");
    if (before.status != 0) continue;  // a log whose lines end the run leaves no report
    const testing::RunResult update = RunCalltab("-R -S -U", testing::kProceed);
    ASSERT_EQ(update.status, 0) << "seed " << seed;
    const std::string rewritten = ReadFile("FD.LOG");
    ASSERT_EQ(AfterBanner(RunCalltab("-R -S")), AfterBanner(before))
        << "seed " << seed << "\n" << ::testing::PrintToString(log.substr(0, 2000)) << "\nrewritten:\n"
        << ::testing::PrintToString(rewritten.substr(0, 2000));
    ASSERT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0) << "seed " << seed;
    ASSERT_EQ(ReadFile("FD.LOG"), rewritten) << "seed " << seed << "\n" << ::testing::PrintToString(log.substr(0, 2000));
  }
}

}  // namespace
}  // namespace calltab
