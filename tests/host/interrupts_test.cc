// Interrupting the real binary: an update run stopped by a signal at any moment leaves the log
// as it was or completely rewritten, and no new log file beside it; a run stopped while it
// waits for the Y/N key gives the terminal back as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "support/calltab_binary.h"
#include "support/test_host.h"

namespace calltab {
namespace {

using testing::ListFolder;
using testing::ReadFile;
using testing::WriteFile;

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

/// A log of about 13 MB: large enough to be scanned in stretches on several threads.
std::string BigLog() {
  std::vector<std::string> lines;
  for (int day = 0; day < 5000; ++day) {
    lines.push_back("----------  Tue 07 Apr 92, FD 2.02");
    for (int call = 0; call < 20; ++call) {
      lines.push_back("+ 14:00:01  Dialing");
      lines.push_back("~ 14:02:33  Phone +99-555-0100");
      lines.push_back("* 14:03:40  Sent REPORT" + std::to_string(call) + ".TXT");
      lines.push_back("$ 14:05:12  To 99-555-0100, 2:37, done");
    }
  }
  return testing::CrLf(lines);
}

TEST(Interrupts, AnUpdateStoppedAtAnyMomentLeavesAWholeLog) {
  testing::ScopedTempDir dir;
  WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
  const std::string original = BigLog();
  WriteFile("FD.LOG", original);
  auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(Wait(testing::StartCalltab({"-R", "-S", "-U"})), 0);
  const auto runTime = std::chrono::steady_clock::now() - begin;
  const std::string rewritten = ReadFile("FD.LOG");
  ASSERT_NE(rewritten, original);

  std::mt19937 random(1);
  int interruptedBeforeReplacing = 0;
  for (int attempt = 0; attempt < 24; ++attempt) {
    WriteFile("FD.LOG", original);
    std::remove("FDLOG.TMP");
    pid_t pid = testing::StartCalltab({"-R", "-S", "-U"});
    // Most of a run is the scan; the later moments, where the log is replaced, get most tries.
    std::this_thread::sleep_for(std::uniform_int_distribution<long>(runTime.count() / 4, runTime.count())(random) *
                                std::chrono::steady_clock::duration(1));
    const int signal = attempt % 2 ? SIGINT : SIGTERM;
    kill(pid, signal);
    const int status = Wait(pid);
    // Ended by the signal, or finished before it came.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "attempt " << attempt << ": status " << status;
    std::string log = ReadFile("FD.LOG");
    ASSERT_TRUE(log == original || log == rewritten) << "attempt " << attempt << ": " << log.size() << " bytes";
    if (WIFSIGNALED(status) && log == original) ++interruptedBeforeReplacing;
    for (const std::string& name : ListFolder(".")) {
      EXPECT_TRUE(name == "CALLTAB.CFG" || name == "FD.LOG" || name == "FDLOG.TMP") << name;
    }
  }
  // The early moments, a quarter of the run in, are within the scan: some runs were ended
  // there, before the log was replaced, and left it as it was.
  EXPECT_GT(interruptedBeforeReplacing, 0);
}

// Two update runs of one log started close together: the log ends as one undisturbed run
// leaves it (or as it was), and a run that finds the other at work ends with 75.
TEST(Interrupts, TwoUpdateRunsOfOneLogDoNotMix) {
  testing::ScopedTempDir dir;
  WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
  const std::string log = BigLog();
  WriteFile("FD.LOG", log);
  ASSERT_EQ(Wait(testing::StartCalltab({"-R", "-S", "-U"})), 0);
  const std::string rewritten = ReadFile("FD.LOG");
  ASSERT_NE(rewritten, log);
  int refused = 0;
  for (int trial = 0; trial < 5; ++trial) {
    WriteFile("FD.LOG", log);
    pid_t first = testing::StartCalltab({"-R", "-S", "-U"});
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + 4 * trial));
    pid_t second = testing::StartCalltab({"-R", "-S", "-U"});
    const int a = Wait(first), b = Wait(second);
    ASSERT_TRUE(WIFEXITED(a) && WIFEXITED(b));
    EXPECT_TRUE(WEXITSTATUS(a) == 0 || WEXITSTATUS(b) == 0) << trial;
    refused += (WEXITSTATUS(a) == 75) + (WEXITSTATUS(b) == 75);
    const std::string after = ReadFile("FD.LOG");
    EXPECT_TRUE(after == rewritten || after == log) << "trial " << trial << ": " << after.size() << " bytes";
    EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"CALLTAB.CFG", "FD.LOG"})) << trial;
  }
  // The second run starts while the first is still scanning: it finds the first at work.
  EXPECT_GT(refused, 0);
}

