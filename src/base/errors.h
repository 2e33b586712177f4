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
  kInternalError = 51,  // a failure of the program itself, which no input should cause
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
  kUserAbort = 103,
  kCheckPassed = 105,  // -CHECK found CALLTAB.CFG without a mistake
  kCheckFailed = 106,  // -CHECK found a mistake; the warnings say which
};

/// The exit status of an update run that left the log as it was because replacing it now
/// could cost lines (EX_TEMPFAIL: running it again later may succeed).
inline constexpr int kExitRefused = 75;

/// A numbered failure or stop. The number chooses the console lines of the original tool;
/// `diagnostic` says in our own words what failed and where ("FD.LOG: No such file or
/// directory"), for the line on standard error. Layers that know more of the place add it on
/// the way up.
class ProgramError {
 public:
  explicit ProgramError(int number, std::string diagnostic = {})
      : number_(number), diagnostic_(std::move(diagnostic)) {}
  /// An update that refuses to replace the log: number 75, and the run ends with kExitRefused.
  static ProgramError Refusal(std::string diagnostic) {
    ProgramError error(kAccessDenied, std::move(diagnostic));
    error.refusal_ = true;
    return error;
  }
  bool refusal() const { return refusal_; }
  int number() const { return number_; }
  const std::string& diagnostic() const { return diagnostic_; }
  /// The line (from 1) of the file being read that raised the error; 0 for none.
  std::uint64_t line() const { return line_; }
  void SetLine(std::uint64_t line) { line_ = line; }
  /// The line (from 1) of the date line under which the failing line stands, when that date
  /// line is the cause (it has no "," after its date); 0 for none.
  std::uint64_t dateLine() const { return dateLine_; }
  void SetDateLine(std::uint64_t line) { dateLine_ = line; }
  void SetDiagnostic(std::string text) { diagnostic_ = std::move(text); }
  /// The file the error concerns, as the program names it ("CALLTAB.CFG"); empty when it
  /// concerns none or the one being read need not be told.
  const std::string& file() const { return file_; }
  void SetFile(std::string name) { file_ = std::move(name); }
  /// Puts `place` ("CALLTAB.CFG line 7") before the diagnostic, or makes it the diagnostic
  /// with `otherwise` when there is none yet.
  void AddPlace(std::string_view place, std::string_view otherwise) {
    std::string text(place);
    text += ": ";
    text += diagnostic_.empty() ? otherwise : std::string_view(diagnostic_);
    diagnostic_ = std::move(text);
  }

 private:
  int number_;
  std::string diagnostic_;
  std::string file_;
  std::uint64_t line_ = 0;
  bool refusal_ = false;
  std::uint64_t dateLine_ = 0;
};

/// Thrown when the keyboard input ends while the program waits for a key: the run ends at
/// once, with no further output.
struct InputEnded {};

[[noreturn]] inline void Raise(int number) { throw ProgramError(number); }

}  // namespace calltab
