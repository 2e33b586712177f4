#include "host/posix_host.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/dos_path.h"
#include "host/host_errors.h"
#include "support/test_host.h"

namespace calltab::host {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::ReadFile;
using testing::WriteFile;

class PosixFileSystemTest : public ::testing::Test {
 protected:
  testing::ScopedTempDir dir_;
  PosixFileSystem files_;

  std::string ReadAll(std::string_view name) {
    auto file = files_.OpenForReading(name);
    std::string bytes(1024, '\0');
    bytes.resize(file->Read(bytes.data(), bytes.size()));
    return bytes;
  }
};

TEST_F(PosixFileSystemTest, NamesFollowTheDosRules) {
  struct Case {
    std::string name;
    int error;
  } cases[] = {
      {"", 52},          {"A<B", 64},     {"A\"B", 64},      {"A+B", 64},   {"A,B", 64},
      {"A;B", 64},       {"A=B", 64},     {"A>B", 64},       {"A[B", 64},   {"A]B", 64},
      {"A|B", 64},       {"A*", 64},      {"A?", 64},        {"A\tB", 64},  {"AB:C", 64},
      {"C:FD.LOG", 68},  {"C:\\FD\\FD.LOG", 76}, {"C:/FD.LOG", 76},
      {"NODIR\\X.CFG", 76}, {"NODIR/X.CFG", 76}, {"MISSING.LOG", 53}, {".", 75}, {"SUB\\", 75},
      {"FILE.TXT\\X", 76},
  };
  fs::create_directory("sub");
  WriteFile("file.txt", "x");
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { files_.OpenForReading(c.name); }), c.error) << c.name;
  }
}

TEST_F(PosixFileSystemTest, UpperCasedNamesFindTheirFiles) {
  fs::create_directories("srv/Fd");
  WriteFile("srv/Fd/fd.log", "lower");
  EXPECT_EQ(ReadAll("SRV\\FD\\FD.LOG"), "lower");
  EXPECT_EQ(ReadAll("srv/Fd/fd.log"), "lower");
  EXPECT_EQ(ReadAll((fs::current_path() / "srv/fd/FD.log").string()), "lower");
  // A name that exists as written wins over one that differs in letter case.
  WriteFile("srv/Fd/FD.LOG", "upper");
  EXPECT_EQ(ReadAll("SRV/FD/FD.LOG"), "upper");
  EXPECT_EQ(ReadAll("SRV/FD/fd.log"), "lower");
  // Several points and long names are the host's business.
  WriteFile("a.long.name.with.points", "p");
  EXPECT_EQ(ReadAll("A.LONG.NAME.WITH.POINTS"), "p");
}

// The work file has one name: a file whose name differs in letter case is the user's own and is
// never opened, written or removed.
TEST_F(PosixFileSystemTest, TheWorkFileIsFoundUnderItsExactNameOnly) {
  WriteFile("Fdlog.Tmp", "the user's own");
  auto file = files_.CreateWorkFile("FDLOG.TMP");
  file->Write("new");
  file->Close();
  EXPECT_EQ(testing::ListFolder("."), (std::vector<std::string>{"FDLOG.TMP", "Fdlog.Tmp"}));
  EXPECT_EQ(ReadFile("FDLOG.TMP"), "new");
  files_.DeleteWorkFile("FDLOG.TMP");
  EXPECT_EQ(testing::ListFolder("."), std::vector<std::string>{"Fdlog.Tmp"});
  EXPECT_EQ(ErrorOf([&] { files_.DeleteWorkFile("FDLOG.TMP"); }), 53);
  EXPECT_EQ(ReadFile("Fdlog.Tmp"), "the user's own");
  // A log named so would be found as the work file once that is made.
  EXPECT_TRUE(files_.IsWorkFile("FDLOG.TMP", "FDLOG.TMP"));
}

TEST_F(PosixFileSystemTest, TheWorkFileIsNeverWrittenThroughALink) {
  WriteFile("victim", "keep me");
  fs::create_symlink("victim", "FDLOG.TMP");
  auto file = files_.CreateWorkFile("FDLOG.TMP");
  file->Write("tmp");
  file->Close();
  EXPECT_EQ(ReadFile("victim"), "keep me");
  EXPECT_FALSE(fs::is_symlink("FDLOG.TMP"));
  EXPECT_EQ(ReadFile("FDLOG.TMP"), "tmp");
}

TEST_F(PosixFileSystemTest, CreateAndDeleteErrors) {
  fs::create_directory("dir");
  EXPECT_EQ(ErrorOf([&] { files_.CreateWorkFile("nodir/X"); }), 76);
  EXPECT_EQ(ErrorOf([&] { files_.CreateWorkFile("dir"); }), 75);
  EXPECT_EQ(ErrorOf([&] { files_.DeleteWorkFile("MISSING"); }), 53);
  EXPECT_EQ(ErrorOf([&] { files_.DeleteWorkFile("dir"); }), 75);
}

