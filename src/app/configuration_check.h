#pragma once
// -CHECK: CALLTAB.CFG shown as the tool read it, and whether the log it names can be read,
// in the manner of a configuration test (`nginx -t`): nothing else is read or written.

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"

namespace calltab {

/// Prints how CALLTAB.CFG was read: LOGFILE and whether that log can be read, TIC, DELAY, the
/// EXCLUDE texts, then each zone in the order of the file with its line, its prefixes and its
/// seven weekdays; with the tariff keys also the holidays (each with its day in the clock's
/// year), each tariff period from its SINCE, and each zone's HOL line, prices, bands and what
/// prices each part of each kind of day. A log that cannot be read, and every part of a day
/// that nothing prices in a zone, is added to `warnings`. Ends the run: raises
/// kCheckPassed when nothing was warned of, kCheckFailed otherwise.
[[noreturn]] void CheckConfiguration(const Settings& settings, host::FileSystem& files, host::Clock& clock, host::Console& console,
                                     Warnings& warnings);

}  // namespace calltab
