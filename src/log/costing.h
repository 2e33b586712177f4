#pragma once
// Call costing: one completed outgoing call (its date line, dial line and charge line)
// becomes a cost in tariff units and one line of the call table.

#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/program_state.h"

namespace calltab {

/// The DayNumber of a log date line, read from its fixed columns ("----------  Tue 07 Apr 92"
/// gives 33732); an empty line gives 0. Raises 6 for a day, year or result too large.
std::int32_t DateLineDayNumber(std::string_view dateLine);

/// The cost of a call that starts `startSecs` after midnight and lasts `durationSecs`, one
/// unit cost for every unit begun; the time at which a unit begins chooses its length. Empty
/// when a unit length of 0 or less would apply, since such a call never ends.
std::optional<double> CountUnits(std::int32_t startSecs, std::int32_t durationSecs,
                                 const DayTariff& tariff, double unitCost);

/// `sum` with `addend` added `count` times, rounded to a double after each addition.
double AddRepeatedly(double sum, double addend, std::int64_t count);

/// The last prefix entry whose prefix first occurs in the dial line at column 20 or 21; null
/// when none does.
const PrefixEntry* FindPrefixEntry(const ProgramState& state, std::string_view dialLine);

/// Whether a zone name is the one that ZoneFilter selects: both trimmed, case ignored.
bool ZoneSelected(std::string_view zoneName, std::string_view zoneFilter);

/// Prices one call and, when it belongs to the analysis, adds it to TotalCost and to the
/// call table. Raises 100 for a zone without a tariff record or without a usable unit
/// length, 5 for a line that lacks a field, 6 for a value too large.
void CostCall(ProgramState& state, std::string_view dateLine, std::string_view dialLine,
              std::string_view chargeLine);

/// The date text of a date line: column 13 up to the first ","; raises 5 when that comma
/// stands before column 13 or is missing.
std::string_view DateText(std::string_view dateLine);

}  // namespace calltab
