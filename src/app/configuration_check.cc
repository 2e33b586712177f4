#include "app/configuration_check.h"

#include <string>

#include "config/config_checks.h"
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

std::string DayText(const ZoneTariff& zone, std::size_t day) {
  if (zone.DayLines[day] == 0) return "no tariff";
  const DayTariff& t = zone.Days[day];
  return WindowClockText(t.WindowStart) + " to " + WindowClockText(t.WindowEnd) + ", units of " + std::to_string(t.UnitInside) +
         " s inside, " + std::to_string(t.UnitOutside) + " s outside (line " + std::to_string(zone.DayLines[day]) + ")";
}

void PrintZones(const Settings& settings, host::Console& console) {
  // Both tables are in the order of the file, and a zone's prefixes lie between its ZONE and
  // its END: one walk over the prefixes serves every zone.
  std::size_t next = 0;
  for (const ZoneTariff& zone : settings.Zones) {
    console.WriteLine(" ZONE     " + std::string(TrimSpaces(FetchField(zone.ZoneName))) + "  (lines " +
                      std::to_string(zone.ZoneLine) + " to " + std::to_string(zone.EndLine) + ")");
    std::vector<std::string_view> prefixes;
    while (next < settings.Prefixes.size() && settings.Prefixes[next].Line < zone.EndLine) {
      const PrefixEntry& entry = settings.Prefixes[next++];
      if (entry.Line > zone.ZoneLine) prefixes.push_back(TrimSpaces(FetchField(entry.Prefix)));
    }
    PrintPrefixes(prefixes, console);
    for (std::size_t day = 0; day < kWeekdayNames.size(); ++day) {
      console.WriteLine("   " + std::string(kWeekdayNames[day]) + "    " + DayText(zone, day));
    }
  }
}

}  // namespace

void CheckConfiguration(const Settings& settings, host::FileSystem& files, host::Console& console,
                        Warnings& warnings) {
  console.WriteLine(" " + std::string(kConfigFileName) + " as it was read:");
  PrintLog(settings, files, console, warnings);
  console.WriteLine(" TIC      " + ShortestText(settings.UnitCost));
  console.WriteLine(" DELAY    " + std::to_string(settings.DelaySecs));
  for (const std::string& text : settings.ExcludeList) console.WriteLine(" EXCLUDE  \"" + text + "\"");
  PrintZones(settings, console);
  console.WriteLine(warnings.empty() ? " No mistake found." : " Mistakes found: see the warnings.");
  Raise(warnings.empty() ? kCheckPassed : kCheckFailed);
}

}  // namespace calltab
