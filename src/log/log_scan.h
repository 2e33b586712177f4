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

#include "frame/program_state.h"
#include "log/costing.h"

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

/// Where a scan puts the cost of each call and each line it keeps. Without collectors they go
/// straight to TotalCost and FDLOG.TMP (in an update run); a stretch of the log scanned on its
/// own collects them, so that they can be added in the order of the log afterwards.
struct ScanCollectors {
  std::vector<double>* costs = nullptr;
  LineStore* kept = nullptr;
};

/// What a scan carries over to the next line.
struct ScanPosition {
  bool haveDateLine = false;
  std::string dateLine;
  bool dateLineKept = false;
  bool haveDialLine = false;  // a dial line was met by this scan
  std::string dialLine;
};

class LogScan {
 public:
  explicit LogScan(ProgramState& state, ScanCollectors collectors = {})
      : state_(state), collectors_(collectors), dialLine_(state) {}

  void Line(std::string_view line);

  ScanPosition Position() const;
  /// Goes on from where a scan of the lines up to here left off. Its dial line is taken only
  /// when it met one.
  void MoveTo(const ScanPosition& position);

 private:
  void Keep(std::string_view line);
  void KeepDated(std::string_view line, bool lineIsTheDateLine);
  void AddCost(double cost);
  bool InSelectedZoneAndDays();
  bool Excluded(std::string_view line) const;
  /// The file name of the line's list entry; raises 5 when the entry cannot be made.
  std::string_view EntryName(std::string_view line);
  bool EntryFails(std::string_view line);
  void FileLine(std::string_view line, bool dated, TextList& list, bool shown);

  ProgramState& state_;
  ScanCollectors collectors_;
  CurrentDateLine dateLine_;
  CurrentDialLine dialLine_;
  bool haveDateLine_ = false;
  bool dateLineKept_ = false;
  bool haveDialLine_ = false;
};

/// Whether judging the line takes the dial line before it: a charge line is priced by it, a
/// file line is filtered by its zone when a zone is selected.
bool NeedsDialLine(const ProgramState& state, std::string_view line);

}  // namespace calltab
