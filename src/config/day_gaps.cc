/*
 * Finds the times of day at which a zone has no tariff and turns each into a warning. DayGaps
 * walks the stretches of each kind of day and keeps those that no line decides; WarnOfDayGaps runs
 * it over the zones of every period and words the result. It reads finished settings and changes
 * only the warnings.
 */
#include "config/day_gaps.h"

#include <array>

#include "config/config_checks.h"
#include "config/configuration.h"
#include "config/tariff_resolution.h"
#include "text/text_rules.h"

namespace calltab {

std::string DayKindName(std::size_t kind) {
  static constexpr std::array<const char*, kDayKinds> kNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                                "Thursday", "Friday", "Saturday", "holiday"};
  return kNames[kind];
}

std::vector<DayGap> DayGaps(const ZoneTariff& zone, bool holidays) {
  std::vector<DayGap> gaps;
  // The holiday kind is the last index, so it also serves as the count of the weekdays before it.
  const std::size_t kinds = holidays ? kDayKinds : kHolidayKind;
  for (std::size_t kind = 0; kind < kinds; ++kind) {
    // Each start is the previous stretch's end, so the stretches must come in ascending order and
    // adjoin, beginning at second 0.
    std::int32_t from = 0;
    for (const DayStretch& stretch : DayStretches(zone, kind)) {
      // A stretch that a line decides is that line's: a unit length of 0 there is its mistake.
      if (stretch.Line == 0) gaps.push_back({kind, from, stretch.End});
      from = stretch.End;
    }
  }
  return gaps;
}

void WarnOfDayGaps(const ConfigSettings& config, Warnings& warnings) {
  const bool holidays = !config.Holidays.empty();
  for (std::size_t period = 0; period < config.PeriodCount(); ++period) {
    for (const ZoneTariff& zone : config.Period(period).Zones) {
      for (const DayGap& gap : DayGaps(zone, holidays)) {
        const std::string day = DayKindName(gap.Kind);
        // Only a single gap from 0 to 86400 drops the clock times; one from 0 to 28800 on a Sunday
        // reads "Sunday 00:00 to 08:00".
        const bool whole = gap.From == 0 && gap.To == 86400;
        std::string text = std::string(kConfigFileName) + " line " + std::to_string(zone.ZoneLine) + ": zone " +
                           std::string(TrimSpaces(FetchField(zone.ZoneName))) + ": nothing prices " +
                           (whole ? day : day + " " + WindowClockText(gap.From) + " to " + WindowClockText(gap.To));
        // The weekday keys are the first three letters of the names in DayKindName, as Wednesday
        // gives WED, so changing those names changes the key shown here.
        const std::string key = gap.Kind == kHolidayKind ? "HOL or SUN" : UpperCase(day.substr(0, 3));
        text += " (no " + key + " line" + (zone.HasBands() ? ", no BAND" : "") + "): ";
        text += whole ? "a " + day + " call ends the run with error 100"
                      : "a " + day + " call with a unit that begins then ends the run with error 100";
        warnings.Add(text);
      }
    }
  }
}

}  // namespace calltab
