#include "support/scan_outcome.h"

#include <algorithm>
#include <bit>
#include <exception>

#include "app/driver.h"
#include "base/errors.h"
#include "log/csv.h"
#include "log/scan_log.h"
#include "log/stretch_scan.h"
#include "log/update.h"
#include "support/memory_file_system.h"
#include "support/test_host.h"

namespace calltab::testing {

namespace {
std::vector<std::string> AsLines(const TextList& list) {
  std::vector<std::string> lines;
  list.ForEachLine([&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}
}  // namespace

ScanOutcome ScanWith(const std::string& log, const std::string& args, const ScanOptions& options,
                     const std::string* config) {
  MemoryFileSystem files;
  files.files["CALLTAB.CFG"] = config != nullptr ? *config : FixtureConfig();
  files.files["FD.LOG"] = log;
  RecordingConsole console;
  RecordingConsole diagnostics;
  FixedClock clock;
  ScriptedKeyboard keys({"Y"});
  host::Host host{console, diagnostics, clock, keys, files, args};
  StartedRun run;
  ScanFindings findings;
  ScanOutcome outcome;
  try {
    bool configOpened = false;
    Warnings warnings;
    run = StartUp(host, configOpened, warnings);
    // ScanLog's steps, with the findings kept in sight, so that what a failed scan had found
    // is compared too.
    ScannedLog scanned;
    scanned.judgedEnd = JudgeLog(run.settings, files.OpenForReading(run.settings.LogFileName), options, findings,
                                 run.update.get());
    if (run.update) FinishUpdate(*run.update, run.settings.LogFileName, files, scanned);
  } catch (const ProgramError& error) {
    outcome.error = error.number();
    outcome.errorLine = error.line();
    outcome.errorDateLine = error.dateLine();
  } catch (const std::exception&) {
    outcome.error = -1;
  } catch (const InputEnded&) {
    outcome.error = -2;
  }
  run.update.reset();  // what FDLOG.TMP held at a failure is written out
  outcome.report = AsLines(findings.CallLines);
  outcome.sent = AsLines(findings.SentList);
  outcome.received = AsLines(findings.ReceivedList);
  outcome.calls = findings.CallCount;
  if (run.settings.Csv) {
    RecordingConsole table;
    try {
      PrintCsv(run.settings, findings, table);
    } catch (const ProgramError& error) {
      table.lines.push_back("error " + std::to_string(error.number()));  // a sum too large to show
    }
    outcome.csv = table.lines;
  }
  auto group = [&](const std::string& key, const CallGroup& g) {
    outcome.summaries.push_back(key + " " + std::to_string(g.calls) + " " + std::to_string(g.seconds) + " " +
                                std::to_string(g.units) + " " + std::to_string(std::bit_cast<std::uint64_t>(g.cost)));
  };
  for (const auto& [month, g] : findings.CallSummaries.months()) group("month " + std::to_string(month), g);
  for (const auto& [zone, g] : findings.CallSummaries.zones()) group("zone " + zone, g);
  for (const auto& [number, g] : findings.CallSummaries.numbers()) group("number " + number, g);
  std::sort(outcome.summaries.begin(), outcome.summaries.end());  // the hashed groups have no order
  for (const LineTally* tally : {&findings.ChargesWithoutDial, &findings.FourDigitYears, &findings.DatesWithoutComma}) {
    outcome.mistakes.push_back(tally->count);
    outcome.mistakes.push_back(tally->firstLine);
  }
  outcome.unmatchedCalls = findings.UnmatchedCalls;
  outcome.firstUnmatched = findings.FirstUnmatched;
  outcome.totalBits = std::bit_cast<std::uint64_t>(findings.TotalCost);
  outcome.files = files.files;
  return outcome;
}

}  // namespace calltab::testing
