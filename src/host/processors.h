#pragma once
// How many processors the program may run on at once.

namespace calltab::host {

/// The processors this process may be scheduled on (its affinity mask, where the system has
/// one), at least 1.
unsigned UsableProcessors();

}  // namespace calltab::host
