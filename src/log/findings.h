#pragma once
// What the scan of the log finds, handed from the scan to the report.

#include <cstdint>
#include <string>

#include "log/csv_dates.h"
#include "log/summaries.h"
#include "log/update.h"
#include "text/text_list.h"

namespace calltab {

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
  /// The bytes of the log that were read; set by ScanLog.
  std::uint64_t LogBytes = 0;
  /// Which file was scanned and how far, for the update.
  ScannedLog Log;
};

}  // namespace calltab
