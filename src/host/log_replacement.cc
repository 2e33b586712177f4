#include "host/log_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "host/descriptor_output.h"
#include "host/descriptors.h"
#include "host/file_attributes.h"
#include "host/hard_links.h"
#include "host/host_errors.h"
#include "host/interrupts.h"
#include "host/leases.h"
#include "host/log_carry.h"
#include "host/mounts.h"
#include "host/open_writers.h"
#include "host/posix_input_file.h"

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

[[noreturn]] void RefuseMoved(std::string_view logName) {
  throw ProgramError::Refusal(std::string(logName) +
                              " is no longer the file that was scanned (moved or rotated meanwhile); both are left as they are");
}

/// The host's descriptor of the file the scan held open, or -1 for one of another host.
int HeldDescriptor(const ScannedFile& scanned) {
  const auto* held = dynamic_cast<const PosixInputFile*>(scanned.file.get());
  return held != nullptr ? held->descriptor() : -1;
}

/// The new file, written under the log's name: a failure to write it is one of the log's.
class LogReplacement : public DescriptorOutput<ReplacementFile> {
 public:
  LogReplacement(int fd, std::string path, std::string target, std::string logName, Leases& leases)
      : DescriptorOutput(fd, std::move(logName)), path_(std::move(path)), target_(std::move(target)), leases_(leases) {
    RememberFileToRemove(path_);
  }
  ~LogReplacement() override {
    if (committed_) return;
    ::unlink(path_.c_str());
    ForgetFileToRemove();
  }
  void Commit(const ScannedFile& scanned, Appenders appenders) override;
  bool Replaced() const override { return committed_; }

 private:
  std::uint64_t Carry(std::uint64_t from, bool holdMark = true);
  void CheckNotTruncated(int log, std::uint64_t judged);
  bool NobodyWrites(int log, bool leased);
  void WaitForNoWriters(int log, bool leased);
  void CheckStillTheLog(const ScannedFile& scanned, const FileIdentity& held);
  void CheckJudgedBytes(const ScannedFile& scanned);
  void Rename();
  void FinishAfterRename(int log, std::uint64_t at, bool leased, const Descriptor& folder);
  std::uint64_t TakeStragglers(int log, std::uint64_t at, bool leased, Clock::duration quiet);
  bool Written(int log, bool leased);
  [[noreturn]] void RefuseForWriters();
  [[noreturn]] void RefuseWithoutLeases();
  bool TakeWriteLease(Appenders appenders);

  std::string path_;
  std::string target_;
  Leases& leases_;
  std::optional<FileIdentity> scanned_;  // the scanned file's identity, once Commit has it
  InputFile* reader_ = nullptr;          // the log, as Commit reads it
  std::optional<std::uint64_t> lineFeedAt_;  // where an LF would belong to the judged lines
  bool committed_ = false;
  std::vector<char> block_ = std::vector<char>(256 * 1024);  // Carry's, taken again every poll
};

/// Appends what the log holds from `from` on; gives where the bytes carried end. With
/// `holdMark`, a trailing end-of-file mark stays behind, read again by the next call.
std::uint64_t LogReplacement::Carry(std::uint64_t from, bool holdMark) {
  if (lineFeedAt_ == from) {
    // The LF of a CR that ended the last judged line: the replacement holds that line end.
    char byte;
    if (reader_->ReadAt(from, &byte, 1) == 1) {
      lineFeedAt_.reset();
      if (byte == '\n') ++from;
    }
  }
  return CarryLog(*reader_, from, holdMark, *this, block_);
}

/// A log cut short in place (logrotate's copytruncate) keeps its device and inode: what the scan
/// judged is then no longer what the file holds.
void LogReplacement::CheckNotTruncated(int log, std::uint64_t judged) {
  struct stat info;
  if (::fstat(log, &info) != 0) RaiseHostError(FileStep::kRead, name());
  if (static_cast<std::uint64_t>(info.st_size) < judged) {
    throw ProgramError::Refusal(name() + " was cut short during the run (" + std::to_string(info.st_size) +
                                " bytes, " + std::to_string(judged) + " were scanned); it is left as it is");
  }
}

void LogReplacement::RefuseForWriters() {
  throw ProgramError::Refusal(name() + " is open for writing by " + DescribeWriters(scanned_) +
                              "; run -U when the mailer is not running");
}

