#pragma once
// The judgement of the log's lines one after another: every line is sorted into its classes,
// calls are priced, file lines are filtered into their lists and the lines that the analysis
// uses are kept for the update. What it carries from line to line is the current date line
// and dial line.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "log/costing.h"
#include "log/findings.h"
#include "log/priced_call.h"
#include "log/update.h"

namespace calltab {

/// Lines of any length, copied into one growing buffer.
class LineStore {
 public:
  void push_back(std::string_view line) {
    lines_.emplace_back(bytes_.size(), line.size());
    bytes_.append(line);
  }
  std::size_t size() const { return lines_.size(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(bytes_).substr(lines_[i].first, lines_[i].second);
  }
  /// Empties the store; its memory is kept for the next lines unless it grew beyond
  /// `keepBytes`.
  void Clear(std::size_t keepBytes) {
    if (bytes_.capacity() > keepBytes) bytes_ = std::string();
    if (lines_.capacity() * sizeof(lines_[0]) > keepBytes) lines_ = {};
    bytes_.clear();
    lines_.clear();
  }

 private:
  std::string bytes_;
  std::vector<std::pair<std::size_t, std::size_t>> lines_;
};

/// Where the judgement puts what it finds. Judged in one pass, each call's cost is added to
/// the findings' total and each kept line is written to FDLOG.TMP; a stretch of the log judged
/// on its own collects both, so that they can be added in the order of the log afterwards.
struct JudgeTargets {
  ScanFindings& findings;
  /// When set, the priced calls are collected here instead of added to the total and the
  /// summaries.
  std::vector<PricedCall>* calls = nullptr;
  /// When set, the kept lines are collected here instead of written to `update`.
  LineStore* kept = nullptr;
  /// FDLOG.TMP in an update run; null otherwise.
  UpdateFile* update = nullptr;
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
  /// `settings` and `prefixes`, the index of its prefix table, must outlive the judge.
  LineJudge(const Settings& settings, const PrefixIndex& prefixes, JudgeTargets targets)
      : settings_(settings), targets_(targets), dialLine_(prefixes) {}

  /// Judges the next line of the log. An error it raises carries the line's number.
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
  /// Counts in `lines` lines that were judged elsewhere (by a stretch's thread).
  void CountLines(std::uint64_t lines) { lineNumber_ += lines; }

  JudgePosition Position() const;
  /// Goes on from where a judgement of the lines up to here left off. Its dial line is taken
  /// only when it met one.
  void MoveTo(const JudgePosition& position);

 private:
  void JudgeLine(std::string_view line);
  void NoteDate(std::string_view line);
  /// A missing field that the line's date line is to blame for names that date line.
  void NoteDateLineAtFault(ProgramError& error);
  void Keep(std::string_view line);
  void KeepDated(std::string_view line, bool lineIsTheDateLine);
  void AddCall(const PricedCall& call);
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
  void FileLine(std::string_view line, bool dated, TextList& list, CsvEntryDates& csvDates, bool shown);

  const Settings& settings_;
  JudgeTargets targets_;
  CurrentDateLine dateLine_;
  CurrentDialLine dialLine_;
  bool haveDateLine_ = false;
  bool dateLineKept_ = false;
  bool haveDialLine_ = false;
  bool dialSinceCharge_ = false;
  std::uint64_t dateLineNumber_ = 0;
  std::uint64_t lineNumber_ = 0;
};

/// Adds a priced call to the total and, with -SUM, to the summaries.
inline void AddToFindings(const Settings& settings, const PricedCall& call, ScanFindings& findings) {
  findings.TotalCost = findings.TotalCost + call.cost;
  if (settings.Summaries) findings.CallSummaries.Add(call);
}

/// Whether judging the line takes the dial line before it: a charge line is priced by it, a
/// file line is filtered by its zone when a zone is selected.
bool NeedsDialLine(const Settings& settings, std::string_view line);

}  // namespace calltab
