#pragma once
// A scan of a log in-process, with the fixture configuration and a file system in memory, and
// everything it leaves behind: for comparing the one-pass scan with the scan in stretches.

#include <cstdint>
#include <map>
#include <string>
#include <vector>


#include "log/parallel_scan.h"

namespace calltab::testing {

struct ScanOutcome {
  int error = 0;  // the ProgramError's number; -1 for another exception
  std::uint64_t errorLine = 0;  // the log line that raised it
  std::string errorDiagnostic;  // what it says failed: a date line at fault by its number
  /// The count and first line of each kind of mistake of the log that is warned of.
  std::vector<std::uint64_t> mistakes;
  std::vector<std::string> report, sent, received;
  std::vector<std::string> csv;  // with -CSV, the table
  /// The summaries' groups: "month 1992-04 calls seconds units cost-bits", and so on.
  std::vector<std::string> summaries;
  std::uint64_t unmatchedCalls = 0;
  std::string firstUnmatched;
  bool sawDateLine = false;
  std::uint64_t judgedEnd = 0;  // the offset up to which the log was judged
  bool lineFeedMayFollow = false;  // a CR that ended a line ended the log there
  std::vector<std::string> warnings;  // those of the findings
  std::uint64_t calls = 0;
  std::uint64_t totalBits = 0;  // TotalCost, bit for bit
  std::map<std::string, std::string> files;

  bool operator==(const ScanOutcome&) const = default;
};

/// Starts a run on `args` (answering Y if asked) and scans `log` with the options; the
/// configuration is FixtureConfig() unless `config` is given.
ScanOutcome ScanWith(const std::string& log, const std::string& args, const ScanOptions& options,
                     const std::string* config = nullptr);

}  // namespace calltab::testing
