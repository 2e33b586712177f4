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

/// The cost of a call that starts `startSecs` after midnight and lasts `durationSecs`, one
/// unit cost for every unit begun; the time at which a unit begins chooses its length. Empty
/// when a unit length of 0 or less would apply, since such a call never ends.
/// `units`, when given, receives the number of units.
std::optional<double> CountUnits(std::int32_t startSecs, std::int32_t durationSecs,
                                 const DayTariff& tariff, double unitCost, std::int64_t* units = nullptr);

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
  std::int32_t DayNumber();
  /// 0 for Sunday to 6 for Saturday, as the weekday column names it; -1 for none.
  int Weekday();
  /// nullopt where DateText would raise.
  std::optional<std::string_view> FindDateText();
  /// The record of the date line for the records under it, valid until the next Assign; raises
  /// 5 where DateText would.
  const LogDate& Record();

 private:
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
  std::string_view text() const { return text_; }
  /// The last entry whose prefix stands at the zone columns; null when none does.
  const PrefixEntry* Prefix() const;

 private:
  const PrefixIndex& prefixes_;
  std::string text_;
};

/// Prices one call of its day range: nullopt for a call outside it or of a zone that -Z does
/// not select, an unpriced record for one whose number matches no zone. The record's date
/// and duration point into the date line and the charge line. Raises 100 for a zone without
/// a tariff record or without a usable unit length, 5 for a line that lacks a field, 6 for a
/// value too large.
std::optional<CallRecord> CostCall(const Settings& settings, CurrentDateLine& dateLine,
                                   CurrentDialLine& dialLine, std::string_view chargeLine);

}  // namespace calltab
