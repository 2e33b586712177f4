#pragma once
// The program entry: the command line read once, the console chosen, the banner, start-up in
// its fixed order, the scan, the report, and the dispatcher for every other end of a run.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"
#include "log/update.h"

namespace calltab {

/// What start-up leaves for the scan: the settings, read-only from here on, and FDLOG.TMP in
/// an update run.
struct StartedRun {
  explicit StartedRun(Settings whole) : settings(std::move(whole)) {}
  const Settings settings;
  std::unique_ptr<UpdateFile> update;
};

/// The exit status of a slip of the command line: nothing was done.
inline constexpr int kExitSlip = 2;

/// The tariff file read (CALLTAB.CFG, or that of --config) and the log placed (--log, or
/// LOGFILE from the tariff file's folder); what it warns of goes to `warnings`. Empty when the
/// help is wanted and there is no tariff file to read.
std::optional<ConfigSettings> ReadTariff(host::FileSystem& files, const CommandLineSettings& options, Warnings& warnings);

/// The slip of a -Z name that no zone of the tariff has; empty when there is none.
std::optional<std::string> SlipOfZone(const CommandLineSettings& options, const ConfigSettings& tariff);

/// Update confirmation and FDLOG.TMP, in this order, after the banner, for the options of the
/// command line and the tariff read. Empty when there is no tariff (the help without one).
std::optional<StartedRun> StartUp(host::Host& host, const CommandLineSettings& options,
                                  std::optional<ConfigSettings> tariff);

/// ReadTariff, then StartUp.
std::optional<StartedRun> StartUp(host::Host& host, const CommandLineSettings& options, Warnings& warnings);

/// One whole run; gives the exit status.
int RunProgram(host::Host& host);

}  // namespace calltab
