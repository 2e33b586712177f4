#pragma once
// CALLTAB.CFG: the log's name, the unit cost, the delay added to every call, the exclusion
// texts, and the tariff zones with their number prefixes and weekday tariffs.

#include <memory>
#include <string_view>

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"

namespace calltab {

inline constexpr std::string_view kConfigFileName = "CALLTAB.CFG";

/// Opens the tariff file: `name` (--config), or CALLTAB.CFG in the current directory when it
/// is empty; an error of it concerns CALLTAB.CFG, and names `name`.
std::unique_ptr<host::InputFile> OpenConfiguration(host::FileSystem& files, std::string_view name = {});

/// Where the run reads its log: `logFile` (--log) when it is given; else LOGFILE, which is
/// read from the folder of a tariff file `configFile` (--config) unless it starts at the root.
void PlaceLog(ConfigSettings& config, std::string_view configFile, std::string_view logFile);

/// Reads the open CALLTAB.CFG from its first line to its last; LF, CR LF and CR each end a
/// line. Raises 6 for a value too large for its integer, and the file's error when it cannot
/// be read. Its keys are those of config/config_grammar.h; its mistakes are warned of, each
/// at its line (config/config_checks.h).
ConfigSettings ReadConfiguration(std::unique_ptr<host::InputFile> file, Warnings& warnings);

}  // namespace calltab
