#include "host/posix_host.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "base/chars.h"
#include "base/errors.h"
#include "host/descriptor_output.h"
#include "host/descriptors.h"
#include "host/dos_path.h"
#include "host/hard_links.h"
#include "host/host_errors.h"
#include "host/interrupts.h"
#include "host/log_replacement.h"
#include "host/mounts.h"
#include "host/posix_input_file.h"
#include "host/terminal_text.h"

namespace calltab::host {

namespace {

constexpr std::size_t kConsoleBlock = 256 * 1024;

}  // namespace

StdConsole::~StdConsole() { Flush(); }

StdConsole::StdConsole(int fd, std::optional<bool> visible)
    : fd_(fd), visible_(visible.value_or(::isatty(fd) == 1)), buffer_(std::make_unique_for_overwrite<char[]>(kConsoleBlock)) {}

std::size_t StdConsole::Copy(char* to, std::string_view bytes, bool keepLineFeeds) const {
  if (!visible_) {
    // An empty text may have no bytes to point at (a part's text that took no line), which
    // memcpy must not be given.
    if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
    return bytes.size();
  }
  return static_cast<std::size_t>(ShowOnTerminal(bytes, to, keepLineFeeds) - to);
}

void StdConsole::WriteLine(std::string_view line) {
  // Lines are copied into a block of fixed size, which is written when the next would not fit:
  // a report holds millions of short lines.
  if (used_ + line.size() + 1 <= kConsoleBlock) {
    used_ += Copy(buffer_.get() + used_, line, false);
    buffer_[used_++] = '\n';
    return;
  }
  WriteLinePart(line);
  WriteLines("\n");
}

void StdConsole::WriteLinePart(std::string_view part) {
  if (used_ + part.size() <= kConsoleBlock) {
    used_ += Copy(buffer_.get() + used_, part, false);
    return;
  }
  // Longer than the block, it goes through it in pieces on a terminal, each cut between two
  // characters, and as it stands elsewhere.
  if (!visible_) return WriteLines(part);
  while (!part.empty()) {
    const std::size_t cut = CharacterCut(part, std::min(part.size(), kConsoleBlock / 4));
    if (used_ + cut > kConsoleBlock) Flush();
    used_ += Copy(buffer_.get() + used_, part.substr(0, cut), false);
    part.remove_prefix(cut);
  }
}

void StdConsole::WriteLines(std::string_view lines) {
  // A long text goes out as it stands, without the copy into the block.
  if (lines.size() >= kConsoleBlock / 2 && !visible_) {
    Flush();
    Put(lines);
    return;
  }
  while (lines.size() > kConsoleBlock) {  // only on a terminal
    const std::size_t cut = CharacterCut(lines, kConsoleBlock / 2);
    WriteLines(lines.substr(0, cut));
    lines.remove_prefix(cut);
  }
  if (used_ + lines.size() > kConsoleBlock) Flush();
  used_ += Copy(buffer_.get() + used_, lines, true);
}

void StdConsole::Flush() {
  Put(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

void StdConsole::Put(std::string_view bytes) {
  // The run goes on to its end either way; the driver reports the failure and ends with 1. A
  // closed pipe ends the run by SIGPIPE before that, as it does for every Unix tool.
  if (error_ == 0 && !WriteAll(fd_, bytes)) error_ = errno;
}

std::string SystemClock::TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

namespace {

std::optional<std::string> ReadByte(int fd) {
  char byte;
  for (;;) {
    ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) return std::string(1, byte);
    if (n < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

/// A key that types no character arrives as an escape sequence; it becomes a zero byte and
/// the sequence's last byte, the way the old keyboard reported such keys.
std::string ReadEscapeSequence(int fd, const termios& waiting) {
  termios brief = waiting;
  brief.c_cc[VMIN] = 0;
  brief.c_cc[VTIME] = 1;  // a tenth of a second: the rest of a sequence comes at once
  tcsetattr(fd, TCSANOW, &brief);
  char last = '\x1b';
  char byte;
  bool first = true;
  while (::read(fd, &byte, 1) == 1) {
    last = byte;
    if (!first && byte >= 0x40 && byte <= 0x7e) break;
    if (first && byte != '[' && byte != 'O') break;
    first = false;
  }
  tcsetattr(fd, TCSANOW, &waiting);
  return std::string{'\0', last};
}

}  // namespace

std::optional<std::string> TerminalKeyboard::ReadKey() {
  const int fd = STDIN_FILENO;
  termios original;
  if (!isatty(fd) || tcgetattr(fd, &original) != 0) return ReadByte(fd);
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  RememberTerminalMode(fd, original, raw);
  tcsetattr(fd, TCSANOW, &raw);
  std::optional<std::string> key = ReadByte(fd);
  if (key && (*key)[0] == '\x1b') key = ReadEscapeSequence(fd, raw);
  tcsetattr(fd, TCSANOW, &original);
  ForgetTerminalMode();
  return key;
}

namespace {

/// ProgramError `number` of the file `name`, for the system's reason `error`.
[[noreturn]] void RaiseFor(int number, std::string_view name, int error) {
  throw ProgramError(number, std::string(name), std::strerror(error)).Because(HostCause(error, FileStep::kOpen));
}

/// A file read through a descriptor of its own, from a position of its own: the descriptor
/// may share its file position with another, which then moves it.
class DescriptorInput : public PosixInputFile {
 public:
  using PosixInputFile::PosixInputFile;
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = ReadAt(at_, buffer, size);
    at_ += got;
    return got;
  }

 private:
  std::uint64_t at_ = 0;
};

/// A work file, which can be read back through its own descriptor.
class PosixOutputFile : public DescriptorOutput<OutputFile> {
 public:
  using DescriptorOutput::DescriptorOutput;
  std::unique_ptr<InputFile> ReadBack() override {
    const int fd = ::fcntl(descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) RaiseHostError(FileStep::kOpen, name());
    return std::make_unique<DescriptorInput>(fd, name());
  }
};

}  // namespace

std::unique_ptr<InputFile> PosixFileSystem::OpenForReading(std::string_view name) {
  HostPath found = ResolveDosPath(name);
  if (!found.exists) RaiseFor(kFileNotFound, name, ENOENT);
  int fd = ::open(found.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseHostError(FileStep::kOpen, name);
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    RaiseFor(kAccessDenied, name, EISDIR);
  }
  return std::make_unique<PosixInputFile>(fd, std::string(name));
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateWorkFile(std::string_view name) {
  const std::string path(name);
  // Whatever entry has the name goes, a link itself and never what it points to.
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && ::unlink(path.c_str()) != 0) RaiseHostError(FileStep::kCreate, name);
  // Open for reading too, so that the lines written can be read back through the same file.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) RaiseHostError(FileStep::kCreate, name);
  return std::make_unique<PosixOutputFile>(fd, path);
}

void PosixFileSystem::DeleteWorkFile(std::string_view name) {
  if (::unlink(std::string(name).c_str()) != 0) RaiseHostError(FileStep::kDelete, name);
}

std::unique_ptr<ReplacementFile> PosixFileSystem::CreateReplacement(std::string_view target,
                                                                    const std::optional<FileIdentity>& scanned) {
  HostPath found = ResolveDosPath(target);
  if (!found.exists) RaiseFor(kFileNotFound, target, ENOENT);
  // Replace the file itself, not a symbolic link that leads to it.
  char real[PATH_MAX];
  if (::realpath(found.path.c_str(), real) == nullptr) RaiseHostError(FileStep::kOpen, target);
  return CreateLogReplacement(real, target, scanned, leases_);
}

namespace {

/// The host path of an existing file; nullopt for a name that finds none or is no valid name,
/// which opening the log then reports as in every run. A host that ran out of descriptors or
/// memory while it looked raises that: the file may well be there.
std::optional<std::string> ExistingPath(std::string_view name) {
  try {
    HostPath found = ResolveDosPath(name);
    if (found.exists) return std::move(found.path);
  } catch (const ProgramError& error) {
    if (error.number() == kCannotCreate || error.number() == kOutOfMemory) throw;
  }
  return std::nullopt;
}

/// Exclusive locks on the folders that an update writes in: the current one, where FDLOG.TMP
/// is, and the log's own, where its replacement is made.
class FolderLocks : public UpdateLock {
 public:
  ~FolderLocks() override {
    for (int fd : fds_) ::close(fd);  // closing gives the lock back
  }
  void Lock(const std::string& folder, std::string_view logName) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) RaiseHostError(FileStep::kOpen, folder);
    struct stat info;
    if (::fstat(fd, &info) != 0) RaiseHostError(FileStep::kOpen, folder);
    // One folder is locked once: a second lock of it would wait for the first.
    for (const FileIdentity& held : locked_) {
      if (held == IdentityOf(info)) {
        ::close(fd);
        return;
      }
    }
    fds_.push_back(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        throw ProgramError::Refusal(std::string(logName) + " is being rewritten by another calltab run")
            .Because(Cause::kUpdateRunning);
      }
      RaiseHostError(FileStep::kOpen, folder);
    }
    locked_.push_back(IdentityOf(info));
  }

 private:
  std::vector<int> fds_;
  std::vector<FileIdentity> locked_;
};

}  // namespace

namespace {

/// Removes the replacements of `target` that runs no longer alive left behind (a run killed
/// with SIGKILL has no time to remove its own). Called under the update lock, so no live run
/// of this program is making one.
void RemoveLeftoverReplacements(const std::string& target) {
  const std::string folder = DirectoryOf(target);
  const std::string prefix = ReplacementPrefix(target.substr(target.rfind('/') + 1));
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    long pid = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (parsed.ec != std::errc() || parsed.ptr == rest.data() || *parsed.ptr != '-' || pid <= 0) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) leftovers.emplace_back(name);
  }
  ::closedir(listing);
  for (const std::string& name : leftovers) ::unlink((folder + "/" + name).c_str());
}

}  // namespace

