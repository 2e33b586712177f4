#include "app/driver.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>

#include "app/command_line.h"
#include "app/configuration_check.h"
#include "app/dispatcher.h"
#include "app/help_texts.h"
#include "app/messages.h"
#include "config/configuration.h"
#include "log/costing.h"
#include "log/scan_log.h"
#include "log/unmatched_prefixes.h"
#include "log/update.h"
#include "print/printers.h"

namespace calltab {

std::optional<ConfigSettings> ReadTariff(host::FileSystem& files, const CommandLineSettings& options, Warnings& warnings) {
  std::unique_ptr<host::InputFile> config;
  try {
    config = OpenConfiguration(files, options.ConfigFile);
  } catch (const ProgramError&) {
    // The help needs no CALLTAB.CFG, as the version does not (COMPATIBILITY.md).
    if (options.HelpWanted) return std::nullopt;
    throw;
  }
  std::optional<ConfigSettings> tariff = ReadConfiguration(std::move(config), warnings);
  WarnOfUnmatchedPrefixes(*tariff, warnings);
  PlaceLog(*tariff, options.ConfigFile, options.LogFile);
  // A run that names its files may start in any folder: FDLOG.TMP goes beside the log, whose
  // folder the update writes in anyway.
  const bool filesNamed = !options.ConfigFile.empty() || !options.LogFile.empty();
  if (filesNamed && options.UpdateLog && !options.Check && !tariff->LogFileName.empty()) {
    tariff->WorkFileName = files.WorkFileBeside(tariff->LogFileName, kUpdateFileName);
  }
  return tariff;
}

std::optional<std::string> SlipOfZone(const CommandLineSettings& options, const ConfigSettings& tariff) {
  if (options.ZoneFilter.empty()) return std::nullopt;
  std::string names;
  // A tariff change may bring zones of its own: a name is known when any period has it.
  for (std::size_t period = 0; period < tariff.PeriodCount(); ++period) {
    for (const ZoneTariff& zone : tariff.Period(period).Zones) {
      const std::string name(TrimSpaces(FetchField(zone.ZoneName)));
      if (ZoneSelected(name, options.ZoneFilter)) return std::nullopt;
      if (names.find(" " + name + ",") == std::string::npos) names += " " + name + ",";
    }
  }
  if (names.empty()) return "-Z " + options.ZoneFilter + " names a zone, but " + std::string(kConfigFileName) + " has none; leave -Z out";
  names.pop_back();
  return "no zone of " + std::string(kConfigFileName) + " is called " + options.ZoneFilter + "; write one of its zones:" + names;
}

std::optional<StartedRun> StartUp(host::Host& host, const CommandLineSettings& options,
                                  std::optional<ConfigSettings> tariff) {
  // Every return gives `run` itself, made in place: the settings are const, so a run moved
  // would copy them, a tariff of any size with them.
  std::optional<StartedRun> run;
  if (!tariff) return run;
  run.emplace(Settings{options, std::move(*tariff)});
  if (run->settings.Check) return run;  // a check writes nothing
  ConfirmUpdate(run->settings, host.console, host.keyboard);
  run->update = OpenUpdateFile(run->settings, host.files);
  return run;
}

std::optional<StartedRun> StartUp(host::Host& host, const CommandLineSettings& options, Warnings& warnings) {
  return StartUp(host, options, ReadTariff(host.files, options, warnings));
}

namespace {

template <class Lines>
void PrintAll(const Lines& lines, host::Console& console) {
  for (std::string_view line : lines) console.WriteLine(line);
}

/// Ends a run at a slip: the slip's line alone, with the pointer to --help.
int Slipped(const std::string& slip, host::Console& diagnostics) {
  diagnostics.WriteLine("calltab: " + slip + ". Try 'calltab --help'.");
  diagnostics.Flush();
  return kExitSlip;
}

/// The slip of an update of a --log file that may not be replaced.
std::optional<std::string> SlipOfTheLog(const CommandLineSettings& options, host::FileSystem& files) {
  if (!options.UpdateLog || options.LogFile.empty() || options.Check) return std::nullopt;
  try {
    files.CheckReplaceable(options.LogFile);
  } catch (const ProgramError& error) {
    return "-U cannot rewrite --log " + options.LogFile + ": " + error.diagnostic() + "; leave -U out to report on it";
  }
  return std::nullopt;
}

/// The tariff of a run, read before the banner so that a -Z name that no zone has stops the
/// run with nothing printed; or the failure to read it, which is told after the banner, as
/// always. Neither for a run that asks for something else.
struct EarlyTariff {
  std::optional<ConfigSettings> tariff;
  std::exception_ptr failure;
};

EarlyTariff ReadTariffEarly(host::FileSystem& files, const CommandLine& line, Warnings& warnings) {
  EarlyTariff early;
  if (line.request != Request::kRun || line.error) return early;
  try {
    early.tariff = ReadTariff(files, line.settings, warnings);
  } catch (...) {
    early.failure = std::current_exception();
  }
  return early;
}

}  // namespace

int RunProgram(host::Host& stdHost) {
  Warnings warnings;
  CommandLine line = ReadCommandLine(stdHost.arguments, stdHost.clock, warnings);
  if (!line.slip) line.slip = SlipOfTheLog(line.settings, stdHost.files);
  if (line.slip) return Slipped(*line.slip, stdHost.diagnostics);
  // When a printer owns stdout (the CSV table of -CSV), it carries that alone, and every
  // console line goes to stderr.
  host::Host host{StdoutOwned(line.settings) ? stdHost.diagnostics : stdHost.console, stdHost.diagnostics, stdHost.clock,
                  stdHost.keyboard, stdHost.files, stdHost.arguments};
  EarlyTariff early = ReadTariffEarly(host.files, line, warnings);
  if (early.tariff) {
    if (std::optional<std::string> slip = SlipOfZone(line.settings, *early.tariff)) return Slipped(*slip, stdHost.diagnostics);
  }
  bool reportOut = false;  // from here on the console holds the whole report
  bool heldBack = false;   // an update that a lost report kept from replacing the log
  std::string keptIn;      // where its kept lines are then
  int status = 0;
  std::string failure;  // the diagnostic of the end of the run, after the warnings
  try {
    try {
      // --help and --version print on stdout alone, as GNU tools do.
      if (line.request == Request::kUsage) PrintAll(UsageLines(), stdHost.console);
      if (line.request == Request::kVersion) PrintAll(VersionLines(), stdHost.console);
      const bool answered = line.request == Request::kUsage || line.request == Request::kVersion;
      if (!answered && !line.settings.Quiet) PrintAll(BannerLines(), host.console);
      if (line.error) throw *line.error;
      if (line.request == Request::kNotice) PrintAll(NoticeLines(), host.console);
      if (line.request == Request::kRun) {
        if (early.failure) std::rethrow_exception(early.failure);
        // Start-up runs for the help too (an update asked for with it is still confirmed); it
        // gives no run only for the help without CALLTAB.CFG.
        const std::optional<StartedRun> run = StartUp(host, line.settings, std::move(early.tariff));
        if (line.settings.HelpWanted) {
          PrintAll(HelpLines(), host.console);
        } else {
          const Settings& settings = run->settings;
          if (settings.Check) CheckConfiguration(settings, host.files, host.clock, host.console, warnings);
          ScanOptions scan = DefaultScanOptions();
          scan.kept = RecordsPrinted(settings);
          const auto [findings, scanned] = ScanLog(settings, host.files, run->update.get(), warnings, scan);
          PrintOutputs(settings, findings, host.console, stdHost.console);
          reportOut = true;
          // The update commits last, and only when standard output took the whole report: a
          // report that was lost leaves the log as it was, and FDLOG.TMP with the kept lines.
          heldBack = run->update && stdHost.console.WriteError() != 0;
          if (heldBack) keptIn = run->update->name();
          if (run->update && !heldBack) {
            FinishUpdate(*run->update, settings.LogFileName, host.files, scanned,
                         settings.MailerStopped ? host::Appenders::kStopped : host::Appenders::kMayWrite);
          }
        }
      }
    } catch (const std::bad_alloc&) {
      throw ProgramError(kOutOfMemory, "out of memory").Because(Cause::kNoMemory);
    } catch (const std::exception& error) {
      throw ProgramError(kInternalError, std::string("an internal error: ") + error.what());
    }
  } catch (const ProgramError& error) {
    // After the report only standard error tells of the update: the report stands whole.
    status = reportOut ? 1 : ErrorDispatcher(error, host.console);
    if (error.refusal()) status = kExitRefused;
    failure = DiagnosticLine(error);
  } catch (const InputEnded&) {
    status = 1;
    failure = "calltab: the input ended before Y or N was given";
  }
  host.console.Flush();
  stdHost.console.Flush();
  for (const std::string& warning : warnings.lines()) host.diagnostics.WriteLine("calltab: " + warning);
  if (!failure.empty()) host.diagnostics.WriteLine(failure);
  if (const int error = stdHost.console.WriteError()) {
    // The report, or a message, is lost: the run did not do what it was asked, and an update
    // left the log as it was.
    host.diagnostics.WriteLine(std::string("calltab: standard output: ") + std::strerror(error) +
                               (heldBack ? "; the log is left as it was, its kept lines in " + keptIn : ""));
    status = 1;
  }
  host.diagnostics.Flush();
  return status;
}

}  // namespace calltab
