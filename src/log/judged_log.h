#pragma once
// What judging every line of the log gives: the findings, for the printers and the warnings,
// and where the judgement ended, for the update.

#include <cstdint>

#include "log/findings.h"

namespace calltab {

/// Where the judgement of the log's lines ended.
struct JudgedEnd {
  /// The offset just past the bytes judged as lines: an unended last line held back, the
  /// end-of-file mark and whatever follows it begin there.
  std::uint64_t offset = 0;
  /// The last line judged ended at a CR that was the last byte read: an LF found at `offset`
  /// later belongs to that line end.
  bool lineFeedMayFollow = false;
};

struct JudgedLog {
  ScanFindings findings;
  JudgedEnd end;
};

}  // namespace calltab
