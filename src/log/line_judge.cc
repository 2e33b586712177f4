#include "log/line_judge.h"

#include "log/line_classes.h"

namespace calltab {

void LineJudge::JudgeLine(std::string_view line) {
  if (line.empty()) return;
  const bool dated = IsDateLine(line);
  if (dated) {
    NoteDate(line);
  } else if (IsDialLine(line)) {
    dialLine_.Assign(line);
    haveDialLine_ = true;
    dialSinceCharge_ = true;
    Keep(dateLine_.text());
    Keep(line);
    dateLineKept_ = true;
  } else if (IsChargeLine(line)) {
    if (haveDialLine_ && !dialSinceCharge_) targets_.findings.ChargesWithoutDial.Note(lineNumber_);
    dialSinceCharge_ = false;
    KeepDated(line, dated);
    if (std::optional<PricedCall> call = CostCall(settings_, dateLine_, dialLine_, line, targets_.findings)) {
      AddCall(*call);
    }
  }
  ScanFindings& found = targets_.findings;
  if (IsFileLine(line, "Sent")) FileLine(line, dated, found.SentList, found.CsvSentDates, settings_.ShowSent);
  if (IsFileLine(line, "Rcvd")) {
    FileLine(line, dated, found.ReceivedList, found.CsvReceivedDates, settings_.ShowReceived);
  }
}

void LineJudge::NoteDate(std::string_view line) {
  ScanFindings& found = targets_.findings;
  found.SawDateLine = true;
  dateLine_.Assign(line);
  haveDateLine_ = true;
  dateLineKept_ = false;
  dateLineNumber_ = lineNumber_;
  if (!dateLine_.FindDateText()) found.DatesWithoutComma.Note(lineNumber_);
  if (HasFourDigitYear(line)) found.FourDigitYears.Note(lineNumber_);
}

void LineJudge::NoteDateLineAtFault(ProgramError& error) {
  if (error.number() != kIllegalArgument) return;
  if (!haveDateLine_) {
    if (error.diagnostic().empty()) error.SetDiagnostic("the line stands before the first date line, so it has no date");
  } else if (!dateLine_.FindDateText()) {
    error.SetDateLine(dateLineNumber_);
  }
}

JudgePosition LineJudge::Position() const {
  return {haveDateLine_, std::string(dateLine_.text()), dateLineKept_, haveDialLine_,
          std::string(dialLine_.text()), dialSinceCharge_, dateLineNumber_};
}

void LineJudge::MoveTo(const JudgePosition& position) {
  dateLine_.Assign(position.dateLine);
  haveDateLine_ = position.haveDateLine;
  dateLineKept_ = position.dateLineKept;
  dateLineNumber_ = position.dateLineNumber;
  if (position.haveDialLine) {
    dialLine_.Assign(position.dialLine);
    haveDialLine_ = true;
    dialSinceCharge_ = position.dialSinceCharge;
  }
}

void LineJudge::Keep(std::string_view line) {
  if (targets_.kept != nullptr) {
    targets_.kept->push_back(line);
  } else if (targets_.update != nullptr) {
    targets_.update->WriteLine(line);
  }
}

/// Keeps a charge or file line, with the date line it stands under when that has not been
/// kept yet: the rewritten log then dates every kept line as the log did.
void LineJudge::KeepDated(std::string_view line, bool lineIsTheDateLine) {
  if (haveDateLine_ && !dateLineKept_) {
    if (!lineIsTheDateLine) Keep(dateLine_.text());
    dateLineKept_ = true;
  }
  Keep(line);
}

void LineJudge::AddCall(const PricedCall& call) {
  if (targets_.calls != nullptr) {
    targets_.calls->push_back(call);
  } else {
    AddToFindings(settings_, call, targets_.findings);
  }
}

bool LineJudge::InSelectedZoneAndDays() {
  bool zoneSelected = true;
  if (!settings_.ZoneFilter.empty()) {
    const PrefixEntry* zone = dialLine_.Prefix();
    zoneSelected = zone != nullptr && ZoneSelected(FetchField(zone->ZoneName), settings_.ZoneFilter);
  }
  const std::int32_t day = dateLine_.DayNumber();
  return zoneSelected && day >= settings_.FromDay && day <= settings_.ToDay;
}

bool LineJudge::Excluded(std::string_view line) const {
  for (const std::string& excluded : settings_.ExcludeList) {
    if (FindText(line, excluded) != 0) return true;
  }
  return false;
}

std::optional<LineJudge::Entry> LineJudge::MakeEntry(std::string_view line) {
  const std::optional<std::string_view> date = dateLine_.FindDateText();
  const std::int64_t nameLength = static_cast<std::int64_t>(line.size()) - (column::kFileName - 1);
  if (!date || nameLength < 0) return std::nullopt;
  return Entry{*date, RightText(line, nameLength)};
}

void LineJudge::FileLine(std::string_view line, bool dated, TextList& list, CsvEntryDates& csvDates,
                         bool shown) {
  if (!InSelectedZoneAndDays()) return;
  const std::optional<Entry> entry = MakeEntry(line);
  // A line that will be neither listed nor kept can only end the run with the error of its
  // entry; when it has none, whether the line is excluded makes no difference, and the search
  // for the excluded texts is spared.
  if (!shown && !settings_.UpdateLog && entry) return;
  if (Excluded(line)) return;
  KeepDated(line, dated);
  if (!entry) {
    throw ProgramError(kIllegalArgument, dateLine_.FindDateText() ? "the file line is too short for a file name"
                                                                  : "the file line stands under no date line with a \",\" after its date");
  }
  // A list that will not be printed is not kept: its memory would grow with the log.
  if (!shown) return;
  list.Append({" ", entry->date, "  ", entry->name});
  if (settings_.Csv) {
    csvDates.Note(list.size() - 1, entry->date.size(), dateLine_.IsoDate(),
                  MidText(dateLine_.text(), column::kWeekday, 3));
  }
}

bool NeedsDialLine(const Settings& settings, std::string_view line) {
  if (IsChargeLine(line)) return true;
  return !settings.ZoneFilter.empty() && (IsFileLine(line, "Sent") || IsFileLine(line, "Rcvd"));
}

}  // namespace calltab
