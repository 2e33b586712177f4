#pragma once
// What the tariff of CALLTAB.CFG gives can be worked out once, after the file is read: the
// holidays' days, for a zone with bands what prices each part of each kind of day, and the
// zone record of each prefix. A call then looks them up.

#include <cstddef>
#include <vector>

#include "config/settings.h"

namespace calltab {

/// What prices each part of a day kind in a zone, from midnight to midnight: its stretches in
/// order, neighbours of the same unit and line merged. A second belongs to the last BAND, in
/// file order, that holds it on that kind of day (on a holiday to those that list HOL, or,
/// where none does, to Sunday's), and otherwise to the day's tariff line by its window.
std::vector<DayStretch> DayStretches(const ZoneTariff& zone, std::size_t kind);

/// Sets each prefix entry's ZoneRecord: the last of the period's zone records with the entry's
/// zone name, or none where no record has it.
void ResolveZoneRecords(TariffPeriod& period);

/// Resolves the holidays, the stretches of every zone with bands and the zone record of every
/// prefix entry, in every period.
void ResolveTariff(ConfigSettings& config);

}  // namespace calltab
