#include "print/printers.h"

#include <algorithm>
#include <iterator>

#include "print/csv.h"
#include "print/html.h"
#include "print/json.h"
#include "print/report.h"
#include "print/summaries.h"
#include "print/summary_tables.h"

namespace calltab {

namespace {

using Options = const CommandLineSettings&;

/// What an output of every call prints (the CSV table, the JSON lines): the calls whatever -X0
/// and -X1 say, those of no zone too but with -Z, whose table is that of one zone, which a call
/// of no zone is not of; and the files of the lists that are asked for.
RecordsKept RecordsOfEveryCall(Options o) {
  return RecordsKept{.calls = true, .unpriced = o.ZoneFilter.empty(), .received = o.ShowReceived, .sent = o.ShowSent};
}

/// One row a printer. A call table is printed when costs are; its lines need the priced calls.
constexpr Printer kPrinters[] = {
    {.wanted = [](Options o) { return o.CostMode != kNoCosts; },
     .needs = [](Options o) { return RecordsKept{.calls = o.CostMode == kFullTable}; },
     .print = PrintCallTable},
    {.wanted = [](Options o) { return o.Summaries; },
     .needs = [](Options) { return RecordsKept{.calls = true}; },
     .print = PrintSummaryTables},
    {.wanted = [](Options o) { return o.ShowReceived; },
     .needs = [](Options) { return RecordsKept{.received = true}; },
     .print = PrintReceivedList},
    {.wanted = [](Options o) { return o.ShowSent; },
     .needs = [](Options) { return RecordsKept{.sent = true}; },
     .print = PrintSentList},
    {.wanted = [](Options o) { return o.Csv; },
     .needs = RecordsOfEveryCall,
     .ownsStdout = true,
     .word = "CSV",
     .flag = &CommandLineSettings::Csv,
     .longName = "csv",
     .help = "One CSV table on stdout, everything else on stderr",
     .print = PrintCsv},
    {.wanted = [](Options o) { return o.Json; },
     .needs = RecordsOfEveryCall,
     .ownsStdout = true,
     .word = "JSON",
     .flag = &CommandLineSettings::Json,
     .longName = "json",
     .help = "JSON Lines on stdout, everything else on stderr",
     .print = PrintJson},
    // The page shows the priced calls; the unpriced ones it counts from the scan's tally.
    {.wanted = [](Options o) { return o.Html; },
     .needs = [](Options o) { return RecordsKept{.calls = true, .received = o.ShowReceived, .sent = o.ShowSent}; },
     .ownsStdout = true,
     .word = "HTML",
     .flag = &CommandLineSettings::Html,
     .longName = "html",
     .help = "One HTML page with charts on stdout, everything else on stderr",
     .summed = true,
     .print = PrintHtml},
};

// A printer that owns stdout is asked for by its word, which sets its flag: the console's stream
// is chosen from them before anything else of the command line counts. A word has its long
// option and its line of help beside it. (A row without its functions does not compile at all.)
static_assert(std::all_of(std::begin(kPrinters), std::end(kPrinters),
                          [](const Printer& p) {
                            return p.word.empty() == (p.flag == nullptr) && (!p.ownsStdout || !p.word.empty()) &&
                                   p.word.empty() == p.longName.empty() && p.word.empty() == p.help.empty();
                          }),
              "a printer that owns stdout needs its option word and flag, and a word its long name and help");

}  // namespace

std::span<const Printer> PrinterRows() { return kPrinters; }

const Printer* PrinterOfWord(std::string_view word) {
  for (const Printer& printer : kPrinters) {
    if (!printer.word.empty() && printer.word == word) return &printer;
  }
  return nullptr;
}

RecordsKept RecordsPrinted(const CommandLineSettings& options) {
  RecordsKept kept;
  for (const Printer& printer : kPrinters) {
    if (printer.wanted(options)) kept = kept | printer.needs(options);
  }
  return kept;
}

bool StdoutOwned(const CommandLineSettings& options) {
  for (const Printer& printer : kPrinters) {
    if (printer.ownsStdout && printer.wanted(options)) return true;
  }
  return false;
}

void PrintOutputs(const Settings& settings, const ScanFindings& findings, host::Console& console, host::Console& out,
                  const PartOptions& parts) {
  const bool summed = settings.Summaries || std::any_of(std::begin(kPrinters), std::end(kPrinters), [&](const Printer& p) {
                        return p.summed && p.wanted(settings);
                      });
  const Summaries summaries = summed ? Summaries(findings, parts) : Summaries();
  CheckAmountsFit(findings, summaries);
  const PrinterInput run{settings, findings, summaries, parts};
  for (const Printer& printer : kPrinters) {
    if (printer.wanted(settings)) printer.print(run, printer.ownsStdout ? out : console);
  }
  console.Flush();
  out.Flush();
}

}  // namespace calltab
