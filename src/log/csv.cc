#include "log/csv.h"

#include <charconv>

#include "log/report.h"
#include "text/calendar.h"

namespace calltab {

namespace {
bool NeedsQuotes(std::string_view field) {
  // A plain loop: find_first_of searches the four characters for every byte of the field.
  for (char c : field) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}
}  // namespace

void AppendCsvField(std::string& row, std::string_view field) {
  if (!NeedsQuotes(field)) {
    row.append(field);
    return;
  }
  row.push_back('"');
  for (char c : field) {
    if (c == '"') row.push_back('"');
    row.push_back(c);
  }
  row.push_back('"');
}

void FormatCsvRow(const CsvRow& row, std::string& out) {
  out.clear();
  const std::string_view fields[] = {row.kind,  row.date,   row.weekday, row.time,  row.duration, row.seconds,
                                     row.number, row.zone, row.units,   row.cost, row.calls,    row.file};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) out.push_back(',');
    AppendCsvField(out, fields[i]);
  }
}

void AppendCsvRow(const CsvRow& r, TextList& rows, std::string& scratch) {
  const std::string_view fields[] = {r.kind, r.date, r.weekday, r.time, r.duration, r.seconds,
                                     r.number, r.zone, r.units, r.cost, r.calls, r.file};
  // The row as pieces: a field with a comma, CR or LF between two quote pieces. Only a field
  // with a quote of its own, which must be doubled, takes the row through `scratch`.
  std::string_view pieces[3 * std::size(fields)];
  std::size_t count = 0;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const std::string_view field = fields[i];
    const bool quoted = NeedsQuotes(field);
    if (quoted && field.find('"') != std::string_view::npos) {
      FormatCsvRow(r, scratch);
      rows.push_back(scratch);
      return;
    }
    const std::string_view before = i == 0 ? "" : quoted ? ",\"" : ",";
    if (!before.empty() || quoted) pieces[count++] = i == 0 && quoted ? "\"" : before;
    pieces[count++] = field;
    if (quoted) pieces[count++] = "\"";
  }
  rows.Append(std::span<const std::string_view>(pieces, count));
}

namespace {

void PrintRows(const TextList& rows, host::Console& out) {
  rows.ForEachLine([&out](std::string_view row) { out.WriteLine(row); });
}

/// A summary row: the key in the column of its kind, and the group's figures.
void PrintGroup(std::string_view kind, std::string_view key, const CallGroup& group, host::Console& out) {
  const std::string calls = std::to_string(group.calls);
  const std::string seconds = std::to_string(group.seconds);
  const std::string units = std::to_string(group.units);
  const std::string cost = AmountText(TotalHundredths(group.cost));
  CsvRow row{};
  row.kind = kind;
  if (kind == "month") row.date = key;
  if (kind == "zone") row.zone = key;
  if (kind == "number") row.number = key;
  row.seconds = seconds;
  row.units = units;
  row.cost = cost;
  row.calls = calls;
  std::string text;
  FormatCsvRow(row, text);
  out.WriteLine(text);
}

}  // namespace

void PrintCsv(const Settings& settings, const ScanFindings& findings, host::Console& out) {
  out.WriteLine(kCsvHeader);
  PrintRows(findings.CsvCalls, out);
  PrintRows(findings.CsvReceived, out);
  PrintRows(findings.CsvSent, out);
  if (!settings.Summaries) return;
  const Summaries& sums = findings.CallSummaries;
  for (const auto& [month, group] : sums.months()) {
    PrintGroup("month", MonthText(month), group, out);
  }
  for (const std::string& zone : ZonesInOrder(settings, sums)) PrintGroup("zone", zone, sums.zones().at(zone), out);
  for (const auto& [number, group] : NumbersByCost(sums)) PrintGroup("number", number, *group, out);
}

}  // namespace calltab
