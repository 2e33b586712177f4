#include "log/costing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "text/calendar.h"
#include "text/text_rules.h"

namespace calltab {

namespace {

/// The zone record of the name; when several zones have the name, the later one serves.
const ZoneTariff* FindZoneTariff(const std::vector<ZoneTariff>& zones, const FixedField<13>& zoneName) {
  for (auto zone = zones.rbegin(); zone != zones.rend(); ++zone) {
    if (FetchField(zone->ZoneName) == FetchField(zoneName)) return &*zone;
  }
  return nullptr;
}

}  // namespace

double AddRepeatedly(double sum, double addend, std::int64_t count) {
  // Short runs, the usual ones, are quicker added one by one.
  for (; count > 0 && count <= 64; --count) sum = sum + addend;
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
        // Additions whose exact sum stays below top, less one for safety at the boundary.
        long double room = (static_cast<long double>(top) - sum - addend) / (step * ulp);
        std::int64_t jump = room > 2 ? static_cast<std::int64_t>(room) - 1 : 0;
        if (jump > count) jump = count;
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

namespace {

/// How many units, from the one that begins at `clock`, begin on the same side of the window
/// (so with the same length) before the call ends. Of the two bounds, the call's end and the
/// side's edge, the nearer one decides, so only it is divided out.
std::int64_t UnitsOfOneLength(std::int64_t clock, std::int64_t end, std::int64_t length,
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

}  // namespace

bool CountUnits(std::int32_t startSecs, std::int32_t durationSecs, const DayTariff& tariff, double unitCost,
                double& callCost, std::int64_t& unitsCounted) {
  // A unit is charged when it begins; the clock runs on past midnight on the scale of the day
  // the call began. Units are taken in runs of one length, the side of the window on which a
  // unit begins choosing its length.
  const std::int64_t end = static_cast<std::int64_t>(startSecs) + durationSecs;
  std::int64_t clock = startSecs;
  double cost = 0.0;
  std::int64_t total = 0;
  for (;;) {
    const bool inside = tariff.WindowStart < clock && clock < tariff.WindowEnd;
    const std::int64_t length = inside ? tariff.UnitInside : tariff.UnitOutside;
    if (length <= 0) return false;
    const std::int64_t units = UnitsOfOneLength(clock, end, length, tariff, inside);
    cost = AddRepeatedly(cost, unitCost, units);
    total += units;
    clock += units * length;
    if (clock > end) {
      callCost = cost;
      unitsCounted = total;
      return true;
    }
  }
}

bool ZoneSelected(std::string_view zoneName, std::string_view zoneFilter) {
  return SameIgnoringCase(TrimSpaces(zoneName), TrimSpaces(zoneFilter));
}

namespace {

/// Where CALLTAB.CFG gives, or lacks, the tariff that a call could not use.
std::string TariffPlace(const ZoneTariff& zone, int day) {
  const std::string config = "CALLTAB.CFG line ";
  if (day < 0) return "the date line names no weekday";
  const std::string key = UpperCase(kWeekdayNames[static_cast<std::size_t>(day)]);
  const auto index = static_cast<std::size_t>(day);
  if (zone.DayLines[index] == 0) {
    return "its zone block (" + config + std::to_string(zone.ZoneLine) + ") has no " + key + " line";
  }
  return "its tariff is " + config + std::to_string(zone.DayLines[index]);
}

}  // namespace

namespace {

/// The fields of the record that the call gives: its texts as the table shows them.
void TakeCall(const LoggedCall& call, CallRecord& record) {
  record.date = call.date;
  record.duration = call.duration;
  record.seconds = call.seconds;
  const std::string_view clock = call.clock.substr(0, record.clock.size());
  std::copy(clock.begin(), clock.end(), record.clock.begin());
  record.clockLength = static_cast<std::uint8_t>(clock.size());
  const std::string_view number = call.number.substr(0, record.number.size());
  record.number.fill(' ');
  std::copy(number.begin(), number.end(), record.number.begin());
  record.numberLength = static_cast<std::uint8_t>(number.size());
  record.zone = nullptr;
  record.cost = 0.0;
  record.hundredths = 0;
  record.units = 0;
}

}  // namespace

bool CostCall(const Settings& settings, const LoggedCall& call, CallRecord& record) {
  TakeCall(call, record);
  const PrefixEntry* candidate = call.prefix;
  if (candidate == nullptr) [[unlikely]] return true;  // unpriced
  if (!settings.ZoneFilter.empty() && !ZoneSelected(FetchField(candidate->ZoneName), settings.ZoneFilter)) {
    return false;  // not a call of the analysed zone
  }
  const std::string_view zoneName = FetchField(candidate->ZoneName);
  const ZoneTariff* zone = FindZoneTariff(settings.Zones, candidate->ZoneName);
  if (zone == nullptr) {
    throw ProgramError(kZoneDatabaseError, "the zone " + std::string(TrimSpaces(zoneName)) +
                                               " has no tariff: its ZONE block has no END (its prefix " +
                                               std::string(TrimSpaces(FetchField(candidate->Prefix))) +
                                               " is CALLTAB.CFG line " + std::to_string(candidate->Line) + ")");
  }

  // The weekday comes from the date line's text, never from the date.
  const int weekday = call.date->weekdayNumber;
  DayTariff tariff{};
  if (weekday >= 0) tariff = zone->Days[static_cast<std::size_t>(weekday)];
  if (!CountUnits(call.startSecs, call.seconds, tariff, settings.UnitCost, record.cost, record.units)) {
    throw ProgramError(kZoneDatabaseError, "no usable tariff for " + std::string(call.date->Weekday()) +
                                               " in zone " + std::string(TrimSpaces(zoneName)) + ": " +
                                               TariffPlace(*zone, weekday));
  }
  record.zone = candidate;
  // 100 and 0.1 are double constants; the tenth of a hundredth lifts costs such as three
  // units of 0.15, whose sum falls just short of 0.45.
  record.hundredths =
      FloorToInteger<std::int64_t>(static_cast<long double>(record.cost) * 100.0 + static_cast<long double>(0.1));
  return true;
}

}  // namespace calltab
