#include "log/update.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <thread>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/random_picks.h"
#include "support/scan_outcome.h"
#include "support/case_name.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::AfterBanner;
using testing::AfterQuestion;
using testing::CrLf;
using testing::FaultyFileSystem;
using testing::FileCall;
using testing::ListFolder;
using testing::ReadFile;
using testing::RunCalltab;
using testing::WriteFile;
using Lines = std::vector<std::string>;

const std::string kD1 = "----------  Tue 07 Apr 92, FD 2.02";
const std::string kD2 = "----------  Wed 08 Apr 92, FD 2.02";
const std::string kD3 = "----------  Thu 09 Apr 92, FD 2.02";
const std::string kDial = "~ 14:02:33  Phone +99-555-0100";
const std::string kSent = "* 14:03:40  Sent REPORT.TXT";
const std::string kCharge = "$ 14:05:12  To 99-555-0100, 2:37, done";
const std::string kLate = "* 00:10:00  Rcvd LATE.ZIP";
const std::string kCharge2 = "$ 00:20:00  To 99-555-0100, 0:10, done";

const Lines kLog = {"+ 00:00:01  Mailer begins", kD1, kDial, "+ 14:02:50  Connect 2400",
                    "* 14:03:01  Sent 0000FF01.PKT", kSent, kCharge, kD2, kLate, kCharge2, kD3};

class UpdateTest : public ::testing::Test {
 protected:
  void Lay(const Lines& log) {
    WriteFile("CALLTAB.CFG", testing::FixtureConfig());
    WriteFile("FD.LOG", CrLf(log));
  }
  testing::ScopedTempDir dir_;
};

TEST_F(UpdateTest, PlainUpdateKeepsTheUsedLinesEachUnderItsDateLine) {
  Lay(kLog);
  auto result = RunCalltab("-R -S -U", testing::kProceed);
  EXPECT_EQ(result.status, 0);
  // The received line stands under the second date line although its dial line is of the
  // first day: that date line is written before it.
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG"}));
}

TEST_F(UpdateTest, DateLinesBeforeDialAndFileLines) {
  Lay({"~ 10:00:00  Phone +97-1", kD1, "* 09:00:00  Rcvd EARLY.ZIP", kDial, kDial, kDial, kSent});
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
  // A dial line before any date line gets the empty line; a file line before the first dial
  // line of its day gets its date line; every dial line gets its own copy.
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({"", "~ 10:00:00  Phone +97-1", kD1, "* 09:00:00  Rcvd EARLY.ZIP",
                                      kD1, kDial, kD1, kDial, kD1, kDial, kSent}));
}

TEST_F(UpdateTest, CallsOutsideTheRangeStayWhileFilesOutsideItGo) {
  Lay(kLog);
  auto result = RunCalltab("-R -S -U -F:08/04/92", {"y"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kCharge, kD2, kLate, kCharge2}));
}

TEST_F(UpdateTest, ALogThatIsTheTemporaryFileIsNeverEmptied) {
  for (const char* name : {"FDLOG.TMP", "fdlog.tmp", "LINK.LOG"}) {
    testing::ScopedTempDir dir;
    WriteFile("CALLTAB.CFG", "LOGFILE " + std::string(name) + "\r\n");
    WriteFile("FDLOG.TMP", CrLf(kLog));
    std::filesystem::create_symlink("FDLOG.TMP", "link.log");
    auto result = RunCalltab("-R -S -U", testing::kProceed);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines.back(), " Error number  75 ") << name;
    EXPECT_EQ(ReadFile("FDLOG.TMP"), CrLf(kLog)) << name;
  }
}

// The work file has one name: a file of the user's whose name differs from FDLOG.TMP in letter
// case is never opened, written or removed; as the log it is refused, since the work file would
// take its name.
TEST_F(UpdateTest, AFileLikeTheWorkFileIsNeverTakenForIt) {
  Lay(kLog);
  WriteFile("Fdlog.Tmp", "the user's own notes\r\n");
  auto result = RunCalltab("-R -S -U", testing::kProceed);
  EXPECT_EQ(result.status, 0) << ::testing::PrintToString(result.errors);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
  EXPECT_EQ(ReadFile("Fdlog.Tmp"), "the user's own notes\r\n");
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG", "Fdlog.Tmp"}));
  WriteFile("CALLTAB.CFG", "LOGFILE Fdlog.Tmp\r\n");
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).lines.back(), " Error number  75 ");
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG", "Fdlog.Tmp"}));
}

TEST_F(UpdateTest, EmptyLogIsRewrittenEmpty) {
  Lay({});
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), "");
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG"}));
}

TEST_F(UpdateTest, WithoutTheOptionNothingIsWritten) {
  Lay(kLog);
  FaultyFileSystem files;
  EXPECT_EQ(RunCalltab("-R -S", files).status, 0);
  EXPECT_EQ(files.Count(FileCall::kCreateFresh, "FDLOG.TMP"), 0);
  EXPECT_EQ(files.Count(FileCall::kCreateReplacement, "FD.LOG"), 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kLog));
}

