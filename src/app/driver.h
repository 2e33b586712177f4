#pragma once
// The program entry: start-up in its fixed order, the scan, the report, and the dispatcher
// for every other end of a run.

#include <memory>

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"
#include "log/update.h"

namespace calltab {

/// What start-up leaves for the scan: the settings, read-only from here on, and FDLOG.TMP in
/// an update run.
struct StartedRun {
  Settings settings;
  std::unique_ptr<UpdateFile> update;
};

/// Banner, command line, configuration, update confirmation and FDLOG.TMP, in this order.
/// `configOpened` becomes true as soon as CALLTAB.CFG is open; what start-up warns of goes
/// to `warnings`.
StartedRun StartUp(host::Host& host, bool& configOpened, Warnings& warnings);

/// One whole run; gives the exit status.
int RunProgram(host::Host& host);

}  // namespace calltab
