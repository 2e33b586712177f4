#include "app/dispatcher.h"

#include "app/error_advice.h"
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
    // "occured" and the rest stay as the tool has always printed them (COMPATIBILITY.md); the
    // middle line asks for a report only of a fault of the program.
    console.WriteLine(" Unexpected error has occured.");
    console.WriteLine(AdviceLine(error));
    console.WriteLine(" Error number " + NumberLine(number));
  }
  return 1;
}

namespace {
/// What an error number means, for a raise that said nothing more.
std::string_view ReasonOf(int number) {
  switch (number) {
    case kIllegalArgument: return "a field is missing or too long";
    case kOverflow: return "a number is too large";
    case kOutOfMemory: return "out of memory";
    case kInternalError: return "an internal error";
    case kEmptyFileName: return "a file name is empty";
    case kFileNotFound: return "a file was not found";
    case kDeviceError: return "a device error";
    case kDiskFull: return "the disk is full";
    case kReadPastEnd: return "a file was read past its end";
    case kBadFileName: return "a file name is not valid";
    case kCannotCreate: return "a file could not be created";
    case kNoSuchDrive: return "no such drive";
    case kLocked: return "a file is locked by another program";
    case kAccessDenied: return "access denied";
    case kPathNotFound: return "a folder of the path does not exist";
    case kZoneDatabaseError: return "the zone tables do not fit together";
    default: return "a failure";
  }
}
}  // namespace

std::string DiagnosticLine(const ProgramError& error) {
  const int number = error.number();
  if (number == kUserAbort || number == kCheckPassed || number == kCheckFailed) {
    return {};
  }
  if (const std::string message = error.Message(); !message.empty()) return "calltab: " + message;
  // Every raise of a failure says more; this is what is left should one not: never a bare number.
  return "calltab: error " + std::to_string(number) + ": " + std::string(ReasonOf(number));
}

}  // namespace calltab
