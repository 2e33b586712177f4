#include "log/scan_log.h"

#include <string>

namespace calltab {

namespace {

/// What an error of a log line says when the step that raised it could not say more.
std::string_view LineErrorText(int number) {
  switch (number) {
    case kIllegalArgument: return "a field of the line is missing or too long";
    case kOverflow: return "a number of the line is too large";
    default: return "the line cannot be analysed";
  }
}

}  // namespace

ScanFindings ScanLog(const Settings& settings, host::FileSystem& files, UpdateFile* update,
                     Warnings& warnings, const ScanOptions& options) {
  if (settings.LogFileName.empty()) throw ProgramError(kEmptyFileName, "CALLTAB.CFG has no LOGFILE line");
  ScanFindings findings;
  try {
    std::unique_ptr<host::InputFile> log = files.OpenForReading(settings.LogFileName);
    findings.Log.identity = log->Identity();
    // JudgeLog closes the log before it returns, so that it can be replaced.
    findings.Log.judgedEnd = JudgeLog(settings, std::move(log), options, findings, update);
    findings.LogBytes = findings.Log.judgedEnd;
  } catch (ProgramError& error) {
    if (error.line() != 0) {
      error.AddPlace(settings.LogFileName + " line " + std::to_string(error.line()), LineErrorText(error.number()));
    }
    throw;
  }
  WarnOfFindings(settings, findings, warnings);
  return findings;
}

void WarnOfFindings(const Settings& settings, const ScanFindings& findings, Warnings& warnings) {
  if (findings.UnmatchedCalls > 0) {
    warnings.Add(std::to_string(findings.UnmatchedCalls) + (findings.UnmatchedCalls == 1 ? " call" : " calls") +
                 " of the selected days matched no zone and " + (findings.UnmatchedCalls == 1 ? "was" : "were") +
                 " not priced; the first: " + findings.FirstUnmatched);
  }
  if (findings.LogBytes > 0 && !findings.SawDateLine) {
    warnings.Add(settings.LogFileName + " holds no date line (\"----------\" in columns 1 to 10)");
  }
}

}  // namespace calltab