TEST_F(UpdateTest, AFailedScanLeavesTheLogAndTheCollectedLines) {
  Lay({kD1, kDial, kSent, "----------  Wed 08 Apr 92 without comma", "* 10:00:00  Rcvd X.ZIP"});
  auto result = RunCalltab("-R -S -U", testing::kProceed);
  EXPECT_EQ(result.lines.back(), " Error number  5 ");
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, "----------  Wed 08 Apr 92 without comma",
                                      "* 10:00:00  Rcvd X.ZIP"}));
  EXPECT_EQ(ReadFile("FDLOG.TMP"), CrLf({kD1, kDial, kSent, "----------  Wed 08 Apr 92 without comma",
                                         "* 10:00:00  Rcvd X.ZIP"}));
}

TEST_F(UpdateTest, LinesTheMailerAddsDuringTheRunAreKeptWhole) {
  Lay(kLog);
  FaultyFileSystem files;
  const std::string added = "+ 23:59:00  Still writing\r\n~ 23:59:30  Phone +99";
  files.beforeCall = [&](FileCall call, std::string_view) {
    if (call == FileCall::kCreateReplacement) {
      std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << added;
    }
  };
  EXPECT_EQ(RunCalltab("-R -S -U", files, testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}) + added);
}

/// A log long enough that FDLOG.TMP is written in several blocks.
Lines LongLog() {
  Lines log = {kD1};
  for (int i = 0; i < 3000; ++i) {
    log.push_back(kDial);
    log.push_back("* 14:03:40  Sent FILE" + std::to_string(i) + ".TXT");
    log.push_back("+ 14:04:00  other");
    log.push_back(kCharge);
  }
  return log;
}

struct Fault {
  FileCall call;
  std::string name;
  int nth;
  int number;
  bool rewritten;  // the failure comes after the new log has replaced the old one
  bool afterReport;  // the failure comes when the update commits, once the report is out
};

class UpdateFaults : public ::testing::TestWithParam<Fault> {};

std::string FaultName(const ::testing::TestParamInfo<Fault>& info) {
  static constexpr const char* kCalls[] = {"OpenForReading", "Read", "CreateFresh", "FreshWrite",
                                           "FreshClose", "Delete", "CreateReplacement",
                                           "ReplacementWrite", "ReplacementSync", "Commit", "ReadHeld"};
  const Fault& f = info.param;
  return testing::CaseName(info.index, std::string(kCalls[static_cast<int>(f.call)]) + " " + f.name +
                                           " call " + std::to_string(f.nth));
}

TEST_P(UpdateFaults, LogIsWholeAndTheCollectedLinesRemain) {
  const Fault& fault = GetParam();
  const Lines log = LongLog();
  std::string kept;
  {
    testing::ScopedTempDir reference;
    WriteFile("CALLTAB.CFG", testing::FixtureConfig());
    WriteFile("FD.LOG", CrLf(log));
    ASSERT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
    kept = ReadFile("FD.LOG");
  }
  testing::ScopedTempDir dir;
  WriteFile("CALLTAB.CFG", testing::FixtureConfig());
  WriteFile("FD.LOG", CrLf(log));
  FaultyFileSystem files;
  files.FailAt(fault.call, fault.name, fault.nth, fault.number);
  auto result = RunCalltab("-R -S -U", files, testing::kProceed);
  EXPECT_EQ(result.status, 1);
  if (fault.afterReport) {
    // The report is out whole; only standard error tells of the update that failed.
    EXPECT_EQ(AfterQuestion(result), AfterBanner(RunCalltab("-R -S")));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("calltab: ", 0), 0u);
  } else {
    Lines expected = fault.number == 53 ? Lines{"Log file not found."}
                                        : Lines{" Unexpected error has occured.", "",
                                                " Error number " + NumberLine(fault.number)};
    Lines after = AfterQuestion(result);
    if (after.size() == 3) after[1] = "";
    EXPECT_EQ(after, expected);
  }
  EXPECT_EQ(ReadFile("FD.LOG"), fault.rewritten ? kept : CrLf(log));
  Lines folder = ListFolder(".");
  if (fault.call == FileCall::kCreateFresh) {
    EXPECT_EQ(folder, (Lines{"CALLTAB.CFG", "FD.LOG"}));
    return;
  }
  EXPECT_EQ(folder, (Lines{"CALLTAB.CFG", "FD.LOG", "FDLOG.TMP"}));
  std::string collected = ReadFile("FDLOG.TMP");
  if (fault.call == FileCall::kFreshWrite) {
    // A failed block write leaves the blocks before it: whole lines from the start.
    EXPECT_EQ(kept.substr(0, collected.size()), collected);
    EXPECT_TRUE(collected.empty() || collected.substr(collected.size() - 2) == "\r\n");
    EXPECT_EQ(collected.empty(), fault.nth == 1);
  } else {
    EXPECT_EQ(collected, kept);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, UpdateFaults,
    ::testing::Values(Fault{FileCall::kCreateFresh, "FDLOG.TMP", 1, 67, false, false},
                      Fault{FileCall::kFreshWrite, "FDLOG.TMP", 1, 61, false, false},
                      Fault{FileCall::kFreshWrite, "FDLOG.TMP", 3, 61, false, false},
                      Fault{FileCall::kFreshClose, "FDLOG.TMP", 1, 57, false, true},
                      Fault{FileCall::kOpenForReading, "FDLOG.TMP", 1, 53, false, true},
                      Fault{FileCall::kRead, "FDLOG.TMP", 1, 57, false, true},
                      Fault{FileCall::kRead, "FDLOG.TMP", 2, 57, false, true},
                      Fault{FileCall::kCreateReplacement, "FD.LOG", 1, 67, false, true},
                      Fault{FileCall::kReplacementWrite, "FD.LOG", 1, 61, false, true},
                      Fault{FileCall::kReplacementWrite, "FD.LOG", 2, 61, false, true},
                      Fault{FileCall::kCommit, "FD.LOG", 1, 57, false, true},
                      Fault{FileCall::kDelete, "FDLOG.TMP", 1, 53, true, true}),
    FaultName);

