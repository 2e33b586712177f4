#pragma once
// The copy of a live log's last bytes onto its replacement. A DOS program appends by opening
// the log, stepping back over the end-of-file mark (Ctrl-Z), writing its line and a new mark,
// and closing it: the mark at the end is where its next line will stand, and a mark read a
// moment ago may already be the first byte of that line.

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace calltab::host {

/// Appends to `to` what `log` holds from `from` on, read in pieces of `block`'s size; gives
/// where the bytes carried end. With `holdMark`, a run of Ctrl-Z at the very end stays behind,
/// to be read again by a later call. No byte is ever written from an earlier read: where a mark
/// stood, the next read starts again, and a mark with bytes after it (which may be one that a
/// DOS writer is writing over as it is read) is carried only when a second read finds it again.
std::uint64_t CarryLog(InputFile& log, std::uint64_t from, bool holdMark, OutputFile& to, std::vector<char>& block);

}  // namespace calltab::host
