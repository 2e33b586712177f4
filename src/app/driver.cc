#include "app/driver.h"

#include <exception>
#include <memory>
#include <new>

#include "app/command_line.h"
#include "app/dispatcher.h"
#include "app/messages.h"
#include "config/configuration.h"
#include "log/report.h"
#include "log/scan_log.h"
#include "log/update.h"

namespace calltab {

namespace {

/// Reported for a failure of the program itself, which no input should cause.
constexpr int kInternalError = 51;

}  // namespace

StartedRun StartUp(host::Host& host, bool& configOpened) {
  for (std::string_view line : BannerLines()) host.console.WriteLine(line);
  StartedRun run;
  static_cast<CommandLineSettings&>(run.settings) = ParseCommandLine(host.commandLine, host.clock);
  std::unique_ptr<host::InputFile> config = host.files.OpenForReading(kConfigFileName);
  configOpened = true;
  static_cast<ConfigSettings&>(run.settings) = ReadConfiguration(std::move(config));
  ConfirmUpdate(run.settings, host.console, host.keyboard);
  run.update = OpenUpdateFile(run.settings, host.files);
  return run;
}

int RunProgram(host::Host& host) {
  bool configOpened = false;
  int status = 0;
  try {
    try {
      const StartedRun run = StartUp(host, configOpened);
      const Settings& settings = run.settings;
      if (settings.HelpWanted) Raise(kHelpRequest);
      const ScanFindings findings = ScanLog(settings, host.files, run.update.get());
      PrintReport(settings, findings, host.console);
    } catch (const std::bad_alloc&) {
      throw ProgramError(kOutOfMemory);
    } catch (const std::exception&) {
      throw ProgramError(kInternalError);
    }
  } catch (const ProgramError& error) {
    status = ErrorDispatcher(error, configOpened, host.console);
  } catch (const InputEnded&) {
    status = 1;
  }
  host.console.Flush();
  return status;
}

}  // namespace calltab
