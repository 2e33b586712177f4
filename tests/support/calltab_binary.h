#pragma once
// The real binary, for the tests that signal it or measure it from outside.

#include <sys/types.h>

#include <string>
#include <vector>

namespace calltab::testing {

/// Starts the binary with `args` in the current folder, its standard input, output and error on
/// /dev/null; gives its pid.
pid_t StartCalltab(const std::vector<std::string>& args);

}  // namespace calltab::testing
