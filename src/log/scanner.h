#pragma once
// The single pass over the mailer's log: every line is sorted into its classes, calls are
// priced, file lines are filtered into their lists and the lines that the analysis uses are
// kept for the update.

#include "frame/program_state.h"
#include "host/host.h"
#include "log/stretch_scan.h"

namespace calltab {

/// Reads the log named by LogFileName from its first line to its last, then finishes the
/// update (in an update run) and completes the call table.
void ScanLog(ProgramState& state, host::FileSystem& files,
             const ScanOptions& options = DefaultScanOptions());

}  // namespace calltab
