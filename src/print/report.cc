/*
 * Turns the findings into the console's text: the call table, the file lists and the totals line.
 * Costs become whole hundredths, through TotalHundredths for sums, and AmountText writes them out.
 * CheckAmountsFit puts the sums through that same conversion, so it has to run before the first
 * line is printed. A table line is made in two steps, a bound on its bytes and a writer that fills
 * that room, and the two must change together.
 */
#include "print/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "print/text_parts.h"

namespace calltab {

std::size_t AmountText(std::int64_t hundredths, char* out) {
  // Negated as unsigned, since the lowest 64-bit value has no positive counterpart. Its text is
  // the longest, 21 characters: sign, 17 digits, point and two decimals.
  std::uint64_t magnitude = hundredths < 0 ? ~static_cast<std::uint64_t>(hundredths) + 1
                                           : static_cast<std::uint64_t>(hundredths);
  char* at = out;
  if (hundredths < 0) *at++ = '-';
  // Negative amounts above -1 have no zero before the point ("-.05"), as the old runtime
  // printed them.
  if (hundredths >= 0 || magnitude >= 100) at = std::to_chars(at, at + 21, magnitude / 100).ptr;
  *at++ = '.';
  *at++ = static_cast<char>('0' + magnitude % 100 / 10);
  *at++ = static_cast<char>('0' + magnitude % 10);
  // No terminating null is written, so callers must use the length.
  return static_cast<std::size_t>(at - out);
}

std::string AmountText(std::int64_t hundredths) {
  char text[32];
  return std::string(text, AmountText(hundredths, text));
}

std::string TotalsLine(std::uint64_t calls, std::int64_t hundredths) {
  std::string left = " Calls : " + IntegerText(static_cast<std::int64_t>(calls));
  if (left.size() < 20) left.resize(20, ' ');
  std::string right = "Total : " + AmountText(hundredths);
  // "Total : 1234.56" has 15 characters and gets 5 blanks in front.
  if (right.size() < 20) right.insert(0, 20 - right.size(), ' ');
  return left + std::string(35, ' ') + right;
}

std::int64_t TotalHundredths(double totalCost) {
  // Makes up for sums that come out a hair low: 12.339999 becomes 12.340999 and gives 1234, not
  // 1233. It does not round to the nearest: 12.348 still gives 1234.
  const double total = totalCost + static_cast<double>(0.001f);
  return RoundToInteger<std::int64_t>(std::floor(static_cast<long double>(total) * 100));
}

namespace {

/// The most bytes of a call's line: its texts, the fixed pieces and the widest amount.
std::size_t MostCallLineBytes(const CallRecord& call) {
  // In the order PutCallLine writes them; the final 32 cover the amount and the blanks before it.
  // A piece added or widened there must be counted here.
  return 1 + call.date->text.size() + 2 + 6 + 6 + 9 + 3 + call.number.size() + 3 + call.ZoneField().size() + 32;
}

/// Writes the call's line into `out`, which has room for MostCallLineBytes.
template <class Out>
void PutCallLine(const CallRecord& call, Out& out) {
  char amount[32];
  const std::string_view cost(amount, AmountText(call.Hundredths(), amount));
  // Six blanks and the duration, of which the last nine characters.
  const std::string_view duration = call.duration;
  const std::string_view shown = duration.size() >= 9 ? duration.substr(duration.size() - 9) : duration;
  // A duration of 7 characters gets 2 blanks, to fill nine columns. Below 3 characters the limit
  // of 6 blanks leaves the column narrower.
  const std::size_t durationBlanks = duration.size() >= 9 ? 0 : std::min<std::size_t>(6, 9 - duration.size());
  // Written piece by piece; the number, padded to 18, and the zone have fixed widths.
  out.Put(' ');
  out.Append(call.date->text);
  out.Append("  ");
  out.Append(call.Clock().substr(0, 6));
  out.Fill(durationBlanks, ' ');
  out.Append(shown);
  out.Append("   ");
  out.Append(std::string_view(call.number.data(), call.number.size()));
  out.Append("   ");
  out.Append(call.ZoneField());
  // "12.50" gets 2 blanks; an amount of 7 characters or more gets none and widens the line.
  out.Fill(cost.size() < 7 ? 7 - cost.size() : 0, ' ');
  out.Append(cost);
}

std::size_t MostListLineBytes(const FileEntry& entry) { return 1 + entry.date->text.size() + 2 + entry.name.size(); }

template <class Out>
void PutListLine(const FileEntry& entry, Out& out) {
  out.Put(' ');
  out.Append(entry.date->text);
  out.Append("  ");
  out.Append(entry.name);
}

// The heading and the blank lines appear even when the list is empty.
void PrintList(std::string_view heading, const RecordList<FileEntry>& list, const PartOptions& parts,
               host::Console& console) {
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine(heading);
  console.WriteLine("");
  PrintInParts(list, parts, console, AddListLine);
  console.WriteLine("");
}

}  // namespace

void AddCallLine(const CallRecord& call, LineText& text) {
  text.Add(MostCallLineBytes(call), [&call](auto& out) { PutCallLine(call, out); });
}

void AddListLine(const FileEntry& entry, LineText& text) {
  text.Add(MostListLineBytes(entry), [&entry](auto& out) { PutListLine(entry, out); });
}

void PrintReceivedList(const PrinterInput& run, host::Console& console) {
  PrintList(" Received files:", run.findings.Received, run.parts, console);
}

void PrintSentList(const PrinterInput& run, host::Console& console) {
  PrintList(" Sent files:", run.findings.Sent, run.parts, console);
}

namespace {
/// Raises 6 with its reason when `cost` is too large to show.
void CheckAmountFits(double cost, std::string_view what) {
  try {
    // Called for its exception alone; the result is dropped.
    TotalHundredths(cost);
  } catch (const ProgramError& error) {
    char amount[40];
    std::snprintf(amount, sizeof amount, "%.6g", cost);
    // Keeps the error's number but replaces its text with one that names the amount.
    throw ProgramError(error.number(), std::string(what) + " " + amount + " is too large to show")
        .Because(Cause::kCostTooLarge);
  }
}
}  // namespace

// The first amount that does not fit ends the check. Without summaries the group maps are empty
// and the total alone is tested.
void CheckAmountsFit(const ScanFindings& findings, const Summaries& sums) {
  CheckAmountFits(findings.TotalCost, "the total");
  for (const auto& [month, group] : sums.months()) CheckAmountFits(group.cost, "a month's cost");
  for (const auto& [zone, group] : sums.zones()) CheckAmountFits(group.cost, "a zone's cost");
  for (const auto& [number, group] : sums.numbers()) CheckAmountFits(group.cost, "a number's cost");
}

std::string ClockText(std::int64_t seconds) {
  // The magnitude in unsigned arithmetic, which holds that of the lowest value too.
  const std::uint64_t size = seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  char text[40];
  // 3661 gives "1:01:01" and -5 gives "-0:00:05".
  std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", seconds < 0 ? "-" : "", static_cast<unsigned long long>(size / 3600),
                static_cast<unsigned>(size / 60 % 60), static_cast<unsigned>(size % 60));
  return text;
}

void PrintCallTable(const PrinterInput& run, host::Console& console) {
  const ScanFindings& findings = run.findings;
  if (run.settings.CostMode == kFullTable) {
    console.WriteLine(kReportHeader);
    console.WriteLine("");
    PrintInParts(findings.Calls, run.parts, console, [](const CallRecord& call, LineText& text) {
      // An unpriced call is the CSV table's alone.
      if (call.Priced()) AddCallLine(call, text);
    });
    // A blank and 74 dashes make 75 columns, the width of the totals line (20 + 35 + 20).
    console.WriteLine(" " + std::string(74, '-'));
  }
  // Count and total come from the scan's own tally, not from the list: without the full table this
  // printer does not ask for the calls to be kept.
  console.WriteLine(TotalsLine(findings.CallCount, TotalHundredths(findings.TotalCost)));
}

}  // namespace calltab