TEST_F(PosixFileSystemTest, ReplacementKeepsModeAndReplacesTheLinkedFile) {
  fs::create_directory("logs");
  WriteFile("logs/fd.log", "old");
  ::chmod("logs/fd.log", 0640);
  fs::create_symlink("logs/fd.log", "link.log");
  auto replacement = files_.CreateReplacement("LINK.LOG", std::nullopt);
  replacement->Write("new");
  EXPECT_EQ(testing::ListFolder("logs").size(), 2u);  // the new file lies beside the target
  replacement->Commit({std::nullopt, 3, nullptr, {}}, Appenders::kMayWrite);
  EXPECT_TRUE(fs::is_symlink("link.log"));
  EXPECT_EQ(ReadFile("logs/fd.log"), "new");
  EXPECT_EQ(fs::status("logs/fd.log").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(testing::ListFolder("logs"), std::vector<std::string>{"fd.log"});
}

TEST_F(PosixFileSystemTest, UncommittedReplacementLeavesNothingBehind) {
  WriteFile("fd.log", "old");
  {
    auto replacement = files_.CreateReplacement("FD.LOG", std::nullopt);
    replacement->Write("partial");
  }
  EXPECT_EQ(ReadFile("fd.log"), "old");
  EXPECT_EQ(testing::ListFolder("."), std::vector<std::string>{"fd.log"});
}

TEST(StdConsole, KeepsTheOrderOfLinesAndOfTextsOfLines) {
  testing::ScopedTempDir dir;
  std::string expected;
  {
    const int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    StdConsole console(fd);
    // Short texts go through the block with the lines; a long one is written as it stands,
    // after what the block holds.
    std::string rows;
    for (int i = 0; i < 40000; ++i) rows += "row " + std::to_string(i) + "\n";
    const std::string parts[] = {"first", "a\nb\n", rows, "after", "c\n"};
    for (const std::string& part : parts) {
      if (part.back() == '\n') {
        console.WriteLines(part);
        expected += part;
      } else {
        console.WriteLine(part);
        expected += part + "\n";
      }
    }
    console.Flush();
    EXPECT_EQ(console.WriteError(), 0);
    ::close(fd);
  }
  EXPECT_EQ(ReadFile(dir.path() / "out.txt"), expected);
}

// On a terminal a control byte of a line (a remote system's file name may hold ESC sequences
// that clear the screen or set the clipboard) shows as "?"; anywhere else the bytes stay.
TEST(StdConsole, ShowsControlBytesOnATerminalOnly) {
  testing::ScopedTempDir dir;
  const std::string line = std::string("A\x1b]52;c;eA==\x07" "B\x1b[2J\t\r\x7f\x1a\0\x80Z", 25);
  const std::string longLine = std::string(300000, 'x') + "\x1b";
  for (bool terminal : {true, false}) {
    const int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    {
      StdConsole console(fd, terminal);
      console.WriteLine(line);
      console.WriteLines("C\x1b\nD\n");
      console.WriteLine(longLine);
    }
    ::close(fd);
    const std::string shown = terminal ? "A?]52;c;eA==?B?[2J??????Z\nC?\nD\n" + std::string(300000, 'x') + "?\n"
                                       : line + "\nC\x1b\nD\n" + longLine + "\n";
    EXPECT_EQ(ReadFile(dir.path() / "out.txt"), shown) << "terminal " << terminal;
  }
}

/// What a console on a terminal (or elsewhere) writes of `write(console)`.
template <class Write>
std::string Written(bool terminal, const Write& write) {
  const int fd = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  {
    StdConsole console(fd, terminal);
    write(console);
  }
  ::close(fd);
  return ReadFile("out.txt");
}

// A C1 control character (U+0080 to U+009F; 0x9B is the one-byte CSI) shows on a terminal as
// one "?", whether it comes as UTF-8 or as a lone byte outside a valid sequence. UTF-8 text,
// the same bytes within a longer sequence among it, stays; elsewhere every byte stays.
TEST(StdConsole, ShowsC1ControlCharactersOnATerminalAsOneMark) {
  testing::ScopedTempDir dir;
  struct Case {
    std::string line, shown;
  } cases[] = {{"a\x9b" "2Jb", "a?2Jb"},          {"a\xc2\x9b" "2Jb", "a?2Jb"},
               {"\xc2\x80\xc2\x9f\x80\x9f", "????"}, {"\xc4\x80\xc3\xa9\xc2\xa0\xa0\xff", "\xc4\x80\xc3\xa9\xc2\xa0\xa0\xff"},
               {"\xe2\x80\x9b\xf0\x9f\x98\x80", "\xe2\x80\x9b\xf0\x9f\x98\x80"},
               {"\xe0\x80\x9b", "\xe0??"},           {"\xc0\x9b", "\xc0?"},
               {"\xed\xa0\x80", "\xed\xa0?"},        {"\xf4\x90\x80\x80", "\xf4???"},
               {"x\xc2", "x\xc2"},                   {"\xe2\x80", "\xe2?"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Written(true, [&](StdConsole& console) { console.WriteLine(c.line); }), c.shown + "\n")
        << ::testing::PrintToString(c.line);
    EXPECT_EQ(Written(true, [&](StdConsole& console) { console.WriteLines(c.line + "\n"); }), c.shown + "\n");
    EXPECT_EQ(Written(false, [&](StdConsole& console) { console.WriteLine(c.line); }), c.line + "\n");
  }
}

// A line longer than the console's block goes to a terminal in pieces: each is cut between two
// characters, so that a character of three bytes, whose last two are C1 bytes alone, stays
// whole wherever the cut falls.
TEST(StdConsole, CutsALongLineOnATerminalBetweenCharacters) {
  testing::ScopedTempDir dir;
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "\xe2\x80\x9b";  // U+201B
  for (const std::string& line : {many, "x" + many, "xy" + many}) {
    EXPECT_EQ(Written(true, [&](StdConsole& console) { console.WriteLine(line); }), line + "\n") << line.size();
    EXPECT_EQ(Written(true, [&](StdConsole& console) { console.WriteLines(line + "\n" + line + "\n"); }),
              line + "\n" + line + "\n")
        << line.size();
  }
}

TEST(Console, GivesATextOfLinesLineByLineToAConsoleOfLines) {
  testing::RecordingConsole console;
  console.WriteLines("one\n\nthree\n");
  EXPECT_EQ(console.lines, (std::vector<std::string>{"one", "", "three"}));
}

TEST(HostErrorNumber, MapsErrnoByStep) {
  EXPECT_EQ(HostErrorNumber(ENOENT, FileStep::kOpen), 53);
  EXPECT_EQ(HostErrorNumber(EACCES, FileStep::kOpen), 75);
  EXPECT_EQ(HostErrorNumber(ENOENT, FileStep::kCreate), 76);
  EXPECT_EQ(HostErrorNumber(EIO, FileStep::kCreate), 67);
  EXPECT_EQ(HostErrorNumber(ENOSPC, FileStep::kWrite), 61);
  EXPECT_EQ(HostErrorNumber(EIO, FileStep::kRead), 57);
  EXPECT_EQ(HostErrorNumber(EPERM, FileStep::kDelete), 75);
}

// The reasons a user can mend are the user's; a bad descriptor or argument only the program's
// own fault gives.
TEST(HostCause, TellsTheUsersReasonsFromTheProgramsFaults) {
  const struct {
    int error;
    FileStep step;
    Cause cause;
  } cases[] = {
      {EISDIR, FileStep::kRead, Cause::kIsFolder},       {EACCES, FileStep::kOpen, Cause::kMayNotRead},
      {EPERM, FileStep::kRead, Cause::kMayNotRead},      {EACCES, FileStep::kCreate, Cause::kMayNotWrite},
      {EPERM, FileStep::kDelete, Cause::kMayNotWrite},   {EACCES, FileStep::kFinish, Cause::kMayNotWrite},
      {EROFS, FileStep::kCreate, Cause::kReadOnly},      {ETXTBSY, FileStep::kOpen, Cause::kBusy},
      {ENOSPC, FileStep::kWrite, Cause::kDiskFull},      {EDQUOT, FileStep::kFinish, Cause::kDiskFull},
      {EFBIG, FileStep::kWrite, Cause::kFileTooLarge},   {ENOENT, FileStep::kCreate, Cause::kFolderMissing},
      {ENOTDIR, FileStep::kOpen, Cause::kFolderMissing}, {EMFILE, FileStep::kOpen, Cause::kNoDescriptor},
      {ENFILE, FileStep::kCreate, Cause::kNoDescriptor}, {ENOMEM, FileStep::kRead, Cause::kNoMemory},
      {EIO, FileStep::kRead, Cause::kDeviceFailed},      {EBADF, FileStep::kRead, Cause::kProgram},
      {EINVAL, FileStep::kWrite, Cause::kProgram},       {EFAULT, FileStep::kFinish, Cause::kProgram},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostCause(c.error, c.step), c.cause) << std::strerror(c.error) << " at step " << static_cast<int>(c.step);
  }
  // The raise carries it.
  errno = ENOSPC;
  try {
    RaiseHostError(FileStep::kWrite, "FDLOG.TMP");
    ADD_FAILURE() << "no raise";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.cause(), Cause::kDiskFull);
    EXPECT_EQ(error.number(), kDiskFull);
  }
}

TEST_F(PosixFileSystemTest, AFolderWhereAFileShouldBeIsTheUsers) {
  fs::create_directory("CALLTAB.CFG");
  try {
    files_.OpenForReading("CALLTAB.CFG");
    ADD_FAILURE() << "a folder was opened for reading";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), kAccessDenied);
    EXPECT_EQ(error.cause(), Cause::kIsFolder);
  }
}

}  // namespace
}  // namespace calltab::host
