#pragma once
// The console's printer of -SUM: the tables of the calls by month, by zone and by number, after
// the totals line.

#include "host/host.h"
#include "print/printer.h"

namespace calltab {

/// The three tables, each with its header and a totals row.
void PrintSummaryTables(const PrinterInput& run, host::Console& console);

}  // namespace calltab
