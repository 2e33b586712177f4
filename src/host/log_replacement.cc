#include "host/log_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "host/descriptors.h"
#include "host/host_errors.h"
#include "host/interrupts.h"
#include "host/open_writers.h"

namespace calltab::host {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// How long an update waits for the log to be free of writers before it gives up: a mailer
/// that opens the log for each line leaves it free between lines, one that keeps it open never.
constexpr auto kWriterWait = 2s;
/// After the rename, the old file must have had no writer and no new byte for this long before
/// the openers that waited on it are taken to be done; a little while where none waited.
constexpr auto kQuietTime = 20ms;
constexpr auto kBriefQuiet = 5ms;
/// Beyond this, a writer of the old file is one that keeps it open.
constexpr auto kStragglerLimit = 2s;
constexpr auto kPoll = 200us;

/// A lease on a descriptor; the kernel tells the holder of a lease that an opener waits by
/// SIGIO, which would end the process, so SIGIO is ignored while leases are used.
bool TakeLease(int fd, int kind) {
  static std::atomic<bool> ignoring{false};
  if (!ignoring.exchange(true)) ::signal(SIGIO, SIG_IGN);
  return ::fcntl(fd, F_SETLEASE, kind) == 0;
}
void ReleaseLease(int fd) { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

[[noreturn]] void RefuseMoved(std::string_view logName) {
  throw ProgramError::Refusal(std::string(logName) +
                              " is no longer the file that was scanned (moved or rotated meanwhile); both are left as they are");
}

class LogReplacement : public ReplacementFile {
 public:
  LogReplacement(int fd, std::string path, std::string target, std::string logName, std::optional<FileIdentity> scanned)
      : fd_(fd), path_(std::move(path)), target_(std::move(target)), logName_(std::move(logName)), scanned_(scanned) {
    RememberFileToRemove(path_);
  }
  ~LogReplacement() override {
    if (fd_ >= 0) ::close(fd_);
    if (committed_) return;
    ::unlink(path_.c_str());
    ForgetFileToRemove();
  }
  void Write(std::string_view bytes) override {
    if (!WriteAll(fd_, bytes)) RaiseHostError(FileStep::kWrite, logName_);
  }
  void Sync() override {
    if (::fsync(fd_) != 0) RaiseHostError(FileStep::kFinish, logName_);
  }
  void Close() override {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) RaiseHostError(FileStep::kFinish, logName_);
  }
  int descriptor() const { return fd_; }
  void Commit(std::uint64_t carryFrom) override;

 private:
  std::uint64_t Carry(int log, std::uint64_t from, bool holdMark = true);
  void CheckNotTruncated(int log, std::uint64_t judged);
  bool NobodyWrites(int log, bool leased);
  void WaitForNoWriters(int log, bool leased);
  void CheckStillTheLog();
  void Rename();
  std::uint64_t TakeStragglers(int log, std::uint64_t at, bool leased, Clock::duration quiet);
  bool Written(int log, bool leased);
  [[noreturn]] void RefuseForWriters();

  int fd_;
  std::string path_;
  std::string target_;
  std::string logName_;
  std::optional<FileIdentity> scanned_;
  bool committed_ = false;
  std::vector<char> block_ = std::vector<char>(256 * 1024);  // Carry's, taken again every poll
};

/// Appends what the log holds from `from` on; gives where it ends now. With `holdMark`, a run
/// of Ctrl-Z at the very end stays behind: a DOS program that appends writes its next line over
/// the end-of-file mark, and the mark is copied only once nobody writes any more.
std::uint64_t LogReplacement::Carry(int log, std::uint64_t from, bool holdMark) {
  std::vector<char>& block = block_;
  std::size_t held = 0;  // Ctrl-Z bytes read at the end of the last block and not yet written
  for (;;) {
    const ssize_t got = ::pread(log, block.data(), block.size(), static_cast<off_t>(from + held));
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseHostError(FileStep::kRead, logName_);
    }
    if (got == 0) return from;
    const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
    const std::size_t kept = bytes.find_last_not_of('\x1a');
    const std::size_t end = !holdMark ? bytes.size() : kept == std::string_view::npos ? 0 : kept + 1;
    if (end > 0) {
      Write(std::string(held, '\x1a'));
      Write(bytes.substr(0, end));
      from += held + end;
      held = 0;
    }
    held += bytes.size() - end;
  }
}

/// A log cut short in place (logrotate's copytruncate) keeps its device and inode: what the scan
/// judged is then no longer what the file holds.
void LogReplacement::CheckNotTruncated(int log, std::uint64_t judged) {
  struct stat info;
  if (::fstat(log, &info) != 0) RaiseHostError(FileStep::kRead, logName_);
  if (static_cast<std::uint64_t>(info.st_size) < judged) {
    throw ProgramError::Refusal(logName_ + " was cut short during the run (" + std::to_string(info.st_size) +
                                " bytes, " + std::to_string(judged) + " were scanned); it is left as it is");
  }
}

void LogReplacement::RefuseForWriters() {
  std::vector<Writer> writers;
  if (scanned_) writers = FindWriters(*scanned_);
  throw ProgramError::Refusal(logName_ + " is open for writing by " + DescribeWriters(writers) +
                              "; run -U when the mailer is not running");
}

/// Whether nobody has the log open for writing now: with leases, the read lease is then held
/// (and an opener for writing waits); without them, /proc shows no writer.
bool LogReplacement::NobodyWrites(int log, bool leased) {
  return leased ? TakeLease(log, F_RDLCK) : !scanned_ || FindWriters(*scanned_).empty();
}

