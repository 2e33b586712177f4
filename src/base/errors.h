#pragma once
// The one error path of the program: every failure and every informational stop is a
// ProgramError carrying a number. It is thrown where the failure happens and caught only by
// the driver, which hands it to the ErrorDispatcher.

#include <cstdint>
#include <string>
#include <string_view>

namespace calltab {

/// Numbers that carry a meaning of their own; the rest of the text, number and file numbers
/// follow the old BASIC runtime's numbering (5 bad argument, 6 overflow, 52 bad name, ...).
enum ErrorNumber : int {
  kIllegalArgument = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kDeviceError = 57,
  kDiskFull = 61,
  kReadPastEnd = 62,
  kEmptyFileName = 52,
  kFileNotFound = 53,
  kBadFileName = 64,
  kCannotCreate = 67,
  kNoSuchDrive = 68,
  kLocked = 70,
  kAccessDenied = 75,
  kPathNotFound = 76,
  kZoneDatabaseError = 100,
  kHelpRequest = 101,
  kInfoRequest = 102,
  kUserAbort = 103,
  kVersionRequest = 104,
};

/// A numbered failure or stop. `detail` is an optional extra line that the dispatcher prints
/// after the message of the number (used by the zone database error to name the tariff).
class ProgramError {
 public:
  explicit ProgramError(int number, std::string detail = {})
      : number_(number), detail_(std::move(detail)) {}
  int number() const { return number_; }
  const std::string& detail() const { return detail_; }

 private:
  int number_;
  std::string detail_;
};

/// Thrown when the keyboard input ends while the program waits for a key: the run ends at
/// once, with no further output.
struct InputEnded {};

[[noreturn]] inline void Raise(int number) { throw ProgramError(number); }

}  // namespace calltab
