#include "print/csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "print/report.h"
#include "print/text_parts.h"
#include "text/calendar.h"

namespace calltab {

namespace {

/// Whether a spreadsheet would take a text cell that begins with `c` for a formula.
bool StartsFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

/// The bytes that a field holds only within double quotes: comma, double quote, CR and LF.
constexpr std::array<bool, 256> kNeedQuotes = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
  return table;
}();

/// Writes the field into `out`, quoted when it holds a comma, a double quote, CR or LF: at most
/// 2 * size + 3 bytes. A text taken from the log or CALLTAB.CFG (`outside`) that a spreadsheet
/// would run as a formula gets a leading "'".
template <bool outside, class Out>
void PutCsvField(Out& out, std::string_view field) {
  const bool guarded = outside && !field.empty() && StartsFormula(field.front());
  const bool quoted = std::any_of(field.begin(), field.end(),
                                  [](char c) { return kNeedQuotes[static_cast<unsigned char>(c)]; });
  if (quoted) out.Put('"');
  if (guarded) out.Put('\'');
  // Quotes are doubled; the text between them is copied as it stands.
  for (std::size_t quote; quoted && (quote = field.find('"')) != std::string_view::npos;
       field.remove_prefix(quote + 1)) {
    out.Append(field.substr(0, quote + 1));
    out.Put('"');
  }
  out.Append(field);
  if (quoted) out.Put('"');
}

/// The columns whose text comes from the log or CALLTAB.CFG: the weekday and the time as the
/// date and dial lines write them, the duration as the charge line does, the number, the zone
/// and the file. The kind, the dates and the figures are the tool's own.
constexpr bool kOutsideText[12] = {false, false, true, true, true, false, true, true, false, false, false, true};

std::array<std::string_view, 12> Fields(const CsvRow& r) {
  return {r.kind, r.date, r.weekday, r.time, r.duration, r.seconds, r.number, r.zone, r.units, r.cost, r.calls, r.file};
}

/// The row's longest text: each field quoted with every character doubled, the commas, the LF.
std::size_t MostBytes(const std::array<std::string_view, 12>& fields) {
  std::size_t most = fields.size();
  for (std::string_view field : fields) most += 2 * field.size() + 3;
  return most;
}

/// The field of `column`, after a comma but for the first.
template <std::size_t column, class Out>
void PutCsvColumn(Out& out, const std::array<std::string_view, 12>& fields) {
  if constexpr (column > 0) out.Put(',');
  PutCsvField<kOutsideText[column]>(out, fields[column]);
}

template <class Out>
void PutCsvRow(Out& out, const std::array<std::string_view, 12>& fields) {
  // Each column written by code of its own, which knows whether its text comes from outside:
  // the formula guard is then looked at only where it may apply.
  [&]<std::size_t... column>(std::index_sequence<column...>) {
    (PutCsvColumn<column>(out, fields), ...);
  }(std::make_index_sequence<12>());
}

/// The row at the end of `text`. Made whole in one function, so that where the row is written
/// stays in registers between its checked pieces (about 5% of a -CSV run's instructions).
[[gnu::flatten]] void AddCsvRow(const CsvRow& row, LineText& text) {
  const std::array<std::string_view, 12> fields = Fields(row);
  text.Add(MostBytes(fields), [&fields](auto& out) { PutCsvRow(out, fields); });
}

}  // namespace

std::string_view FormatCsvRow(const CsvRow& row, std::string& buffer) {
  const std::array<std::string_view, 12> fields = Fields(row);
  return MadeIn(buffer, MostBytes(fields), [&fields](LineRoom& out) { PutCsvRow(out, fields); });
}

namespace {

/// The rows of the calls, priced and unpriced, in the order of the log.
void PrintCallRows(const ScanFindings& findings, const PartOptions& parts, host::Console& out) {
  PrintInParts(findings.Calls, parts, out, [](const CallRecord& call, LineText& text) {
    char seconds[24];
    char units[24];
    char cost[32];
    CsvRow row{};
    row.kind = call.Priced() ? "call" : "unpriced";
    row.date = call.date->IsoDate();
    row.weekday = call.date->Weekday();
    row.time = call.Time();
    row.duration = call.duration;
    row.seconds = std::string_view(seconds, std::to_chars(seconds, std::end(seconds), call.seconds).ptr);
    row.number = call.Number();
    if (call.Priced()) {
      row.zone = call.Zone();
      row.units = std::string_view(units, std::to_chars(units, std::end(units), call.units).ptr);
      row.cost = std::string_view(cost, AmountText(call.Hundredths(), cost));
      row.calls = "1";
    }
    AddCsvRow(row, text);
  });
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
  out.WriteLine(FormatCsvRow(row, text));
}

/// The rows of a file list's entries: the date and weekday of the entry's date line, and the
/// file.
void PrintFileRows(std::string_view kind, const RecordList<FileEntry>& list, const PartOptions& parts,
                   host::Console& out) {
  PrintInParts(list, parts, out, [kind](const FileEntry& entry, LineText& text) {
    CsvRow row{};
    row.kind = kind;
    row.date = entry.date->IsoDate();
    row.weekday = entry.date->Weekday();
    row.file = entry.name;
    AddCsvRow(row, text);
  });
}

}  // namespace

void PrintCsv(const PrinterInput& run, host::Console& out) {
  const Settings& settings = run.settings;
  const ScanFindings& findings = run.findings;
  const PartOptions& parts = run.parts;
  out.WriteLine(kCsvHeader);
  PrintCallRows(findings, parts, out);
  PrintFileRows("received", findings.Received, parts, out);
  PrintFileRows("sent", findings.Sent, parts, out);
  if (!settings.Summaries) return;
  ForEachGroup(settings, run.summaries, [&out](std::string_view kind, std::string_view key, const CallGroup& group) {
    PrintGroup(kind, key, group, out);
  });
}

}  // namespace calltab
