#pragma once
// The help texts made from the options' rows: the original help text of -H with a line for
// each option it did not have, the usage of --help, and the lines of --version.

#include <string>
#include <vector>

namespace calltab {

/// The original's 17 lines, then an empty line and one line for each newer option.
std::vector<std::string> HelpLines();

/// The usage in the form of GNU tools: the usage line, every option with its short and long
/// form, how dates are written, the exit statuses and where the manual is.
std::vector<std::string> UsageLines();

/// "calltab 0.26" and the licence.
std::vector<std::string> VersionLines();

}  // namespace calltab
