/*
 * Turns the number of the error that ended a run into its closing console lines and the exit
 * status. Help and the notice return 0 at once, so the error's detail line can follow only the
 * other endings.
 */
#include "frame/dispatcher.h"

#include "frame/messages.h"
#include "frame/text_rules.h"

namespace calltab {

namespace {
void PrintAll(std::span<const std::string_view> lines, host::Console& console) {
  for (std::string_view line : lines) console.WriteLine(line);
}
}  // namespace

int ErrorDispatcher(const ProgramError& error, const ProgramState& state, host::Console& console) {
  const int number = error.number();
  if (number == kFileNotFound || number == kBadFileName) {
    // Either file may be the missing one. StartUp clears the flag before the configuration is
    // read, so an unset flag points to that file.
    console.WriteLine(state.ConfigOpened ? "Log file not found." : "Configuration file not found.");
  } else if (number == kZoneDatabaseError) {
    console.WriteLine("Zone/number database inconsistent.");
  } else if (number == kHelpRequest) {
    PrintAll(HelpLines(), console);
    return 0;
  } else if (number == kInfoRequest) {
    PrintAll(NoticeLines(), console);
    return 0;
  } else if (number == kUserAbort) {
    console.WriteLine("Program manually aborted.");
    console.WriteLine("");
  } else {
    console.WriteLine(" Unexpected error has occured.");
    console.WriteLine(ReportRequestLine());
    console.WriteLine(" Error number " + NumberLine(number));
  }
  if (!error.detail().empty()) console.WriteLine(error.detail());
  return 1;
}

}  // namespace calltab
