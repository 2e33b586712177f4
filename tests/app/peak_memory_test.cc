// The memory a run takes with long lines: at most twice the longest line and a fixed 96 MiB,
// for every option set, an update, the CSV table and the JSON lines included, whether the line
// is one the scan holds or one whose text every printed line under it shows. Measured on the
// real binary, read in stretches on several threads as a large log is.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <ostream>
#include <string>
#include <vector>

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

/// A log of enough ordinary lines around `longLines` (at their middle) for several stretches.
std::string LogAround(const std::vector<std::string>& longLines) {
  std::vector<std::string> lines;
  for (int i = 0; i < 40000; ++i) {
    lines.push_back("----------  Tue 07 Apr 92, FD 2.02");
    lines.push_back("~ 14:02:33  Phone +99-555-0100");
    lines.push_back("$ 14:05:12  To 99-555-0100, 2:37, done");
    lines.push_back("* 14:06:00  Sent REPORT" + std::to_string(i) + ".TXT");
    if (i == 20000) lines.insert(lines.end(), longLines.begin(), longLines.end());
  }
  return testing::CrLf(lines);
}

constexpr long kLine = 48L << 20;

/// One long line of a kind, and the lines that show it.
struct LongLines {
  const char* name;
  std::vector<std::string> (*make)();
};

/// A dial line.
std::vector<std::string> LongDialLine() { return {"~ 14:02:33  Phone +99-555-0100" + std::string(kLine, '9')}; }

/// A date line whose date text, which every call and list line under it shows, is long: over a
/// call, a call of no zone (which the warning names by its date) and several files.
std::vector<std::string> LongDateText() {
  std::vector<std::string> lines = {"----------  Tue 07 Apr 92" + std::string(kLine, ' ') + ", FD 2.02",
                                    "~ 14:02:33  Phone +99-555-0100", "$ 14:05:12  To 99-555-0100, 2:37, done",
                                    "~ 14:05:30  Phone +97-1234",     "$ 14:05:50  To 97-1234, 0:12, done"};
  for (int i = 0; i < 8; ++i) lines.push_back("* 14:06:0" + std::to_string(i) + "  Rcvd FILE" + std::to_string(i));
  for (int i = 0; i < 8; ++i) lines.push_back("* 14:07:0" + std::to_string(i) + "  Sent FILE" + std::to_string(i));
  return lines;
}

/// A received file's long name, and a sent one of double quotes only, which a CSV cell doubles
/// and a JSON string escapes.
std::vector<std::string> LongNames() {
  return {"* 14:06:00  Rcvd " + std::string(kLine, 'N'), "* 14:06:01  Sent " + std::string(kLine, '"')};
}

void PrintTo(const LongLines& lines, std::ostream* out) { *out << lines.name; }

class PeakMemory : public ::testing::TestWithParam<LongLines> {};

TEST_P(PeakMemory, AtMostTwiceTheLongestLineAndAFixedPart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory is no measure of the program's";
#endif
  testing::ScopedTempDir dir;
  testing::WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-X1"}, {"-R", "-S"}, {"-CSV", "-R"}, {"-CSV", "-R", "-S", "-SUM"}, {"-JSON", "-R", "-S", "-SUM"},
           {"-R", "-S", "-U"}}) {
    // Made anew for each run and dropped before it: the peak of a forked child counts the
    // memory of the test at the fork.
    testing::WriteFile("FD.LOG", LogAround(GetParam().make()));
    EXPECT_LE(PeakBytes(args), 2 * kLine + (96L << 20)) << ::testing::PrintToString(args);
  }
}

INSTANTIATE_TEST_SUITE_P(LongLines, PeakMemory,
                         ::testing::Values(LongLines{"DialLine", LongDialLine}, LongLines{"DateText", LongDateText},
                                           LongLines{"Names", LongNames}),
                         [](const ::testing::TestParamInfo<LongLines>& info) { return info.param.name; });

}  // namespace
}  // namespace calltab
