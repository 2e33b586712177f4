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
#include "app/messages.h"
#include "config/configuration.h"
#include "log/costing.h"
#include "log/scan_log.h"
#include "log/unmatched_prefixes.h"
#include "log/update.h"
#include "print/printers.h"

namespace calltab {

namespace {


/// A -Z name that no zone of CALLTAB.CFG has selects nothing.
void WarnOfZoneFilter(const Settings& settings, Warnings& warnings) {
  if (settings.ZoneFilter.empty()) return;
  for (const ZoneTariff& zone : settings.Zones) {
    if (ZoneSelected(FetchField(zone.ZoneName), settings.ZoneFilter)) return;
  }
  warnings.Add("no zone of CALLTAB.CFG is called " + settings.ZoneFilter + ": -Z selects nothing");
}

}  // namespace

std::optional<StartedRun> StartUp(host::Host& host, const CommandLineSettings& options, Warnings& warnings) {
  // Every return gives `run` itself, made in place: the settings are const, so a run moved
  // would copy them, a tariff of any size with them.
  std::optional<StartedRun> run;
  std::unique_ptr<host::InputFile> config;
  try {
    config = OpenConfiguration(host.files);
  } catch (const ProgramError&) {
    // The help needs no CALLTAB.CFG, as the version does not (COMPATIBILITY.md).
    if (options.HelpWanted) return run;
    throw;
  }
  run.emplace(Settings{options, ReadConfiguration(std::move(config), warnings)});
  WarnOfUnmatchedPrefixes(run->settings, warnings);
  WarnOfZoneFilter(run->settings, warnings);
  if (run->settings.Check) return run;  // a check writes nothing
  ConfirmUpdate(run->settings, host.console, host.keyboard);
  run->update = OpenUpdateFile(run->settings, host.files);
  return run;
}

namespace {

void PrintAll(std::span<const std::string_view> lines, host::Console& console) {
  for (std::string_view line : lines) console.WriteLine(line);
}

}  // namespace

int RunProgram(host::Host& stdHost) {
  Warnings warnings;
  const CommandLine line = ReadCommandLine(stdHost.commandLine, stdHost.clock, warnings);
  // When a printer owns stdout (the CSV table of -CSV), it carries that alone, and every
  // console line goes to stderr.
  host::Host host{StdoutOwned(line.settings) ? stdHost.diagnostics : stdHost.console, stdHost.diagnostics, stdHost.clock,
                  stdHost.keyboard, stdHost.files, stdHost.commandLine};
  bool reportOut = false;  // from here on the console holds the whole report
  bool heldBack = false;   // an update that a lost report kept from replacing the log
  int status = 0;
  std::string failure;  // the diagnostic of the end of the run, after the warnings
  try {
    try {
      // The banner holds the version: it answers --version.
      PrintAll(BannerLines(), host.console);
      if (line.error) throw *line.error;
      if (line.request == Request::kNotice) PrintAll(NoticeLines(), host.console);
      if (line.request == Request::kRun) {
        // Start-up runs for the help too (an update asked for with it is still confirmed); it
        // gives no run only for the help without CALLTAB.CFG.
        const std::optional<StartedRun> run = StartUp(host, line.settings, warnings);
        if (line.settings.HelpWanted) {
          PrintAll(HelpLines(), host.console);
        } else {
          const Settings& settings = run->settings;
          if (settings.Check) CheckConfiguration(settings, host.files, host.console, warnings);
          ScanOptions scan = DefaultScanOptions();
          scan.kept = RecordsPrinted(settings);
          const auto [findings, scanned] = ScanLog(settings, host.files, run->update.get(), warnings, scan);
          PrintOutputs(settings, findings, host.console, stdHost.console);
          reportOut = true;
          // The update commits last, and only when standard output took the whole report: a
          // report that was lost leaves the log as it was, and FDLOG.TMP with the kept lines.
          heldBack = run->update && stdHost.console.WriteError() != 0;
          if (run->update && !heldBack) {
            FinishUpdate(*run->update, settings.LogFileName, host.files, scanned,
                         settings.MailerStopped ? host::Appenders::kStopped : host::Appenders::kMayWrite);
          }
        }
      }
    } catch (const std::bad_alloc&) {
      throw ProgramError(kOutOfMemory, "out of memory");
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
                               (heldBack ? "; the log is left as it was, its kept lines in FDLOG.TMP" : ""));
    status = 1;
  }
  host.diagnostics.Flush();
  return status;
}

}  // namespace calltab
