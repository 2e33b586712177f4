#pragma once
// The processes that hold a file open for writing, as Linux shows them in /proc/PID/fd and
// /proc/PID/fdinfo. A mailer that keeps its log open writes into the old file once the log has
// been replaced, so an update run looks for one before it replaces the log.

#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace calltab::host {

struct Writer {
  long pid = 0;
  std::string command;  // /proc/PID/comm
};

/// The processes that this user may look into and that hold `file` open for writing or for
/// reading and writing. Empty where /proc cannot be read.
std::vector<Writer> FindWriters(const FileIdentity& file);

/// The processes that hold `file` open for writing (FindWriters), as the run names them:
/// "process 4242 (dosemu)", or "processes 4242 (dosemu) and 4243 (tail)"; "another process"
/// for none that could be seen, or a file the host could not identify.
std::string DescribeWriters(const std::optional<FileIdentity>& file);

}  // namespace calltab::host
