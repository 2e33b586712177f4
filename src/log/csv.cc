#include "log/csv.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/processors.h"
#include "log/ordered_parts.h"
#include "log/report.h"
#include "text/calendar.h"

namespace calltab {

namespace {

/// Whether a spreadsheet would take a text cell that begins with `c` for a formula.
bool StartsFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

/// Writes the field at `at`, quoted when it holds a comma, a double quote, CR or LF, and
/// returns the end of it: at most 2 * size + 3 bytes. A text taken from the log or CALLTAB.CFG
/// (`outside`) that a spreadsheet would run as a formula gets a leading "'". The bytes are
/// copied as they are checked; only a field that needs quotes is written a second time.
char* PutCsvField(char* at, std::string_view field, bool outside = false) {
  const bool guarded = outside && !field.empty() && StartsFormula(field.front());
  char* const start = at;
  if (guarded) *at++ = '\'';
  for (char c : field) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') {
      at = start;
      *at++ = '"';
      if (guarded) *at++ = '\'';
      for (char q : field) {
        if (q == '"') *at++ = '"';
        *at++ = q;
      }
      *at++ = '"';
      return at;
    }
    *at++ = c;
  }
  return at;
}

/// The columns whose text comes from the log or CALLTAB.CFG: number, zone and file.
constexpr bool kOutsideText[12] = {false, false, false, false, false, false, true, true, false, false, false, true};

std::array<std::string_view, 12> Fields(const CsvRow& r) {
  return {r.kind, r.date, r.weekday, r.time, r.duration, r.seconds, r.number, r.zone, r.units, r.cost, r.calls, r.file};
}

/// The row's longest text: each field quoted with every character doubled, the commas, the LF.
std::size_t MostBytes(const std::array<std::string_view, 12>& fields) {
  std::size_t most = fields.size();
  for (std::string_view field : fields) most += 2 * field.size() + 3;
  return most;
}

char* PutCsvRow(char* at, const std::array<std::string_view, 12>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) *at++ = ',';
    at = PutCsvField(at, fields[i], kOutsideText[i]);
  }
  return at;
}

}  // namespace

void AppendCsvField(std::string& row, std::string_view field) {
  const std::size_t before = row.size();
  row.resize(before + 2 * field.size() + 3);
  row.resize(static_cast<std::size_t>(PutCsvField(row.data() + before, field) - row.data()));
}

void FormatCsvRow(const CsvRow& row, std::string& out) {
  const std::array<std::string_view, 12> fields = Fields(row);
  out.resize(MostBytes(fields));
  out.resize(static_cast<std::size_t>(PutCsvRow(out.data(), fields) - out.data()));
}

void AppendCsvRow(const CsvRow& row, TextList& rows) {
  const std::array<std::string_view, 12> fields = Fields(row);
  rows.AppendWritten(MostBytes(fields), [&fields](char* at) {
    at = PutCsvRow(at, fields);
    *at++ = '\n';
    return at;
  });
}

namespace {

void PrintRows(const TextList& rows, host::Console& out) {
  rows.ForEachRun([&out](std::string_view run) { out.WriteLines(run); });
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

/// The rows of a file list's entries: the fields before the file are those of the entry's
/// date, the file is the entry's text after its date. Parts of the list are made at once.
void PrintFileRows(std::string_view kind, const TextList& list, const CsvEntryDates& entryDates,
                   host::Console& out) {
  if (list.empty()) return;
  const std::vector<CsvEntryDates::Dated> dates = entryDates.All();
  if (dates.empty() || dates.front().firstEntry != 0) throw std::logic_error("a listed file without its CSV date");
  constexpr std::size_t kPartRows = 16384;
  const std::size_t parts = (list.size() + kPartRows - 1) / kPartRows;
  const unsigned threads = std::clamp(host::UsableProcessors(), 1u, 8u);
  WritePartsInOrder(parts, threads, [&](std::size_t part, PartText& text) {
    const std::size_t begin = part * kPartRows;
    const std::size_t end = std::min(begin + kPartRows, list.size());
    // The date of the part's first entry, and of each entry after it that starts a date.
    auto date = std::upper_bound(dates.begin(), dates.end(), begin,
                                 [](std::size_t entry, const CsvEntryDates::Dated& d) { return entry < d.firstEntry; }) - 1;
    std::string start;  // the fields before the file, each with its comma
    auto makeStart = [&] {
      CsvRow row{};
      row.kind = kind;
      row.date = date->date->isoDate;
      row.weekday = date->date->weekday;
      FormatCsvRow(row, start);
    };
    makeStart();
    std::size_t entry = begin;
    list.ForEachLine(begin, end, [&](std::string_view line) {
      if (date + 1 != dates.end() && (date + 1)->firstEntry == entry) {
        ++date;
        makeStart();
      }
      ++entry;
      const std::string_view name = line.substr(std::min(line.size(), 1 + date->date->dateLength + 2));
      char* at = text.Room(start.size() + 2 * name.size() + 4);
      std::memcpy(at, start.data(), start.size());
      at = PutCsvField(at + start.size(), name, true);
      *at++ = '\n';
      text.Commit(at);
    });
  }, out);
}

}  // namespace

void PrintCsv(const Settings& settings, const ScanFindings& findings, host::Console& out) {
  out.WriteLine(kCsvHeader);
  PrintRows(findings.CsvCalls, out);
  PrintFileRows("received", findings.ReceivedList, findings.CsvReceivedDates, out);
  PrintFileRows("sent", findings.SentList, findings.CsvSentDates, out);
  if (!settings.Summaries) return;
  const Summaries& sums = findings.CallSummaries;
  for (const auto& [month, group] : sums.months()) {
    PrintGroup("month", MonthText(month), group, out);
  }
  for (const std::string& zone : ZonesInOrder(settings, sums)) PrintGroup("zone", zone, sums.zones().at(zone), out);
  for (const auto& [number, group] : NumbersByCost(sums)) PrintGroup("number", number, *group, out);
}

}  // namespace calltab