/// Random logs of single-class lines: the report over the rewritten log is the report over
/// the log itself.
class LogGenerator : testing::RandomPicks {
 public:
  explicit LogGenerator(unsigned seed) : RandomPicks(seed) {}

  Lines Make() {
    Lines log;
    int days = Pick(1, 4);
    // Before the first date line only lines that need no date.
    for (int i = Pick(0, 2); i > 0; --i) log.push_back(Pick(0, 1) ? Dial() : Other());
    for (int day = 0; day < days; ++day) {
      log.push_back(DateLine(day));
      for (int events = Pick(0, 12); events > 0; --events) {
        switch (Pick(0, 5)) {
          case 0: log.push_back(Dial()); break;
          case 1: if (haveDial_) log.push_back(Charge()); break;
          case 2: log.push_back(File("Sent")); break;
          case 3: log.push_back(File("Rcvd")); break;
          default: log.push_back(Other()); break;
        }
      }
    }
    return log;
  }

 private:
  std::string DateLine(int day) {
    static const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char text[64];
    std::snprintf(text, sizeof text, "----------  %s %02d Apr 92, FD 2.02", kNames[(day + 2) % 7], 7 + day);
    return text;
  }
  std::string Dial() {
    static const char* kNumbers[] = {"+99-555-0100", "+99-556-12", "+98-4711-2020", "+97-1", "99-555-9"};
    haveDial_ = true;
    return "~ " + Clock() + "  Phone " + kNumbers[Pick(0, 4)];
  }
  std::string Charge() {
    char duration[16];
    if (Pick(0, 1)) {
      std::snprintf(duration, sizeof duration, "%d:%02d", Pick(0, 30), Pick(0, 59));
    } else {
      std::snprintf(duration, sizeof duration, "%d:%02d:%02d", Pick(0, 2), Pick(0, 59), Pick(0, 59));
    }
    return "$ " + Clock() + "  To 99, " + duration + ", done";
  }
  std::string File(const char* word) {
    static const char* kNames[] = {"A.ZIP", "0000FF01.PKT", "NODELIST.A92", "MAIL.ARC"};
    return "* " + Clock() + "  " + word + " " + kNames[Pick(0, 3)];
  }
  std::string Other() {
    static const char* kOthers[] = {"+ 10:00:00  Connect 2400", "  just text", "",
                                    "- 10:00:00  CPS: 200", "~ 10:00:00  Calling"};
    return kOthers[Pick(0, 4)];
  }

  bool haveDial_ = false;
};

TEST_F(UpdateTest, RewrittenLogGivesTheSameReport) {
  WriteFile("CALLTAB.CFG", testing::FixtureConfig());
  for (unsigned seed = 0; seed < 300; ++seed) {
    Lines log = LogGenerator(seed).Make();
    WriteFile("FD.LOG", CrLf(log));
    auto before = RunCalltab("-R -S");
    ASSERT_EQ(before.status, 0) << "seed " << seed << "\n" << CrLf(log);
    ASSERT_EQ(AfterQuestion(RunCalltab("-R -S -U", testing::kProceed)), AfterBanner(before)) << "seed " << seed;
    auto after = RunCalltab("-R -S");
    ASSERT_EQ(after.lines, before.lines) << "seed " << seed << "\n" << CrLf(log) << "\nrewritten:\n"
                                         << ReadFile("FD.LOG");
  }
}

