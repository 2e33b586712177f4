#include "app/error_advice.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/dispatcher.h"
#include "app/messages.h"
#include "support/test_host.h"

namespace calltab {
namespace {

ProgramError Of(Cause cause, std::string file = "fd.log") {
  return ProgramError(kAccessDenied, std::move(file), "what the system said").Because(cause);
}

ProgramError AtLine(int number, std::string file, std::uint64_t line) {
  ProgramError error(number, std::move(file), "what was wrong");
  error.SetLine(line);
  return error;
}

// A fault of the program asks for a report; everything the user's files or machine caused,
// and every refusal of the update, is the user's to mend.
TEST(ErrorAdvice, SortsTheUsersFromTheProgramsFaults) {
  const struct {
    ProgramError error;
    bool users;
  } cases[] = {
      {ProgramError(kInternalError, "an internal error: bad_function_call"), false},
      {ProgramError(kReadPastEnd), false},
      {ProgramError(kDeviceError, "FD.LOG", "Invalid argument"), false},  // no cause a user can mend
      {ProgramError(kOverflow), false},                                    // the program's own arithmetic
      {ProgramError(kIllegalArgument), false},
      {Of(Cause::kIsFolder, "CALLTAB.CFG"), true},
      {Of(Cause::kDiskFull, "FDLOG.TMP"), true},
      {ProgramError(kEmptyFileName, "CALLTAB.CFG has no LOGFILE line").Because(Cause::kNoLogFile), true},
      {ProgramError::Refusal("fd.log is open for writing by process 4242 (dosemu)"), true},
      {AtLine(kOverflow, "CALLTAB.CFG", 2), true},
      {AtLine(kIllegalArgument, "fd.log", 17), true},
      {ProgramError(kOverflow, "the command line", "a number of \"F 40000 1 91\" is too large"), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsersToMend(c.error), c.users) << c.error.number() << " " << c.error.Message();
    if (c.users) {
      EXPECT_NE(AdviceLine(c.error), ReportRequestLine()) << c.error.Message();
      EXPECT_EQ(AdviceLine(c.error).substr(0, 1), " ") << "a console line begins with a blank";
    } else {
      EXPECT_EQ(AdviceLine(c.error), ReportRequestLine()) << c.error.Message();
    }
  }
}

// Each cause has a text of its own, and one about a file names that file.
TEST(ErrorAdvice, EachCauseSaysItsOwnAndNamesItsFile) {
  const std::vector<Cause> causes = {
      Cause::kIsFolder,      Cause::kMayNotRead,   Cause::kMayNotWrite,  Cause::kReadOnly,    Cause::kBusy,
      Cause::kDiskFull,      Cause::kFileTooLarge, Cause::kFolderMissing, Cause::kNoDrive,    Cause::kNoDescriptor,
      Cause::kNoMemory,      Cause::kDeviceFailed, Cause::kNoLogFile,    Cause::kLogIsWorkFile, Cause::kLogNotRegular,
      Cause::kCostTooLarge,  Cause::kUpdateRunning, Cause::kLogHasLinks, Cause::kLogMounted,  Cause::kOwnerNotKept,
  };
  const std::set<Cause> namingTheFile = {Cause::kIsFolder,      Cause::kMayNotRead, Cause::kMayNotWrite,
                                         Cause::kReadOnly,      Cause::kBusy,       Cause::kFolderMissing,
                                         Cause::kNoDrive,       Cause::kLogNotRegular};
  std::set<std::string> texts;
  for (Cause cause : causes) {
    const std::string line = AdviceLine(Of(cause, "logs/Fd.Log"));
    EXPECT_TRUE(texts.insert(line).second) << "said twice: " << line;
    EXPECT_EQ(line.find("logs/Fd.Log") != std::string::npos, namingTheFile.count(cause) == 1) << line;
  }
  // The refusals without a cause of their own, and the lines that cannot be read, too.
  EXPECT_TRUE(texts.insert(AdviceLine(ProgramError::Refusal("fd.log was cut short during the run"))).second);
  EXPECT_EQ(AdviceLine(AtLine(kIllegalArgument, "fd.log", 17)),
            " fd.log line 17 cannot be read (standard error says why): mend it.");
  EXPECT_EQ(AdviceLine(AtLine(kOverflow, "CALLTAB.CFG", 2)),
            " CALLTAB.CFG line 2 holds a number too large to be read: mend it.");
}

// The line after " Unexpected error has occured." is the advice; the lines around it stay.
TEST(ErrorAdvice, TakesTheMiddleLineOfTheUnexpectedError) {
  testing::RecordingConsole console;
  EXPECT_EQ(ErrorDispatcher(Of(Cause::kIsFolder, "CALLTAB.CFG"), console), 1);
  EXPECT_EQ(console.lines,
            (std::vector<std::string>{" Unexpected error has occured.",
                                      " CALLTAB.CFG is a folder: put the file there instead, or name another.",
                                      " Error number  75 "}));
}

}  // namespace
}  // namespace calltab
