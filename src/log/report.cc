#include "log/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "log/text_parts.h"

namespace calltab {

std::size_t AmountText(std::int64_t hundredths, char* out) {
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
  if (right.size() < 20) right.insert(0, 20 - right.size(), ' ');
  return left + std::string(35, ' ') + right;
}

std::int64_t TotalHundredths(double totalCost) {
  const double total = totalCost + static_cast<double>(0.001f);
  return RoundToInteger<std::int64_t>(std::floor(static_cast<long double>(total) * 100));
}

namespace {

/// The most bytes of a call's line: its texts, the fixed pieces and the widest amount.
std::size_t MostCallLineBytes(const CallRecord& call) {
  return 1 + call.date->text.size() + 2 + 6 + 6 + 9 + 3 + call.number.size() + 3 + call.ZoneField().size() + 32;
}

/// Writes the call's line at `at` (room for at least MostCallLineBytes) and gives its end.
template <class Out>
Out PutCallLine(const CallRecord& call, Out at) {
  char amount[32];
  const std::string_view cost(amount, AmountText(call.hundredths, amount));
  // Six blanks and the duration, of which the last nine characters.
  const std::string_view duration = call.duration;
  const std::string_view shown = duration.size() >= 9 ? duration.substr(duration.size() - 9) : duration;
  const std::size_t durationBlanks = duration.size() >= 9 ? 0 : std::min<std::size_t>(6, 9 - duration.size());
  const std::string_view time = call.Clock().substr(0, 6);
  const std::string_view zone = call.ZoneField();
  // Written piece by piece; the number, padded to 18, and the zone have fixed widths.
  *at++ = ' ';
  at = std::copy(call.date->text.begin(), call.date->text.end(), at);
  at = std::copy_n("  ", 2, at);
  at = std::copy(time.begin(), time.end(), at);
  at = std::fill_n(at, durationBlanks, ' ');
  at = std::copy(shown.begin(), shown.end(), at);
  at = std::copy_n("   ", 3, at);
  at = std::copy_n(call.number.data(), call.number.size(), at);
  at = std::copy_n("   ", 3, at);
  at = std::copy(zone.begin(), zone.end(), at);
  at = std::fill_n(at, cost.size() < 7 ? 7 - cost.size() : 0, ' ');
  return std::copy(cost.begin(), cost.end(), at);
}

std::size_t MostListLineBytes(const FileEntry& entry) { return 1 + entry.date->text.size() + 2 + entry.name.size(); }

template <class Out>
Out PutListLine(const FileEntry& entry, Out at) {
  *at++ = ' ';
  at = std::copy(entry.date->text.begin(), entry.date->text.end(), at);
  at = std::copy_n("  ", 2, at);
  return std::copy(entry.name.begin(), entry.name.end(), at);
}

}  // namespace

std::string_view FormatCallLine(const CallRecord& call, std::string& buffer) {
  return MadeIn(buffer, MostCallLineBytes(call), [&call](char* at) { return PutCallLine(call, at); });
}

std::string_view FormatListLine(const FileEntry& entry, std::string& buffer) {
  return MadeIn(buffer, MostListLineBytes(entry), [&entry](char* at) { return PutListLine(entry, at); });
}

namespace {
void PrintList(std::string_view heading, const RecordList<FileEntry>& list, const PartOptions& parts,
               host::Console& console) {
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine(heading);
  console.WriteLine("");
  PrintInParts(list, parts, console,
               [](const FileEntry& entry, LineText& text) {
    text.Add(MostListLineBytes(entry), [&entry](auto at) { return PutListLine(entry, at); });
  });
  console.WriteLine("");
}
}  // namespace

namespace {
/// Raises 6 with its reason when `cost` is too large to show.
void CheckAmountFits(double cost, std::string_view what) {
  try {
    TotalHundredths(cost);
  } catch (const ProgramError& error) {
    char amount[40];
    std::snprintf(amount, sizeof amount, "%.6g", cost);
    throw ProgramError(error.number(), std::string(what) + " " + amount + " is too large to show");
  }
}
}  // namespace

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
  std::snprintf(text, sizeof text, "%s%llu:%02u:%02u", seconds < 0 ? "-" : "", static_cast<unsigned long long>(size / 3600),
                static_cast<unsigned>(size / 60 % 60), static_cast<unsigned>(size % 60));
  return text;
}

