#pragma once
// The one place where the host's errno values become the program's error numbers.

#include <string_view>

#include "base/errors.h"

namespace calltab::host {

/// The step of a file operation that failed; the same errno means different things in each.
enum class FileStep { kOpen, kCreate, kDelete, kRead, kWrite, kFinish };

/// The program's error number for a failed host call.
int HostErrorNumber(int error, FileStep step);

/// Whose a failed host call is: the user's files or machine for the reasons a user can mend
/// (a folder, a right, a full disk, ...), the program's for the rest (a bad descriptor, an
/// invalid argument), which only a fault of the program gives.
Cause HostCause(int error, FileStep step);

/// Throws the ProgramError for the current errno: an error of the file `name`, for the
/// system's reason.
[[noreturn]] void RaiseHostError(FileStep step, std::string_view name);

}  // namespace calltab::host
