#pragma once
// Any signal that ends a process (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT, a closed pipe, SIGUSR1 and the
// rest) at any moment of a run: the terminal is given back as it was, a new log file that has not
// yet replaced the log is removed, and the process then ends by the signal. Ctrl-Z at the Y/N
// question gives the terminal back while the run is stopped and takes it again when it goes on.
// Everything here is safe to call from a signal handler's point of view: the state is fixed
// storage, written before the handler can need it.

#include <signal.h>

#include <string_view>

struct termios;

namespace calltab::host {

void InstallInterruptHandlers();

/// A file to remove should the run be interrupted (at most one at a time).
void RememberFileToRemove(std::string_view path);
void ForgetFileToRemove();

/// A terminal mode to restore should the run be interrupted or stopped while the keyboard is
/// raw, and the raw mode to take again when a stopped run goes on.
void RememberTerminalMode(int fd, const termios& mode, const termios& raw);
void ForgetTerminalMode();

/// Holds those signals back for its lifetime, so that a step and its bookkeeping
/// happen together or not at all.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace calltab::host