void LogReplacement::RefuseWithoutLeases() {
  throw ProgramError::Refusal(name(), "its file system gives no leases, so a line the mailer writes while the log "
                                      "is replaced could be lost; stop the mailer and run -U --mailer-stopped");
}

/// Whether nobody has the log open for writing now: with leases, the read lease is then held
/// (and an opener for writing waits); without them, /proc shows no writer.
bool LogReplacement::NobodyWrites(int log, bool leased) {
  return leased ? leases_.Take(log, F_RDLCK) == 0 : !scanned_ || FindWriters(*scanned_).empty();
}

/// The new file's write lease, had at once unless another program (a backup, an indexer) has
/// opened the new file meanwhile: that program is waited for as a writer of the log is. False
/// where the file system gives no leases and the user said that nothing writes the log.
bool LogReplacement::TakeWriteLease(Appenders appenders) {
  const auto deadline = Clock::now() + kWriterWait;
  for (;;) {
    const int error = leases_.Take(descriptor(), F_WRLCK);
    if (error == 0) return true;
    if (error != EAGAIN) {
      if (appenders == Appenders::kMayWrite) RefuseWithoutLeases();
      return false;
    }
    if (Clock::now() >= deadline) {
      throw ProgramError::Refusal(name(), "another program keeps the new file " + path_ +
                                  " open, so nothing would keep the mailer waiting while the name changes hands; run -U again later");
    }
    std::this_thread::sleep_for(kPoll);
  }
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

/// A copytruncate, or a log removed and made again, that has grown past the judged end passes
/// every check of its size: the bytes the scan judged last are no longer there.
void LogReplacement::CheckJudgedBytes(const ScannedFile& scanned) {
  if (scanned.file == nullptr) return;  // a host that held nothing kept no bytes either
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(scanned.judgedEnd, kJudgedTailBytes));
  if (scanned.judgedTail.size() != wanted ||
      ReadBytesAt(*reader_, scanned.judgedEnd - wanted, wanted) != scanned.judgedTail) {
    throw ProgramError::Refusal(name() + " was cut and written again during the run (its bytes before the " +
                                std::to_string(scanned.judgedEnd) + " that were scanned changed); both are left as they are");
  }
}

/// Right before the rename: the log still holds the bytes that were judged last and is mounted
/// nowhere; then, with nothing slow between this and the rename, the name still leads to the
/// file that was scanned, which has no other name.
void LogReplacement::CheckStillTheLog(const ScannedFile& scanned, const FileIdentity& held) {
  CheckJudgedBytes(scanned);
  RefuseIfMounted(target_, held, name());
  struct stat info;
  if (::stat(target_.c_str(), &info) != 0 || (scanned_ && IdentityOf(info) != *scanned_)) RefuseMoved(name());
  RefuseIfHardLinked(info.st_nlink, name(), "");
}

void LogReplacement::Rename() {
  InterruptsHeld held;
  if (::rename(path_.c_str(), target_.c_str()) != 0) RaiseHostError(FileStep::kFinish, name());
  committed_ = true;
  ForgetFileToRemove();
}

/// Whether someone writes the old log now. A lease taken and given back at once answers it; an
/// opener it makes wait goes on at once.
bool LogReplacement::Written(int log, bool leased) {
  if (!NobodyWrites(log, leased)) return true;
  if (leased) leases_.Release(log);
  return false;
}

/// Carries over what reaches the old file after the rename: the lines of openers that had
/// found the old file before it and waited.
std::uint64_t LogReplacement::TakeStragglers(int log, std::uint64_t at, bool leased, Clock::duration quiet) {
  const auto start = Clock::now();
  auto quietSince = start;
  for (;;) {
    const std::uint64_t before = at;
    at = Carry(at);
    const auto now = Clock::now();
    if (Written(log, leased) || at != before) {
      quietSince = now;
    } else if (now - quietSince >= quiet) {
      return at;
    }
    if (now - start >= kStragglerLimit) {
      throw ProgramError(kDeviceError, DescribeWriters(scanned_) +
                                           " opened the old file during the replacement and keeps writing to it, and its lines from now on are lost");
    }
    std::this_thread::sleep_for(kPoll);
  }
}

