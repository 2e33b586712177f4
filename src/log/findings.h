#pragma once
// What the scan of the log finds, handed from the scan to the printers: the records of the
// calls and files that are shown, the count and total of the selected calls, and what the
// warnings tell of.

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "log/records.h"

namespace calltab {

/// The lines of the log of one kind that a warning tells of: how many, and the first.
struct LineTally {
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;  // counted as the judge that noted it counts
  void Note(std::uint64_t line) {
    if (count++ == 0) firstLine = line;
  }
};

/// Which records the findings keep: only those that a printer of the run prints, since
/// their memory grows with the log.
struct RecordsKept {
  bool calls = false;     // priced calls
  bool unpriced = false;  // calls that matched no zone
  bool received = false;
  bool sent = false;
  /// What either asks for.
  RecordsKept operator|(const RecordsKept& other) const {
    return {calls || other.calls, unpriced || other.unpriced, received || other.received, sent || other.sent};
  }
  bool operator==(const RecordsKept&) const = default;
};

struct ScanFindings {
  ScanFindings() = default;
  /// Findings that are `appended` later to others leave their costs to be added there.
  explicit ScanFindings(RecordsKept kept, bool appended = false) : Kept(kept), CostsLater(appended) {}

  RecordsKept Kept;
  bool CostsLater = false;
  /// With CostsLater, the costs of the priced calls, in the order of the log.
  std::vector<double> LaterCosts;
  /// What the records point to.
  TextStore Texts;
  /// The kept calls, priced and unpriced, in the order of the log.
  RecordList<CallRecord> Calls;
  /// The kept entries of the file lists.
  RecordList<FileEntry> Received;
  RecordList<FileEntry> Sent;

  /// The priced calls, counted in every cost mode.
  std::uint64_t CallCount = 0;
  /// Their unrounded costs, added in the order of the log.
  double TotalCost = 0.0;

  // For the warnings of the scan.
  /// Calls in the selected days whose number matches no zone, and the date text and the
  /// number of the first of them.
  std::uint64_t UnmatchedCalls = 0;
  struct Unmatched {
    std::string dateText;
    std::string number;
  } FirstUnmatched;
  bool SawDateLine = false;
  /// Charge lines with no dial line since the charge line before them: priced against the
  /// number of the call before.
  LineTally ChargesWithoutDial;
  /// Date lines whose year has four digits, which the log's two-digit year field cuts.
  LineTally FourDigitYears;
  /// Date lines with no "," after their date, which a call or file line under them needs.
  LineTally DatesWithoutComma;

  /// Whether Add keeps the call.
  bool Keeps(const CallRecord& call) const { return call.Priced() ? Kept.calls : Kept.unpriced; }
  /// Takes a call in the order of the log: a priced one is counted; it is kept when it is
  /// printed.
  void Add(const CallRecord& call) {
    if (call.Priced()) {
      if (CostsLater) {
        LaterCosts.push_back(call.cost);
      } else {
        Count(call.cost);
      }
    }
    if (Keeps(call)) Calls.push_back(call);
  }
  void AddReceived(const FileEntry& entry) {
    if (Kept.received) Received.push_back(entry);
  }
  void AddSent(const FileEntry& entry) {
    if (Kept.sent) Sent.push_back(entry);
  }

  /// A priced call's cost added to the total, in the order of the log: the one place where a
  /// cost is added.
  void Count(double cost) {
    ++CallCount;
    TotalCost = TotalCost + cost;
  }
};

}  // namespace calltab
