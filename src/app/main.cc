// calltab: prices the calls of a Frontdoor mailer log and lists its files.

#include <unistd.h>

#include <string>

#include "app/driver.h"
#include "host/interrupts.h"
#include "host/posix_host.h"

int main(int argc, char** argv) {
  calltab::host::InstallInterruptHandlers();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  calltab::host::StdConsole console(STDOUT_FILENO);
  calltab::host::StdConsole diagnostics(STDERR_FILENO);
  calltab::host::SystemClock clock;
  calltab::host::TerminalKeyboard keyboard;
  calltab::host::PosixFileSystem files;
  calltab::host::Host host{console, diagnostics, clock, keyboard, files, commandLine};
  return calltab::RunProgram(host);
}
