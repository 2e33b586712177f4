#pragma once
// The classes of the mailer log's lines, told apart by fixed tests. A line may belong to
// several classes; each test looks only at the columns it needs.

#include <string_view>

namespace calltab {

/// "----------" in columns 1 to 10: the mailer's header line of a day.
inline bool IsDateLine(std::string_view line) { return line.substr(0, 10) == "----------"; }

/// "~" in column 1 and "Phone" anywhere: a call that the mailer dials.
inline bool IsDialLine(std::string_view line) {
  return !line.empty() && line[0] == '~' && line.find("Phone") != std::string_view::npos;
}

/// "$" in column 1 and "To" anywhere: the duration of a completed outgoing call.
inline bool IsChargeLine(std::string_view line) {
  return !line.empty() && line[0] == '$' && line.find("To") != std::string_view::npos;
}

/// The first `word` ("Sent" or "Rcvd") of the line begins in column 13. An earlier one would
/// lie within the first 16 columns, so no more of the line is looked at.
inline bool IsFileLine(std::string_view line, std::string_view word) {
  return line.size() >= 16 && line.compare(12, 4, word) == 0 &&
         line.substr(0, 15).find(word) == std::string_view::npos;
}

}  // namespace calltab
