#pragma once
// Standard input, output and error as a run finds them. A run started with one of them closed
// (cron, some daemons) would hand its number to the next file it opens, the update lock or
// FDLOG.TMP, and then write the report into that file.

namespace calltab::host {

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed; false when that fails, and
/// the run must not go on.
bool OpenClosedStandardDescriptors();

}  // namespace calltab::host
