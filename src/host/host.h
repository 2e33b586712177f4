#pragma once
// The host layer: everything CALLTAB asks of the machine it runs on, behind small interfaces
// so that tests can run the whole program in-process with a fixed date, scripted keys and a
// file system that fails on request. Implementations report failures by throwing
// ProgramError with the program's own numbers; they never print.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calltab::host {

/// The screen, or standard error. Lines may be buffered; Flush hands them to the device. A
/// write that fails is remembered, not thrown: the run still ends through its dispatcher.
class Console {
 public:
  virtual ~Console() = default;
  virtual void WriteLine(std::string_view line) = 0;
  /// The first bytes of a line too long to be made whole first: its rest and its end come
  /// with the next WriteLine. Cut between characters (CharacterCut), the pieces show on a
  /// terminal as the line would whole.
  virtual void WriteLinePart(std::string_view part) = 0;
  /// Whole lines, each with its LF: a long text of lines kept that way is written as it stands.
  virtual void WriteLines(std::string_view lines) {
    while (!lines.empty()) {
      const std::size_t end = lines.find('\n');
      WriteLine(lines.substr(0, end));
      lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
  }
  virtual void Flush() = 0;
  /// The system's error number of the first write that failed; 0 while all succeeded.
  virtual int WriteError() const { return 0; }
};

/// The system date.
class Clock {
 public:
  virtual ~Clock() = default;
  /// "MM-DD-YYYY".
  virtual std::string TodayText() = 0;
};

/// The keyboard, or whatever stands in for it on standard input.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for one key: its character, or two characters for a key that types none.
  /// nullopt when the input has ended.
  virtual std::optional<std::string> ReadKey() = 0;
};

/// Which file a name led to when it was opened: the device and inode of a POSIX host.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// A file open for reading, from its first byte.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// The file itself, whatever its name leads to later; nullopt where the host cannot say.
  virtual std::optional<FileIdentity> Identity() { return std::nullopt; }
  /// Fills up to `size` bytes; 0 only at the end of the file.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  /// The file's size now.
  virtual std::uint64_t Size() = 0;
  /// Fills up to `size` bytes from `offset` on, leaving the read position where it was; 0
  /// only at the end of the file. Several threads may call it at once.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  /// Whether ReadAt works: a pipe is read in order only.
  virtual bool ReadsAtOffsets() { return true; }
  /// The same open file through a handle of its own, which keeps the file open when this one
  /// is closed; null where the host cannot give one.
  virtual std::unique_ptr<InputFile> Duplicate() { return nullptr; }
};

