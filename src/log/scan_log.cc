#include "log/scan_log.h"

#include <algorithm>
#include <memory>
#include <string>

#include "log/frontdoor_log.h"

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

/// The log as CALLTAB.CFG writes it: the name its diagnostics give.
std::string LogName(const Settings& settings) {
  return settings.LogFileWritten.empty() ? settings.LogFileName : settings.LogFileWritten;
}

/// "3 date lines have" or "1 date line has".
std::string Lines(std::uint64_t count, std::string_view what) {
  return std::to_string(count) + " " + std::string(what) + (count == 1 ? " line has" : " lines have");
}

}  // namespace

ScannedLog LogAsScanned(const std::optional<host::FileIdentity>& identity, const JudgedEnd& end,
                        std::shared_ptr<host::InputFile> held) {
  std::string judgedTail;
  if (held) {
    const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(end.offset, host::kJudgedTailBytes));
    judgedTail = host::ReadBytesAt(*held, end.offset - tail, tail);
  }
  return {identity, end.offset, std::move(held), std::move(judgedTail), end.lineFeedMayFollow};
}

Scan ScanLog(const Settings& settings, host::FileSystem& files, UpdateFile* update, Warnings& warnings,
             const ScanOptions& options) {
  if (settings.LogFileName.empty()) throw ProgramError(kEmptyFileName, "CALLTAB.CFG has no LOGFILE line").Because(Cause::kNoLogFile);
  try {
    std::unique_ptr<host::InputFile> log = files.OpenForReading(settings.LogFileName);
    const std::optional<host::FileIdentity> identity = log->Identity();
    // An update holds the scanned file open to the commit: its inode cannot pass to a file made
    // under its name meanwhile.
    std::shared_ptr<host::InputFile> held;
    if (update != nullptr) held = log->Duplicate();
    JudgedLog judged = JudgeLog(settings, std::move(log), options, update);
    ScannedLog scanned = LogAsScanned(identity, judged.end, std::move(held));
    WarnOfFindings(settings, judged, warnings);
    return {std::move(judged.findings), std::move(scanned)};
  } catch (ProgramError& error) {
    // An error raised by a line of the log, or of the log as the file system opened it
    // (upper-cased), names the log as CALLTAB.CFG writes it.
    if (error.line() != 0) {
      // Another file's failure met while the line was judged (FDLOG.TMP full) tells that file
      // in what failed.
      if (!error.file().empty()) error.SetDiagnostic(error.file() + ": " + error.diagnostic());
      error.SetDiagnosticIfNone(LineErrorText(error.number()));
      error.SetFile(LogName(settings));
    } else if (error.file() == settings.LogFileName) {
      error.SetFile(LogName(settings));
    }
    throw;
  }
}

void WarnOfFindings(const Settings& settings, const JudgedLog& judged, Warnings& warnings) {
  const ScanFindings& findings = judged.findings;
  if (findings.UnmatchedCalls > 0) {
    warnings.Add(std::to_string(findings.UnmatchedCalls) + (findings.UnmatchedCalls == 1 ? " call" : " calls") +
                 " of the selected days matched no zone and " + (findings.UnmatchedCalls == 1 ? "was" : "were") +
                 " not priced; the first: " + findings.FirstUnmatched.dateText + ", " +
                 findings.FirstUnmatched.number);
  }
  const std::string log = LogName(settings);
  if (judged.end.offset > 0 && !findings.SawDateLine) {
    warnings.Add(log + " holds no date line (" + std::string(kDateLineShape) + ")");
  }
  auto first = [&log](const LineTally& tally) { return "; the first is " + log + " line " + std::to_string(tally.firstLine); };
  if (const LineTally& t = findings.ChargesWithoutDial; t.count > 0) {
    warnings.Add(Lines(t.count, "charge") + " no dial line since the charge line before, and " +
                 (t.count == 1 ? "is" : "are") + " priced against the number of the call before" + first(t));
  }
  if (const LineTally& t = findings.FourDigitYears; t.count > 0) {
    warnings.Add(Lines(t.count, "date") + " a year of four digits, " + std::string(kFourDigitYearRead) + first(t));
  }
  if (const LineTally& t = findings.DatesWithoutComma; t.count > 0) {
    warnings.Add(Lines(t.count, "date") + " no \",\" after the date, which a call or file line under it needs" +
                 first(t));
  }
}

}  // namespace calltab
