#include "app/configuration_check.h"

#include <string>

#include "config/config_checks.h"
#include "config/day_gaps.h"
#include "config/holidays.h"
#include "config/tariff_resolution.h"
#include "config/configuration.h"
#include "text/calendar.h"

namespace calltab {

namespace {

/// Why the log cannot be read; empty when it can.
std::string LogProblem(const Settings& settings, host::FileSystem& files) {
  try {
    std::unique_ptr<host::InputFile> log = files.OpenForReading(settings.LogFileName);
    char byte;
    log->Read(&byte, 1);  // a folder opens, but cannot be read
  } catch (const ProgramError& error) {
    // The warning names the log as written: of an error of the log itself only the reason is told.
    if (error.diagnostic().empty()) return "error " + std::to_string(error.number());
    return error.file() == settings.LogFileName ? error.diagnostic() : error.Message();
  }
  return {};
}

void PrintLog(const Settings& settings, host::FileSystem& files, host::Console& console, Warnings& warnings) {
  if (settings.LogFileName.empty()) {
    console.WriteLine(" LOGFILE  (none)");
    warnings.Add(std::string(kConfigFileName) + " names no log: there is no LOGFILE line, or it has no name");
    return;
  }
  const std::string problem = LogProblem(settings, files);
  console.WriteLine(" LOGFILE  " + settings.LogFileWritten + (problem.empty() ? "  (can be read)" : "  (cannot be read)"));
  if (!problem.empty()) {
    warnings.Add(std::string(kConfigFileName) + " line " + std::to_string(settings.LogFileLine) + ": the log " +
                 settings.LogFileWritten + " cannot be read: " + problem);
  }
}

/// The prefixes of a zone, a few to a line.
void PrintPrefixes(const std::vector<std::string_view>& prefixes, host::Console& console) {
  constexpr std::size_t kWidth = 75;
  std::string line;
  for (std::string_view prefix : prefixes) {
    if (!line.empty() && line.size() + 1 + prefix.size() > kWidth) {
      console.WriteLine(line);
      line.clear();
    }
    line += line.empty() ? "   NUM    " : " ";
    line += prefix;
  }
  if (line.empty()) line = "   NUM    (none)";
  console.WriteLine(line);
}

std::string DayText(const DayTariff& t, std::int64_t line) {
  return WindowClockText(t.WindowStart) + " to " + WindowClockText(t.WindowEnd) + ", units of " + std::to_string(t.UnitInside) +
         " s inside, " + std::to_string(t.UnitOutside) + " s outside (line " + std::to_string(line) + ")";
}

/// The day kinds of a band as a list of days ("MON,TUE,HOL"), or ALL.
std::string BandDaysText(std::uint8_t days) {
  if (days == 0xFF) return "ALL";
  std::string text;
  for (std::size_t kind = 0; kind < kDayKinds; ++kind) {
    if ((days >> kind & 1) == 0) continue;
    if (!text.empty()) text += ",";
    text += kind == kHolidayKind ? "HOL" : UpperCase(kWeekdayNames[kind]);
  }
  return text;
}

/// What prices each part of a kind of day: "00:00 to 09:00 240 s (line 12), ...".
std::string StretchesText(const ZoneTariff& zone, std::size_t kind) {
  std::string text;
  std::int32_t from = 0;
  for (const DayStretch& stretch : DayStretches(zone, kind)) {
    if (!text.empty()) text += ", ";
    text += WindowClockText(from) + " to " + WindowClockText(stretch.End) + " ";
    text += stretch.Line == 0 ? "nothing" : std::to_string(stretch.Unit) + " s (line " + std::to_string(stretch.Line) + ")";
    from = stretch.End;
  }
  return text;
}

void PrintCharge(std::string_view key, const std::optional<double>& value, host::Console& console) {
  if (value) console.WriteLine("   " + std::string(key) + std::string(7 - key.size(), ' ') + ShortestText(*value));
}

/// The tariff keys of a zone: its HOL line, prices, bands and what prices each kind of day.
void PrintZoneTariff(const ZoneTariff& zone, host::Console& console) {
  console.WriteLine("   Hol    " + (zone.HolidayLine != 0 ? DayText(zone.Holiday, zone.HolidayLine) : "as Sun"));
  PrintCharge("COST", zone.UnitPrice, console);
  PrintCharge("SETUP", zone.Setup, console);
  PrintCharge("MINIMUM", zone.Minimum, console);
  for (const Band& band : zone.Bands) {
    console.WriteLine("   BAND   " + BandDaysText(band.Days) + " " + WindowClockText(band.From) + " to " +
                      WindowClockText(band.To) + ", units of " + std::to_string(band.Unit) + " s (line " +
                      std::to_string(band.Line) + ")");
  }
  for (std::size_t kind = 0; kind < kDayKinds; ++kind) {
    const std::string name = kind == kHolidayKind ? "Hol" : std::string(kWeekdayNames[kind]);
    console.WriteLine("   " + name + " =  " + StretchesText(zone, kind));
  }
}

void PrintZones(const Settings& settings, const TariffPeriod& period, host::Console& console) {
  // Both tables are in the order of the file, and a zone's prefixes lie between its ZONE and
  // its END: one walk over the prefixes serves every zone.
  std::size_t next = 0;
  for (const ZoneTariff& zone : period.Zones) {
    console.WriteLine(" ZONE     " + std::string(TrimSpaces(FetchField(zone.ZoneName))) + "  (lines " +
                      std::to_string(zone.ZoneLine) + " to " + std::to_string(zone.EndLine) + ")");
    std::vector<std::string_view> prefixes;
    while (next < period.Prefixes.size() && period.Prefixes[next].Line < zone.EndLine) {
      const PrefixEntry& entry = period.Prefixes[next++];
      if (entry.Line > zone.ZoneLine) prefixes.push_back(TrimSpaces(FetchField(entry.Prefix)));
    }
    PrintPrefixes(prefixes, console);
    for (std::size_t day = 0; day < kWeekdayNames.size(); ++day) {
      const std::string text = zone.DayLines[day] == 0 ? "no tariff" : DayText(zone.Days[day], zone.DayLines[day]);
      console.WriteLine("   " + std::string(kWeekdayNames[day]) + "    " + text);
    }
    if (settings.UsesTariffKeys) PrintZoneTariff(zone, console);
  }
}

/// The holiday rules, each with its day in the current year.
void PrintHolidays(const Settings& settings, std::int32_t year, host::Console& console) {
  for (const HolidayRule& rule : settings.Holidays) {
    const std::optional<std::int32_t> day = HolidayInYear(rule, year);
    console.WriteLine(" HOLIDAY  " + rule.written + "  (line " + std::to_string(rule.Line) + "; " + std::to_string(year) +
                      ": " + (day ? IsoDate(*day) : std::string("none")) + ")");
  }
}

/// A tariff period: its first day and SINCE line, its charges and zones.
void PrintPeriod(const Settings& settings, std::size_t index, host::Console& console) {
  const TariffPeriod& period = settings.Period(index);
  if (index > 0) {
    console.WriteLine(" SINCE    " + IsoDate(period.FirstDay) + "  (line " + std::to_string(period.SinceLine) + ")");
  }
  console.WriteLine(" TIC      " + ShortestText(period.UnitCost));
  if (settings.UsesTariffKeys) {
    console.WriteLine(" SETUP    " + ShortestText(period.Setup));
    console.WriteLine(" MINIMUM  " + (period.Minimum ? ShortestText(*period.Minimum) : std::string("(none)")));
  }
  if (index == 0) {
    console.WriteLine(" DELAY    " + std::to_string(settings.DelaySecs));
    for (const std::string& text : settings.ExcludeList) console.WriteLine(" EXCLUDE  \"" + text + "\"");
  }
  PrintZones(settings, period, console);
}

/// The year of the clock's "MM-DD-YYYY".
std::int32_t CurrentYear(host::Clock& clock) {
  const std::string today = clock.TodayText();
  return static_cast<std::int32_t>(NumericValue(today.substr(today.size() >= 4 ? today.size() - 4 : 0)));
}

}  // namespace

void CheckConfiguration(const Settings& settings, host::FileSystem& files, host::Clock& clock, host::Console& console,
                        Warnings& warnings) {
  console.WriteLine(" " + std::string(kConfigFileName) + " as it was read:");
  PrintLog(settings, files, console, warnings);
  PrintHolidays(settings, settings.Holidays.empty() ? 0 : CurrentYear(clock), console);
  for (std::size_t period = 0; period < settings.PeriodCount(); ++period) PrintPeriod(settings, period, console);
  WarnOfDayGaps(settings, warnings);
  console.WriteLine(warnings.empty() ? " No mistake found." : " Mistakes found: see the warnings.");
  Raise(warnings.empty() ? kCheckPassed : kCheckFailed);
}

}  // namespace calltab
