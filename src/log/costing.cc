#include "log/costing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "log/line_classes.h"
#include "text/calendar.h"
#include "text/text_rules.h"

namespace calltab {

namespace {

std::int32_t AddChecked(std::int32_t a, std::int32_t b) {
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum < INT32_MIN || sum > INT32_MAX) Raise(kOverflow);
  return static_cast<std::int32_t>(sum);
}

/// a * 3600 + b * 60 + c, formed in extended precision and rounded to int32.
std::int32_t ClockSum(long double a, long double b, long double c) {
  return RoundToInteger<std::int32_t>(a * 3600.0 + b * 60.0 + c);
}

/// Seconds after midnight at which the dial line says the call began, moved DelaySecs earlier.
std::int32_t StartSeconds(std::string_view dialLine, std::int16_t delaySecs) {
  std::string_view clock = MidText(dialLine, column::kStartClock, 8);
  double hours = NumericValue(LeftText(clock, 2));
  double minutes = NumericValue(MidText(clock, 4, 2));
  double seconds = NumericValue(RightText(clock, 2));
  // (seconds - DelaySecs) is formed first, in extended precision.
  return ClockSum(hours, minutes, static_cast<long double>(seconds) - delaySecs);
}

/// The duration field of a charge line: between its first and second ",", trimmed.
std::string_view DurationField(std::string_view chargeLine) {
  std::string_view afterComma =
      MidText(chargeLine, FindText(chargeLine, ",") + 1, static_cast<std::int64_t>(chargeLine.size()));
  return TrimSpaces(LeftText(afterComma, FindText(afterComma, ",") - 1));
}

/// "m:ss", "mm:ss" or "h:mm:ss" as seconds, lengthened by DelaySecs.
std::int32_t DurationSeconds(std::string_view d, std::int16_t delaySecs) {
  const auto length = static_cast<std::int64_t>(d.size());
  double seconds = NumericValue(RightText(d, 2));
  double before = NumericValue(LeftText(d, FindText(d, ":") - 1));
  std::int32_t total;
  if (length > 5) {
    total = ClockSum(before, NumericValue(MidText(d, length - 4, 2)), seconds);
  } else {
    total = ClockSum(0.0, before, seconds);
  }
  return AddChecked(total, delaySecs);
}

/// The number after the first "Phone" of the dial line, at column `phone`, without leading "+".
std::string_view PhoneNumber(std::string_view dialLine, std::int64_t phone) {
  const auto length = static_cast<std::int64_t>(dialLine.size());
  std::string_view number = TrimSpaces(RightText(dialLine, length - phone - 5));
  while (!number.empty() && number.front() == '+') number.remove_prefix(1);
  return number;
}

/// The zone record of the name; when several zones have the name, the later one serves.
const ZoneTariff* FindZoneTariff(const std::vector<ZoneTariff>& zones, const FixedField<13>& zoneName) {
  const ZoneTariff* found = nullptr;
  for (const ZoneTariff& zone : zones) {
    if (FetchField(zone.ZoneName) == FetchField(zoneName)) found = &zone;
  }
  return found;
}

}  // namespace

std::int32_t DateLineDayNumber(std::string_view dateLine) {
  if (dateLine.empty()) return 0;  // before the first date line
  const std::int32_t day = RoundToInteger<std::int16_t>(NumericValue(MidText(dateLine, column::kDayOfMonth, 4)));
  const std::int32_t month = MonthNumber(TrimSpaces(MidText(dateLine, column::kMonth, 4)));
  const std::int32_t year = RoundToInteger<std::int16_t>(NumericValue(MidText(dateLine, column::kYear, 3)));
  return DayNumber(DateLineYear(year), month, day);
}

std::optional<std::string_view> FindDateText(std::string_view dateLine) {
  const std::int64_t length = FindText(dateLine, ",") - column::kDateText;
  if (length < 0) return std::nullopt;
  return MidText(dateLine, column::kDateText, length);
}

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

