#pragma once
// The parts of a day that nothing prices in a zone: no BAND holds them and the day has no
// tariff line. A call that needs a unit there ends the run with error 100, so -CHECK names
// each one as a mistake.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/warnings.h"
#include "config/settings.h"

namespace calltab {

/// A stretch [From, To) of a kind of day (0 Sunday to 6 Saturday, 7 holidays) unpriced.
struct DayGap {
  std::size_t Kind = 0;
  std::int32_t From = 0;
  std::int32_t To = 0;
};

/// The gaps of a zone, kind by kind; holidays only when `holidays` (the file has HOLIDAY rules).
std::vector<DayGap> DayGaps(const ZoneTariff& zone, bool holidays);

/// "Sunday" to "Saturday", and "holiday".
std::string DayKindName(std::size_t kind);

/// A warning at each zone's ZONE line for each of its gaps, in every period.
void WarnOfDayGaps(const ConfigSettings& config, Warnings& warnings);

}  // namespace calltab
