#include "log/scan_log.h"

namespace calltab {

ScanFindings ScanLog(const Settings& settings, host::FileSystem& files, UpdateFile* update,
                     const ScanOptions& options) {
  ScanFindings findings;
  // JudgeLog closes the log before it returns, so that it can be replaced.
  const std::uint64_t scannedEnd =
      JudgeLog(settings, files.OpenForReading(settings.LogFileName), options, findings, update);
  if (update != nullptr) FinishUpdate(*update, settings.LogFileName, files, scannedEnd);
  return findings;
}

}  // namespace calltab
