#pragma once
// The scan of a run: the log read once from its first line to its last, every line judged,
// then the log rewritten from FDLOG.TMP in an update run.

#include "config/settings.h"
#include "host/host.h"
#include "log/findings.h"
#include "log/stretch_scan.h"
#include "log/update.h"

namespace calltab {

/// Scans the log named by LogFileName and gives what it found. With `update` (FDLOG.TMP of an
/// update run) the kept lines are collected there and then replace the log.
ScanFindings ScanLog(const Settings& settings, host::FileSystem& files, UpdateFile* update,
                     const ScanOptions& options = DefaultScanOptions());

}  // namespace calltab
