#pragma once
// Call costing: one completed outgoing call (its date line, dial line and charge line)
// becomes a cost in tariff units and the record of the call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "log/records.h"
#include "log/prefix_index.h"

namespace calltab {

/// The DayNumber of a log date line, read from its fixed columns ("----------  Tue 07 Apr 92"
/// gives 33700); an empty line gives 0. Raises 6 for a day or year too large.
std::int32_t DateLineDayNumber(std::string_view dateLine);

/// The units of a call that starts `startSecs` after midnight and lasts `durationSecs`, and
/// its cost, one unit cost for every unit begun; the time at which a unit begins chooses its
/// length. False, with neither set, when a unit length of 0 or less would apply, since such a
/// call never ends. (The results go out through references: a returned pair with a flag
/// would come back through memory in pieces of different sizes.)
bool CountUnits(std::int32_t startSecs, std::int32_t durationSecs, const DayTariff& tariff, double unitCost,
                double& cost, std::int64_t& units);

/// `sum` with `addend` added `count` times, rounded to a double after each addition.
double AddRepeatedly(double sum, double addend, std::int64_t count);

/// Whether a zone name is the one that ZoneFilter selects: both trimmed, case ignored.
bool ZoneSelected(std::string_view zoneName, std::string_view zoneFilter);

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
  /// 0 for Sunday to 6 for Saturday, as the weekday column names it; -1 for none.
  int Weekday() {
    if (!haveWeekday_) ReadWeekday();
    return weekday_;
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
  void ReadWeekday();
  void ReadDateText();
  void MakeRecord();

  std::string text_;
  bool haveDayNumber_ = false;
  std::int32_t dayNumber_ = 0;
  bool haveDateText_ = false;
  std::optional<std::string_view> dateText_;
  bool haveWeekday_ = false;
  int weekday_ = -1;
  bool haveRecord_ = false;
  LogDate record_;
};

/// The current dial line of a scan, and the prefix entry found in it. The index of the prefix
/// table must outlive this object.
class CurrentDialLine {
 public:
  explicit CurrentDialLine(const PrefixIndex& prefixes) : prefixes_(prefixes) {}
  void Assign(std::string_view line);
  /// The same, for a line whose first "Phone" the caller has found at column `phone`.
  void Assign(std::string_view line, std::int64_t phone) {
    text_.assign(line);
    phone_ = phone;
  }
  std::string_view text() const { return text_; }
  /// The column of the first "Phone" of the line; 0 for none.
  std::int64_t phone() const { return phone_; }
  /// The last entry whose prefix stands at the zone columns; null when none does.
  const PrefixEntry* Prefix() const;

 private:
  const PrefixIndex& prefixes_;
  std::string text_;
  std::int64_t phone_ = 0;
};

/// Prices one call of its day range into `call`, every field of which it sets: false for a
/// call outside it or of a zone that -Z does not select; true, with an unpriced record, for
/// one whose number matches no zone. The record's date and duration point into the date line and the
/// charge line. Raises 100 for a zone without a tariff record or without a usable unit
/// length, 5 for a line that lacks a field, 6 for a value too large. The record is the
/// caller's, so that a call costs no record made and cleared.
bool CostCall(const Settings& settings, CurrentDateLine& dateLine, CurrentDialLine& dialLine,
              std::string_view chargeLine, CallRecord& call);

}  // namespace calltab
