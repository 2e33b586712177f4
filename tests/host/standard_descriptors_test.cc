// The real binary started as cron and some daemons start it: with standard input, output or
// error closed, or with few descriptors allowed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_host.h"

namespace calltab {
namespace {

using testing::CrLf;
using testing::ListFolder;
using testing::ReadFile;
using testing::WriteFile;
using Lines = std::vector<std::string>;

const Lines kLog = {"----------  Tue 07 Apr 92, FD 2.02", "+ 14:00:01  Dialing", "~ 14:02:33  Phone +99-555-0100",
                    "* 14:03:40  Sent REPORT.TXT", "$ 14:05:12  To 99-555-0100, 2:37, done"};
const Lines kKept = {"----------  Tue 07 Apr 92, FD 2.02", "~ 14:02:33  Phone +99-555-0100",
                     "* 14:03:40  Sent REPORT.TXT", "$ 14:05:12  To 99-555-0100, 2:37, done"};

/// Runs `calltab -R -S -U` with the descriptors `closed` closed and at most `limit` open
/// (0: the limit as it is), standard output and error into OUT and ERR where they are open;
/// gives its exit status, or -1 when it did not end by itself.
int RunUpdate(const std::vector<int>& closed, rlim_t limit = 0) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open("OUT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), 1);
    dup2(open("ERR", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), 2);
    dup2(open("/dev/null", O_RDONLY | O_CLOEXEC), 0);
    close_range(3, ~0U, 0);  // what the test runner left open would count against the limit
    for (int fd : closed) close(fd);
    const rlimit few{limit, limit};
    if (limit > 0 && setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(99);
    execl(CALLTAB_BINARY, CALLTAB_BINARY, "-R", "-S", "-U", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A descriptor left closed would be given to the update lock or to FDLOG.TMP, and the report
// written into the rewritten log: the run opens them on /dev/null first.
TEST(StandardDescriptors, AnUpdateStartedWithThemClosedWritesNoReportIntoTheLog) {
  const std::vector<int> closings[] = {{0, 1, 2}, {1, 2}, {0}, {1}, {2}};
  for (const std::vector<int>& closed : closings) {
    testing::ScopedTempDir dir;
    WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
    WriteFile("FD.LOG", CrLf(kLog));
    EXPECT_EQ(RunUpdate(closed), 0) << ::testing::PrintToString(closed);
    EXPECT_EQ(ReadFile("FD.LOG"), CrLf(kKept)) << ::testing::PrintToString(closed);
    EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "ERR", "FD.LOG", "OUT"})) << ::testing::PrintToString(closed);
  }
}

// With few descriptors allowed, an update replaces the log whole, or fails before it touches it
// and says that descriptors ran out; never a failure once the log is replaced, and never a
// log "not found" that is there.
TEST(StandardDescriptors, AnUpdateWithFewDescriptorsReplacesTheLogWholeOrNotAtAll) {
#if defined(__SANITIZE_ADDRESS__)
  // UBSan tests memory through a pipe of its own; without descriptors it reports every checked
  // object as of the wrong type.
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
  bool replacedOnce = false, failedOnce = false;
  for (rlim_t limit = 4; limit <= 16; ++limit) {
    testing::ScopedTempDir dir;
    WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
    WriteFile("fd.log", CrLf(kLog));  // found in other letters: the folder is read
    const int status = RunUpdate({}, limit);
    const std::string errors = ReadFile("ERR");
    if (status == 0) {
      replacedOnce = true;
      EXPECT_EQ(ReadFile("fd.log"), CrLf(kKept)) << "limit " << limit;
      EXPECT_EQ(ListFolder("."), (Lines{"CALLTAB.CFG", "ERR", "OUT", "fd.log"})) << "limit " << limit;
      continue;
    }
    failedOnce = true;
    EXPECT_EQ(status, 1) << "limit " << limit << ": " << errors;
    EXPECT_EQ(ReadFile("fd.log"), CrLf(kLog)) << "limit " << limit << ": " << errors;
    EXPECT_NE(errors.find(": Too many open files\n"), std::string::npos) << "limit " << limit << ": " << errors;
    EXPECT_EQ(errors.find("No such file"), std::string::npos) << "limit " << limit << ": " << errors;
    EXPECT_EQ(errors.find("was replaced"), std::string::npos) << "limit " << limit << ": " << errors;
  }
  EXPECT_TRUE(replacedOnce && failedOnce);
}

}  // namespace
}  // namespace calltab
