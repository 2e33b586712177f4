#pragma once
// The judgement of the Frontdoor log's lines one after another: every line is sorted into its
// classes (log/frontdoor_log.h), calls are read and priced, file lines are filtered into their
// lists and the lines that the analysis uses are kept for the update. What it carries from
// line to line is the current date line and dial line.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "host/host.h"
#include "log/costing.h"
#include "log/findings.h"
#include "log/frontdoor_log.h"
#include "log/judged_log.h"
#include "log/update.h"
#include "text/text_file.h"

namespace calltab {

/// Where the lines that an update keeps go, in the order of the log.
class KeptLines {
 public:
  virtual ~KeptLines() = default;
  virtual void Keep(std::string_view line) = 0;
};

/// The kept lines written to FDLOG.TMP as they come.
class UpdateLines : public KeptLines {
 public:
  explicit UpdateLines(UpdateFile* update) : update_(update) {}
  void Keep(std::string_view line) override { update_->WriteLine(line); }

 private:
  UpdateFile* update_;
};

/// What the judgement carries over to the next line.
struct JudgePosition {
  bool haveDateLine = false;
  std::string dateLine;
  bool dateLineKept = false;
  bool haveDialLine = false;  // a dial line was met
  std::string dialLine;
  bool dialSinceCharge = false;  // a dial line came after the last charge line
  std::uint64_t dateLineNumber = 0;
};

class LineJudge {
 public:
  /// `settings` and `prefixes`, the index of its prefix table, must outlive the judge; `kept`
  /// takes the lines that an update keeps, and is null exactly when the run does not update.
  LineJudge(const Settings& settings, const PrefixIndex& prefixes, ScanFindings& findings, KeptLines* kept)
      : settings_(settings), findings_(findings), kept_(kept), dialLine_(prefixes) {}

  /// Judges the next line of the log. An error it raises carries the line's number, counted as
  /// lineNumber() counts.
  void Judge(std::string_view line) {
    ++lineNumber_;
    try {
      JudgeLine(line);
    } catch (ProgramError& error) {
      error.SetLine(lineNumber_);
      NoteDateLineAtFault(error);
      throw;
    }
  }
  /// Lines judged so far, with those counted in by CountLines.
  std::uint64_t lineNumber() const { return lineNumber_; }
  /// Counts in `lines` lines that were judged by another judge.
  void CountLines(std::uint64_t lines) { lineNumber_ += lines; }

  /// Keeps the current date line when it was not kept yet: a line held back for the new log,
  /// which comes after every kept line, stands under it there as it did in the log.
  void KeepDateLine();

  JudgePosition Position() const;
  /// Goes on from where a judgement of the lines up to here left off. Its dial line is taken
  /// only when it met one.
  void MoveTo(const JudgePosition& position);

 private:
  void JudgeLine(std::string_view line);
  /// The lines that begin with "-", "~" or "$": those that may be date, dial or charge lines.
  void DashLine(std::string_view line);
  void TildeLine(std::string_view line);
  void DollarLine(std::string_view line);
  /// `line` is the current date line when `dated`; it was kept already (as a dial or charge
  /// line) when `kept`.
  void FileLineTests(std::string_view line, bool dated, bool kept);
  void NoteDate(std::string_view line);
  /// A missing field that the line's date line is to blame for names that date line, by its
  /// number as lineNumber() counts.
  void NoteDateLineAtFault(ProgramError& error);
  void Keep(std::string_view line);
  void KeepDated(std::string_view line, bool lineIsTheDateLine);
  /// Counts and keeps a call priced from `logged`; a kept one first takes the call's fields
  /// and copies of the texts they point to.
  void AddCall(const LoggedCall& logged, CallRecord& call);
  /// The date and number of the first call that matched no zone, for the warning.
  [[gnu::cold]] void NoteFirstUnmatched(const LoggedCall& logged);
  /// The current date line's record, kept in the findings' texts.
  const LogDate* KeptDate();
  bool InSelectedZoneAndDays();
  bool Excluded(std::string_view line) const;
  /// A list entry: the date text of the line's date line and the file name.
  struct Entry {
    std::string_view date;
    std::string_view name;
  };
  /// The line's list entry; nullopt when it cannot be made (its date line has no date text, or
  /// the line is too short for a name), which raises 5. An entry has no length limit.
  std::optional<Entry> MakeEntry(std::string_view line);
  void FileLine(std::string_view line, bool dated, bool sent, bool keptAlready);

  const Settings& settings_;
  ScanFindings& findings_;
  KeptLines* kept_;
  CurrentDateLine dateLine_;
  const LogDate* keptDate_ = nullptr;  // the date line's record in the findings' texts
  CurrentDialLine dialLine_;
  LoggedCall logged_;  // the call being read
  CallRecord call_;    // and its record
  bool haveDateLine_ = false;
  bool dateLineKept_ = false;
  bool haveDialLine_ = false;
  bool dialSinceCharge_ = false;
  std::uint64_t dateLineNumber_ = 0;
  std::uint64_t lineNumber_ = 0;
};

/// Judges every line of the log, from the first to the last, by the line ends `ends`, and
/// gives what it found, with the offset up to which the log was judged (that of its
/// end-of-file mark). With `update` the kept lines are written there. The findings keep
/// `records`.
JudgedLog JudgeInOnePass(const Settings& settings, const PrefixIndex& prefixes, std::unique_ptr<host::InputFile> log,
                         LineEnds ends, UpdateFile* update, RecordsKept records);

}  // namespace calltab
