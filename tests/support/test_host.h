#pragma once
// Stand-ins for the host that let a test run CALLTAB in-process: a console that records its
// lines, a fixed date, scripted keys, a fresh temporary folder, and a file system that fails
// a chosen call.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/posix_host.h"

namespace calltab::testing {

class RecordingConsole : public host::Console {
 public:
  void WriteLine(std::string_view line) override {
    lines.push_back(part.append(line));
    part.clear();
  }
  void WriteLinePart(std::string_view bytes) override { part.append(bytes); }
  void Flush() override { ++flushes; }
  std::vector<std::string> lines;
  std::string part;  // the first bytes of the line that comes next
  int flushes = 0;
};

class FixedClock : public host::Clock {
 public:
  explicit FixedClock(std::string today = "02-02-1990") : today_(std::move(today)) {}
  std::string TodayText() override { return today_; }

 private:
  std::string today_;
};

/// Gives the keys of a script one by one, then reports the end of the input.
class ScriptedKeyboard : public host::Keyboard {
 public:
  explicit ScriptedKeyboard(std::vector<std::string> keys = {}) : keys_(std::move(keys)) {}
  std::optional<std::string> ReadKey() override {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  std::size_t keysRead() const { return next_; }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
};

/// A fresh folder that is the current directory for the test's lifetime.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);
/// The names in the folder, sorted.
std::vector<std::string> ListFolder(const std::filesystem::path& path);

/// The calls of the file system that a test can make fail or watch.
enum class FileCall {
  kOpenForReading,
  kRead,
  kCreateFresh,
  kFreshWrite,
  kFreshClose,
  kDelete,
  kCreateReplacement,
  kReplacementWrite,
  kReplacementSync,
  kCommit,
  kReadHeld,  // a read of the log that the scan held open, by offset, after the scan
};

/// Passes every call to the real file system, except the one it was told to fail, which
/// raises the given error number instead of happening. Calls are counted per kind and file
/// name (as the program wrote it).
class FaultyFileSystem : public host::FileSystem {
 public:
  FaultyFileSystem() = default;
  /// Over a real file system whose leases are `leases`.
  explicit FaultyFileSystem(host::Leases& leases) : real_(leases) {}
  /// The `nth` call (from 1) of `call` on the file `name` raises `number`.
  void FailAt(FileCall call, std::string name, int nth, int number);
  /// Runs before every call, with the file's name.
  std::function<void(FileCall, std::string_view)> beforeCall;
  int Count(FileCall call, const std::string& name) const;

  /// Counts the call and raises the planned failure when it is this one.
  void Enter(FileCall call, std::string_view name);

  std::unique_ptr<host::InputFile> OpenForReading(std::string_view name) override;
  std::unique_ptr<host::OutputFile> CreateWorkFile(std::string_view name) override;
  void DeleteWorkFile(std::string_view name) override;
  std::unique_ptr<host::ReplacementFile> CreateReplacement(std::string_view target,
                                                           const std::optional<host::FileIdentity>& scanned) override;
  bool IsWorkFile(std::string_view name, std::string_view workFile) override {
    return real_.IsWorkFile(name, workFile);
  }
  void CheckReplaceable(std::string_view name) override { real_.CheckReplaceable(name); }
  std::unique_ptr<host::UpdateLock> LockForUpdate(std::string_view name, std::string_view workFile) override {
    return real_.LockForUpdate(name, workFile);
  }
  std::string WorkFileBeside(std::string_view name, std::string_view workFile) override {
    return real_.WorkFileBeside(name, workFile);
  }

 private:
  host::PosixFileSystem real_;
  std::map<std::pair<FileCall, std::string>, int> counts_;
  FileCall failCall_{};
  std::string failName_;
  int failNth_ = 0;
  int failNumber_ = 0;
};

/// The result of one in-process run.
struct RunResult {
  int status = 0;
  std::vector<std::string> lines;   // standard output
  std::vector<std::string> errors;  // standard error
};

/// The keys that answer the update's question with Y: -R -S -U asks it too over FixtureConfig,
/// whose EXCLUDE line hides file lines from the rewritten log.
inline const std::vector<std::string> kProceed = {"Y"};

/// Runs CALLTAB with the given command line in the current directory.
RunResult RunCalltab(const std::string& commandLine, host::FileSystem& files,
                     std::vector<std::string> keys = {}, std::string today = "02-02-1990");
RunResult RunCalltab(const std::string& commandLine, std::vector<std::string> keys = {},
                     std::string today = "02-02-1990");

/// The lines printed after the four banner lines.
std::vector<std::string> AfterBanner(const RunResult& result);
/// The lines printed after the banner and the update's question that the run answered; a run
/// that did not ask gives a first line that says so, which no expectation holds.
std::vector<std::string> AfterQuestion(const RunResult& result);

}  // namespace calltab::testing

namespace calltab::testing {

/// A file in memory that hands out its bytes in reads of at most `chunk` bytes.
class StringInput : public host::InputFile {
 public:
  explicit StringInput(std::string bytes, std::size_t chunk = 1 << 20)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, chunk_, bytes_.size() - at_});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    return bytes_.copy(buffer, std::min(size, chunk_), static_cast<std::size_t>(offset));
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

}  // namespace calltab::testing

namespace calltab::testing {

/// The number of the ProgramError that `action` raises; 0 when it raises none.
int ErrorOf(const std::function<void()>& action);

}  // namespace calltab::testing

namespace calltab::testing {

/// Joins lines with CR LF after each, as the mailer and CALLTAB write them.
std::string CrLf(const std::vector<std::string>& lines);

/// A configuration for the log fixtures: log FD.LOG, 0.15 a unit, 10 seconds of delay,
/// EXCLUDE .PKT, zone REGION (99-555, 99-556: 60 s from 08:00 to 18:00, else 240 s) and zone
/// LONGDIST (98: 20 s inside, 60 s outside), tariffs for every weekday.
std::string FixtureConfig();
/// FixtureConfig without its EXCLUDE line: -R -S -U asks nothing over it, for the runs that
/// have no keyboard to answer with.
std::string FixtureConfigWithoutExclude();

}  // namespace calltab::testing