// The copy back reads the FDLOG.TMP that this run made, whatever another program puts under
// that name meanwhile.
TEST_F(UpdateTest, TheCopyBackReadsTheFileThisRunWrote) {
  Lay(kLog);
  FaultyFileSystem files;
  files.beforeCall = [&](FileCall call, std::string_view) {
    if (call == FileCall::kCreateReplacement) {
      std::filesystem::remove("FDLOG.TMP");
      WriteFile("FDLOG.TMP", "a stranger's file\r\n");
    }
  };
  EXPECT_EQ(RunCalltab("-R -S -U", files, testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
}

// A mailer that keeps its log open would write into the old file once the log is replaced:
// the update refuses with 75, names the process, and leaves the log as it is.
TEST_F(UpdateTest, ALogHeldOpenForWritingIsNotReplaced) {
  Lay(kLog);
  const int mailer = open("FD.LOG", O_WRONLY | O_APPEND);
  ASSERT_GE(mailer, 0);
  auto result = RunCalltab("-R -S -U", testing::kProceed);
  close(mailer);
  EXPECT_EQ(result.status, 75);
  EXPECT_EQ(AfterQuestion(result), AfterBanner(RunCalltab("-R -S")));  // the report is out
  // The last line on stderr, after the warnings of the log.
  ASSERT_FALSE(result.errors.empty());
  EXPECT_EQ(result.errors.back(), "calltab: FD.LOG is open for writing by process " + std::to_string(getpid()) + " (" +
                                  ReadFile("/proc/self/comm").substr(0, ReadFile("/proc/self/comm").size() - 1) +
                                  "); run -U when the mailer is not running");
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kLog));
  EXPECT_EQ(ReadFile("FDLOG.TMP"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
}

// A log renamed away (rotated), or cut short in place (logrotate's copytruncate, which keeps
// the inode), while the run went on no longer holds what was scanned: neither the rotated file
// nor what stands under the log's name is touched.
TEST_F(UpdateTest, ALogRotatedOrCutShortDuringTheRunIsLeftAsItIs) {
  struct Case {
    void (*change)();  // what logrotate does to FD.LOG, keeping its old lines in FD.OLD
    std::string said;
    bool checkFolder;
  } cases[] = {
      {[] { std::filesystem::rename("FD.LOG", "FD.OLD"); }, "no longer the file that was scanned", true},
      {[] {
         std::filesystem::copy_file("FD.LOG", "FD.OLD");
         std::filesystem::resize_file("FD.LOG", 0);
       },
       "cut short during the run", false},
  };
  for (const Case& c : cases) {
    for (FileCall when : {FileCall::kCreateReplacement, FileCall::kCommit}) {
      testing::ScopedTempDir dir;
      Lay(kLog);
      FaultyFileSystem files;
      files.beforeCall = [&](FileCall call, std::string_view) {
        if (call != when) return;
        c.change();
        std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << "+ 00:00:01  A new day\r\n";
      };
      auto result = RunCalltab("-R -S -U", files, testing::kProceed);
      EXPECT_EQ(result.status, 75);
      ASSERT_FALSE(result.errors.empty());
      EXPECT_NE(result.errors.back().find(c.said), std::string::npos) << result.errors.back();
      EXPECT_EQ(ReadFile("FD.LOG"), "+ 00:00:01  A new day\r\n");
      if (!c.checkFolder) continue;
      EXPECT_EQ(ReadFile("FD.OLD"), CrLf(kLog));
      EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG", "FD.OLD", "FDLOG.TMP"}));
    }
  }
}

// A log cut in place (copytruncate) or removed and made again, and then written past the end
// that was judged, passes every check of its size: the run sees that the bytes it judged last
// are gone, or that the name leads to another file (the scanned one is held open, so its inode
// cannot be given to the new one), and leaves both files as they are.
TEST_F(UpdateTest, ALogWrittenAgainPastTheJudgedEndIsLeftAsItIs) {
  struct Case {
    void (*change)();  // what logrotate does to FD.LOG
    std::string said;
  } cases[] = {
      {[] { std::filesystem::resize_file("FD.LOG", 0); }, "was cut and written again during the run"},
      {[] { std::filesystem::remove("FD.LOG"); }, "is no longer the file that was scanned"},
  };
  std::string newDay;
  for (int i = 0; i < 40; ++i) newDay += "+ 00:00:01  A new day, line " + std::to_string(i) + "\r\n";
  ASSERT_GT(newDay.size(), CrLf(kLog).size());
  for (const Case& c : cases) {
    testing::ScopedTempDir dir;
    Lay(kLog);
    FaultyFileSystem files;
    files.beforeCall = [&](FileCall call, std::string_view) {
      if (call != FileCall::kCommit) return;
      c.change();
      std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << newDay;
    };
    auto result = RunCalltab("-R -S -U", files, testing::kProceed);
    EXPECT_EQ(result.status, 75) << c.said;
    ASSERT_FALSE(result.errors.empty());
    EXPECT_NE(result.errors.back().find(c.said), std::string::npos) << result.errors.back();
    EXPECT_EQ(ReadFile("FD.LOG"), newDay);
    EXPECT_EQ(ReadFile("FDLOG.TMP"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
    EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG", "FDLOG.TMP"}));
  }
}

/// The system.posix_acl_access value of an ACL: its version, then each entry's tag,
/// permissions and id, in the order of the tags.
std::string AccessAcl(const std::vector<std::array<std::uint32_t, 3>>& entries) {
  std::string value;
  auto put = [&value](std::uint32_t number, int bytes) {
    for (int i = 0; i < bytes; ++i) value += static_cast<char>((number >> (8 * i)) & 0xff);
  };
  put(2, 4);
  for (const auto& [tag, permissions, id] : entries) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return value;
}

std::string Attribute(const char* name) {
  char value[256];
  const ssize_t size = getxattr("FD.LOG", name, value, sizeof value);
  return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

// A log whose ACL lets the mailer's user append keeps it, and its mask, and its other extended
// attributes: without them every later line of the mailer is refused.
TEST_F(UpdateTest, TheLogsAclAndExtendedAttributesAreKept) {
  Lay(kLog);
  ASSERT_EQ(chmod("FD.LOG", 0640), 0);
  constexpr std::uint32_t kNone = 0xffffffff;
  // 0640, and read and write for user 65534; the mask allows read and write.
  const std::string acl = AccessAcl({{0x01, 6, kNone}, {0x02, 6, 65534}, {0x04, 4, kNone}, {0x10, 6, kNone}, {0x20, 0, kNone}});
  if (setxattr("FD.LOG", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      setxattr("FD.LOG", "user.note", "keep", 4, 0) != 0) {
    GTEST_SKIP() << "the file system of the test folder keeps no ACL or extended attribute";
  }
  struct stat before;
  ASSERT_EQ(stat("FD.LOG", &before), 0);
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
  EXPECT_EQ(Attribute("system.posix_acl_access"), acl);
  EXPECT_EQ(Attribute("user.note"), "keep");
  struct stat after;
  ASSERT_EQ(stat("FD.LOG", &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

// A chmod, chown or attribute given to the log while the run goes on stays: the new file takes
// them as the log has them at the commit.
TEST_F(UpdateTest, AModeOwnerOrAttributeChangedDuringTheRunStays) {
  Lay(kLog);
  const bool root = geteuid() == 0;
  bool added = false;  // where the file system keeps extended attributes
  FaultyFileSystem files;
  files.beforeCall = [&](FileCall call, std::string_view) {
    if (call != FileCall::kCommit) return;
    ASSERT_EQ(chmod("FD.LOG", 0604), 0);
    if (root) {
      ASSERT_EQ(chown("FD.LOG", 1001, 1002), 0);
    }
    added = setxattr("FD.LOG", "user.added", "late", 4, 0) == 0;
  };
  EXPECT_EQ(RunCalltab("-R -S -U", files, testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
  struct stat info;
  ASSERT_EQ(stat("FD.LOG", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(std::make_pair(info.st_uid, info.st_gid), std::make_pair(1001u, 1002u));
  }
  if (added) {
    EXPECT_EQ(Attribute("user.added"), "late");
  }
}

/// A run that printed the whole report of `-R -S` and then ended with `status`, its last line on
/// standard error `lastError`.
void ExpectEndAfterTheReport(const testing::RunResult& result, int status, const std::string& lastError) {
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(AfterQuestion(result), AfterBanner(RunCalltab("-R -S")));
  ASSERT_FALSE(result.errors.empty());
  EXPECT_EQ(result.errors.back(), lastError);
}

// Once the new log has the name, a failure (here a read of the old file for the lines that
// reached it meanwhile) says that the log was replaced and what was not done; FDLOG.TMP, whose
// lines are in the log, goes.
TEST_F(UpdateTest, AFailureAfterTheRenameSaysThatTheLogWasReplaced) {
  Lay(kLog);
  struct stat scanned;
  ASSERT_EQ(stat("FD.LOG", &scanned), 0);
  FaultyFileSystem files;
  files.beforeCall = [&](FileCall call, std::string_view) {
    struct stat now;
    if (call == FileCall::kReadHeld && stat("FD.LOG", &now) == 0 && now.st_ino != scanned.st_ino) {
      throw ProgramError(kDeviceError, "FD.LOG: Input/output error");
    }
  };
  ExpectEndAfterTheReport(RunCalltab("-R -S -U", files, testing::kProceed), 1,
                          "calltab: FD.LOG was replaced, but the lines written to the old file meanwhile were not all "
                          "carried over: FD.LOG: Input/output error");
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG"}));
}

/// Leases that are never had, with the error number a refusal gives: EINVAL on a file system
/// without leases (NFS, some FUSE file systems), EAGAIN on a file that another program keeps
/// open (a backup or an indexer that opened the new file beside the log).
class RefusedLeases : public host::Leases {
 public:
  explicit RefusedLeases(int error) : error_(error) {}
  int Take(int, int) override { return error_; }

 private:
  int error_;
};

// Without leases nothing keeps a mailer's open waiting while the name changes hands: -U refuses
// and says how to run it safely; with --mailer-stopped the user says that nothing writes.
TEST_F(UpdateTest, WithoutLeasesAnUpdateWaitsForTheMailerToBeStopped) {
  Lay(kLog);
  RefusedLeases none(EINVAL);
  host::PosixFileSystem files(none);
  ExpectEndAfterTheReport(RunCalltab("-R -S -U", files, testing::kProceed), 75,
                          "calltab: FD.LOG: its file system gives no leases, so a line the mailer writes while the log "
                          "is replaced could be lost; stop the mailer and run -U --mailer-stopped");
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kLog));
  EXPECT_EQ(ReadFile("FDLOG.TMP"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
  const Lines warnings = RunCalltab("-R -S").errors;  // of the log's lines: the option itself warns of nothing
  auto stopped = RunCalltab("-R -S -U --mailer-stopped", files, testing::kProceed);
  EXPECT_EQ(stopped.status, 0);
  EXPECT_EQ(stopped.errors, warnings);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2}));
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG"}));
}

// A new file that another program keeps open cannot be leased, on a file system that gives
// leases: the update waits for it as for a writer, then refuses, and never says that the file
// system has none, which would send the user to stop the mailer for nothing.
TEST_F(UpdateTest, ANewFileHeldOpenElsewhereIsNoFileSystemWithoutLeases) {
  Lay(kLog);
  RefusedLeases busy(EAGAIN);
  host::PosixFileSystem files(busy);
  const auto result = RunCalltab("-R -S -U", files, testing::kProceed);
  EXPECT_EQ(result.status, 75);
  ASSERT_FALSE(result.errors.empty());
  const std::string& said = result.errors.back();
  EXPECT_TRUE(said.starts_with("calltab: FD.LOG: another program keeps the new file ")) << said;
  EXPECT_TRUE(said.ends_with(" open, so nothing would keep the mailer waiting while the name changes hands; run -U again later"))
      << said;
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kLog));
}

// A file bind-mounted elsewhere (`mount --bind fd.log dosemu/FD.LOG`) stays the old file there
// once the log is replaced, and every line appended through the mount would be lost: neither
// the mounted file nor the one mounted over is rewritten. In a mount namespace of the test's own.
TEST_F(UpdateTest, AMountedLogIsNotRewritten) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    const char* logs[] = {"fd.log", "dosemu\\FD.LOG"};
    for (int i = 0; i < 2; ++i) {
      testing::ScopedTempDir dir;
      WriteFile("CALLTAB.CFG", "LOGFILE " + std::string(logs[i]) + "\r\n" + testing::FixtureConfig().substr(16));
      WriteFile("fd.log", CrLf(kLog));
      std::filesystem::create_directory("dosemu");
      WriteFile("dosemu/FD.LOG", "");
      if (mount("fd.log", "dosemu/FD.LOG", nullptr, MS_BIND, nullptr) != 0) _exit(78);
      auto result = RunCalltab("-R -S -U", testing::kProceed);
      const bool said = !result.errors.empty() && result.errors.back().find("is mounted as a file of its own at ") != std::string::npos;
      if (result.status != 75 || !said || ReadFile("fd.log") != CrLf(kLog)) _exit(10 + i);
      umount("dosemu/FD.LOG");
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of its own for the test";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the mounted file was rewritten, 11: the file mounted over, 78: no bind mount";
}

// A log with a second name would be split in two: -U refuses it before it reads anything.
TEST_F(UpdateTest, ALogWithTwoNamesIsRefused) {
  Lay(kLog);
  std::filesystem::create_hard_link("FD.LOG", "MAILER.LOG");
  auto result = RunCalltab("-R -S -U", testing::kProceed);
  EXPECT_EQ(result.status, 75);
  // What to do takes the place of the request to report the error.
  EXPECT_EQ(result.lines.end()[-2], " The log has other names (hard links): remove them, or run without -U.");
  EXPECT_EQ(result.lines.back(), " Error number  75 ");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0], "calltab: FD.LOG has 2 names (hard links): a new file would take the place of one of "
                              "them only, so it is not rewritten");
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG", "MAILER.LOG"}));
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kLog));
}

// A second name given to the log while the run goes on is seen right before the rename: the
// report is out, and the log stays as it is.
TEST_F(UpdateTest, ALogGivenASecondNameDuringTheRunIsNotReplaced) {
  Lay(kLog);
  FaultyFileSystem files;
  files.beforeCall = [&](FileCall call, std::string_view) {
    if (call == FileCall::kCommit) std::filesystem::create_hard_link("FD.LOG", "MAILER.LOG");
  };
  auto result = RunCalltab("-R -S -U", files, testing::kProceed);
  EXPECT_EQ(result.status, 75);
  ASSERT_FALSE(result.errors.empty());
  EXPECT_EQ(result.errors.back(), "calltab: FD.LOG has 2 names (hard links): a new file would take the place of one of "
                                  "them only");
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kLog));
}

// A user who may write the log but could not give a new file its owner leaves it as it is: the
// mailer's user could otherwise no longer append to it.
TEST_F(UpdateTest, ALogWhoseOwnerCannotBeKeptIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the log to another user";
  Lay(kLog);
  ASSERT_EQ(chmod(".", 0777), 0);
  ASSERT_EQ(chown("FD.LOG", 1001, 65534), 0);
  ASSERT_EQ(chmod("FD.LOG", 0660), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    _exit(RunCalltab("-R -S -U", testing::kProceed).status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 75);
  struct stat info;
  ASSERT_EQ(stat("FD.LOG", &info), 0);
  EXPECT_EQ(info.st_uid, 1001u);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kLog));
}

