#pragma once
// Call costing: one completed outgoing call, as the log's format read it, becomes a cost in
// tariff units and the record of the call. Nothing here knows where a field stands in a line.

#include <cstdint>
#include <string_view>

#include "config/settings.h"
#include "log/records.h"
#include "log/unit_count.h"

namespace calltab {

/// Where a call in a zone with bands meets a unit length of 0 or less: the stretch, its kind
/// of day and the weekday of the day it lies in, which past midnight is not the call's.
struct UnpricedUnit {
  const DayStretch* stretch = nullptr;
  std::size_t kind = 0;
  int weekday = 0;
};

/// The units of a call in a zone with bands (ZoneTariff::Stretches), and the sum of
/// `setup` and `unitPrice` once per unit. The call begins `startSecs` after the midnight of
/// `day` (a DayNumber, whose weekday is `weekday`, 0 for Sunday); the clock goes on into the
/// days after, each priced as its own kind of day, and a start before midnight belongs to
/// the day before. False, with `stopped` set, for a call that would never end.
bool CountBandUnits(const ConfigSettings& config, const ZoneTariff& zone, std::int32_t day, int weekday,
                    std::int32_t startSecs, std::int32_t durationSecs, double setup, double unitPrice, double& cost,
                    std::int64_t& units, UnpricedUnit& stopped);

/// The kind of day that prices a DayNumber of the weekday: the weekday, or a holiday.
std::size_t DayKind(const ConfigSettings& config, std::int32_t day, int weekday);

/// `sum` with `addend` added `count` times, rounded to a double after each addition.
double AddRepeatedly(double sum, double addend, std::int64_t count);

/// Whether a zone name is the one that ZoneFilter selects: both trimmed, case ignored.
bool ZoneSelected(std::string_view zoneName, std::string_view zoneFilter);

/// Whether a day is one of those analysed: FromDay to ToDay, both included.
inline bool InAnalysedDays(const Settings& settings, std::int32_t day) {
  return day >= settings.FromDay && day <= settings.ToDay;
}

/// Prices a call read from the log into `record`, whose zone, cost and units it sets when it
/// gives true: false for a call of a zone that -Z does not select; true, with an unpriced
/// record, for one whose number matched no prefix. The call's own fields are left to TakeCall
/// (log/records.h), for the records that are kept. Raises 100 for a zone without a tariff
/// record or without a usable unit length, 6 for a cost whose hundredths no long long holds.
/// The record is the caller's, so that a call costs no record made and cleared.
bool CostCall(const Settings& settings, const LoggedCall& call, CallRecord& record);

}  // namespace calltab