/// What follows the rename: the stragglers and the end-of-file mark carried, the new file
/// synced, its lease given back, and the folder synced. The log is replaced: a failure says
/// so, and what was not done.
void LogReplacement::FinishAfterRename(int log, std::uint64_t at, bool leased, const Descriptor& folder) {
  const auto replacedBut = [this](const ProgramError& error, std::string_view notDone) {
    return ProgramError(error.number(), name() + " was replaced, but " + std::string(notDone) + ": " + error.Message());
  };
  try {
    // A lease that an opener waits on is being broken: that opener found the old file.
    const bool waited = !leased || leases_.Held(log) != F_RDLCK;
    if (leased) leases_.Release(log);
    at = TakeStragglers(log, at, leased, waited ? kQuietTime : kBriefQuiet);
    Carry(at, false);  // the end-of-file mark, read again now that nobody writes over it
    Sync();
  } catch (const ProgramError& error) {
    if (leased) leases_.Release(descriptor());
    throw replacedBut(error, "the lines written to the old file meanwhile were not all carried over");
  }
  if (leased) leases_.Release(descriptor());
  try {
    Close();
    if (::fsync(folder.get()) != 0) RaiseHostError(FileStep::kFinish, DirectoryOf(target_));
  } catch (const ProgramError& error) {
    throw replacedBut(error, "the replacement may not be on the disk yet");
  }
}

void LogReplacement::Commit(const ScannedFile& scanned, Appenders appenders) {
  scanned_ = scanned.identity;
  if (scanned.lineFeedMayFollow) lineFeedAt_ = scanned.judgedEnd;
  // The file the scan read, held open since: nothing made meanwhile can have its inode. It is
  // read as the scan read it; leases and status are asked of its descriptor.
  reader_ = scanned.file.get();
  int log = HeldDescriptor(scanned);
  std::unique_ptr<PosixInputFile> opened;
  if (log < 0) {
    log = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (log < 0) RaiseHostError(FileStep::kOpen, name());
    opened = std::make_unique<PosixInputFile>(log, name());
    if (reader_ == nullptr) reader_ = opened.get();
  }
  struct stat info;
  if (::fstat(log, &info) != 0) RaiseHostError(FileStep::kOpen, name());
  if (scanned_ && IdentityOf(info) != *scanned_) RefuseMoved(name());
  CheckNotTruncated(log, scanned.judgedEnd);
  // Opened before the rename, so that nothing after it can fail for want of a descriptor.
  const std::string folderName = DirectoryOf(target_);
  Descriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) RaiseHostError(FileStep::kOpen, folderName);
  // Most of what came during the run is copied while the mailer may still write.
  std::uint64_t at = Carry(scanned.judgedEnd);
  Sync();
  const bool leased = TakeWriteLease(appenders);
  WaitForNoWriters(log, leased);
  InterruptsHeld held;  // from the rename on, the lines of the old file must reach the new one
  try {
    // Under the lease a truncation waits too: what the file holds now is what is carried.
    CheckNotTruncated(log, at);
    at = Carry(at);
    Sync();
    // As the log is now: a chmod, chown or setfacl during the run stays.
    KeepAttributes(log, descriptor(), name());
    // Last before the rename, so that a log moved and made again meanwhile is seen.
    CheckStillTheLog(scanned, IdentityOf(info));
    Rename();
  } catch (const ProgramError&) {
    // The scanned file stays open to the end of the run: the mailer must not wait on it.
    if (leased) leases_.Release(log);
    throw;
  }
  FinishAfterRename(log, at, leased, folder);
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ReplacementPrefix(const std::string& base) { return "." + base + ".calltab-"; }

std::unique_ptr<ReplacementFile> CreateLogReplacement(const std::string& target, std::string_view logName,
                                                      const std::optional<FileIdentity>& scanned, Leases& leases) {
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
      file = std::make_unique<LogReplacement>(fd, path, target, std::string(logName), leases);
    }
    // A log the mailer's user could no longer append to would cost every line after it.
    if (::fchown(file->descriptor(), info.st_uid, info.st_gid) != 0) {
      throw ProgramError::Refusal(std::string(logName), "the new file cannot be given the log's owner " +
                                  std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) +
                                  ", so the log is left as it is");
    }
    if (::fchmod(file->descriptor(), info.st_mode & 07777) != 0) RaiseHostError(FileStep::kCreate, path);
    return file;
  }
}

}  // namespace calltab::host