// A file name that a remote system sent may hold a Ctrl-Z: it is a byte of its line, the calls
// after it are priced, and the update keeps every line.
TEST_F(UpdateTest, ACtrlZInsideTheLogEndsNothing) {
  const std::string evil = "* 14:04:20  Rcvd EVIL\x1aNAME.ZIP";
  Lay({kD1, kDial, evil, kCharge, kD2, kLate, kCharge2});
  auto report = RunCalltab("-R -S");
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(std::find(report.lines.begin(), report.lines.end(), " Tue 07 Apr 92  EVIL\x1aNAME.ZIP"), report.lines.end());
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, evil, kCharge, kD2, kLate, kCharge2}));
}

// The end-of-file mark and whatever the mailer wrote after it were not judged: an update carries
// them whole onto the end of the new log. A last line that the mark ends may still be written,
// in pieces, after the mark: it is not judged either, and goes whole, mark and all.
TEST_F(UpdateTest, TheEndOfFileMarkAndWhatFollowsItAreCarriedWhole) {
  struct Case {
    std::string tail;      // after the log's lines when the run starts
    std::string appended;  // by the mailer while the run goes on
    Lines dateLine;        // kept for a line held back, which stands under it in the new log too
  } cases[] = {
      {"\x1a\r\n\x1a", "\r\n\x1a", {}},
      {"* 14:04:20  Rcvd EVIL\x1a", "NAME.ZIP\r\n", {kD3}},
  };
  for (const Case& c : cases) {
    testing::ScopedTempDir dir;
    WriteFile("CALLTAB.CFG", testing::FixtureConfig());
    WriteFile("FD.LOG", CrLf(kLog) + c.tail);
    FaultyFileSystem files;
    files.beforeCall = [&](FileCall call, std::string_view) {
      if (call == FileCall::kCommit) std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << c.appended;
    };
    EXPECT_EQ(RunCalltab("-R -S -U", files, testing::kProceed).status, 0);
    Lines kept = {kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2};
    kept.insert(kept.end(), c.dateLine.begin(), c.dateLine.end());
    EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kept) + c.tail + c.appended);
  }
}

