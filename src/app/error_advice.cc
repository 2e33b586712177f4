/*
 * Turns the error that ended a run into the one console line that tells the user what to do.
 * AdviceLine first asks UsersToMend whose the failure is: a fault of the program gets the request
 * to report it, everything else goes to CauseAdvice. There a specific cause decides first, then a
 * refusal, and what is left goes to InputAdvice as a value that could not be read.
 */
#include "app/error_advice.h"

#include "app/messages.h"

namespace calltab {

namespace {

/// The file the error names, for the texts that name it.
std::string FileOf(const ProgramError& error) { return error.file().empty() ? "the file" : error.file(); }

/// A number too large or a field missing is the input's when a place names the line it was
/// read from; without a place it is the program's own arithmetic.
bool InputUnreadable(const ProgramError& error) {
  return (error.number() == kIllegalArgument || error.number() == kOverflow) && !error.file().empty();
}

// Reached only for errors that InputUnreadable accepts, so file() is not empty here and is used
// without FileOf.
std::string InputAdvice(const ProgramError& error) {
  const bool tooLarge = error.number() == kOverflow;
  if (error.line() == 0) {
    if (tooLarge) return " A number in " + error.file() + " is too large: write a smaller one.";
    return " A value in " + error.file() + " cannot be used (standard error says which): correct it.";
  }
  const std::string line = " " + error.file() + " line " + std::to_string(error.line());
  if (tooLarge) return line + " holds a number too large to be read: mend it.";
  return line + " cannot be read (standard error says why): mend it.";
}

std::string CauseAdvice(const ProgramError& error) {
  const std::string file = FileOf(error);
  switch (error.cause()) {
    // kProgram alone leaves the switch; the other causes return their own text. A new Cause needs
    // a case here, or its errors would get the input texts below.
    case Cause::kProgram: break;
    case Cause::kIsFolder: return " " + file + " is a folder: put the file there instead, or name another.";
    case Cause::kMayNotRead: return " This user may not read " + file + ": grant the right (chmod), or run as owner.";
    case Cause::kMayNotWrite: return " This user may not write " + file + " or its folder: grant the right (chmod).";
    case Cause::kReadOnly: return " " + file + " is on a read-only file system: mount it writable, or run without -U.";
    case Cause::kBusy: return " " + file + " is in use by the system: run again when it is free.";
    case Cause::kDiskFull: return " The disk is full (or the quota used up): free some space, then run again.";
    case Cause::kFileTooLarge: return " A file would pass its size limit (ulimit -f): raise it, then run again.";
    case Cause::kFolderMissing: return " A folder of " + file + " does not exist: create it, or correct the name.";
    case Cause::kNoDrive: return " " + file + " names a drive, which this host has not: write it without the drive.";
    case Cause::kNoDescriptor: return " No file descriptor is left: close other files, or raise ulimit -n.";
    case Cause::kNoMemory: return " The memory ran out: free some (or raise ulimit -v), then run again.";
    case Cause::kDeviceFailed: return " A file could not be read or written (I/O error): check the disk, run again.";
    case Cause::kNoLogFile: return " CALLTAB.CFG has no LOGFILE line: add one naming the log (LOGFILE FD.LOG).";
    case Cause::kLogIsWorkFile: return " The log is FDLOG.TMP, which -U empties: rename the log, or run without -U.";
    case Cause::kLogNotRegular: return " " + file + " is a device or a pipe, which -U never rewrites: run without -U.";
    case Cause::kCostTooLarge: return " A cost is too large to show: check TIC and DELAY in CALLTAB.CFG.";
    case Cause::kUpdateRunning: return " Another calltab run is rewriting the log: let it finish, then run again.";
    case Cause::kLogHasLinks: return " The log has other names (hard links): remove them, or run without -U.";
    case Cause::kLogMounted: return " The log is mounted on its own: run -U where it comes from, or without -U.";
    case Cause::kOwnerNotKept: return " The log belongs to another user: run -U as that user (or as root).";
  }
  // A refusal is the state of the log, never a fault of the program; one without a cause of
  // its own says why on standard error.
  if (error.refusal()) return " The log is left as it was (standard error says why): mend that, run -U again.";
  return InputAdvice(error);
}

}  // namespace

bool UsersToMend(const ProgramError& error) {
  // The three tests mirror the three ways through CauseAdvice. A kind of error let in here without
  // a branch there would end in InputAdvice with a text that does not fit it.
  return error.cause() != Cause::kProgram || error.refusal() || InputUnreadable(error);
}

std::string AdviceLine(const ProgramError& error) {
  if (!UsersToMend(error)) return std::string(ReportRequestLine());
  return CauseAdvice(error);
}

}  // namespace calltab
