#pragma once
// The host layer on a POSIX machine: standard output, the local date, the terminal (or
// standard input) as keyboard, and the file system with DOS names.

#include <memory>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/leases.h"

namespace calltab::host {

/// Standard output or standard error, written in large blocks. After a failed write nothing
/// more is written. On a terminal every control character of a line (0x00 to 0x1F, 0x7F, and
/// the C1 set as ShowOnTerminal takes it) is shown as "?", as ls shows them: a name that a
/// remote system sent could otherwise clear the screen or set the clipboard. Anything else gets
/// the bytes as they are.
class StdConsole : public Console {
 public:
  /// `visible` says whether control bytes are shown as "?"; by default, when `fd` is a terminal.
  explicit StdConsole(int fd, std::optional<bool> visible = std::nullopt);
  ~StdConsole() override;
  void WriteLine(std::string_view line) override;
  void WriteLinePart(std::string_view part) override;
  void WriteLines(std::string_view lines) override;
  void Flush() override;
  int WriteError() const override { return error_; }

 private:
  void Put(std::string_view bytes);
  /// Copies `bytes` into the block at `to`, control characters shown as "?" on a terminal (LF
  /// kept where `keepLineFeeds`), and gives the bytes it wrote: on a terminal fewer, perhaps.
  std::size_t Copy(char* to, std::string_view bytes, bool keepLineFeeds) const;

  int fd_;
  bool visible_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

class SystemClock : public Clock {
 public:
  std::string TodayText() override;
};

/// One key from the terminal, read without echo; on any other standard input, one byte.
class TerminalKeyboard : public Keyboard {
 public:
  std::optional<std::string> ReadKey() override;
};

class PosixFileSystem : public FileSystem {
 public:
  /// `leases` keep the log's writers waiting while it is replaced: the host's own, or a test's.
  explicit PosixFileSystem(Leases& leases = Leases::System()) : leases_(leases) {}
  std::unique_ptr<InputFile> OpenForReading(std::string_view name) override;
  std::unique_ptr<OutputFile> CreateWorkFile(std::string_view name) override;
  void DeleteWorkFile(std::string_view name) override;
  std::unique_ptr<ReplacementFile> CreateReplacement(std::string_view target,
                                                     const std::optional<FileIdentity>& scanned) override;
  bool IsWorkFile(std::string_view name, std::string_view workFile) override;
  void CheckReplaceable(std::string_view name) override;
  std::unique_ptr<UpdateLock> LockForUpdate(std::string_view name, std::string_view workFile) override;
  std::string WorkFileBeside(std::string_view name, std::string_view workFile) override;

 private:
  Leases& leases_;
};

}  // namespace calltab::host
