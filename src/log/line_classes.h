#pragma once
// The classes of the mailer log's lines, told apart by fixed tests. A line may belong to
// several classes; each test looks only at the columns it needs.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/text_rules.h"

namespace calltab {

/// "----------" in columns 1 to 10: the mailer's header line of a day.
inline bool IsDateLine(std::string_view line) {
  if (line.size() < 10 || line[0] != '-') return false;
  std::uint64_t first;
  std::memcpy(&first, line.data(), 8);
  return first == 0x2d2d2d2d2d2d2d2dULL && line[8] == '-' && line[9] == '-';
}

/// Whether the line holds `word`, looked for first where the mailer writes it (column 13),
/// so that the usual line needs no search.
inline bool Contains(std::string_view line, std::string_view word) {
  if (line.size() >= 12 + word.size() && line.compare(12, word.size(), word) == 0) return true;
  return FindText(line, word) != 0;
}

/// "~" in column 1 and "Phone" anywhere: a call that the mailer dials.
inline bool IsDialLine(std::string_view line) {
  return !line.empty() && line[0] == '~' && Contains(line, "Phone");
}

/// "$" in column 1 and "To" anywhere: the duration of a completed outgoing call.
inline bool IsChargeLine(std::string_view line) {
  return !line.empty() && line[0] == '$' && Contains(line, "To");
}

/// The first `word` ("Sent" or "Rcvd") of the line begins in column 13. An earlier one would
/// lie within the first 16 columns, so no more of the line is looked at.
inline bool IsFileLine(std::string_view line, std::string_view word) {
  if (line.size() < 16 || line[12] != word[0] || line[13] != word[1] || line[14] != word[2] ||
      line[15] != word[3]) {
    return false;
  }
  return FindText(line.substr(0, 15), word) == 0;
}

}  // namespace calltab
