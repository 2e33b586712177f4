#pragma once
// The replacement of a live log on a POSIX host. The rewritten log is made beside the log and
// renamed over it; what the mailer appends meanwhile is carried over without a line lost or
// torn. Linux leases make that exact: a read lease on the log keeps every opener for writing
// waiting while the last bytes are copied and the name changes hands, and a write lease on the
// new file keeps the openers that come after the rename waiting until the lines that reached
// the old file have been carried over. Where the file system has no leases, a log that a
// mailer may write is not replaced: /proc shows the writers, which narrows the moments that
// could lose a line but cannot close them, so it stands in only for a run whose user says
// that the mailer is stopped.

#include <memory>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/leases.h"

namespace calltab::host {

/// The folder part of a host path: "." for a bare name.
std::string DirectoryOf(const std::string& path);

/// The start of the name of a replacement of `base`: ".FD.LOG.calltab-", then the run's pid
/// and a serial number.
std::string ReplacementPrefix(const std::string& base);

/// A replacement of the log at host path `target` (no symbolic link), which must still be the
/// file `scanned`, keeping its owner, group and permission bits, and at the commit all its
/// attributes; it keeps the log's writers waiting through `leases`.
std::unique_ptr<ReplacementFile> CreateLogReplacement(const std::string& target, std::string_view logName,
                                                      const std::optional<FileIdentity>& scanned, Leases& leases);

}  // namespace calltab::host
