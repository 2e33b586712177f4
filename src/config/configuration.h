#pragma once
// CALLTAB.CFG: the log's name, the unit cost, the delay added to every call, the exclusion
// texts, and the tariff zones with their number prefixes and weekday tariffs.

#include "frame/program_state.h"
#include "host/host.h"

namespace calltab {

inline constexpr std::string_view kConfigFileName = "CALLTAB.CFG";

/// Reads CALLTAB.CFG from the current directory into the state. ConfigOpened becomes true as
/// soon as the file is open. Raises the file's error when it cannot be opened, and 6 for a
/// value too large for its integer.
void ReadConfiguration(ProgramState& state, host::FileSystem& files);

}  // namespace calltab
