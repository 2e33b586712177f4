#pragma once
// The ErrorDispatcher: the final lines of every run that does not end with a report.

#include <string>

#include "base/errors.h"
#include "host/host.h"

namespace calltab {

/// Prints the lines of the error's number and gives the exit status of the run: 0 after a
/// check that passed, 1 after everything else. A missing file is CALLTAB.CFG when the error
/// concerns it, the log otherwise.
int ErrorDispatcher(const ProgramError& error, host::Console& console);

/// The line for standard error that says what failed and where ("calltab: FD.LOG: No such
/// file or directory"); empty for the ends that are no failure (a check, an abort).
std::string DiagnosticLine(const ProgramError& error);

}  // namespace calltab