// In a log whose first line end is a lone CR, a line that a CR ends at the very end of the log
// may get its LF only later, and that LF belongs to the line end: the new log, which ends the
// kept line itself, does not take it into the next line (a charge line that began with an LF
// would be no charge line, and the next update would delete it).
TEST_F(UpdateTest, AnLfThatComesAfterTheLastCrBelongsToItsLineEnd) {
  const std::string log = kD1 + "\r" + kDial + "\r\n" + kCharge + "\r";
  const std::string charge = "$ 14:06:00  To 99-555-0100, 1:00, done\r\n";
  for (const std::string& late : {std::string("\n"), "\n" + charge}) {
    testing::ScopedTempDir dir;
    WriteFile("CALLTAB.CFG", testing::FixtureConfig());
    WriteFile("FD.LOG", log + late);
    const Lines report = AfterBanner(RunCalltab("-R -S"));
    WriteFile("FD.LOG", log);
    FaultyFileSystem files;
    files.beforeCall = [&](FileCall call, std::string_view) {
      if (call == FileCall::kCommit) std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << late;
    };
    EXPECT_EQ(RunCalltab("-R -S -U", files, testing::kProceed).status, 0);
    EXPECT_EQ(ReadFile("FD.LOG"), kD1 + "\r" + kDial + "\r\n" + kCharge + "\r\n" + late.substr(1));
    EXPECT_EQ(AfterBanner(RunCalltab("-R -S")), report);
  }
}

