#pragma once
// The ErrorDispatcher: the final lines of every run that does not end with a report.

#include "base/errors.h"
#include "host/host.h"

namespace calltab {

/// Prints the lines of the error's number and gives the exit status of the run: 0 after the
/// help text, the information notice and the version, 1 after everything else. `configOpened` tells a
/// missing log from a missing CALLTAB.CFG.
int ErrorDispatcher(const ProgramError& error, bool configOpened, host::Console& console);

}  // namespace calltab