namespace {
/// The folder and the leaf of a work file's name: "." for a name of the current folder.
std::pair<std::string, std::string> FolderAndLeaf(std::string_view workFile) {
  const std::string work(workFile);
  const std::size_t slash = work.rfind('/');
  if (slash == std::string::npos) return {".", work};
  return {slash == 0 ? "/" : work.substr(0, slash), work.substr(slash + 1)};
}
}  // namespace

std::string PosixFileSystem::WorkFileBeside(std::string_view name, std::string_view workFile) {
  const HostPath found = ResolveDosPath(name);
  const std::size_t slash = found.path.rfind('/');
  if (slash == std::string::npos) return std::string(workFile);
  return found.path.substr(0, slash + 1) + std::string(workFile);
}

std::unique_ptr<UpdateLock> PosixFileSystem::LockForUpdate(std::string_view name, std::string_view workFile) {
  auto locks = std::make_unique<FolderLocks>();
  locks->Lock(FolderAndLeaf(workFile).first, name);
  const std::optional<std::string> path = ExistingPath(name);
  char real[PATH_MAX];
  if (path && ::realpath(path->c_str(), real) != nullptr) {
    locks->Lock(DirectoryOf(real), name);
    RemoveLeftoverReplacements(real);
  }
  return locks;
}