/// `calltab -U` in a session of its own on the terminal `slave`, so that it asks its question
/// there; with `ignored`, that signal is ignored when it starts.
pid_t StartOnTerminal(int slave, int ignored = 0) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    if (ignored != 0) signal(ignored, SIG_IGN);
    execl(CALLTAB_BINARY, CALLTAB_BINARY, "-U", nullptr);
    _exit(127);
  }
  return pid;
}

/// Whether `holds()` comes true within 5 s, asked every 10 ms.
template <class Holds>
bool WithinFiveSeconds(const Holds& holds) {
  for (int i = 0; i < 500; ++i) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class InterruptedQuestion : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedQuestion, GivesTheTerminalBack) {
  const int signalNumber = GetParam();
  testing::ScopedTempDir dir;
  WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
  WriteFile("FD.LOG", "");
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before;
  tcgetattr(slave, &before);
  ASSERT_TRUE(before.c_lflag & ECHO);
  pid_t pid = StartOnTerminal(slave);
  // Wait until the program has switched the terminal to single keys.
  termios mode;
  WithinFiveSeconds([&] {
    tcgetattr(slave, &mode);
    return !(mode.c_lflag & ICANON);
  });
  ASSERT_FALSE(mode.c_lflag & ICANON) << "the program never waited for a key";
  kill(pid, signalNumber);
  int status = Wait(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber);
  termios after;
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before.c_lflag & (ECHO | ICANON));
  close(master);
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedQuestion,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

/// Whether the terminal reads single keys without echo, as at the Y/N question; waits up to 5 s
/// for it to become `raw`.
bool BecomesRaw(int terminal, bool raw) {
  return WithinFiveSeconds([&] {
    termios mode;
    tcgetattr(terminal, &mode);
    return !(mode.c_lflag & ICANON) == raw && !(mode.c_lflag & ECHO) == raw;
  });
}

// A run started with a signal ignored (nohup, a background job of a script) keeps ignoring it.
TEST(Interrupts, AnIgnoredSignalStaysIgnored) {
  testing::ScopedTempDir dir;
  WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
  WriteFile("FD.LOG", "");
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const pid_t pid = StartOnTerminal(slave, SIGHUP);
  ASSERT_TRUE(BecomesRaw(slave, true)) << "the program never waited for a key";
  kill(pid, SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "an ignored SIGHUP ended the run";
  kill(pid, SIGTERM);
  status = Wait(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  close(master);
  close(slave);
}

/// Whether process `pid` is stopped within 5 s (its state in /proc/PID/stat is T).
bool BecomesStopped(pid_t pid) {
  return WithinFiveSeconds([&] {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(')') + 2;
    return state < stat.size() && stat[state] == 'T';
  });
}

// Ctrl-Z at the question: the terminal is given back while the run is stopped, taken again when
// it goes on, and the question still takes its key.
TEST(Interrupts, AStopAtTheQuestionGivesTheTerminalBackUntilTheRunGoesOn) {
  testing::ScopedTempDir dir;
  WriteFile("CALLTAB.CFG", testing::FixtureConfigWithoutExclude());
  WriteFile("FD.LOG", "");
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  // A session with the terminal, whose leader starts the run as its foreground job, as a shell
  // would: a job that no shell watches is never stopped.
  const pid_t session = fork();
  if (session == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    const pid_t run = fork();
    if (run == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);  // a job that takes the terminal is not yet its foreground
      tcsetpgrp(slave, getpid());
      signal(SIGTTOU, SIG_DFL);
      dup2(slave, 0);
      dup2(slave, 1);
      execl(CALLTAB_BINARY, CALLTAB_BINARY, "-U", nullptr);
      _exit(127);
    }
    setpgid(run, run);
    if (write(pipes[1], &run, sizeof run) != sizeof run) _exit(126);
    int status = 0;
    while (waitpid(run, &status, 0) == run && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  pid_t run = 0;
  ASSERT_EQ(read(pipes[0], &run, sizeof run), static_cast<ssize_t>(sizeof run));
  ASSERT_TRUE(BecomesRaw(slave, true)) << "the program never waited for a key";
  kill(run, SIGTSTP);
  ASSERT_TRUE(BecomesStopped(run));
  EXPECT_TRUE(BecomesRaw(slave, false)) << "the stopped run kept the terminal raw";
  kill(run, SIGCONT);
  EXPECT_TRUE(BecomesRaw(slave, true)) << "the run went on without its single keys";
  ASSERT_EQ(write(master, "n", 1), 1);
  const int status = Wait(session);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;  // "Program manually aborted."
  EXPECT_TRUE(BecomesRaw(slave, false));
  close(master);
  close(slave);
}

}  // namespace
}  // namespace calltab
