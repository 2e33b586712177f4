#pragma once
// The -JSON lines: one JSON object a line, each with its "type": a "call" for each call, a
// "received" and a "sent" for each listed file, with -SUM a "month", a "zone" and a "number"
// for each group, and last the "total".

#include "host/host.h"
#include "print/printer.h"

namespace calltab {

/// The printer of -JSON, which owns stdout: the calls, the files of the lists asked for, the
/// -SUM groups from the run's summaries, and the total line.
void PrintJson(const PrinterInput& run, host::Console& out);

}  // namespace calltab
