#pragma once
// Prefixes of CALLTAB.CFG that no dial line can match: NUM +49-89 copied from the dial line
// with its "+", a letter, a comma. The configuration reads a prefix as any word; only the log's
// format knows what its numbers hold, so the check is made here, once, before the scan.

#include "base/warnings.h"
#include "config/settings.h"

namespace calltab {

/// Warns, at its NUM line, of each prefix that holds a character that no number of a dial line
/// holds after its "+" (kNumberCharacters), naming the first such character.
void WarnOfUnmatchedPrefixes(const ConfigSettings& config, Warnings& warnings);

}  // namespace calltab