void CurrentDateLine::Assign(std::string_view line) {
  text_.assign(line);
  haveDayNumber_ = false;
  haveDateText_ = false;
  haveWeekday_ = false;
  haveRecord_ = false;
}

void CurrentDateLine::ReadWeekday() {
  weekday_ = WeekdayIndex(MidText(text_, column::kWeekday, 3));
  haveWeekday_ = true;
}

void CurrentDateLine::ReadDayNumber() {
  dayNumber_ = DateLineDayNumber(text_);
  haveDayNumber_ = true;
}

void CurrentDateLine::ReadDateText() {
  dateText_ = calltab::FindDateText(text_);
  haveDateText_ = true;
}

void CurrentDateLine::MakeRecord() {
  const std::optional<std::string_view> text = FindDateText();
  if (!text) Raise(kIllegalArgument);
  record_.text = *text;
  const std::string_view weekday = MidText(text_, column::kWeekday, 3);
  std::copy(weekday.begin(), weekday.end(), record_.weekday.begin());
  record_.weekdayLength = static_cast<std::uint8_t>(weekday.size());
  record_.day = DayNumber();
  const std::string iso = calltab::IsoDate(record_.day);
  record_.isoLength = static_cast<std::uint8_t>(std::min(iso.size(), record_.iso.size()));
  std::copy_n(iso.begin(), record_.isoLength, record_.iso.begin());
  haveRecord_ = true;
}

void CurrentDialLine::Assign(std::string_view line) { Assign(line, FindText(line, "Phone")); }

const PrefixEntry* CurrentDialLine::Prefix() const { return prefixes_.Find(text_); }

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

bool CostCall(const Settings& settings, CurrentDateLine& dateLine, CurrentDialLine& dialLine,
              std::string_view chargeLine, CallRecord& call) {
  const std::int32_t day = dateLine.DayNumber();
  if (day < settings.FromDay || day > settings.ToDay) return false;

  const std::string_view dial = dialLine.text();
  const std::int32_t startSecs = StartSeconds(dial, settings.DelaySecs);
  call.duration = DurationField(chargeLine);
  call.seconds = DurationSeconds(call.duration, settings.DelaySecs);
  call.date = &dateLine.Record();
  const std::string_view clock = MidText(dial, column::kTableTime, 9);
  std::copy(clock.begin(), clock.end(), call.clock.begin());
  call.clockLength = static_cast<std::uint8_t>(clock.size());
  const std::string_view number = PhoneNumber(dial, dialLine.phone()).substr(0, call.number.size());
  call.number.fill(' ');
  std::copy(number.begin(), number.end(), call.number.begin());
  call.numberLength = static_cast<std::uint8_t>(number.size());
  call.zone = nullptr;
  call.cost = 0.0;
  call.hundredths = 0;
  call.units = 0;

  const PrefixEntry* candidate = dialLine.Prefix();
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
  DayTariff tariff{};
  if (int weekday = dateLine.Weekday(); weekday >= 0) tariff = zone->Days[static_cast<std::size_t>(weekday)];
  if (!CountUnits(startSecs, call.seconds, tariff, settings.UnitCost, call.cost, call.units)) {
    throw ProgramError(kZoneDatabaseError, "no usable tariff for " + std::string(call.date->Weekday()) +
                                               " in zone " + std::string(TrimSpaces(zoneName)) + ": " +
                                               TariffPlace(*zone, dateLine.Weekday()));
  }
  call.zone = candidate;
  // 100 and 0.1 are double constants; the tenth of a hundredth lifts costs such as three
  // units of 0.15, whose sum falls just short of 0.45.
  call.hundredths =
      FloorToInteger<std::int64_t>(static_cast<long double>(call.cost) * 100.0 + static_cast<long double>(0.1));
  return true;
}

}  // namespace calltab