namespace {

/// Whether this process may give a file the group `group`.
bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(0, count), group) != groups.begin() + std::max(0, count);
}

}  // namespace

void PosixFileSystem::CheckReplaceable(std::string_view name) {
  const std::optional<std::string> path = ExistingPath(name);
  struct stat info;
  if (!path || ::stat(path->c_str(), &info) != 0) return;  // opening it says why
  if (!S_ISREG(info.st_mode)) {
    throw ProgramError(kAccessDenied, std::string(name), "not a regular file; only a regular file is rewritten")
        .Because(Cause::kLogNotRegular);
  }
  if (::access(path->c_str(), W_OK) != 0) {
    throw ProgramError(kAccessDenied, std::string(name), "this user may not write it, so it is not rewritten")
        .Because(Cause::kMayNotWrite);
  }
  RefuseIfHardLinked(info.st_nlink, name, ", so it is not rewritten");
  RefuseIfMounted(*path, IdentityOf(info), name);
  // Only the superuser may give a file away: a copy made by anyone else would change hands.
  if (::geteuid() != 0 && (info.st_uid != ::geteuid() || !InGroup(info.st_gid))) {
    throw ProgramError::Refusal(std::string(name) + " belongs to " + std::to_string(info.st_uid) + ":" +
                                std::to_string(info.st_gid) + ", which a new file made by this user could not keep, so it is not rewritten")
        .Because(Cause::kOwnerNotKept);
  }
}

bool PosixFileSystem::IsWorkFile(std::string_view name, std::string_view workFile) {
  const std::optional<std::string> path = ExistingPath(name);
  struct stat log, work;
  if (!path || ::stat(path->c_str(), &log) != 0) return false;
  if (::stat(std::string(workFile).c_str(), &work) == 0) return IdentityOf(log) == IdentityOf(work);
  // A log of the work file's folder whose name differs from the work file's in letter case
  // only would be found as the work file once that is made.
  const auto [folder, leaf] = FolderAndLeaf(workFile);
  char real[PATH_MAX], here[PATH_MAX];
  if (::realpath(path->c_str(), real) == nullptr || ::realpath(folder.c_str(), here) == nullptr) return false;
  const std::string file = real;
  return DirectoryOf(file) == here && SameIgnoringCase(file.substr(file.rfind('/') + 1), leaf);
}

}  // namespace calltab::host
