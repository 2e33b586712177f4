#include "print/html.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "print/report.h"
#include "print/summaries.h"
#include "print/text_parts.h"
#include "text/calendar.h"
#include "text/text_rules.h"

namespace calltab {

namespace {

/// The character reference of a byte that would end a text or an attribute; empty for others.
std::string_view Reference(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {};
  }
}

/// The longest reference: what one byte of text may take on the page.
constexpr std::size_t kMostPerByte = 6;

/// Writes `text` escaped into `out` (a std::string, or a LineRoom or LinePieces of a list's
/// line): the runs between the bytes that need a reference are copied whole.
template <class Out>
void PutEscaped(Out& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view reference = Reference(text[i]);
    if (reference.empty()) continue;
    out.append(text.substr(from, i - from));
    out.append(reference);
    from = i + 1;
  }
  out.append(text.substr(from));
}

/// A LineRoom or LinePieces under the name std::string gives appending, for PutEscaped.
template <class Line>
struct Appending {
  Line& line;
  void append(std::string_view bytes) { line.Append(bytes); }
};

std::string Amount(double cost) { return AmountText(TotalHundredths(cost)); }

void Open(std::string& page, std::string_view id, std::string_view title) {
  page += "<section id=\"";
  page += id;
  page += "\"><h2>";
  page += title;
  page += "</h2>\n";
}

constexpr std::string_view kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
    "img-src data:\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

constexpr std::string_view kStyle =
    "<style>\n"
    "body{font:15px/1.4 system-ui,sans-serif;color:#1a1a1a;background:#fff;margin:0 auto;max-width:1100px;"
    "padding:16px}\n"
    "h1{font-size:1.5em;margin:0 0 .6em}\n"
    "h2{font-size:1.1em;margin:1.4em 0 .5em;padding-bottom:2px;border-bottom:1px solid #ccc}\n"
    ".facts{display:flex;flex-wrap:wrap;gap:8px 32px;margin:0}\n"
    ".facts dt{font-size:.8em;color:#555}\n"
    ".facts dd{margin:0;font-size:1.3em;font-weight:600;font-variant-numeric:tabular-nums}\n"
    ".charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(340px,1fr));gap:0 32px}\n"
    "svg{display:block;max-width:100%;height:auto}\n"
    "svg.map{width:100%}\n"
    "svg text{font-family:system-ui,sans-serif;font-size:13px;fill:#1a1a1a}\n"
    "svg .figure{font-variant-numeric:tabular-nums}\n"
    "svg .bar{fill:#2b6cb0}\n"
    "svg .cell{fill:#1c4f80;stroke:#d0d7de;stroke-width:.5}\n"
    "svg .cell-figure{font-size:10px}\n"
    "svg .dark{fill:#fff}\n"
    ".wide{overflow-x:auto}\n"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "th,td{padding:2px 10px 2px 0;text-align:left;border-bottom:1px solid #e6e6e6;white-space:nowrap}\n"
    "td.file{white-space:normal;word-break:break-all}\n"
    ".bars+.wide{margin-top:.6em}\n"
    ".n{text-align:right}\n"
    ".note{color:#555}\n"
    "@media (max-width:600px){body{padding:8px;font-size:14px}.facts{gap:6px 20px}}\n"
    "@media print{body{max-width:none;padding:0;font-size:10pt}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    ".charts{display:block}.chart{break-inside:avoid}.wide{overflow:visible}"
    "th,td{white-space:normal}}\n"
    "</style>\n"
    "</head>\n";

/// One row of the top's facts.
void Fact(std::string& page, std::string_view id, std::string_view name, std::string_view value) {
  page += "<div><dt>";
  page += name;
  page += "</dt><dd id=\"";
  page += id;
  page += "\">";
  PutEscaped(page, value);
  page += "</dd></div>\n";
}

