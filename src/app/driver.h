#pragma once
// The program entry: the command line read once, the console chosen, the banner, start-up in
// its fixed order, the scan, the report, and the dispatcher for every other end of a run.

#include <memory>
#include <optional>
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

/// Configuration, update confirmation and FDLOG.TMP, in this order, after the banner, for the
/// options of the command line; what start-up warns of goes to `warnings`. Empty when the
/// help is wanted and there is no CALLTAB.CFG to read.
std::optional<StartedRun> StartUp(host::Host& host, const CommandLineSettings& options, Warnings& warnings);

/// One whole run; gives the exit status.
int RunProgram(host::Host& host);

}  // namespace calltab
