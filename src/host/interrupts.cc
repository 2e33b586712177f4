#include "host/interrupts.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

namespace calltab::host {

namespace {

char fileToRemove[4096];
std::atomic<bool> haveFileToRemove{false};
termios savedMode;
termios rawMode;
int savedModeFd = -1;
std::atomic<bool> haveSavedMode{false};

/// Every signal whose default action ends the process and that a program may catch: a run
/// ended by any of them gives the terminal back first and removes a new log not yet in place.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT};
/// The signals of a fault of the program itself: handled alike, but never held back, since a
/// fault while one is blocked ends the process at once. A handler that was there before (a
/// sanitizer's) takes over again for the report.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
struct sigaction previousFaultActions[std::size(kFaultSignals)];

/// The stops of job control: held back too, since a run stopped while it holds the log's lease
/// keeps the mailer waiting.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

sigset_t HeldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kEndingSignals) sigaddset(&set, signalNumber);
  for (int signalNumber : kStopSignals) sigaddset(&set, signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) sigaddset(&set, signalNumber);
  return set;
}

void CleanUp() {
  if (haveSavedMode.load()) tcsetattr(savedModeFd, TCSANOW, &savedMode);
  if (haveFileToRemove.load()) unlink(fileToRemove);
}

void OnEndingSignal(int signalNumber) {
  CleanUp();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnFault(int signalNumber) {
  CleanUp();
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    if (kFaultSignals[i] == signalNumber) sigaction(signalNumber, &previousFaultActions[i], nullptr);
  }
  raise(signalNumber);
}

/// Ctrl-Z at the Y/N question: the terminal is given back while the process is stopped, and
/// taken again when it goes on, so that the question still waits for one key.
void Install(int signalNumber, void (*handler)(int), struct sigaction* previous = nullptr);

void OnStop(int signalNumber) {
  const bool raw = haveSavedMode.load();
  if (raw) tcsetattr(savedModeFd, TCSANOW, &savedMode);
  signal(signalNumber, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(signalNumber);  // stops here until SIGCONT
  Install(signalNumber, OnStop);
  if (raw && haveSavedMode.load()) tcsetattr(savedModeFd, TCSANOW, &rawMode);
}

/// Installs `handler` unless the signal is ignored: a run started by nohup, or in the background
/// of a script, keeps ignoring what it was meant to ignore.
void Install(int signalNumber, void (*handler)(int), struct sigaction* previous) {
  struct sigaction current;
  if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
    if (previous != nullptr) *previous = current;
    return;
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_mask = HeldSignals();
  sigaction(signalNumber, &action, previous);
}

}  // namespace

void InstallInterruptHandlers() {
  for (int signalNumber : kEndingSignals) Install(signalNumber, OnEndingSignal);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) Install(signalNumber, OnEndingSignal);
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    Install(kFaultSignals[i], OnFault, &previousFaultActions[i]);
  }
  for (int signalNumber : kStopSignals) Install(signalNumber, OnStop);
}

void RememberFileToRemove(std::string_view path) {
  InterruptsHeld held;
  std::size_t n = path.size() < sizeof fileToRemove - 1 ? path.size() : sizeof fileToRemove - 1;
  std::memcpy(fileToRemove, path.data(), n);
  fileToRemove[n] = '\0';
  haveFileToRemove.store(true);
}

void ForgetFileToRemove() { haveFileToRemove.store(false); }

void RememberTerminalMode(int fd, const termios& mode, const termios& raw) {
  InterruptsHeld held;
  savedMode = mode;
  rawMode = raw;
  savedModeFd = fd;
  haveSavedMode.store(true);
}

void ForgetTerminalMode() { haveSavedMode.store(false); }

InterruptsHeld::InterruptsHeld() {
  const sigset_t set = HeldSignals();
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

InterruptsHeld::~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace calltab::host
