#include "app/dispatcher.h"

#include "app/messages.h"
#include "config/configuration.h"
#include "text/text_rules.h"

namespace calltab {

int ErrorDispatcher(const ProgramError& error, host::Console& console) {
  const int number = error.number();
  if (number == kFileNotFound || number == kBadFileName) {
    console.WriteLine(error.file() == kConfigFileName ? "Configuration file not found." : "Log file not found.");
  } else if (number == kZoneDatabaseError) {
    console.WriteLine("Zone/number database inconsistent.");
  } else if (number == kCheckPassed) {
    return 0;  // the check's lines said it
  } else if (number == kCheckFailed) {
    return 1;  // the warnings say what
  } else if (number == kUserAbort) {
    console.WriteLine("Program manually aborted.");
    console.WriteLine("");
  } else {
    // "occured" and the rest stay as the tool has always printed them (COMPATIBILITY.md).
    console.WriteLine(" Unexpected error has occured.");
    console.WriteLine(ReportRequestLine());
    console.WriteLine(" Error number " + NumberLine(number));
  }
  return 1;
}

std::string DiagnosticLine(const ProgramError& error) {
  const int number = error.number();
  if (number == kUserAbort || number == kCheckPassed || number == kCheckFailed) {
    return {};
  }
  if (!error.diagnostic().empty()) return "calltab: " + error.diagnostic();
  // Every raise of a failure says more; this is what is left should one not.
  switch (number) {
    case kOutOfMemory: return "calltab: out of memory";
    case kDiskFull: return "calltab: the disk is full";
    case kDeviceError: return "calltab: a device error";
    default: return "calltab: error " + std::to_string(number);
  }
}

}  // namespace calltab
