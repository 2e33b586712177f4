#include "log/line_judge.h"

#include "host/terminal_text.h"
#include "text/text_file.h"

namespace calltab {

// Inline where the lines are judged, as the tests below: a dial or charge line keeps itself.
inline void LineJudge::Keep(std::string_view line) {
  if (kept_ != nullptr) kept_->Keep(line);
}

void LineJudge::KeepDateLine() {
  if (haveDateLine_ && !dateLineKept_) {
    Keep(dateLine_.text());
    dateLineKept_ = true;
  }
}

/// Keeps a charge or file line, with the date line it stands under when that has not been
/// kept yet: the rewritten log then dates every kept line as the log did.
inline void LineJudge::KeepDated(std::string_view line, bool lineIsTheDateLine) {
  if (lineIsTheDateLine) dateLineKept_ = true;
  KeepDateLine();
  Keep(line);
}

// Inline where the lines are judged: every line of the log passes these tests.
inline void LineJudge::FileLineTests(std::string_view line, bool dated, bool kept) {
  // Where the file word stands a line holds one word, so it is a file line of one kind at most.
  if (IsFileLine(line, "Sent")) return FileLine(line, dated, true, kept);
  if (IsFileLine(line, "Rcvd")) return FileLine(line, dated, false, kept);
}

void LineJudge::JudgeLine(std::string_view line) {
  if (line.empty()) return;
  // The first byte tells which of the date, dial and charge tests a line can pass; that test is made
  // in full, and then the file-line tests, which any line can pass.
  switch (line.front()) {
    case '-':
      return DashLine(line);
    case '~':
      return TildeLine(line);
    case '$':
      return DollarLine(line);
    default:
      return FileLineTests(line, false, false);
  }
}

void LineJudge::DashLine(std::string_view line) {
  const bool dated = IsDateLine(line);
  if (dated) NoteDate(line);
  FileLineTests(line, dated, false);
}

void LineJudge::TildeLine(std::string_view line) {
  const std::int64_t phone = DialLinePhone(line);
  if (phone != 0) {
    dialLine_.Assign(line, phone);
    haveDialLine_ = true;
    dialSinceCharge_ = true;
    Keep(dateLine_.text());
    Keep(line);
    dateLineKept_ = true;
  }
  FileLineTests(line, false, phone != 0);
}

void LineJudge::DollarLine(std::string_view line) {
  const bool charge = IsChargeLine(line);
  if (charge) {
    if (haveDialLine_ && !dialSinceCharge_) findings_.ChargesWithoutDial.Note(lineNumber_);
    dialSinceCharge_ = false;
    KeepDated(line, false);
    if (InAnalysedDays(settings_, dateLine_.DayNumber())) {
      if (!settings_.Periods.empty()) dialLine_.OnDay(dateLine_.DayNumber());
      ReadCall(dateLine_, dialLine_, line, settings_.DelaySecs, logged_);
      if (CostCall(settings_, logged_, call_)) AddCall(logged_, call_);
    }
  }
  FileLineTests(line, false, charge);
}

void LineJudge::NoteDate(std::string_view line) {
  findings_.SawDateLine = true;
  dateLine_.Assign(line);
  keptDate_ = nullptr;
  haveDateLine_ = true;
  dateLineKept_ = false;
  dateLineNumber_ = lineNumber_;
  if (!dateLine_.FindDateText()) findings_.DatesWithoutComma.Note(lineNumber_);
  if (HasFourDigitYear(line)) findings_.FourDigitYears.Note(lineNumber_);
}

void LineJudge::NoteDateLineAtFault(ProgramError& error) {
  if (error.number() != kIllegalArgument) return;
  if (!haveDateLine_) {
    error.SetDiagnosticIfNone("the line stands before the first date line, so it has no date");
  } else if (!dateLine_.FindDateText()) {
    error.SetDiagnostic("the date line it stands under, line " + std::to_string(dateLineNumber_) +
                        ", has no \",\" after its date");
  }
}

JudgePosition LineJudge::Position() const {
  return {haveDateLine_, std::string(dateLine_.text()), dateLineKept_, haveDialLine_,
          std::string(dialLine_.text()), dialSinceCharge_, dateLineNumber_};
}

void LineJudge::MoveTo(const JudgePosition& position) {
  dateLine_.Assign(position.dateLine);
  keptDate_ = nullptr;
  haveDateLine_ = position.haveDateLine;
  dateLineKept_ = position.dateLineKept;
  dateLineNumber_ = position.dateLineNumber;
  if (position.haveDialLine) {
    dialLine_.Assign(position.dialLine);
    haveDialLine_ = true;
    dialSinceCharge_ = position.dialSinceCharge;
  }
}

const LogDate* LineJudge::KeptDate() {
  if (keptDate_ == nullptr) {
    LogDate date = dateLine_.Record();
    date.text = findings_.Texts.Keep(date.text);
    keptDate_ = findings_.Texts.Keep(date);
  }
  return keptDate_;
}

namespace {

/// A date text as the warning of the unpriced calls names it: its first 40 bytes tell the day,
/// while a date text of any length, held and printed whole, would double the memory of a run.
std::string ShownInWarning(std::string_view dateText) {
  constexpr std::size_t kShown = 40;
  if (dateText.size() <= kShown) return std::string(dateText);
  // Cut before a UTF-8 character rather than through it, as the console cuts a long line.
  return std::string(dateText.substr(0, host::CharacterCut(dateText, kShown))) + "...";
}

}  // namespace

void LineJudge::NoteFirstUnmatched(const LoggedCall& logged) {
  CallRecord shown;
  TakeCall(logged, shown);
  findings_.FirstUnmatched = {ShownInWarning(shown.date->text), std::string(shown.Number())};
}

// Inline in DollarLine, which every priced call passes.
inline void LineJudge::AddCall(const LoggedCall& logged, CallRecord& call) {
  if (!call.Priced() && ++findings_.UnmatchedCalls == 1) [[unlikely]] NoteFirstUnmatched(logged);
  // Only a kept record needs the call's own fields; what they point to lives only as long as
  // its lines, so it takes copies.
  if (findings_.Keeps(call)) {
    TakeCall(logged, call);
    call.date = KeptDate();
    call.duration = findings_.Texts.Keep(call.duration);
  }
  findings_.Add(call);
}

// Inline in FileLine, the first thing that every file line asks.
inline bool LineJudge::InSelectedZoneAndDays() {
  bool zoneSelected = true;
  if (!settings_.ZoneFilter.empty()) {
    if (!settings_.Periods.empty()) dialLine_.OnDay(dateLine_.DayNumber());
    const PrefixEntry* zone = dialLine_.Zone();
    zoneSelected = zone != nullptr && ZoneSelected(FetchField(zone->ZoneName), settings_.ZoneFilter);
  }
  return zoneSelected && InAnalysedDays(settings_, dateLine_.DayNumber());
}

bool LineJudge::Excluded(std::string_view line) const {
  for (const std::string& excluded : settings_.ExcludeList) {
    if (FindText(line, excluded) != 0) return true;
  }
  return false;
}

// Inline in FileLine, which every file line passes: as a call it cost more than it does.
inline std::optional<LineJudge::Entry> LineJudge::MakeEntry(std::string_view line) {
  const std::optional<std::string_view> date = dateLine_.FindDateText();
  const std::optional<std::string_view> name = FileLineName(line);
  if (!date || !name) return std::nullopt;
  return Entry{*date, *name};
}

void LineJudge::FileLine(std::string_view line, bool dated, bool sent, bool keptAlready) {
  if (!InSelectedZoneAndDays()) return;
  const bool shown = sent ? settings_.ShowSent : settings_.ShowReceived;
  // A line that will be neither listed nor kept can only end the run with the error of its
  // entry; when it has one, whether the line is excluded makes no difference, and the search
  // for the excluded texts is spared. Whether the entry can be made is asked before it is:
  // such a line, most of those of a run that lists nothing, takes no copy of its parts.
  if (!shown && kept_ == nullptr && FileLineName(line) && dateLine_.FindDateText()) return;
  const std::optional<Entry> entry = MakeEntry(line);
  if (Excluded(line)) return;
  // A dial or charge line is kept once, whatever other class it belongs to.
  if (!keptAlready) KeepDated(line, dated);
  if (!entry) {
    throw ProgramError(kIllegalArgument, dateLine_.FindDateText() ? "the file line is too short for a file name"
                                                                  : "the file line stands under no date line with a \",\" after its date");
  }
  // A list that will not be printed is not kept: its memory would grow with the log.
  if (!shown) return;
  const FileEntry kept{KeptDate(), findings_.Texts.Keep(entry->name)};
  if (sent) {
    findings_.AddSent(kept);
  } else {
    findings_.AddReceived(kept);
  }
}

JudgedLog JudgeInOnePass(const Settings& settings, const PrefixIndex& prefixes, std::unique_ptr<host::InputFile> log,
                         LineEnds ends, UpdateFile* update, RecordsKept records) {
  LineReader reader(std::move(log), LineReader::kBlockSize, ends);
  // The mailer may be writing the last line: an update run leaves it whole for the new log.
  if (update != nullptr) reader.HoldUnendedLastLine();
  JudgedLog judged{ScanFindings(records), {}};
  UpdateLines kept(update);
  LineJudge judge(settings, prefixes, judged.findings, update != nullptr ? &kept : nullptr);
  reader.ForEachLine([&judge](std::string_view line) { judge.Judge(line); });
  if (reader.HeldLastLine()) judge.KeepDateLine();
  judged.end = {reader.EndOffset(), reader.LineFeedMayFollow()};
  return judged;
}

}  // namespace calltab
