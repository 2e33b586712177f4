#pragma once
// CALLTAB.CFG: the log's name, the unit cost, the delay added to every call, the exclusion
// texts, and the tariff zones with their number prefixes and weekday tariffs.

#include <memory>
#include <string_view>

#include "config/settings.h"
#include "host/host.h"

namespace calltab {

inline constexpr std::string_view kConfigFileName = "CALLTAB.CFG";

/// Reads the open CALLTAB.CFG from its first line to its last. Raises 6 for a value too
/// large for its integer, and the file's error when it cannot be read.
ConfigSettings ReadConfiguration(std::unique_ptr<host::InputFile> file);

}  // namespace calltab
