#include "log/costing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/holidays.h"
#include "text/calendar.h"
#include "text/text_rules.h"

namespace calltab {

namespace {

/// AddRepeatedly for a run longer than the usual ones. Out of line, so that a short run, added
/// one by one, costs no saving of registers.
[[gnu::noinline]] double AddLongRun(double sum, double addend, std::int64_t count) {
  while (count > 0) {
    // While the sum stays within one binade [top/2, top), every addition moves it by the same
    // multiple of that binade's ulp (unless the addend falls exactly halfway between two of
    // them), so those additions can be made at once with the same result.
    if (addend > 0 && sum > 0) {
      int exponent;
      std::frexp(sum, &exponent);
      const double top = std::ldexp(1.0, exponent);
      const double ulp = std::ldexp(1.0, exponent - 53);
      const double units = addend / ulp;
      const double step = std::nearbyint(units);
      if (units < 0x1p52 && units - std::floor(units) != 0.5 && step > 0) {
        // Additions whose exact sum stays below top, less one for safety at the boundary. Where
        // the room holds the whole count (an infinite room too, in the last binade, whose top is
        // infinity), the jump is the count: the room itself may be too large for an integer.
        const long double room = (static_cast<long double>(top) - sum - addend) / (step * ulp);
        std::int64_t jump = 0;
        if (room > 2) jump = room >= static_cast<long double>(count) + 1 ? count : static_cast<std::int64_t>(room) - 1;
        if (jump > 0) {
          sum = sum + static_cast<double>(jump) * step * ulp;
          count -= jump;
          continue;
        }
      }
    }
    sum = sum + addend;
    --count;
  }
  return sum;
}

}  // namespace

double AddRepeatedly(double sum, double addend, std::int64_t count) {
  if (count > 64) [[unlikely]] return AddLongRun(sum, addend, count);
  // Short runs, the usual ones, are quicker added one by one: four to a turn, still in order.
  for (; count >= 4; count -= 4) sum = sum + addend + addend + addend + addend;
  for (; count > 0; --count) sum = sum + addend;
  return sum;
}

std::size_t DayKind(const ConfigSettings& config, std::int32_t day, int weekday) {
  return IsHoliday(config, day) ? kHolidayKind : static_cast<std::size_t>(weekday);
}

bool CountBandUnits(const ConfigSettings& config, const ZoneTariff& zone, std::int32_t day, int weekday,
                    std::int32_t startSecs, std::int32_t durationSecs, double setup, double unitPrice, double& cost,
                    std::int64_t& units, UnpricedUnit& stopped) {
  constexpr std::int64_t kMidnight = 86400;
  // The clock counts from the midnight of the day being priced; at the next midnight it
  // starts again on the next day, that day's kind of day pricing its units.
  std::int64_t clock = startSecs;
  std::int64_t end = clock + durationSecs;
  // A start outside the day (DELAY before midnight, an hour past 23 in the dial line) is
  // a time of the day before or after.
  while (clock < 0) {
    --day;
    weekday = (weekday + 6) % 7;
    clock += kMidnight;
    end += kMidnight;
  }
  while (clock >= kMidnight) {
    ++day;
    weekday = (weekday + 1) % 7;
    clock -= kMidnight;
    end -= kMidnight;
  }
  std::size_t kind = DayKind(config, day, weekday);
  std::int64_t total = 0;
  for (;;) {
    const std::vector<DayStretch>& stretches = zone.Stretches[kind];
    auto stretch = stretches.begin();
    while (stretch->End <= clock) ++stretch;
    const std::int64_t length = stretch->Unit;
    if (length <= 0) {
      stopped = {&*stretch, kind, weekday};
      return false;
    }
    // The units that begin in this stretch, or up to the call's end where that comes first.
    const std::int64_t inStretch = (stretch->End - clock + length - 1) / length;
    const std::int64_t toEnd = end >= clock ? (end - clock) / length + 1 : 1;  // a call shorter than 0 s has one unit
    const std::int64_t run = std::min(inStretch, toEnd);
    total += run;
    clock += run * length;
    if (clock > end) break;
    if (clock >= kMidnight) {
      clock -= kMidnight;
      end -= kMidnight;
      ++day;
      weekday = (weekday + 1) % 7;
      kind = DayKind(config, day, weekday);
    }
  }
  cost = AddRepeatedly(setup, unitPrice, total);
  units = total;
  return true;
}

bool ZoneSelected(std::string_view zoneName, std::string_view zoneFilter) {
  return SameIgnoringCase(TrimSpaces(zoneName), TrimSpaces(zoneFilter));
}

namespace {

/// The key of a kind of day's tariff line in a zone: its weekday's, or HOL (SUN where the
/// zone has no HOL line).
std::string DayKey(const ZoneTariff& zone, std::size_t kind) {
  if (kind == kHolidayKind && zone.HolidayLine != 0) return "HOL";
  return UpperCase(kWeekdayNames[kind == kHolidayKind ? 0 : kind]);
}

/// Where CALLTAB.CFG gives, or lacks, the tariff that a call could not use.
std::string TariffPlace(const ZoneTariff& zone, int weekday, std::size_t kind, const DayStretch* stretch) {
  const std::string config = "CALLTAB.CFG line ";
  if (weekday < 0) return "the date line names no weekday";
  const std::int64_t line = stretch != nullptr ? stretch->Line : zone.DayLineOf(kind);
  if (line == 0) {
    return "its zone block (" + config + std::to_string(zone.ZoneLine) + ") has no " + DayKey(zone, kind) + " line";
  }
  return "its tariff is " + config + std::to_string(line);
}

/// The error of a call whose tariff gives a unit length of 0 or less, on the call's own day
/// or, in a zone with bands, on `unitWeekday`, the day before or after.
ProgramError NoUsableTariff(const LoggedCall& call, const ZoneTariff& zone, std::size_t kind, const DayStretch* stretch,
                            int unitWeekday) {
  const int weekday = call.date->weekdayNumber;
  // The call's own day is named as its date line writes it.
  const std::string weekdayText = unitWeekday == weekday ? std::string(call.date->Weekday())
                                                         : std::string(kWeekdayNames[static_cast<std::size_t>(unitWeekday)]);
  const std::string day = kind == kHolidayKind ? "a holiday (" + weekdayText + ")" : weekdayText;
  return ProgramError(kZoneDatabaseError, "no usable tariff for " + (weekday < 0 ? std::string(call.date->Weekday()) : day) +
                                              " in zone " + std::string(TrimSpaces(FetchField(zone.ZoneName))) + ": " +
                                              TariffPlace(zone, weekday, kind, stretch));
}

/// The error of a call whose prefix entry names a zone that no zone record has.
ProgramError NoZoneRecord(const PrefixEntry& entry) {
  return ProgramError(kZoneDatabaseError, "the zone " + std::string(TrimSpaces(FetchField(entry.ZoneName))) +
                                              " has no tariff: its ZONE block has no END (its prefix " +
                                              std::string(TrimSpaces(FetchField(entry.Prefix))) +
                                              " is CALLTAB.CFG line " + std::to_string(entry.Line) + ")");
}

/// The units of a call by the day's tariff line of its zone, for the kind of day `kind`;
/// raises 100 where a unit length of 0 or less would never end it. Inline in both pricings:
/// as a call it cost every priced call some 30 instructions.
[[gnu::always_inline]] inline std::int64_t UnitsByDayLine(const LoggedCall& call, const ZoneTariff& zone,
                                                          const DayTariff& tariff, std::size_t kind) {
  const std::int64_t units = CountUnits(call.startSecs, call.seconds, tariff);
  if (units == 0) throw NoUsableTariff(call, zone, kind, nullptr, call.date->weekdayNumber);
  return units;
}

/// Prices a call by the tariff keys: the day kind (holidays), bands, the zone's or the
/// period's prices.
void PriceByTariff(const ConfigSettings& config, const TariffPeriod& period, const ZoneTariff& zone,
                   const LoggedCall& call, CallRecord& record) {
  const int weekday = call.date->weekdayNumber;
  const double price = zone.UnitPrice.value_or(period.UnitCost);
  const double setup = zone.Setup.value_or(period.Setup);
  if (zone.HasBands() && weekday >= 0) {
    UnpricedUnit stopped;
    if (!CountBandUnits(config, zone, call.date->day, weekday, call.startSecs, call.seconds, setup, price,
                        record.cost, record.units, stopped)) {
      throw NoUsableTariff(call, zone, stopped.kind, stopped.stretch, stopped.weekday);
    }
  } else {
    DayTariff tariff{};
    const std::size_t kind = weekday < 0 ? 0 : DayKind(config, call.date->day, weekday);
    if (weekday >= 0) tariff = zone.DayOf(kind);
    record.units = UnitsByDayLine(call, zone, tariff, kind);
    // A SETUP of 0, -0 too, leaves the units' sum to begin at 0.
    record.cost = AddRepeatedly(setup != 0.0 ? setup : 0.0, price, record.units);
  }
  const std::optional<double>& minimum = zone.Minimum ? zone.Minimum : period.Minimum;
  if (minimum && record.cost < *minimum) record.cost = *minimum;
}

/// Prices a call of the entry's zone: the record's zone, cost and units.
void PriceCall(const Settings& settings, const PrefixEntry& entry, const LoggedCall& call, CallRecord& record) {
  // The tariff of the call's day, the units after midnight too, whose prefix table gave the
  // entry.
  const TariffPeriod& period = settings.Periods.empty() ? settings : settings.PeriodOf(call.date->day);
  if (entry.ZoneRecord == PrefixEntry::kNoZoneRecord) [[unlikely]] throw NoZoneRecord(entry);
  // The entry comes from the prefix table of the same day's period, whose zones it was
  // resolved against; at() keeps a slip in that agreement from reading past them.
  const ZoneTariff& zone = period.Zones.at(static_cast<std::size_t>(entry.ZoneRecord));
  if (settings.UsesTariffKeys) {
    PriceByTariff(settings, period, zone, call, record);
  } else {
    // The weekday comes from the date line's text, never from the date.
    const int weekday = call.date->weekdayNumber;
    DayTariff tariff{};
    if (weekday >= 0) tariff = zone.Days[static_cast<std::size_t>(weekday)];
    record.units = UnitsByDayLine(call, zone, tariff, weekday < 0 ? 0 : static_cast<std::size_t>(weekday));
    record.cost = AddRepeatedly(0.0, settings.UnitCost, record.units);
  }
  record.zone = &entry;
  // A cost whose hundredths no long long holds stops the run here, as a call is priced; the
  // hundredths of the others are worked out when they are printed.
  if (!HundredthsFit(record.cost)) [[unlikely]] Raise(kOverflow);
}

}  // namespace

bool CostCall(const Settings& settings, const LoggedCall& call, CallRecord& record) {
  const PrefixEntry* candidate = call.prefix;
  if (candidate == nullptr) [[unlikely]] {
    record.zone = nullptr;  // unpriced
    record.cost = 0.0;
    record.units = 0;
  } else {
    if (!settings.ZoneFilter.empty() && !ZoneSelected(FetchField(candidate->ZoneName), settings.ZoneFilter)) {
      return false;  // not a call of the analysed zone
    }
    PriceCall(settings, *candidate, call, record);
  }
  return true;
}

}  // namespace calltab
