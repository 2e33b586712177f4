#pragma once
// A printer: one output of a run, written once after the scan from what it found. Every
// printer is a row of the table in printers.cc, which says when the run wants it, which
// records it prints and whether it owns stdout.

#include <string_view>

#include "config/settings.h"
#include "host/host.h"
#include "log/findings.h"
#include "print/in_order.h"
#include "print/summaries.h"

namespace calltab {

/// What every printer prints from.
struct PrinterInput {
  const Settings& settings;
  const ScanFindings& findings;
  /// The -SUM groups of the findings' calls; empty without -SUM.
  const Summaries& summaries;
  /// How a printer makes its text on the run's threads.
  PartOptions parts;
};

/// A row of the printers' table.
struct Printer {
  /// Whether the run's options ask for the printer.
  bool (*wanted)(const CommandLineSettings& options) = nullptr;
  /// The records it prints, for the run's options: the scan keeps what the wanted printers
  /// print together.
  RecordsKept (*needs)(const CommandLineSettings& options) = nullptr;
  /// Whether it writes stdout: every console line then goes to stderr. Such a printer is asked
  /// for by its option word anywhere on the command line, so that the banner knows its stream.
  bool ownsStdout = false;
  /// That option word and the flag it sets; empty and null for a printer of the console.
  std::string_view word = {};
  bool CommandLineSettings::*flag = nullptr;
  /// Writes the printer's output to `out`.
  void (*print)(const PrinterInput& run, host::Console& out) = nullptr;
};

}  // namespace calltab
