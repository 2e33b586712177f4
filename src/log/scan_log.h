#pragma once
// The scan of a run: the log read once from its first line to its last, every line judged,
// and in an update run the kept lines collected in FDLOG.TMP.

#include <memory>
#include <optional>

#include "base/warnings.h"
#include "config/settings.h"
#include "host/host.h"
#include "log/findings.h"
#include "log/judged_log.h"
#include "log/parallel_scan.h"
#include "log/update.h"

namespace calltab {

/// What a scan gives: its findings, for the printers, and the log as it was read, for the
/// update that replaces it.
struct Scan {
  ScanFindings findings;
  ScannedLog log;
};

/// Scans the log named by LogFileName and gives what it found. With `update` (FDLOG.TMP of an
/// update run) the kept lines are collected there; FinishUpdate replaces the log with them
/// once the report is out. An error raised by a line of the log names the log and the line;
/// calls that match no zone and a log without a date line are warned of.
Scan ScanLog(const Settings& settings, host::FileSystem& files, UpdateFile* update, Warnings& warnings,
             const ScanOptions& options = DefaultScanOptions());

/// The log as an update needs it: the file `identity` names, judged up to `end`, and `held`,
/// that file held open (null where the host cannot hold it), with its bytes just before `end`.
ScannedLog LogAsScanned(const std::optional<host::FileIdentity>& identity, const JudgedEnd& end,
                        std::shared_ptr<host::InputFile> held);

/// The warnings that what the scan found gives.
void WarnOfFindings(const Settings& settings, const JudgedLog& judged, Warnings& warnings);

}  // namespace calltab
