/*
 * Holds the table of command-line options and answers lookups in it by long name or by original
 * word. The table is put together once, from the fixed rows and one row for each printer with an
 * option word, and then shared by the lookups and the help texts. ShortForm and LongForm spell an
 * option the way those texts show it.
 */
#include "app/options.h"

#include <algorithm>

#include "print/printers.h"

namespace calltab {

namespace {

using enum OptionId;
using enum ValueKind;

// In the order of the help texts.
constexpr Option kOwnOptions[] = {
    {kTotalsOnly, "-X1", {"X1"}, "totals-only", kNone, "", "Suspend costs info, only shows results", true},
    {kNoCosts, "-X0", {"X0"}, "no-costs", kNone, "", "No costs info shown", true},
    {kReceived, "-R", {"R"}, "received", kNone, "", "Show received files", true},
    {kSent, "-S", {"S"}, "sent", kNone, "", "Show sent files", true},
    {kFrom, "-F", {}, "from", kDate, "DATE", "Only analyse from this date on", true},
    {kTo, "-T", {}, "to", kDate, "DATE", "Only analyse up to this date", true},
    {kDays, "-Number", {}, "days", kCount, "N", "Scan n days back, up to today", true},
    {kZone, "-Z", {}, "zone", kName, "NAME", "Scan one specific zone only", true},
    {kUpdate, "-U", {"U", "UPDATE"}, "update", kNone, "", "Update logfile (remove unnecessary lines)", true},
    {kNotice, "-I", {"I"}, "", kNone, "", "More info", true},
    {kHelp, "-H", {"H", "HELP", "?"}, "", kNone, "", "Shows the original help text", true},
    {kSummary, "-SUM", {"SUM"}, "summary", kNone, "", "Summaries by month, zone and number after the totals", false},
    {kCheck, "-CHECK", {"CHECK"}, "check", kNone, "", "Shows how CALLTAB.CFG is read; scans no log", false},
    {kConfig, "", {}, "config", kFile, "FILE", "This tariff file instead of ./CALLTAB.CFG", false},
    {kLog, "", {}, "log", kFile, "FILE", "This log instead of the LOGFILE of the tariff", false},
    {kQuiet, "-q", {"Q"}, "quiet", kNone, "", "No banner", false},
    {kMailerStopped, "", {}, "mailer-stopped", kNone, "", "Nothing writes the log while -U replaces it", false},
    {kUsage, "", {}, "help", kNone, "", "Every option with its long name", false},
    {kVersion, "", {"VERSION"}, "version", kNone, "", "Shows the version", false},
};

// The kSummary row must stay in kOwnOptions: the insertion point is the place after it, and
// without that row it would lie past the end of the vector.
std::vector<Option> MakeOptions() {
  std::vector<Option> rows(std::begin(kOwnOptions), std::end(kOwnOptions));
  // The printers' options come after -SUM, as their rows come after its own in the printers' table.
  auto at = std::find_if(rows.begin(), rows.end(), [](const Option& o) { return o.id == kSummary; }) + 1;
  for (const Printer& printer : PrinterRows()) {
    if (printer.word.empty()) continue;
    // insert may move the rows to new memory, so the position is taken anew from its result. The
    // step of 1 puts the next printer after this one and keeps the printers in their own order.
    at = rows.insert(at, Option{kPrinter, "", {printer.word}, printer.longName, kNone, "", printer.help, false}) + 1;
  }
  return rows;
}

}  // namespace

const std::vector<Option>& Options() {
  // Built on the first call and not changed afterwards, so the pointers that the lookups return
  // stay valid. The rows hold views, so the printers' texts must live as long.
  static const std::vector<Option> rows = MakeOptions();
  return rows;
}

const Option* OptionOfLongName(std::string_view name) {
  for (const Option& option : Options()) {
    // Options without a long name hold an empty one; the first test keeps an empty name from
    // matching them.
    if (!option.longName.empty() && option.longName == name) return &option;
  }
  return nullptr;
}

const Option* OptionOfWord(std::string_view word) {
  for (const Option& option : Options()) {
    if (option.value != kNone) continue;
    for (std::string_view w : option.words) {
      // Unused places of the words array are empty views, which an empty word would otherwise
      // match. The comparison is exact, so the caller upper-cases first: "q" finds nothing, "Q"
      // finds kQuiet.
      if (!w.empty() && w == word) return &option;
    }
  }
  return nullptr;
}

std::string ShortForm(const Option& option) {
  // A printer's option is its word with a dash, as -CSV.
  if (option.id == kPrinter) return "-" + std::string(option.words[0]);
  return std::string(option.shortForm);
}

std::string LongForm(const Option& option) {
  // An option without a long name would come out as a bare "--", so callers test for one first.
  // For kFrom the parts give "--from=DATE".
  std::string form = "--" + std::string(option.longName);
  if (option.value != kNone) form += "=" + std::string(option.valueName);
  return form;
}

}  // namespace calltab
