/*
 * Takes one ProgramState through start-up, scan and report, and turns the failures it catches into
 * an exit status. An exception in one step skips the later ones, but the console is still flushed
 * after a caught one.
 */
#include "frame/driver.h"

#include <exception>
#include <new>

#include "config/configuration.h"
#include "frame/command_line.h"
#include "frame/dispatcher.h"
#include "frame/messages.h"
#include "log/report.h"
#include "log/scanner.h"
#include "log/update.h"

namespace calltab {

namespace {
/// Reported for a failure of the program itself, which no input should cause.
constexpr int kInternalError = 51;
}  // namespace

void StartUp(ProgramState& state, host::Host& host) {
  for (std::string_view line : BannerLines()) host.console.WriteLine(line);
  ParseCommandLine(state, host.commandLine, host.clock);
  state.ExcludeList.clear();
  state.ReceivedList.clear();
  state.SentList.clear();
  state.Zones.clear();
  state.Prefixes.clear();
  state.ReportLines.clear();
  state.ConfigOpened = false;
  ReadConfiguration(state, host.files);
  ConfirmUpdate(state, host.console, host.keyboard);
  OpenUpdateFile(state, host.files);
}

int RunProgram(host::Host& host) {
  ProgramState state;
  int status = 0;
  try {
    try {
      StartUp(state, host);
      // Tested after StartUp returns, so an error raised there is reported in place of the help
      // text.
      if (state.HelpWanted) Raise(kHelpRequest);
      ScanLog(state, host.files);
      PrintReport(state, host.console);
    } catch (const std::bad_alloc&) {
      // This handler must come before the next one, since std::bad_alloc is itself a
      // std::exception.
      throw ProgramError(kOutOfMemory);
    } catch (const std::exception&) {
      // ProgramError must not derive from std::exception, or this handler would replace its
      // number.
      throw ProgramError(kInternalError);
    }
  } catch (const ProgramError& error) {
    status = ErrorDispatcher(error, state, host.console);
  } catch (const InputEnded&) {
    status = 1;
  }
  host.console.Flush();
  return status;
}

}  // namespace calltab