namespace {

/// A row of a summary table: the key in 18 columns, then calls, time, units and cost right
/// aligned, each after blanks; without costs (-X0) the units and the cost are left out.
std::string SummaryRow(std::string_view key, std::string_view calls, std::string_view time, std::string_view units,
                       std::string_view cost, bool withCosts) {
  auto right = [](std::string& row, std::string_view field, std::size_t width) {
    row.append(field.size() < width ? width - field.size() : 1, ' ');
    row.append(field);
  };
  std::string row = " ";
  row.append(key);
  row.append(key.size() < 18 ? 18 - key.size() : 1, ' ');
  right(row, calls, 8);
  right(row, time, 11);
  if (withCosts) {
    right(row, units, 9);
    right(row, cost, 12);
  }
  return row;
}

void PrintGroupRow(std::string_view key, const CallGroup& group, bool withCosts, host::Console& console) {
  console.WriteLine(SummaryRow(key, std::to_string(group.calls), ClockText(group.seconds), std::to_string(group.units),
                               AmountText(TotalHundredths(group.cost)), withCosts));
}

/// One table: its header, a row for each group, and the totals row with the totals line's
/// own count and cost.
template <typename Rows>
void PrintTable(std::string_view title, const Rows& rows, const ScanFindings& findings, bool withCosts,
                host::Console& console) {
  console.WriteLine("");
  console.WriteLine(SummaryRow(title, "Calls", "Time", "Units", "Costs", withCosts));
  CallGroup all;
  for (const auto& [key, group] : rows) {
    PrintGroupRow(key, *group, withCosts, console);
    all.seconds += group->seconds;
    all.units += group->units;
  }
  all.calls = findings.CallCount;
  all.cost = findings.TotalCost;
  PrintGroupRow("Total", all, withCosts, console);
}

void PrintSummaries(const Settings& settings, const ScanFindings& findings, const Summaries& sums,
                    host::Console& console) {
  const bool withCosts = settings.CostMode != kNoCosts;
  std::vector<std::pair<std::string, const CallGroup*>> months;
  for (const auto& [month, group] : sums.months()) months.emplace_back(MonthText(month), &group);
  PrintTable("Month", months, findings, withCosts, console);
  std::vector<std::pair<std::string, const CallGroup*>> zones;
  for (const std::string& zone : ZonesInOrder(settings, sums)) zones.emplace_back(zone, &sums.zones().at(zone));
  PrintTable("Zone", zones, findings, withCosts, console);
  PrintTable("Number", NumbersByCost(sums), findings, withCosts, console);
}

}  // namespace

void PrintReport(const Settings& settings, const ScanFindings& findings, const Summaries& summaries,
                 host::Console& console, const PartOptions& parts) {
  // Made first, in every cost mode: a total too large to show ends the run before anything
  // of the report is printed.
  const std::string totals = TotalsLine(findings.CallCount, TotalHundredths(findings.TotalCost));
  if (settings.CostMode != kNoCosts) {
    if (settings.CostMode == kFullTable) {
      console.WriteLine(kReportHeader);
      console.WriteLine("");
      PrintInParts(findings.Calls, parts, console, [](const CallRecord& call, LineText& text) {
        // An unpriced call is the CSV table's alone.
        if (call.Priced()) text.Add(MostCallLineBytes(call), [&call](auto at) { return PutCallLine(call, at); });
      });
      console.WriteLine(" " + std::string(74, '-'));
    }
    console.WriteLine(totals);
  }
  if (settings.Summaries) PrintSummaries(settings, findings, summaries, console);
  if (settings.ShowReceived) PrintList(" Received files:", findings.Received, parts, console);
  if (settings.ShowSent) PrintList(" Sent files:", findings.Sent, parts, console);
}

}  // namespace calltab
