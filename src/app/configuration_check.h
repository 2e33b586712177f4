#pragma once
// -CHECK: CALLTAB.CFG shown as the tool read it, and whether the log it names can be read,
// in the manner of a configuration test (`nginx -t`): nothing else is read or written.

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"

namespace calltab {

/// Prints how CALLTAB.CFG was read: LOGFILE and whether that log can be read, TIC, DELAY, the
/// EXCLUDE texts, then each zone in the order of the file with its line, its prefixes and its
/// seven weekdays. A log that cannot be read is added to `warnings`. Ends the run: raises
/// kCheckPassed when nothing was warned of, kCheckFailed otherwise.
[[noreturn]] void CheckConfiguration(const Settings& settings, host::FileSystem& files, host::Console& console,
                                     Warnings& warnings);

}  // namespace calltab
