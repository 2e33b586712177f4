#pragma once
// The run's printers, in one table, and what the rest of the program asks of them: which
// records the scan keeps, which stream the console is, which option words ask for a printer,
// and the printing of every output once the scan is done.

#include <span>
#include <string_view>

#include "config/settings.h"
#include "host/host.h"
#include "log/findings.h"
#include "print/in_order.h"
#include "print/printer.h"

namespace calltab {

/// Every printer, in the order of their outputs.
std::span<const Printer> PrinterRows();

/// The printer that an option word asks for, or null.
const Printer* PrinterOfWord(std::string_view word);

/// What the printers that `options` want print together: the records the scan keeps.
RecordsKept RecordsPrinted(const CommandLineSettings& options);

/// Whether a printer that `options` want owns stdout: every console line then goes to stderr.
bool StdoutOwned(const CommandLineSettings& options);

/// Prints the output of every printer that the settings want, in the order of the table: a
/// printer of the console to `console`, one that owns stdout to `out`. Every amount must fit
/// first: a run that fails prints no part of any output.
void PrintOutputs(const Settings& settings, const ScanFindings& findings, host::Console& console, host::Console& out,
                  const PartOptions& parts = DefaultPartOptions());

}  // namespace calltab
