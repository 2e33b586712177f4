#pragma once
// The command line: options, dates and day counts, read once before the configuration; and
// the confirmation that guards an update run which would drop log lines.

#include <string>
#include <string_view>

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"

namespace calltab {

/// The text after the program's name as the old command line gave it: leading spaces
/// removed, cut before a CR or zero byte, a to z upper-cased.
std::string CommandLineText(std::string_view raw);

/// FromDay, ToDay, ZoneFilter, CostMode, the list and update flags and HelpWanted from the
/// command line; today's date comes from `clock`. Raises 102 for the word "I", 104 for the
/// word "VERSION" (as in --version) and 6 for a value too large for its integer.
/// Words that are neither an option nor the value of one, and invalid dates, are ignored
/// with a warning.
CommandLineSettings ParseCommandLine(std::string_view commandLine, host::Clock& clock, Warnings& warnings);

/// Whether the command line holds the word CSV, read as ParseCommandLine reads it: known
/// before the banner, which then goes to stderr.
bool AsksForCsv(std::string_view commandLine);

/// In an update run that is not the plain "-R -S -U", warns that log lines will be lost and
/// waits for Y or N; N raises 103, the end of the input ends the run (InputEnded).
void ConfirmUpdate(const CommandLineSettings& options, host::Console& console, host::Keyboard& keyboard);

}  // namespace calltab
