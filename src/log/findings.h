#pragma once
// What the scan of the log finds, handed from the scan to the report.

#include <cstdint>
#include <string>

#include "log/csv_dates.h"
#include "log/summaries.h"
#include "log/update.h"
#include "text/text_list.h"

namespace calltab {

/// The lines of the log of one kind that a warning tells of: how many, and the first.
struct LineTally {
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;  // counted as the judge that noted it counts
  void Note(std::uint64_t line) {
    if (count++ == 0) firstLine = line;
  }
  /// Adds the tally of a stretch of the log that follows `linesBefore` lines.
  void Join(const LineTally& later, std::uint64_t linesBefore) {
    if (count == 0 && later.count > 0) firstLine = linesBefore + later.firstLine;
    count += later.count;
  }
};

struct ScanFindings {
  /// The call table's lines, in the order of the log: kept only when the full table is
  /// printed, since their memory grows with the log.
  TextList CallLines;
  /// The selected calls, counted in every cost mode.
  std::uint64_t CallCount = 0;
  /// The unrounded costs of the selected calls, added in the order of the log.
  double TotalCost = 0.0;
  /// The file lists' entries: each kept only when its list is shown.
  TextList ReceivedList;
  TextList SentList;

  /// With -SUM: the selected calls by month, zone and number.
  Summaries CallSummaries;
  /// With -CSV: the rows of the calls, in the order of the log, each with its LF, so that
  /// they are printed as they are kept; and the dates of the rows of the shown lists.
  TextList CsvCalls{TextList::Reading::kWhole};
  CsvEntryDates CsvReceivedDates;
  CsvEntryDates CsvSentDates;

  // For the warnings of the scan.
  /// Calls in the selected days whose number matches no zone, and the first of them as
  /// "date text, number".
  std::uint64_t UnmatchedCalls = 0;
  std::string FirstUnmatched;
  bool SawDateLine = false;
  /// Charge lines with no dial line since the charge line before them: priced against the
  /// number of the call before.
  LineTally ChargesWithoutDial;
  /// Date lines whose year has four digits, which the fixed columns of a two-digit year cut.
  LineTally FourDigitYears;
  /// Date lines with no "," after their date, which a call or file line under them needs.
  LineTally DatesWithoutComma;
  /// The bytes of the log that were read; set by ScanLog.
  std::uint64_t LogBytes = 0;
  /// Which file was scanned and how far, for the update.
  ScannedLog Log;
};

}  // namespace calltab
