#pragma once
// What the console says after " Unexpected error has occured.": for a failure of the user's
// files or machine, what is wrong and what to do; for a fault of the program, the request to
// report it.

#include <string>

#include "base/errors.h"

namespace calltab {

/// True when the user can mend what ended the run: a cause other than the program's, a
/// refusal of the update, or a number too large or a field missing in a line of the command
/// line, CALLTAB.CFG or the log.
bool UsersToMend(const ProgramError& error);

/// The console line after " Unexpected error has occured.".
std::string AdviceLine(const ProgramError& error);

}  // namespace calltab
