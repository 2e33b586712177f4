#include "log/log_scan.h"

#include "log/line_classes.h"
#include "log/update.h"

namespace calltab {

void LogScan::Line(std::string_view line) {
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
    haveDialLine_ = true;
    Keep(dateLine_.text());
    Keep(line);
    dateLineKept_ = true;
  } else if (first == '$' && IsChargeLine(line)) {
    KeepDated(line, dated);
    if (std::optional<double> cost = CostCall(state_, dateLine_, dialLine_, line)) AddCost(*cost);
  }
  if (line.size() < 16) return;
  if (line[12] == 'S' && IsFileLine(line, "Sent")) FileLine(line, dated, state_.SentList, state_.ShowSent);
  if (line[12] == 'R' && IsFileLine(line, "Rcvd")) {
    FileLine(line, dated, state_.ReceivedList, state_.ShowReceived);
  }
}

ScanPosition LogScan::Position() const {
  return {haveDateLine_, std::string(dateLine_.text()), dateLineKept_, haveDialLine_,
          std::string(dialLine_.text())};
}

void LogScan::MoveTo(const ScanPosition& position) {
  dateLine_.Assign(position.dateLine);
  haveDateLine_ = position.haveDateLine;
  dateLineKept_ = position.dateLineKept;
  if (position.haveDialLine) {
    dialLine_.Assign(position.dialLine);
    haveDialLine_ = true;
  }
}

void LogScan::Keep(std::string_view line) {
  if (collectors_.kept != nullptr) {
    collectors_.kept->push_back(line);
  } else {
    KeepLine(state_, line);
  }
}

/// Keeps a charge or file line, with the date line it stands under when that has not been
/// kept yet: the rewritten log then dates every kept line as the log did.
void LogScan::KeepDated(std::string_view line, bool lineIsTheDateLine) {
  if (haveDateLine_ && !dateLineKept_) {
    if (!lineIsTheDateLine) Keep(dateLine_.text());
    dateLineKept_ = true;
  }
  Keep(line);
}

void LogScan::AddCost(double cost) {
  if (collectors_.costs != nullptr) {
    collectors_.costs->push_back(cost);
  } else {
    state_.TotalCost = state_.TotalCost + cost;
  }
}

bool LogScan::InSelectedZoneAndDays() {
  bool zoneSelected = true;
  if (!state_.ZoneFilter.empty()) {
    const PrefixEntry* zone = dialLine_.Prefix();
    zoneSelected = zone != nullptr && ZoneSelected(FetchField(zone->ZoneName), state_.ZoneFilter);
  }
  const std::int32_t day = dateLine_.DayNumber();
  return zoneSelected && day >= state_.FromDay && day <= state_.ToDay;
}

bool LogScan::Excluded(std::string_view line) const {
  for (const std::string& excluded : state_.ExcludeList) {
    if (FindText(line, excluded) != 0) return true;
  }
  return false;
}

std::string_view LogScan::EntryName(std::string_view line) {
  const std::string_view dateText = dateLine_.DateText();
  const std::string_view name = RightText(line, static_cast<std::int64_t>(line.size()) - 17);
  if (static_cast<std::int64_t>(1 + dateText.size() + 2 + name.size()) > kMaxTextLength) {
    Raise(kIllegalArgument);
  }
  return name;
}

bool LogScan::EntryFails(std::string_view line) {
  try {
    EntryName(line);
    return false;
  } catch (const ProgramError&) {
    return true;
  }
}

void LogScan::FileLine(std::string_view line, bool dated, TextList& list, bool shown) {
  if (!InSelectedZoneAndDays()) return;
  // A line that will be neither listed nor kept can only end the run with the error of its
  // entry; when it has none, whether the line is excluded makes no difference, and the search
  // for the excluded texts is spared.
  if (!shown && !state_.UpdateLog && !EntryFails(line)) return;
  if (Excluded(line)) return;
  KeepDated(line, dated);
  const std::string_view name = EntryName(line);
  // A list that will not be printed is not kept: its memory would grow with the log.
  if (shown) list.Append({" ", dateLine_.DateText(), "  ", name});
}

bool NeedsDialLine(const ProgramState& state, std::string_view line) {
  if (IsChargeLine(line)) return true;
  return !state.ZoneFilter.empty() && (IsFileLine(line, "Sent") || IsFileLine(line, "Rcvd"));
}

}  // namespace calltab
