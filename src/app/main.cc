// calltab: prices the calls of a Frontdoor mailer log and lists its files.

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "host/interrupts.h"
#include "host/posix_host.h"
#include "host/standard_descriptors.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard output would pass its number to a file.
  if (!calltab::host::OpenClosedStandardDescriptors()) return 1;
  calltab::host::InstallInterruptHandlers();
  std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  calltab::host::StdConsole console(STDOUT_FILENO);
  calltab::host::StdConsole diagnostics(STDERR_FILENO);
  calltab::host::SystemClock clock;
  calltab::host::TerminalKeyboard keyboard;
  calltab::host::PosixFileSystem files;
  calltab::host::Host host{console, diagnostics, clock, keyboard, files, std::move(arguments)};
  return calltab::RunProgram(host);
}
