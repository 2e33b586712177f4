#pragma once
// The one error path of the program: every failure and every informational stop is a
// ProgramError carrying a number. It is thrown where the failure happens and caught only by
// the driver, which hands it to the ErrorDispatcher.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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

/// Whose a failure is. kProgram is a fault of the program itself, which asks the user to
/// report it; every other cause is a matter of the user's files or machine, which the user
/// can mend, and the console says what is wrong and what to do instead.
enum class Cause : std::uint8_t {
  kProgram,
  // The host refused a file, as the system said why.
  kIsFolder,       // a folder where a file should be
  kMayNotRead,     // this user has no right to read it
  kMayNotWrite,    // this user has no right to write it or its folder
  kReadOnly,       // on a file system mounted read-only
  kBusy,           // in use by the system
  kDiskFull,       // no space left, or the quota used up
  kFileTooLarge,   // past the largest file that the limits allow
  kFolderMissing,  // a folder of its path does not exist
  kNoDrive,        // a DOS drive letter, which this host has not
  kNoDescriptor,   // no file descriptor left
  kNoMemory,       // the memory ran out
  kDeviceFailed,   // an input/output error of the device
  // What CALLTAB.CFG, the log or the costs make of a run.
  kNoLogFile,        // CALLTAB.CFG has no LOGFILE line
  kLogIsWorkFile,    // the log is FDLOG.TMP itself
  kLogNotRegular,    // the log is a device or a pipe, which an update does not rewrite
  kCostTooLarge,     // an amount too large to show
  kUpdateRunning,    // another update run holds the log
  kLogHasLinks,      // the log has more than one name
  kLogMounted,       // the log is a mounted file
  kOwnerNotKept,     // a new log could not keep the log's owner
};

/// The exit status of an update run that left the log as it was because replacing it now
/// could cost lines (EX_TEMPFAIL: running it again later may succeed).
inline constexpr int kExitRefused = 75;

/// A numbered failure or stop. The number chooses the console lines of the original tool;
/// `diagnostic` says in our own words what failed ("No such file or directory"), and the file
/// and line say where: Message() puts them together for the line on standard error. Layers
/// that know more of the place set it on the way up, and add words only where there are none
/// (the scan keeps a failing work file's name in the text of the log line it failed at).
class ProgramError {
 public:
  explicit ProgramError(int number, std::string diagnostic = {})
      : number_(number), diagnostic_(std::move(diagnostic)) {}
  /// An error of the file `file`, as the program names it.
  ProgramError(int number, std::string file, std::string diagnostic)
      : number_(number), diagnostic_(std::move(diagnostic)), file_(std::move(file)) {}
  /// An update that refuses to replace the log: number 75, and the run ends with kExitRefused.
  static ProgramError Refusal(std::string diagnostic) { return Refusal({}, std::move(diagnostic)); }
  static ProgramError Refusal(std::string file, std::string diagnostic) {
    ProgramError error(kAccessDenied, std::move(file), std::move(diagnostic));
    error.refusal_ = true;
    return error;
  }
  bool refusal() const { return refusal_; }
  /// Whose the failure is (kProgram until a raise or a layer above says otherwise).
  Cause cause() const { return cause_; }
  void SetCause(Cause cause) { cause_ = cause; }
  /// The error with its cause, for a raise: `throw ProgramError(...).Because(Cause::kDiskFull)`.
  ProgramError&& Because(Cause cause) && {
    cause_ = cause;
    return std::move(*this);
  }
  int number() const { return number_; }
  /// What failed, without the place.
  const std::string& diagnostic() const { return diagnostic_; }
  void SetDiagnostic(std::string text) { diagnostic_ = std::move(text); }
  /// Says what failed when the raise did not.
  void SetDiagnosticIfNone(std::string_view text) {
    if (diagnostic_.empty()) diagnostic_ = text;
  }
  /// Where the error arose: the file, as the program names it ("CALLTAB.CFG", "fd.log"), or
  /// "the command line"; empty for none.
  const std::string& file() const { return file_; }
  void SetFile(std::string name) { file_ = std::move(name); }
  /// The line (from 1) of that file that raised the error; 0 for none.
  std::uint64_t line() const { return line_; }
  void SetLine(std::uint64_t line) { line_ = line; }
  /// The diagnostic after its place: "CALLTAB.CFG line 7: ...", "FD.LOG: ...", or the
  /// diagnostic alone for an error of no file; empty when there is no diagnostic.
  std::string Message() const {
    if (diagnostic_.empty() || file_.empty()) return diagnostic_;
    std::string text = file_;
    if (line_ != 0) text += " line " + std::to_string(line_);
    return text + ": " + diagnostic_;
  }

 private:
  int number_;
  std::string diagnostic_;
  std::string file_;
  std::uint64_t line_ = 0;
  bool refusal_ = false;
  Cause cause_ = Cause::kProgram;
};

/// Thrown when the keyboard input ends while the program waits for a key: the run ends at
/// once, with no further output.
struct InputEnded {};

[[noreturn]] inline void Raise(int number) { throw ProgramError(number); }

}  // namespace calltab
