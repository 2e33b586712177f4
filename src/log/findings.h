#pragma once
// What the scan of the log finds, handed from the scan to the report.

#include <cstdint>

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
};

}  // namespace calltab