void PrintTop(const PrinterInput& run, const DaySpan& days, std::string& page) {
  page += "<title>CALLTAB: ";
  PutEscaped(page, run.settings.LogFileWritten);
  page += "</title>\n";
  page += kStyle;
  page += "<body>\n<h1>Call costs of ";
  PutEscaped(page, run.settings.LogFileWritten);
  page += "</h1>\n<dl class=\"facts\">\n";
  Fact(page, "log", "Log", run.settings.LogFileWritten);
  Fact(page, "first-day", "First day", days.empty() ? "none" : IsoDate(days.first));
  Fact(page, "last-day", "Last day", days.empty() ? "none" : IsoDate(days.last));
  Fact(page, "calls", "Calls", std::to_string(run.findings.CallCount));
  Fact(page, "total", "Total", Amount(run.findings.TotalCost));
  Fact(page, "unpriced", "Calls unpriced", std::to_string(run.findings.UnmatchedCalls));
  if (!run.settings.ZoneFilter.empty()) Fact(page, "zone", "Zone", run.settings.ZoneFilter);
  page += "</dl>\n";
}

/// A bar of a chart: its key, and its cost in hundredths as the -SUM tables show it.
struct Bar {
  std::string key;
  std::int64_t hundredths = 0;
};

/// The width of a bar chart: drawn at its size where there is room, smaller where there is not.
constexpr int kChartWidth = 360;

/// The width that a text of `bytes` characters takes at most in a chart, a digit's and more.
int TextWidth(std::size_t bytes) { return static_cast<int>(std::min<std::size_t>(bytes, 64)) * 9 + 8; }

/// Horizontal bars, one row each, the key on the left and the figure after the bar; bars are
/// as long as their cost against the dearest (none for a cost at or below 0). The keys take
/// the longest key, the figures the longest figure, and the bars the rest.
void PutBars(std::string& page, std::string_view title, const std::vector<Bar>& bars) {
  if (bars.empty()) {
    page += "<p class=\"note\">No calls.</p>\n";
    return;
  }
  constexpr int kRow = 22;
  std::int64_t most = 1;
  int keyWidth = 0;
  int figureWidth = 0;
  for (const Bar& bar : bars) {
    most = std::max(most, bar.hundredths);
    keyWidth = std::max(keyWidth, TextWidth(bar.key.size()));
    figureWidth = std::max(figureWidth, TextWidth(AmountText(bar.hundredths).size()));
  }
  const int room = std::max(kChartWidth - keyWidth - figureWidth, 40);
  const int width = keyWidth + room + figureWidth;
  const int height = static_cast<int>(bars.size()) * kRow + 4;
  char text[240];
  std::snprintf(text, sizeof text, "<svg class=\"bars\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"",
                width, height, width, height);
  page += text;
  page += title;
  page += "\">\n";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    const int y = static_cast<int>(i) * kRow + 2;
    const double share = bar.hundredths > 0 ? static_cast<double>(bar.hundredths) / static_cast<double>(most) : 0.0;
    const int length = static_cast<int>(share * room + 0.5);
    std::snprintf(text, sizeof text, "<g class=\"row\"><text class=\"key\" x=\"0\" y=\"%d\">", y + 15);
    page += text;
    PutEscaped(page, bar.key);
    std::snprintf(text, sizeof text,
                  "</text><rect class=\"bar\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>"
                  "<text class=\"figure\" x=\"%d\" y=\"%d\">",
                  keyWidth, y + 3, length, kRow - 6, keyWidth + length + 6, y + 15);
    page += text;
    page += AmountText(bar.hundredths);
    page += "</text></g>\n";
  }
  page += "</svg>\n";
}

void PrintBars(std::string& page, std::string_view id, std::string_view title, const std::vector<Bar>& bars) {
  page += "<div class=\"chart\">";
  Open(page, id, title);
  PutBars(page, title, bars);
  page += "</section></div>\n";
}

/// Every month from the first day's to the last day's, those without calls as 0.
std::vector<Bar> MonthBars(const Summaries& sums, const DaySpan& days) {
  std::vector<Bar> bars;
  if (days.empty()) return bars;
  for (std::int32_t month = MonthOfDay(days.first); month <= MonthOfDay(days.last); ++month) {
    const auto found = sums.months().find(month);
    bars.push_back({MonthText(month), found == sums.months().end() ? 0 : TotalHundredths(found->second.cost)});
  }
  return bars;
}

std::vector<Bar> ZoneBars(const Settings& settings, const Summaries& sums) {
  std::vector<Bar> bars;
  for (const std::string& zone : ZonesInOrder(settings, sums)) {
    bars.push_back({zone, TotalHundredths(sums.zones().at(zone).cost)});
  }
  return bars;
}

