#include "log/scanner.h"

#include "frame/text_file.h"
#include "log/costing.h"
#include "log/line_classes.h"
#include "log/report.h"
#include "log/update.h"

namespace calltab {

namespace {

/// What the scan remembers from line to line: the current date line and dial line, in
/// buffers that keep their capacity, so that a new one costs no allocation.
class Scan {
 public:
  explicit Scan(ProgramState& state) : state_(state), dialLine_(state) {}

  void Line(std::string_view line) {
    if (line.empty()) return;
    // The first character rules out all but one of the first three classes.
    const char first = line[0];
    const bool dated = first == '-' && IsDateLine(line);
    if (dated) {
      dateLine_.Assign(line);
      haveDateLine_ = true;
      dateLineKept_ = false;
    } else if (first == '~' && IsDialLine(line)) {
      dialLine_.Assign(line);
      KeepLine(state_, dateLine_.text());
      KeepLine(state_, line);
      dateLineKept_ = true;
    } else if (first == '$' && IsChargeLine(line)) {
      KeepDated(line, dated);
      CostCall(state_, dateLine_, dialLine_, line);
    }
    if (line.size() < 16) return;
    if (line[12] == 'S' && IsFileLine(line, "Sent")) FileLine(line, dated, state_.SentList, state_.ShowSent);
    if (line[12] == 'R' && IsFileLine(line, "Rcvd")) {
      FileLine(line, dated, state_.ReceivedList, state_.ShowReceived);
    }
  }

 private:
  /// Keeps a charge or file line, with the date line it stands under when that has not been
  /// kept yet: the rewritten log then dates every kept line as the log did.
  void KeepDated(std::string_view line, bool lineIsTheDateLine) {
    if (haveDateLine_ && !dateLineKept_) {
      if (!lineIsTheDateLine) KeepLine(state_, dateLine_.text());
      dateLineKept_ = true;
    }
    KeepLine(state_, line);
  }

  bool PassesFilters(std::string_view line) {
    bool zoneSelected = true;
    if (!state_.ZoneFilter.empty()) {
      const PrefixEntry* zone = dialLine_.Prefix();
      zoneSelected = zone != nullptr && ZoneSelected(FetchField(zone->ZoneName), state_.ZoneFilter);
    }
    const std::int32_t day = dateLine_.DayNumber();
    if (!zoneSelected || day < state_.FromDay || day > state_.ToDay) return false;
    for (const std::string& excluded : state_.ExcludeList) {
      if (FindText(line, excluded) != 0) return false;
    }
    return true;
  }

  void FileLine(std::string_view line, bool dated, TextList& list, bool shown) {
    if (!PassesFilters(line)) return;
    KeepDated(line, dated);
    const std::string_view dateText = dateLine_.DateText();
    const std::string_view name = RightText(line, static_cast<std::int64_t>(line.size()) - 17);
    if (static_cast<std::int64_t>(1 + dateText.size() + 2 + name.size()) > kMaxTextLength) {
      Raise(kIllegalArgument);
    }
    // A list that will not be printed is not kept: its memory would grow with the log.
    if (shown) list.Append({" ", dateText, "  ", name});
  }

  ProgramState& state_;
  CurrentDateLine dateLine_;
  CurrentDialLine dialLine_;
  bool haveDateLine_ = false;
  bool dateLineKept_ = false;
};

}  // namespace

void ScanLog(ProgramState& state, host::FileSystem& files) {
  state.TotalCost = 0.0;
  std::uint64_t scannedEnd = 0;
  {
    LineReader log(files.OpenForReading(state.LogFileName));
    StartReport(state);
    Scan scan(state);
    log.ForEachLine([&scan](std::string_view line) { scan.Line(line); });
    scannedEnd = log.EndOffset();
  }  // the log is closed here, before it is replaced
  if (state.UpdateLog) FinishUpdate(state, files, scannedEnd);
  CompleteReport(state);
}

}  // namespace calltab
