#pragma once
// Mounts of a single file. A log bind-mounted elsewhere (`mount --bind fd.log dosemu/FD.LOG`),
// or one with a file mounted over it, stays the old file under the other name once it is
// replaced: every line appended there would be lost.

#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"

namespace calltab::host {

/// Where the file `file` at host path `path` is a mount of its own: `path` itself when it is a
/// mount's root, else a mount point of this process's mount namespace that shows the same file
/// (it is bind-mounted there). nullopt for a file that is mounted nowhere as itself.
std::optional<std::string> MountOfFile(const std::string& path, const FileIdentity& file);

/// Raises a refusal (75) naming `logName` when the file is mounted as itself (MountOfFile).
void RefuseIfMounted(const std::string& path, const FileIdentity& file, std::string_view logName);

}  // namespace calltab::host