/// The dearest numbers: a bar each, and a table of their calls and minutes under them.
void PrintNumbers(const Summaries& sums, std::string& page) {
  const auto numbers = NumbersByCost(sums);
  const std::size_t shown = std::min(numbers.size(), kPageNumbers);
  std::vector<Bar> bars;
  for (std::size_t i = 0; i < shown; ++i) {
    bars.push_back({std::string(numbers[i].first), TotalHundredths(numbers[i].second->cost)});
  }
  page += "<div class=\"chart\">";
  Open(page, "numbers", "The dearest numbers");
  PutBars(page, "The dearest numbers", bars);
  if (shown > 0) {
    page += "<div class=\"wide\"><table id=\"number-table\">\n<thead><tr><th>Number</th><th class=\"n\">Calls</th>"
            "<th class=\"n\">Minutes</th><th class=\"n\">Cost</th></tr></thead>\n<tbody>\n";
  }
  char minutes[48];
  for (std::size_t i = 0; i < shown; ++i) {
    const CallGroup& group = *numbers[i].second;
    std::snprintf(minutes, sizeof minutes, "%.1f", static_cast<double>(group.seconds) / 60.0);
    page += "<tr><td>";
    PutEscaped(page, numbers[i].first);
    page += "</td><td class=\"n\">" + std::to_string(group.calls) + "</td><td class=\"n\">" + minutes +
            "</td><td class=\"n\">" + Amount(group.cost) + "</td></tr>\n";
  }
  if (shown > 0) page += "</tbody></table></div>";
  page += "</section></div>\n";
}

/// A cell for each weekday and hour, darker for more cost, with its cost written in it.
void PrintHourMap(const CostByHour& map, std::string& page) {
  Open(page, "hours", "Cost by weekday and hour the call began");
  constexpr int kLeft = 36, kTop = 16, kHeight = 24;
  double most = 0;
  std::size_t widest = 0;
  for (const auto& day : map.cost) {
    for (const double cost : day) {
      most = std::max(most, cost);
      widest = std::max(widest, Amount(cost).size());
    }
  }
  // A cell is as wide as its widest figure needs at the figures' size.
  const int kCell = std::max(32, static_cast<int>(std::min<std::size_t>(widest, 24)) * 6 + 6);
  char text[320];
  std::snprintf(text, sizeof text,
                "<div class=\"wide\"><svg class=\"map\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"Cost by weekday and hour\" "
                "style=\"min-width:640px\">\n",
                kLeft + 24 * kCell, kTop + 7 * kHeight + 2);
  page += text;
  for (int hour = 0; hour < 24; ++hour) {
    std::snprintf(text, sizeof text, "<text x=\"%d\" y=\"12\" text-anchor=\"middle\">%02d</text>", kLeft + hour * kCell + kCell / 2,
                  hour);
    page += text;
  }
  page += "\n";
  for (int day = 0; day < 7; ++day) {
    const int y = kTop + day * kHeight;
    const char* const weekday = kWeekdayNames[static_cast<std::size_t>(day)].data();
    std::snprintf(text, sizeof text, "<g class=\"day\"><text x=\"0\" y=\"%d\">%s</text>", y + 16,
                  weekday);
    page += text;
    for (int hour = 0; hour < 24; ++hour) {
      const double cost = map.cost[static_cast<std::size_t>(day)][static_cast<std::size_t>(hour)];
      // Darker for more: the share of the dearest cell, and a trace for any cost at all.
      const double share = most > 0 && cost > 0 ? 0.08 + 0.92 * cost / most : 0.0;
      const std::string figure = Amount(cost);
      std::snprintf(text, sizeof text,
                    "<rect class=\"cell\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill-opacity=\"%.2f\">"
                    "<title>%s %02d:00 %s</title></rect>",
                    kLeft + hour * kCell, y, kCell, kHeight, share, weekday, hour, figure.c_str());
      page += text;
      if (cost != 0) {
        std::snprintf(text, sizeof text, "<text class=\"cell-figure%s\" x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text>",
                      share > 0.55 ? " dark" : "", kLeft + hour * kCell + kCell / 2, y + 15, figure.c_str());
        page += text;
      }
    }
    page += "</g>\n";
  }
  page += "</svg></div>\n";
  if (map.withoutHour > 0) {
    page += "<p class=\"note\">" + std::to_string(map.withoutHour) +
            " calls whose time gives no hour are not in the map.</p>\n";
  }
  page += "</section>\n";
}

