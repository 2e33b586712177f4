#pragma once
// The Frontdoor mailer's log: the classes of its lines, told apart by fixed tests, the columns
// its fields stand in, and the reading of a call from its date, dial and charge lines into the
// plain value that pricing takes (log/records.h). Columns are counted from 1, as the log's own
// are. A line may belong to several classes; each test looks only at the columns it needs.
// Nothing else in the scan knows a column: another mailer's log is read by a file like this,
// with a judge of its lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "log/prefix_index.h"
#include "log/records.h"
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
inline constexpr int kTableTime = 2;     // 9 characters, " 14:02:33": the call table shows 6
inline constexpr std::array<int, 2> kZonePrefix = {20, 21};  // where a zone's prefix may begin
// File lines "14:02:40  Sent C:\OUT\X.PKT".
inline constexpr int kFileWord = 13;     // "Sent" or "Rcvd"
inline constexpr int kFileName = 18;     // the rest of the line
}  // namespace column

/// The zone columns as offsets from 0, for the prefix index: a dial line's
/// number belongs to the zone of a prefix whose first occurrence in the line begins at column
/// 20 or 21.
inline constexpr std::array<std::size_t, 2> kZoneStarts = {column::kZonePrefix[0] - 1, column::kZonePrefix[1] - 1};

/// What the number of a dial line holds after its "+": the digits and the dashes between their
/// groups ("+99-555-0100"), as the mailer writes a number of its nodelist. A prefix with any
/// other character matches no call.
inline constexpr std::string_view kNumberCharacters = "0123456789-";

/// How the warnings describe a date line, and what a four-digit year becomes in it.
inline constexpr std::string_view kDateLineShape = "\"----------\" in columns 1 to 10";
inline constexpr std::string_view kFourDigitYearRead =
    "which is read from the columns of a two-digit year (1992 as 19, so 2019)";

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

/// The word of a file line ("Sent" or "Rcvd"), with the columns before column 13 where the same
/// word can stand in a line that holds it in column 13. It can where it ends before column 13;
/// where it would end inside the word there, only when the word ends with bytes it begins
/// with: neither "Sent" nor "Rcvd" does, so their file-line tests look at the 9 columns where
/// an earlier word ends before column 13, not at all 12.
class FileWord {
 public:
  consteval FileWord(const char* word) : text_(word) {
    constexpr auto kAt = static_cast<std::size_t>(column::kFileWord - 1);
    for (std::size_t at = 0; at < kAt; ++at) {
      if (at + text_.size() <= kAt || RepeatsItsStart(kAt - at)) earlierColumns_ = at + 1;
    }
  }
  std::string_view text() const { return text_; }
  /// The columns from the first up to the last where an earlier word can stand.
  std::size_t earlierColumns() const { return earlierColumns_; }

 private:
  /// Whether the word's bytes from `shift` on are its first.
  consteval bool RepeatsItsStart(std::size_t shift) const {
    return text_.substr(shift) == text_.substr(0, text_.size() - shift);
  }

  std::string_view text_;
  std::size_t earlierColumns_ = 0;
};

/// The first `word` of the line begins in column 13: it stands there, and at none of the
/// columns before.
inline bool IsFileLine(std::string_view line, FileWord word) {
  constexpr auto kAt = static_cast<std::size_t>(column::kFileWord - 1);
  const std::string_view text = word.text();
  if (line.size() < kAt + text.size() || line.compare(kAt, text.size(), text) != 0) return false;
  for (std::size_t at = 0; at < word.earlierColumns(); ++at) {
    if (line.compare(at, text.size(), text) == 0) return false;
  }
  return true;
}

/// The file name of a file line: the line from column 18 on; nullopt for a line too short.
inline std::optional<std::string_view> FileLineName(std::string_view line) {
  const std::int64_t nameLength = static_cast<std::int64_t>(line.size()) - (column::kFileName - 1);
  if (nameLength < 0) return std::nullopt;
  return RightText(line, nameLength);
}

/// Whether judging the line takes the dial line before it: a charge line is priced by it, a
/// file line is filtered by its zone when a zone is selected.
bool NeedsDialLine(const Settings& settings, std::string_view line);

/// The DayNumber of a log date line, read from its fixed columns ("----------  Tue 07 Apr 92"
/// gives 33700); an empty line gives 0. Raises 6 for a day or year too large.
std::int32_t DateLineDayNumber(std::string_view dateLine);

/// The date text of a date line: column 13 up to the first ","; nullopt when that comma
/// stands before column 13 or is missing.
std::optional<std::string_view> FindDateText(std::string_view dateLine);