/// The bytes of `file` from `offset` on, `size` of them, or fewer at its end.
inline std::string ReadBytesAt(InputFile& file, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const std::size_t n = file.ReadAt(offset + got, bytes.data() + got, size - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

/// How much of the log just before the judged end an update keeps, to see at the commit that
/// the log was not cut and written again past that end meanwhile.
inline constexpr std::size_t kJudgedTailBytes = 4096;

/// The log as the scan left it, for the commit that replaces it.
struct ScannedFile {
  /// Which file the scan read.
  std::optional<FileIdentity> identity;
  /// The offset up to which its lines were judged.
  std::uint64_t judgedEnd = 0;
  /// The file itself, held open from the scan to the commit, so that no file made meanwhile can
  /// be given its device and inode; null where the host cannot hold it.
  std::shared_ptr<InputFile> file;
  /// The bytes just before judgedEnd (kJudgedTailBytes, or all before it), as the file held
  /// them when the scan ended: a log cut and written again past the judged end no longer
  /// holds them.
  std::string judgedTail;
  /// The line before judgedEnd ended at a CR that the file then ended with: an LF found at
  /// judgedEnd later belongs to that line end, which the replacement holds already.
  bool lineFeedMayFollow = false;
};

/// Whether a program may write the log while it is replaced. A host that cannot keep such a
/// writer waiting refuses to replace a log that may be written; the user says when the mailer
/// is stopped.
enum class Appenders { kMayWrite, kStopped };

/// A file open for writing. Every call is checked; nothing is buffered here.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view bytes) = 0;
  /// Forces the written bytes onto the disk.
  virtual void Sync() = 0;
  virtual void Close() = 0;
  /// The same file for reading from its first byte, through the file itself rather than its
  /// name, so that it stays readable after Close; null where the file cannot give that.
  virtual std::unique_ptr<InputFile> ReadBack() { return nullptr; }
};

/// A new file that will take the place of a log in one step. Until Commit it lives under a
/// name of its own beside the log; destroying it uncommitted removes it.
class ReplacementFile : public OutputFile {
 public:
  /// Appends the log's bytes from `scanned.judgedEnd` on (what the scan did not judge, and what
  /// the mailer adds meanwhile), gives the file the log's owner, permission bits, extended
  /// attributes and ACL as they are then, renames it over the log and makes that durable. No
  /// line that another program appends to the log meanwhile is lost or torn. Raises a refusal
  /// (75) and leaves the log as it is when the log's name no longer leads to the scanned file
  /// or the bytes before the judged end are no longer those scanned, when it has another name
  /// too or is mounted, when a process holds it open for writing, when its attributes cannot
  /// be kept, or when writers may append and the host cannot keep them waiting. The file is
  /// closed. A failure once the log is replaced says so.
  virtual void Commit(const ScannedFile& scanned, Appenders appenders) = 0;
  /// Whether the log's name leads to this file now: a failure from then on leaves the log
  /// replaced.
  virtual bool Replaced() const { return false; }
};

/// Held while a run rewrites a log; destroying it lets the next run in.
class UpdateLock {
 public:
  virtual ~UpdateLock() = default;
};

/// The file system, addressed by DOS-style names (either slash separates directories, and a
/// name that is not found as written is matched without regard to letter case).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<InputFile> OpenForReading(std::string_view name) = 0;
  /// A work file under exactly `name` (of the current directory, or the path it gives), never another letter case:
  /// removes whatever entry has that name (a link itself, never what it points to) and creates
  /// a new empty file exclusively.
  virtual std::unique_ptr<OutputFile> CreateWorkFile(std::string_view name) = 0;
  /// Removes the work file of the current directory that is called exactly `name`.
  virtual void DeleteWorkFile(std::string_view name) = 0;
  /// A replacement for the log `target`: created exclusively in the directory of the file
  /// itself (the file a symbolic link points to), with that file's owner, group and permission
  /// bits. Raises a refusal (75) when `target` no longer leads to the file `scanned`, or when
  /// the owner or group cannot be kept.
  virtual std::unique_ptr<ReplacementFile> CreateReplacement(std::string_view target,
                                                             const std::optional<FileIdentity>& scanned) = 0;
  /// Whether the DOS name `name` and the work file called exactly `workFile` are one file.
  virtual bool IsWorkFile(std::string_view name, std::string_view workFile) = 0;
  /// Raises 75 when the file exists but may not be replaced by a rewritten copy: it is no
  /// regular file (a device, a FIFO), or this user may not write it; and a refusal (75) when it
  /// has more than one name, is mounted (a file bind-mounted elsewhere or over it), or belongs
  /// to another user.
  virtual void CheckReplaceable(std::string_view name) { (void)name; }
  /// Makes sure that no other run rewrites the log `name` or uses the work file `workFile`
  /// while the lock lives; raises 75 at once when another run holds them.
  virtual std::unique_ptr<UpdateLock> LockForUpdate(std::string_view name, std::string_view workFile) {
    (void)name;
    (void)workFile;
    return nullptr;
  }
  /// The work file called `workFile` in the folder of the file that the DOS name `name`
  /// finds, its name as the work file calls take it. Raises 76 when a folder of `name` does
  /// not exist, as opening it would.
  virtual std::string WorkFileBeside(std::string_view name, std::string_view workFile) {
    (void)name;
    return std::string(workFile);
  }
};

/// What one run of the program is given by its host.
struct Host {
  /// Standard output: the report and every console line of the original tool.
  Console& console;
  /// Standard error: our own diagnostics and warnings, one line each.
  Console& diagnostics;
  Clock& clock;
  Keyboard& keyboard;
  FileSystem& files;
  /// The arguments after the program's name.
  std::vector<std::string> arguments;
};

}  // namespace calltab::host
