#include "print/summary_tables.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "print/report.h"

namespace calltab {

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

}  // namespace

void PrintSummaryTables(const PrinterInput& run, host::Console& console) {
  const Settings& settings = run.settings;
  const ScanFindings& findings = run.findings;
  const Summaries& sums = run.summaries;
  const bool withCosts = settings.CostMode != kNoCosts;
  std::vector<std::pair<std::string, const CallGroup*>> months;
  for (const auto& [month, group] : sums.months()) months.emplace_back(MonthText(month), &group);
  PrintTable("Month", months, findings, withCosts, console);
  std::vector<std::pair<std::string, const CallGroup*>> zones;
  for (const std::string& zone : ZonesInOrder(settings, sums)) zones.emplace_back(zone, &sums.zones().at(zone));
  PrintTable("Zone", zones, findings, withCosts, console);
  PrintTable("Number", NumbersByCost(sums), findings, withCosts, console);
}

}  // namespace calltab