/// The current date line of a scan, with the values read from it: each is read once, when it
/// is first needed, however many lines the date line dates. A value that cannot be read
/// raises its error at every use.
class CurrentDateLine {
 public:
  void Assign(std::string_view line);
  std::string_view text() const { return text_; }
  std::int32_t DayNumber() {
    if (!haveDayNumber_) ReadDayNumber();
    return dayNumber_;
  }
  /// nullopt where DateText would raise.
  std::optional<std::string_view> FindDateText() {
    if (!haveDateText_) ReadDateText();
    return dateText_;
  }
  /// The record of the date line for the records under it, valid until the next Assign; raises
  /// 5 where DateText would.
  const LogDate& Record() {
    if (!haveRecord_) MakeRecord();
    return record_;
  }

 private:
  // Each reads its value from the line, the first time it is asked for.
  void ReadDayNumber();
  void ReadDateText();
  void MakeRecord();

  std::string text_;
  bool haveDayNumber_ = false;
  std::int32_t dayNumber_ = 0;
  bool haveDateText_ = false;
  std::optional<std::string_view> dateText_;
  bool haveRecord_ = false;
  LogDate record_;
};

/// The current dial line of a scan, and the prefix entry that its number matches: found once,
/// when first needed, however many lines ask for the zone of the call. The index of the prefix
/// table must outlive this object.
class CurrentDialLine {
 public:
  explicit CurrentDialLine(const PrefixIndex& prefixes) : prefixes_(prefixes), current_(&prefixes) {}
  void Assign(std::string_view line) { Assign(line, FindText(line, "Phone")); }
  /// The same, for a line whose first "Phone" the caller has found at column `phone`.
  void Assign(std::string_view line, std::int64_t phone) {
    // The line's bytes into a room that only grows: std::string's assign cost a dial line 12
    // instructions more (3.4 M of a one-processor -X1 on the 100 MiB benchmark log).
    if (line.size() > room_.size()) room_.resize(line.size());
    if (!line.empty()) std::memcpy(room_.data(), line.data(), line.size());
    size_ = line.size();
    phone_ = phone;
    zone_.reset();
  }
  std::string_view text() const { return {room_.data(), size_}; }
  /// The column of the first "Phone" of the line; 0 for none.
  std::int64_t phone() const { return phone_; }
  /// The last entry whose prefix stands first at the zone columns; null when none does.
  const PrefixEntry* Zone() {
    if (!zone_) zone_ = current_->Find(text());
    return *zone_;
  }
  /// Finds the zone by the prefix table of the tariff in force on a day.
  void OnDay(std::int32_t day) {
    const PrefixIndex* index = &prefixes_.OnDay(day);
    if (index != current_) zone_.reset();
    current_ = index;
  }

 private:
  const PrefixIndex& prefixes_;
  const PrefixIndex* current_;
  std::vector<char> room_;  // the line in its first size_ bytes
  std::size_t size_ = 0;
  std::int64_t phone_ = 0;
  std::optional<const PrefixEntry*> zone_;  // null inside: found, of no zone
};

// The call's clock and duration as ReadCall reads them, for the test that compares them with
// the general reading.
namespace frontdoor_detail {
/// Seconds after midnight at which the dial line says the call began, moved `delaySecs`
/// earlier: the fields of the usual clock "hh:mm:ss" read as two digits each, any other
/// clock by the general reading.
std::int32_t StartSeconds(std::string_view dialLine, std::int16_t delaySecs);
/// The general reading: each field read by NumericValue, summed in extended precision.
std::int32_t StartSecondsAsRead(std::string_view dialLine, std::int16_t delaySecs);
/// A duration field as seconds, lengthened by `delaySecs`: "m:ss", "mm:ss", "h:mm:ss" and
/// "hh:mm:ss" read as their digits, any other duration by the general reading.
std::int32_t DurationSeconds(std::string_view duration, std::int16_t delaySecs);
/// The general reading, as StartSecondsAsRead.
std::int32_t DurationSecondsAsRead(std::string_view duration, std::int16_t delaySecs);
}  // namespace frontdoor_detail

/// Reads the call of a charge line, under its date line and after its dial line, into `call`,
/// every field of which it sets; the texts point into the three lines. The start is moved
/// `delaySecs` earlier and the duration lengthened by as much, each in the precision of its
/// clock sum. Raises 5 for a line that lacks a field, 6 for a value too large.
void ReadCall(CurrentDateLine& dateLine, CurrentDialLine& dialLine, std::string_view chargeLine,
              std::int16_t delaySecs, LoggedCall& call);

/// The rule by which a stretch of the log is judged apart from the lines before it: its own
/// judgement may begin at a date line from which no line needs a dial line before the next
/// dial line comes, since from there on nothing depends on the lines before.
class StretchStart {
 public:
  explicit StretchStart(const Settings& settings) : settings_(settings) {}
  /// Takes the stretch's next line, its `index`th from 0; true when the judgement can begin at
  /// candidate().
  bool Take(std::string_view line, std::size_t index);
  /// The date line to begin at when the stretch ends first, with nothing after it that needs
  /// the dial line before it.
  std::optional<std::size_t> candidate() const { return candidate_; }

 private:
  const Settings& settings_;
  std::optional<std::size_t> candidate_;
};

}  // namespace calltab
