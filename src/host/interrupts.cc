#include "host/interrupts.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace calltab::host {

namespace {

char fileToRemove[4096];
std::atomic<bool> haveFileToRemove{false};
termios savedMode;
int savedModeFd = -1;
std::atomic<bool> haveSavedMode{false};

void OnInterrupt(int signalNumber) {
  if (haveSavedMode.load()) tcsetattr(savedModeFd, TCSANOW, &savedMode);
  if (haveFileToRemove.load()) unlink(fileToRemove);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

/// Ctrl-C, kill, a closed terminal and Ctrl-\\ all end a run the same way.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kInterrupts) sigaddset(&set, signalNumber);
  return set;
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  action.sa_mask = InterruptSignals();
  for (int signalNumber : kInterrupts) sigaction(signalNumber, &action, nullptr);
}

void RememberFileToRemove(std::string_view path) {
  InterruptsHeld held;
  std::size_t n = path.size() < sizeof fileToRemove - 1 ? path.size() : sizeof fileToRemove - 1;
  std::memcpy(fileToRemove, path.data(), n);
  fileToRemove[n] = '\0';
  haveFileToRemove.store(true);
}

void ForgetFileToRemove() { haveFileToRemove.store(false); }

void RememberTerminalMode(int fd, const termios& mode) {
  InterruptsHeld held;
  savedMode = mode;
  savedModeFd = fd;
  haveSavedMode.store(true);
}

void ForgetTerminalMode() { haveSavedMode.store(false); }

InterruptsHeld::InterruptsHeld() {
  static_assert(sizeof(saved_) >= sizeof(sigset_t));
  sigset_t set = InterruptSignals();
  sigprocmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

InterruptsHeld::~InterruptsHeld() {
  sigprocmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr);
}

}  // namespace calltab::host