/// The bytes of whole lines the page holds before they are written: the call table's 5,000 rows
/// are written as they are made, not held whole.
constexpr std::size_t kHeldBytes = std::size_t{64} << 10;

void PrintCalls(TableCalls& table, std::string& page, host::Console& out) {
  const std::vector<const CallRecord*> calls = table.Take();
  Open(page, "call-table", "Calls");
  if (table.count() > calls.size()) {
    page += "<p class=\"note\" id=\"cut\">The " + std::to_string(calls.size()) + " dearest of " +
            std::to_string(table.count()) + " calls, dearest first.</p>\n";
  }
  page += "<div class=\"wide\"><table>\n<thead><tr><th>Date</th><th>Time</th><th class=\"n\">Duration</th>"
          "<th>Number</th><th>Zone</th><th class=\"n\">Cost</th></tr></thead>\n<tbody>\n";
  char cost[32];
  for (const CallRecord* call : calls) {
    if (page.size() >= kHeldBytes) {
      out.WriteLines(page);
      page.clear();
    }
    page += "<tr><td>";
    page += call->date->IsoDate();
    page += ' ';
    PutEscaped(page, call->date->Weekday());
    page += "</td><td>";
    PutEscaped(page, TrimSpaces(call->Clock()));
    page += "</td><td class=\"n\">";
    PutEscaped(page, call->duration);
    page += "</td><td>";
    PutEscaped(page, call->Number());
    page += "</td><td>";
    PutEscaped(page, call->Zone());
    page += "</td><td class=\"n\">";
    page.append(cost, AmountText(call->Hundredths(), cost));
    page += "</td></tr>\n";
  }
  page += "</tbody></table></div>\n</section>\n";
}

/// A list's row: the date and weekday of the entry's date line, and the file's name. The end
/// tags that HTML lets a row leave out are left out: a row of the page then takes hardly more
/// bytes than the CSV table's, and the parts of a list in flight no more memory.
void AddFileRow(const FileEntry& entry, LineText& text) {
  const std::size_t most = 32 + entry.date->IsoDate().size() + kMostPerByte * (entry.date->Weekday().size() + entry.name.size());
  text.Add(most, [&entry](auto& line) {
    Appending<std::remove_reference_t<decltype(line)>> out{line};
    out.append("<tr><td>");
    out.append(entry.date->IsoDate());
    out.append(" ");
    PutEscaped(out, entry.date->Weekday());
    out.append("<td class=file>");
    PutEscaped(out, entry.name);
  });
}

void PrintFiles(std::string_view id, std::string_view title, const RecordList<FileEntry>& list,
                const PartOptions& parts, host::Console& out) {
  std::string page;
  Open(page, id, title);
  page += "<div class=\"wide\"><table>\n<thead><tr><th>Date</th><th>File</th></tr></thead>\n<tbody>\n";
  out.WriteLines(page);
  // A row of the page is longer than the CSV table's: parts of half as many blocks keep the
  // text of the parts in flight below the CSV table's.
  PartOptions halves = parts;
  halves.blocksPerPart = std::max<std::size_t>(1, parts.blocksPerPart / 2);
  PrintInParts(list, halves, out, AddFileRow);
  out.WriteLines("</tbody></table></div>\n</section>\n");
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  PutEscaped(escaped, text);
  return escaped;
}

void PrintHtml(const PrinterInput& run, host::Console& out) {
  const ScanFindings& findings = run.findings;
  PageFacts facts = GatherPageFacts(findings, run.parts);
  std::string page(kHead);
  PrintTop(run, facts.days, page);
  page += "<div class=\"charts\">\n";
  PrintBars(page, "months", "Cost by month", MonthBars(run.summaries, facts.days));
  PrintBars(page, "zones", "Cost by zone", ZoneBars(run.settings, run.summaries));
  PrintNumbers(run.summaries, page);
  page += "</div>\n";
  PrintHourMap(facts.hours, page);
  PrintCalls(facts.table, page, out);
  out.WriteLines(page);
  if (run.settings.ShowReceived) PrintFiles("received", "Received files", findings.Received, run.parts, out);
  if (run.settings.ShowSent) PrintFiles("sent", "Sent files", findings.Sent, run.parts, out);
  out.WriteLines("</body>\n</html>\n");
}

}  // namespace calltab
