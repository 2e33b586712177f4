#pragma once
// The ErrorDispatcher: the final lines of every run that does not end with a report.

#include "frame/errors.h"
#include "frame/program_state.h"
#include "host/host.h"

namespace calltab {

/// Prints the lines of the error's number and gives the exit status of the run: 0 after the
/// help text and the information notice, 1 after everything else.
int ErrorDispatcher(const ProgramError& error, const ProgramState& state, host::Console& console);

}  // namespace calltab
