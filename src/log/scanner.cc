#include "log/scanner.h"

#include "log/report.h"
#include "log/update.h"

namespace calltab {

void ScanLog(ProgramState& state, host::FileSystem& files, const ScanOptions& options) {
  state.TotalCost = 0.0;
  std::uint64_t scannedEnd = 0;
  {
    std::unique_ptr<host::InputFile> log = files.OpenForReading(state.LogFileName);
    StartReport(state);
    scannedEnd = ScanLogFile(state, std::move(log), options);
  }  // the log is closed here, before it is replaced
  if (state.UpdateLog) FinishUpdate(state, files, scannedEnd);
  CompleteReport(state);
}

}  // namespace calltab