/// Returns at a moment when nobody writes the log, holding its read lease where leases exist.
void LogReplacement::WaitForNoWriters(int log, bool leased) {
  const auto deadline = Clock::now() + kWriterWait;
  for (;;) {
    if (NobodyWrites(log, leased)) return;
    if (Clock::now() >= deadline) RefuseForWriters();
    std::this_thread::sleep_for(kPoll);
  }
}

void LogReplacement::CheckStillTheLog() {
  struct stat info;
  if (::stat(target_.c_str(), &info) != 0 || (scanned_ && IdentityOf(info) != *scanned_)) RefuseMoved(logName_);
  if (info.st_nlink > 1) {
    throw ProgramError::Refusal(logName_ + " has " + std::to_string(info.st_nlink) +
                                " names (hard links): a new file would take the place of one of them only");
  }
}

void LogReplacement::Rename() {
  {
    InterruptsHeld held;
    if (::rename(path_.c_str(), target_.c_str()) != 0) RaiseHostError(FileStep::kFinish, logName_);
    committed_ = true;
    ForgetFileToRemove();
  }
  const std::string folder = DirectoryOf(target_);
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0 || ::fsync(directory.get()) != 0) RaiseHostError(FileStep::kFinish, folder);
}

/// Whether someone writes the old log now. A lease taken and given back at once answers it; an
/// opener it makes wait goes on at once.
bool LogReplacement::Written(int log, bool leased) {
  if (!NobodyWrites(log, leased)) return true;
  if (leased) ReleaseLease(log);
  return false;
}

/// Carries over what reaches the old file after the rename: the lines of openers that had
/// found the old file before it and waited.
std::uint64_t LogReplacement::TakeStragglers(int log, std::uint64_t at, bool leased, Clock::duration quiet) {
  const auto start = Clock::now();
  auto quietSince = start;
  for (;;) {
    const std::uint64_t before = at;
    at = Carry(log, at);
    const auto now = Clock::now();
    if (Written(log, leased) || at != before) {
      quietSince = now;
    } else if (now - quietSince >= quiet) {
      return at;
    }
    if (now - start >= kStragglerLimit) {
      std::vector<Writer> writers;
      if (scanned_) writers = FindWriters(*scanned_);
      throw ProgramError(kDeviceError, logName_ + " was replaced, but " + DescribeWriters(writers) +
                                           " opened the old file during the replacement and keeps writing to it: its lines from now on are lost");
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void LogReplacement::Commit(std::uint64_t carryFrom) {
  Descriptor log(::open(target_.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (log.get() < 0 || ::fstat(log.get(), &info) != 0) RaiseHostError(FileStep::kOpen, logName_);
  if (scanned_ && IdentityOf(info) != *scanned_) RefuseMoved(logName_);
  CheckNotTruncated(log.get(), carryFrom);
  // Most of what came during the run is copied while the mailer may still write.
  std::uint64_t at = Carry(log.get(), carryFrom);
  Sync();
  // Nobody else has the new file open, so its lease is had at once where leases exist.
  const bool leased = TakeLease(fd_, F_WRLCK);
  WaitForNoWriters(log.get(), leased);
  // Under the lease a truncation waits too: what the file holds now is what is carried.
  CheckNotTruncated(log.get(), at);
  at = Carry(log.get(), at);
  Sync();
  CheckStillTheLog();
  {
    InterruptsHeld held;  // from the rename on, the lines of the old file must reach the new one
    Rename();
    // A lease that an opener waits on is being broken: that opener found the old file.
    const bool waited = !leased || ::fcntl(log.get(), F_GETLEASE) != F_RDLCK;
    if (leased) ReleaseLease(log.get());
    at = TakeStragglers(log.get(), at, leased, waited ? kQuietTime : kBriefQuiet);
    Carry(log.get(), at, false);  // the end-of-file mark, now that nobody writes over it
    Sync();
    if (leased) ReleaseLease(fd_);
  }
  Close();
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ReplacementPrefix(const std::string& base) { return "." + base + ".calltab-"; }

std::unique_ptr<ReplacementFile> CreateLogReplacement(const std::string& target, std::string_view logName,
                                                      const std::optional<FileIdentity>& scanned) {
  struct stat info;
  if (::stat(target.c_str(), &info) != 0) RaiseHostError(FileStep::kOpen, logName);
  if (scanned && IdentityOf(info) != *scanned) RefuseMoved(logName);
  const std::string base = target.substr(target.rfind('/') + 1);
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0;; ++attempt) {
    std::string path = DirectoryOf(target) + "/" + ReplacementPrefix(base) + std::to_string(::getpid()) + "-" +
                       std::to_string(serial++);
    std::unique_ptr<LogReplacement> file;
    {
      // An interrupt between creating the file and remembering it would leave it behind.
      InterruptsHeld held;
      // Appending: nothing is ever written into the new log by position.
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno == EEXIST && attempt < 100) continue;
        RaiseHostError(FileStep::kCreate, path);
      }
      file = std::make_unique<LogReplacement>(fd, path, target, std::string(logName), scanned);
    }
    // A log the mailer's user could no longer append to would cost every line after it.
    if (::fchown(file->descriptor(), info.st_uid, info.st_gid) != 0) {
      throw ProgramError::Refusal(std::string(logName) + ": the new file cannot be given the log's owner " +
                                  std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) +
                                  ", so the log is left as it is");
    }
    if (::fchmod(file->descriptor(), info.st_mode & 07777) != 0) RaiseHostError(FileStep::kCreate, path);
    return file;
  }
}

}  // namespace calltab::host
