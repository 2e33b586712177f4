#pragma once
// The command line: options, dates and day counts, read once before anything is printed;
// and the confirmation that guards an update run which would drop log lines.

#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"

namespace calltab {

/// The text after the program's name as the old command line gave it: leading spaces
/// removed, cut before a CR or zero byte, a to z upper-cased.
std::string CommandLineText(std::string_view raw);

/// What a command line asks for besides a run: the notice ("I") or the version ("VERSION", as
/// in --version), which the banner answers.
enum class Request { kRun, kNotice, kVersion };

/// The command line, read once.
struct CommandLine {
  /// The first of "I" and "VERSION"; the words after it are not read.
  Request request = Request::kRun;
  /// FromDay, ToDay, ZoneFilter, CostMode, the list, update, -SUM, -CSV and -CHECK flags and
  /// HelpWanted. The flag of a printer that owns stdout (Csv) tells of its word anywhere: with
  /// it the console goes to stderr.
  CommandLineSettings settings;
  /// Error 6 of a value too large for its integer, with the place: the words after it are
  /// not read, and the run ends with it.
  std::optional<ProgramError> error;
};

/// Reads the command line; today's date comes from `clock`. Words that are neither an option
/// nor the value of one, and invalid dates, are ignored with a warning. Prints nothing and
/// raises nothing.
CommandLine ReadCommandLine(std::string_view commandLine, host::Clock& clock, Warnings& warnings);

/// In an update run that is not the plain "-R -S -U" over a CALLTAB.CFG without EXCLUDE lines,
/// warns that log lines will be lost and waits for Y or N; N raises 103, the end of the input
/// ends the run (InputEnded).
void ConfirmUpdate(const Settings& settings, host::Console& console, host::Keyboard& keyboard);

}  // namespace calltab
