#pragma once
// The units of a call by one weekday's tariff line: a unit that begins inside the window has
// one length, any other the other. Inline, as every priced call counts its units here and
// the count is a few comparisons and a division.

#include <cstdint>

#include "config/settings.h"

namespace calltab {

namespace unit_count_detail {

/// How many units, from the one that begins at `clock`, begin on the same side of the window
/// (so with the same length) before the call ends. Of the two bounds, the call's end and the
/// side's edge, the nearer one decides, so only it is divided out.
inline std::int64_t UnitsOfOneLength(std::int64_t clock, std::int64_t end, std::int64_t length,
                                     const DayTariff& tariff, bool inside) {
  // The units up to the end of the call: the smallest count that takes the clock past it.
  const auto toEnd = [&] { return end >= clock ? (end - clock) / length + 1 : 1; };
  if (inside) {
    // Units stay inside until one would begin at or after WindowEnd.
    if (end < tariff.WindowEnd) return toEnd();
    return (tariff.WindowEnd - clock + length - 1) / length;
  }
  if (clock > tariff.WindowStart || end <= tariff.WindowStart) return toEnd();
  // The units up to the first that begins past WindowStart, unless that one lies beyond the
  // window too.
  const std::int64_t entering = (tariff.WindowStart - clock) / length + 1;
  return clock + entering * length < tariff.WindowEnd ? entering : toEnd();
}

}  // namespace unit_count_detail

/// The units of a call that starts `startSecs` after midnight and lasts `durationSecs`, one
/// for every unit begun; the time at which a unit begins chooses its length. 0 when a unit
/// length of 0 or less would apply, since such a call never ends (one that ends has a unit at
/// least). Its cost is the unit cost added once per unit (AddRepeatedly, log/costing.h).
inline std::int64_t CountUnits(std::int32_t startSecs, std::int32_t durationSecs, const DayTariff& tariff) {
  // A unit is charged when it begins; the clock runs on past midnight on the scale of the day
  // the call began. Units are taken in runs of one length, the side of the window on which a
  // unit begins choosing its length.
  const std::int64_t end = static_cast<std::int64_t>(startSecs) + durationSecs;
  std::int64_t clock = startSecs;
  std::int64_t total = 0;
  for (;;) {
    const bool inside = tariff.WindowStart < clock && clock < tariff.WindowEnd;
    const std::int64_t length = inside ? tariff.UnitInside : tariff.UnitOutside;
    if (length <= 0) return 0;
    const std::int64_t units = unit_count_detail::UnitsOfOneLength(clock, end, length, tariff, inside);
    total += units;
    clock += units * length;
    if (clock > end) return total;
  }
}

}  // namespace calltab
