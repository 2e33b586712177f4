#pragma once
// The classes of the mailer log's lines, told apart by fixed tests, and the columns that the
// analysis reads from them. Columns are counted from 1, as the log's own are. A line may
// belong to several classes; each test looks only at the columns it needs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/text_rules.h"

namespace calltab {

/// Where the fields stand in the log's lines.
namespace column {
// Date line "----------  Tue 07 Apr 92, ...": "----------" in columns 1 to 10.
inline constexpr int kWeekday = 13;      // 3 characters
inline constexpr int kDayOfMonth = 16;   // 4 characters
inline constexpr int kMonth = 20;        // 4 characters
inline constexpr int kYear = 23;         // 3 characters
inline constexpr int kDateText = 13;     // up to the first ","
// Dial line "~ 14:02:33  Phone +99-555-0100".
inline constexpr int kStartClock = 3;    // "14:02:33"
inline constexpr int kTableTime = 2;     // 6 characters: the time the call table shows
inline constexpr std::array<int, 2> kZonePrefix = {20, 21};  // where a zone's prefix may begin
// File lines "14:02:40  Sent C:\OUT\X.PKT".
inline constexpr int kFileWord = 13;     // "Sent" or "Rcvd"
inline constexpr int kFileName = 18;     // the rest of the line
}  // namespace column

/// "----------" in columns 1 to 10: the mailer's header line of a day.
inline bool IsDateLine(std::string_view line) { return line.substr(0, 10) == "----------"; }

/// A date line whose year is written with four digits ("Tue 07 Apr 1992"): the year's fixed
/// columns hold its first digits only.
inline bool HasFourDigitYear(std::string_view dateLine) {
  constexpr auto kAt = static_cast<std::size_t>(column::kYear);  // the year's first digit, from 0
  if (dateLine.size() < kAt + 4) return false;
  for (std::size_t i = kAt; i < kAt + 4; ++i) {
    if (!IsDigit(dateLine[i])) return false;
  }
  return true;
}

/// The column of the first "Phone" of a dial line, "~" in column 1 and "Phone" anywhere: a call
/// that the mailer dials; 0 for any other line.
inline std::int64_t DialLinePhone(std::string_view line) { return line.starts_with('~') ? FindText(line, "Phone") : 0; }
inline bool IsDialLine(std::string_view line) { return DialLinePhone(line) != 0; }

/// "$" in column 1 and "To" anywhere: the duration of a completed outgoing call.
inline bool IsChargeLine(std::string_view line) { return line.starts_with('$') && FindText(line, "To") != 0; }

/// The first `word` ("Sent" or "Rcvd") of the line begins in column 13: it stands there, and
/// at none of the columns before.
inline bool IsFileLine(std::string_view line, std::string_view word) {
  constexpr auto kAt = static_cast<std::size_t>(column::kFileWord - 1);
  if (line.size() < kAt + word.size() || line.compare(kAt, word.size(), word) != 0) return false;
  for (std::size_t at = 0; at < kAt; ++at) {
    if (line.compare(at, word.size(), word) == 0) return false;
  }
  return true;
}

}  // namespace calltab
