// The memory a run takes with one long line: at most twice the line and a fixed 96 MiB, for
// every option set, an update included. Measured on the real binary, read in stretches on
// several threads as a large log is.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "support/calltab_binary.h"
#include "support/test_host.h"

namespace calltab {
namespace {

/// The peak resident memory in bytes of one run of the binary with `args` in the current folder.
long PeakBytes(const std::vector<std::string>& args) {
  const pid_t pid = testing::StartCalltab(args);
  int status = 0;
  rusage usage{};
  EXPECT_EQ(wait4(pid, &status, 0, &usage), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return usage.ru_maxrss * 1024;
}

TEST(PeakMemory, AtMostTwiceTheLongestLineAndAFixedPart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory is no measure of the program's";
#endif
  testing::ScopedTempDir dir;
  testing::WriteFile("CALLTAB.CFG", testing::FixtureConfig());
  constexpr long kLine = 48L << 20;
  std::vector<std::string> lines;
  for (int i = 0; i < 40000; ++i) {  // enough of the log around the line for several stretches
    lines.push_back("----------  Tue 07 Apr 92, FD 2.02");
    lines.push_back("~ 14:02:33  Phone +99-555-0100");
    lines.push_back("$ 14:05:12  To 99-555-0100, 2:37, done");
    lines.push_back("* 14:06:00  Sent REPORT" + std::to_string(i) + ".TXT");
    if (i == 20000) lines.push_back("~ 14:02:33  Phone +99-555-0100" + std::string(kLine, '9'));
  }
  const std::string log = testing::CrLf(lines);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-X1"}, {"-R", "-S"}, {"-CSV", "-R", "-S", "-SUM"}, {"-R", "-S", "-U"}}) {
    testing::WriteFile("FD.LOG", log);
    EXPECT_LE(PeakBytes(args), 2 * kLine + (96L << 20)) << ::testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace calltab
