#pragma once
// The command line: the original's option words, dates and day counts, and the long options
// beside them, read once before anything is printed; and the confirmation that guards an
// update run which would drop log lines.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"
#include "print/printer.h"

namespace calltab {

/// The text after the program's name as the old command line gave it: leading spaces
/// removed, cut before a CR or zero byte, a to z upper-cased.
std::string CommandLineText(std::string_view raw);

/// What a command line asks for besides a run: the notice ("I"), the version ("VERSION",
/// --version) or the usage (--help).
enum class Request { kRun, kNotice, kVersion, kUsage };

/// The command line, read once.
struct CommandLine {
  /// The first of "I" and "VERSION" among the original words, the words after it not read;
  /// --help and --version are answered whatever else the line holds.
  Request request = Request::kRun;
  /// FromDay, ToDay, ZoneFilter, CostMode, the list, update, -SUM, -CSV, -CHECK and -q flags,
  /// the tariff and log files and HelpWanted. The flag of a printer that owns stdout (Csv)
  /// tells of its word anywhere: with it the console goes to stderr.
  CommandLineSettings settings;
  /// Error 6 of a day count too large for the calendar: the words after it are not read, and
  /// the run ends with it.
  std::optional<ProgramError> error;
  /// A slip: what was wrong and what to write instead. The run stops before the banner, with
  /// status 2.
  std::optional<std::string> slip;
};

/// Reads the command line, given as its arguments; today's date comes from `clock`. A word
/// that is neither an option nor the value of one, a date that is no date and the other
/// slips give `slip`. Prints nothing and raises nothing.
CommandLine ReadCommandLine(std::span<const std::string> arguments, host::Clock& clock, Warnings& warnings);

/// The same for a command line written as one text, whose arguments its blanks separate.
CommandLine ReadCommandLine(std::string_view commandLine, host::Clock& clock, Warnings& warnings);

/// The arguments of a command line written as one text: its words between blanks.
std::vector<std::string> ArgumentsOf(std::string_view commandLine);

/// The slip of two printers asked for that both own stdout, of the rows `printers`; empty
/// when there is none.
std::optional<std::string> OutputsThatExclude(const CommandLineSettings& options, std::span<const Printer> printers);

/// In an update run that is not the plain "-R -S -U" over a CALLTAB.CFG without EXCLUDE lines,
/// warns that log lines will be lost and waits for Y or N; N raises 103, the end of the input
/// ends the run (InputEnded).
void ConfirmUpdate(const Settings& settings, host::Console& console, host::Keyboard& keyboard);

}  // namespace calltab
