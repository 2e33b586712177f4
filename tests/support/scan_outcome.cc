/*
 * Runs the start-up, the scan and, when the run has an update, its finish over files in memory,
 * and flattens what they leave into plain strings and numbers that two scans can be compared by.
 * The steps that may fail sit in one try block; a failure becomes a number in the outcome, and the
 * collecting after it still runs. Costs are kept as bit patterns, so that a difference too small
 * to print still shows.
 */
#include "support/scan_outcome.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/command_line.h"
#include "app/driver.h"
#include "base/errors.h"
#include "log/parallel_scan.h"
#include "log/scan_log.h"
#include "log/update.h"
#include "print/csv.h"
#include "print/printers.h"
#include "print/report.h"
#include "print/summaries.h"
#include "print/text_parts.h"
#include "support/memory_file_system.h"
#include "support/test_host.h"

namespace calltab::testing {

namespace {
/// The lines that `add` makes of each record, as the printers make them.
template <class Record, class Add>
std::vector<std::string> AsLines(const RecordList<Record>& list, const Add& add) {
  // Text that is still in the console's part, with no line end after it, is not among the lines
  // returned.
  RecordingConsole console;
  LineText text(console);
  list.ForEach([&](const Record& record) { add(record, text); });
  text.WriteTo(console);
  return console.lines;
}

// Calls that are not priced are left out here, so the report can hold fewer lines than the
// outcome's count of calls.
std::vector<std::string> CallTable(const RecordList<CallRecord>& calls) {
  return AsLines(calls, [](const CallRecord& call, LineText& text) {
    if (call.Priced()) AddCallLine(call, text);
  });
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
  host::Host host{console, diagnostics, clock, keys, files, ArgumentsOf(args)};
  // Declared outside the try block so that the run outlives a failure: its settings and its update
  // are still needed below.
  std::unique_ptr<StartedRun> run;
  JudgedLog judged;
  // A reference into judged, so it shows the findings once JudgeLog's result is assigned. If
  // JudgeLog throws, it still shows the empty findings of a fresh JudgedLog; if FinishUpdate
  // throws, the findings are complete.
  const ScanFindings& findings = judged.findings;
  ScanOutcome outcome;
  try {
    Warnings warnings;
    std::optional<StartedRun> started = StartUp(host, ReadCommandLine(args, clock, warnings).settings, warnings);
    if (!started) throw std::logic_error("no CALLTAB.CFG");
    run = std::make_unique<StartedRun>(std::move(*started));
    // ScanLog's steps without its warnings; a failed scan leaves its error and what it wrote
    // to FDLOG.TMP.
    ScanOptions kept = options;
    // Replaces whatever the caller set in this field: which records are kept follows from the
    // run's own arguments.
    kept.kept = RecordsPrinted(run->settings);
    judged = JudgeLog(run->settings, files.OpenForReading(run->settings.LogFileName), kept, run->update.get());
    if (run->update) {
      FinishUpdate(*run->update, run->settings.LogFileName, files, LogAsScanned(std::nullopt, judged.end, nullptr),
                   host::Appenders::kMayWrite);
    }
  } catch (const ProgramError& error) {
    outcome.error = error.number();
    outcome.errorLine = error.line();
    outcome.errorDiagnostic = error.diagnostic();
  } catch (const std::exception&) {
    outcome.error = -1;
  } catch (const InputEnded&) {
    // -2 tells the end of the input apart from the -1 of other exceptions. The script holds a
    // single Y, so a second question would meet that end.
    outcome.error = -2;
  }
  if (run) run->update.reset();  // what FDLOG.TMP held at a failure is written out
  outcome.report = CallTable(findings.Calls);
  outcome.sent = AsLines(findings.Sent, AddListLine);
  outcome.received = AsLines(findings.Received, AddListLine);
  const Summaries summaries(findings);
  outcome.calls = findings.CallCount;
  if (run && run->settings.Csv) {
    RecordingConsole table;
    // Caught here and not passed on, so the rows written before the error stay in the table and
    // the error itself becomes its last row, which is compared like the others.
    try {
      PrintCsv(PrinterInput{run->settings, findings, summaries, DefaultPartOptions()}, table);
    } catch (const ProgramError& error) {
      table.lines.push_back("error " + std::to_string(error.number()));  // a sum too large to show
    }
    outcome.csv = table.lines;
  }
  // std::to_string would cut a floating-point cost to six decimals, so its 64 bits are written as
  // an integer instead.
  auto group = [&](const std::string& key, const CallGroup& g) {
    outcome.summaries.push_back(key + " " + std::to_string(g.calls) + " " + std::to_string(g.seconds) + " " +
                                std::to_string(g.units) + " " + std::to_string(std::bit_cast<std::uint64_t>(g.cost)));
  };
  for (const auto& [month, g] : summaries.months()) group("month " + std::to_string(month), g);
  for (const auto& [zone, g] : summaries.zones()) group("zone " + zone, g);
  for (const auto& [number, g] : summaries.numbers()) group("number " + number, g);
  std::sort(outcome.summaries.begin(), outcome.summaries.end());  // the hashed groups have no order
  // Each tally adds its count and then its first line, so the list has six entries in a fixed
  // order: index 2 is the count of FourDigitYears and index 3 its first line.
  for (const LineTally* tally : {&findings.ChargesWithoutDial, &findings.FourDigitYears, &findings.DatesWithoutComma}) {
    outcome.mistakes.push_back(tally->count);
    outcome.mistakes.push_back(tally->firstLine);
  }
  outcome.sawDateLine = findings.SawDateLine;
  outcome.judgedEnd = judged.end.offset;
  outcome.lineFeedMayFollow = judged.end.lineFeedMayFollow;
  if (outcome.error == 0) {
    Warnings warnings;
    WarnOfFindings(run->settings, judged, warnings);
    outcome.warnings = warnings.lines();
  }
  outcome.unmatchedCalls = findings.UnmatchedCalls;
  outcome.firstUnmatched = findings.FirstUnmatched.dateText + ", " + findings.FirstUnmatched.number;
  outcome.totalBits = std::bit_cast<std::uint64_t>(findings.TotalCost);
  // Copied after the reset of the update above; taken earlier, the copy would lack what the reset
  // writes out.
  outcome.files = files.files;
  return outcome;
}

}  // namespace calltab::testing