// A last line without a line end may be half written: an update run leaves it unjudged and
// carries it, with what follows it, onto the end of the new log.
TEST_F(UpdateTest, AnUnendedLastLineIsCarriedWhole) {
  Lay(kLog);
  std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << kD1 << "\r\n* 14:03:40  Sent HALF.TX";
  FaultyFileSystem files;
  files.beforeCall = [&](FileCall call, std::string_view) {
    if (call == FileCall::kCreateReplacement) std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << "T\r\n";
  };
  auto result = RunCalltab("-R -S -U", files, testing::kProceed);
  EXPECT_EQ(result.status, 0);
  for (const std::string& line : result.lines) EXPECT_EQ(line.find("HALF"), std::string::npos) << line;
  EXPECT_EQ(ReadFile("FD.LOG"), CrLf({kD1, kDial, kSent, kCharge, kD2, kLate, kCharge2, kD1}) + "* 14:03:40  Sent HALF.TXT\r\n");
  // Without the update the line is read as it stands.
  Lay(kLog);
  std::ofstream("FD.LOG", std::ios::binary | std::ios::app) << "* 14:03:40  Sent HALF.TX";
  auto report = RunCalltab("-R -S");
  EXPECT_NE(std::find(report.lines.begin(), report.lines.end(), " Thu 09 Apr 92  HALF.TX"), report.lines.end());
}

