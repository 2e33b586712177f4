#pragma once
// The scan of a run: the log read once from its first line to its last, every line judged,
// then the log rewritten from FDLOG.TMP in an update run.

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"
#include "log/findings.h"
#include "log/parallel_scan.h"
#include "log/update.h"

namespace calltab {

/// Scans the log named by LogFileName and gives what it found. With `update` (FDLOG.TMP of an
/// update run) the kept lines are collected there; FinishUpdate replaces the log with them
/// once the report is out. An error raised by a line of the log names the log and the line;
/// calls that match no zone and a log without a date line are warned of.
ScanFindings ScanLog(const Settings& settings, host::FileSystem& files, UpdateFile* update,
                     Warnings& warnings, const ScanOptions& options = DefaultScanOptions());

/// The warnings that what the scan found gives.
void WarnOfFindings(const Settings& settings, const ScanFindings& findings, Warnings& warnings);

}  // namespace calltab
