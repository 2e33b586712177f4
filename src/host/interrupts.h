#pragma once
// Ctrl-C, SIGTERM, SIGHUP and SIGQUIT at any moment of a run: the terminal is given back as it was, a new log
// file that has not yet replaced the log is removed, and the process then ends by the signal.
// Everything here is safe to call from a signal handler's point of view: the state is fixed
// storage, written before the handler can need it.

#include <string_view>

struct termios;

namespace calltab::host {

void InstallInterruptHandlers();

/// A file to remove should the run be interrupted (at most one at a time).
void RememberFileToRemove(std::string_view path);
void ForgetFileToRemove();

/// A terminal mode to restore should the run be interrupted while the keyboard is raw.
void RememberTerminalMode(int fd, const termios& mode);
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
  unsigned long saved_[16];
};

}  // namespace calltab::host