// A device or a FIFO would become a regular file: an update refuses them before FDLOG.TMP is
// made, while a report run still reads them.
TEST_F(UpdateTest, SpecialFilesAreReadButNeverRewritten) {
  WriteFile("CALLTAB.CFG", testing::FixtureConfig());
  ASSERT_EQ(mkfifo("FD.LOG", 0644), 0);
  auto update = RunCalltab("-R -S -U", testing::kProceed);
  EXPECT_EQ(update.status, 1);
  ASSERT_FALSE(update.errors.empty());
  EXPECT_EQ(update.errors.back(), "calltab: FD.LOG: not a regular file; only a regular file is rewritten");
  EXPECT_EQ(update.lines.end()[-2], " FD.LOG is a device or a pipe, which -U never rewrites: run without -U.");
  EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "FD.LOG"}));
  // A report run reads what a writer puts into the FIFO.
  std::thread writer([] { WriteFile("FD.LOG", CrLf({kD1, kDial, kCharge})); });
  auto report = RunCalltab("-X1");
  writer.join();
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(report.lines.back().substr(0, 11), " Calls :  1");
  if (geteuid() != 0) GTEST_SKIP() << "making a device takes root";
  std::filesystem::remove("FD.LOG");
  ASSERT_EQ(mknod("FD.LOG", S_IFCHR | 0666, makedev(1, 3)), 0);  // another /dev/null
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 1);
  struct stat info;
  ASSERT_EQ(stat("FD.LOG", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// While one run rewrites the log, a second ends at once with 75 (a refusal: running it again
// later may succeed), and touches neither the log nor the first run's FDLOG.TMP.
TEST_F(UpdateTest, ASecondUpdateRunEndsAtOnce) {
  Lay(kLog);
  WriteFile("FDLOG.TMP", "the first run's lines\r\n");
  const std::string before = ReadFile("FD.LOG");
  host::PosixFileSystem files;
  std::unique_ptr<host::UpdateLock> first = files.LockForUpdate("FD.LOG", "FDLOG.TMP");
  auto second = RunCalltab("-R -S -U", testing::kProceed);
  EXPECT_EQ(second.status, 75);
  ASSERT_FALSE(second.errors.empty());
  EXPECT_EQ(second.errors.back(), "calltab: FD.LOG is being rewritten by another calltab run");
  EXPECT_EQ(second.lines.end()[-2], " Another calltab run is rewriting the log: let it finish, then run again.");
  EXPECT_EQ(ReadFile("FD.LOG"), before);
  EXPECT_EQ(ReadFile("FDLOG.TMP"), "the first run's lines\r\n");
  // From another folder, through the log's own folder.
  std::filesystem::create_directory("other");
  WriteFile("other/CALLTAB.CFG", "LOGFILE ..\\FD.LOG\r\n");
  std::filesystem::current_path("other");
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 75);
  std::filesystem::current_path("..");
  first.reset();
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
}

// A run killed with SIGKILL leaves its replacement behind; the next update run of the log
// removes it, and leaves one of a run still alive.
TEST_F(UpdateTest, TheNextUpdateRemovesWhatAKilledRunLeft) {
  Lay(kLog);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string leftover = ".FD.LOG.calltab-" + std::to_string(gone) + "-0";
  const std::string alive = ".FD.LOG.calltab-" + std::to_string(getpid()) + "-7";
  WriteFile(leftover, "half a log");
  WriteFile(alive, "another run's");
  EXPECT_EQ(RunCalltab("-R -S -U", testing::kProceed).status, 0);
  EXPECT_EQ(ListFolder("."), (Lines{alive, "CALLTAB.CFG", "FD.LOG"}));
}

// A log its user may not write is not replaced through the folder's rights.
TEST_F(UpdateTest, ALogItsUserMayNotWriteStays) {
  if (geteuid() != 0) GTEST_SKIP() << "the test runs the update as another user, which takes root";
  Lay(kLog);
  const std::string before = ReadFile("FD.LOG");
  ASSERT_EQ(chmod("FD.LOG", 0444), 0);
  const uid_t nobody = 65534;
  ASSERT_EQ(chown(".", nobody, nobody), 0);  // the folder is the user's, the log root's
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
    auto result = RunCalltab("-R -S -U", testing::kProceed);
    const bool said = !result.errors.empty() &&
                      result.errors.back() == "calltab: FD.LOG: this user may not write it, so it is not rewritten" &&
                      result.lines.end()[-2] == " This user may not write FD.LOG or its folder: grant the right (chmod).";
    _exit(result.status == 1 && said ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile("FD.LOG"), before);
  struct stat info;
  ASSERT_EQ(stat("FD.LOG", &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
}

/// The bytes with every CR removed: a file's lines as they read whatever their line end.
std::string WithoutCr(std::string bytes) {
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  return bytes;
}

TEST(LinuxLineEnds, ALogAndAConfigurationWithLfLineEndsGiveWhatTheirCrLfFormsGive) {
  const std::string crLfConfig = testing::FixtureConfig();
  const std::string lfConfig = WithoutCr(crLfConfig);
  const ScanOptions kOnePass{1, 0};
  const ScanOptions kStretches[] = {{2, 16}, {3, 61}, {4, 200}};
  for (unsigned seed = 0; seed < 150; ++seed) {
    const Lines log = LogGenerator(seed).Make();
    const std::string crLfLog = CrLf(log);
    const std::string lfLog = WithoutCr(crLfLog);
    for (const char* args : {"-R -S", "-R -S -U", "-X1 -R -Z REGION", "-U -S"}) {
      testing::ScanOutcome expected = testing::ScanWith(crLfLog, args, kOnePass, &crLfConfig);
      ASSERT_EQ(expected.error, 0) << "seed " << seed << " " << args;
      for (const ScanOptions& options : {kOnePass, kStretches[0], kStretches[1], kStretches[2]}) {
        testing::ScanOutcome got = testing::ScanWith(lfLog, args, options, &lfConfig);
        ASSERT_EQ(got.files.at("FD.LOG"), std::string(args).find('U') != std::string::npos
                                              ? WithoutCr(expected.files.at("FD.LOG"))
                                              : lfLog)
            << "seed " << seed << " " << args << " stretches of " << options.stretchBytes;
        got.files = expected.files;  // compared above, up to the line ends
        // The judged end counts the bytes of the line ends too: the LF log ends its last line
        // as many bytes sooner as it has lines.
        EXPECT_EQ(got.judgedEnd, lfLog.size()) << "seed " << seed << " " << args;
        EXPECT_EQ(expected.judgedEnd, crLfLog.size()) << "seed " << seed << " " << args;
        got.judgedEnd = expected.judgedEnd;
        ASSERT_EQ(got, expected) << "seed " << seed << " " << args << " stretches of " << options.stretchBytes;
      }
    }
  }
}

}  // namespace
}  // namespace calltab
