#pragma once
// A printer: one output of a run, written once after the scan from what it found. Every
// printer is a row of the table in printers.cc, which says when the run wants it, which
// records it prints and whether it owns stdout.

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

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
  /// The -SUM groups of the findings' calls; empty without -SUM and a printer that is summed.
  const Summaries& summaries;
  /// How a printer makes its text on the run's threads.
  PartOptions parts;
};

/// A function that a printer's row must name: a row that leaves it out, or names none, does
/// not compile. The compiler tells this by the type, since a sanitizer build cannot compare a
/// function's address with null in a constant expression.
template <class Signature>
class RowFunction {
 public:
  template <class Function>
    requires std::is_convertible_v<Function, Signature*>
  constexpr RowFunction(Function function) : function_(function) {}
  RowFunction(std::nullptr_t) = delete;
  template <class... Args>
  decltype(auto) operator()(Args&&... args) const {
    return function_(std::forward<Args>(args)...);
  }

 private:
  Signature* function_;
};

/// A row of the printers' table.
struct Printer {
  /// Whether the run's options ask for the printer.
  RowFunction<bool(const CommandLineSettings& options)> wanted;
  /// The records it prints, for the run's options: the scan keeps what the wanted printers
  /// print together.
  RowFunction<RecordsKept(const CommandLineSettings& options)> needs;
  /// Whether it writes stdout: every console line then goes to stderr. Such a printer is asked
  /// for by its option word anywhere on the command line, so that the banner knows its stream.
  bool ownsStdout = false;
  /// That option word and the flag it sets; empty and null for a printer of the console.
  std::string_view word = {};
  bool CommandLineSettings::*flag = nullptr;
  /// With an option word: the long option that asks for it too ("csv" for --csv), and the
  /// line of the help texts that tells what it prints.
  std::string_view longName = {};
  std::string_view help = {};
  /// Whether it prints the -SUM groups whatever -SUM says: the run then makes them for it.
  bool summed = false;
  /// Writes the printer's output to `out`.
  RowFunction<void(const PrinterInput& run, host::Console& out)> print;
};

}  // namespace calltab
