#include "print/json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/json_text.h"
#include "print/report.h"
#include "print/summaries.h"
#include "print/text_parts.h"

namespace calltab {

namespace {

/// The bytes of a line beside its texts: the names, the punctuation and the figures, each
/// figure at most 21 bytes.
constexpr std::size_t kLineFrame = 256;

template <class Out>
void PutInteger(Out& out, std::int64_t value) {
  char digits[24];
  out.Append(std::string_view(digits, std::to_chars(digits, std::end(digits), value).ptr));
}

/// An amount in hundredths as a JSON number with two decimals, "0.45", "-0.05": the figure the
/// table shows, in the form JSON has for it.
template <class Out>
void PutAmount(Out& out, std::int64_t hundredths) {
  if (hundredths < 0) out.Put('-');
  const std::uint64_t magnitude =
      hundredths < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
  char digits[24];
  out.Append(std::string_view(digits, std::to_chars(digits, std::end(digits), magnitude / 100).ptr));
  out.Put('.');
  out.Put(static_cast<char>('0' + magnitude % 100 / 10));
  out.Put(static_cast<char>('0' + magnitude % 10));
}

template <class Out>
void PutCall(Out& out, const CallRecord& call, std::string_view time) {
  out.Append(R"({"type":"call","date":")");
  out.Append(call.date->IsoDate());
  out.Append(R"(","weekday":)");
  PutJsonText(out, call.date->Weekday());
  out.Append(R"(,"time":)");
  PutJsonText(out, time);
  out.Append(R"(,"duration":)");
  PutJsonText(out, call.duration);
  out.Append(R"(,"seconds":)");
  PutInteger(out, call.seconds);
  out.Append(R"(,"number":)");
  PutJsonText(out, call.Number());
  if (!call.Priced()) {
    out.Append(R"(,"zone":null,"units":null,"cost":null,"priced":false})");
    return;
  }
  out.Append(R"(,"zone":)");
  PutJsonText(out, call.Zone());
  out.Append(R"(,"units":)");
  PutInteger(out, call.units);
  out.Append(R"(,"cost":)");
  PutAmount(out, call.Hundredths());
  out.Append(R"(,"priced":true})");
}

/// The line of a call at the end of `text`. Made whole in one function, as a CSV row is, so
/// that where the line is written stays in registers between its checked pieces.
[[gnu::flatten]] void AddJsonCall(const CallRecord& call, LineText& text) {
  // The dial line's time without the blank that the table puts before it.
  const std::string_view time = call.Time();
  const std::size_t most = kLineFrame + JsonTextMost(call.date->Weekday()) + JsonTextMost(time) +
                           JsonTextMost(call.duration) + JsonTextMost(call.Number()) + JsonTextMost(call.Zone());
  text.Add(most, [&](auto& out) { PutCall(out, call, time); });
}

/// The lines of a file list's entries: the ISO date of the entry's date line, and the file.
void PrintFileLines(std::string_view type, const RecordList<FileEntry>& list, const PartOptions& parts,
                    host::Console& out) {
  PrintInParts(list, parts, out, [type](const FileEntry& entry, LineText& text) {
    text.Add(kLineFrame + JsonTextMost(entry.name), [&](auto& line) {
      line.Append(R"({"type":")");
      line.Append(type);
      line.Append(R"(","date":")");
      line.Append(entry.date->IsoDate());
      line.Append(R"(","name":)");
      PutJsonText(line, entry.name);
      line.Put('}');
    });
  });
}

/// A -SUM group's line: its key under the name of its type, and the figures that -SUM prints.
void PrintGroup(std::string_view type, std::string_view key, const CallGroup& group, std::string& buffer,
                host::Console& out) {
  out.WriteLine(MadeIn(buffer, kLineFrame + JsonTextMost(type) + JsonTextMost(key), [&](LineRoom& line) {
    line.Append(R"({"type":")");
    line.Append(type);
    line.Append(R"(",")");
    line.Append(type);
    line.Append(R"(":)");
    PutJsonText(line, key);
    line.Append(R"(,"calls":)");
    PutInteger(line, static_cast<std::int64_t>(group.calls));
    line.Append(R"(,"seconds":)");
    PutInteger(line, group.seconds);
    line.Append(R"(,"units":)");
    PutInteger(line, static_cast<std::int64_t>(group.units));
    line.Append(R"(,"cost":)");
    PutAmount(line, TotalHundredths(group.cost));
    line.Put('}');
  }));
}

}  // namespace

void PrintJson(const PrinterInput& run, host::Console& out) {
  const Settings& settings = run.settings;
  const ScanFindings& findings = run.findings;
  // A line names its fields, which makes it up to three times as long as its CSV row: its
  // parts hold a third of the blocks, so that the text in flight is no more than the CSV's.
  PartOptions parts = run.parts;
  parts.blocksPerPart = std::max<std::size_t>(1, run.parts.blocksPerPart / 3);
  PrintInParts(findings.Calls, parts, out, AddJsonCall);
  PrintFileLines("received", findings.Received, parts, out);
  PrintFileLines("sent", findings.Sent, parts, out);
  std::string buffer;
  if (settings.Summaries) {
    ForEachGroup(settings, run.summaries, [&](std::string_view type, std::string_view key, const CallGroup& group) {
      PrintGroup(type, key, group, buffer, out);
    });
  }
  out.WriteLine(MadeIn(buffer, kLineFrame, [&](LineRoom& line) {
    line.Append(R"({"type":"total","calls":)");
    PutInteger(line, static_cast<std::int64_t>(findings.CallCount));
    line.Append(R"(,"cost":)");
    PutAmount(line, TotalHundredths(findings.TotalCost));
    line.Append(R"(,"unpriced":)");
    PutInteger(line, static_cast<std::int64_t>(findings.UnmatchedCalls));
    line.Put('}');
  }));
}

}  // namespace calltab
