#pragma once
// The program entry: start-up in its fixed order, the scan, the report, and the dispatcher
// for every other end of a run.

#include "frame/program_state.h"
#include "host/host.h"

namespace calltab {

/// Banner, command line, configuration, update confirmation and FDLOG.TMP, in this order.
void StartUp(ProgramState& state, host::Host& host);

/// One whole run; gives the exit status.
int RunProgram(host::Host& host);

}  // namespace calltab
