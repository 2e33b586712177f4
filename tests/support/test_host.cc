/*
 * Implements the temporary folder, the file system that counts and fails calls, and the helpers
 * that run the program and cut up its output. FaultyFileSystem wraps each file that it opens or
 * creates in a Watched class, and both report to Enter before they pass a call on. Enter keeps the
 * counts and throws the planned error, so a failed call never reaches the real file system. The
 * wrappers hold a reference to their owner, which must outlive them.
 */
#include "support/test_host.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "app/command_line.h"
#include "app/driver.h"
#include "base/errors.h"

namespace calltab::testing {

// The current directory belongs to the whole process, so tests that run at the same time in one
// process can't each have their own folder. The old directory is noted before the change, for the
// destructor to return to.
ScopedTempDir::ScopedTempDir() {
  previous_ = std::filesystem::current_path();
  std::random_device seed;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("calltab-test-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
    // create_directory returns false when the folder is already there, and then another random
    // number is tried; other errors throw and end the loop.
    if (std::filesystem::create_directory(path_)) break;
  }
  std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  // Leaves the folder before removing it, so the process isn't left in a directory that no longer
  // exists.
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(path_);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty string, just as an empty file does; a test that must
// tell them apart has to check that the file exists.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> ListFolder(const std::filesystem::path& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives names in no set order, so they are sorted to be comparable with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Counts sequential reads as kRead. Reads by offset count only on a handle made by Duplicate,
// where held_ is true; Size, Identity and Duplicate itself are passed on uncounted.
class WatchedInput : public host::InputFile {
 public:
  WatchedInput(FaultyFileSystem& owner, std::string name, std::unique_ptr<host::InputFile> real, bool held = false)
      : owner_(owner), name_(std::move(name)), real_(std::move(real)), held_(held) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    owner_.Enter(FileCall::kRead, name_);
    return real_->Read(buffer, size);
  }
  std::uint64_t Size() override { return real_->Size(); }
  std::optional<host::FileIdentity> Identity() override { return real_->Identity(); }
  /// The file the scan holds for the commit, whose reads are counted as kReadHeld.
  std::unique_ptr<host::InputFile> Duplicate() override {
    return std::make_unique<WatchedInput>(owner_, name_, real_->Duplicate(), true);
  }
  // Reads at an offset of the scan come from several threads at once and are not counted.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (held_) owner_.Enter(FileCall::kReadHeld, name_);
    return real_->ReadAt(offset, buffer, size);
  }

 private:
  FaultyFileSystem& owner_;
  std::string name_;
  std::unique_ptr<host::InputFile> real_;
  bool held_;
};

class WatchedOutput : public host::OutputFile {
 public:
  WatchedOutput(FaultyFileSystem& owner, std::string name, std::unique_ptr<host::OutputFile> real)
      : owner_(owner), name_(std::move(name)), real_(std::move(real)) {}
  void Write(std::string_view bytes) override {
    owner_.Enter(FileCall::kFreshWrite, name_);
    real_->Write(bytes);
  }
  // Passed on without a count, as FileCall has no kind for the sync of a work file.
  void Sync() override { real_->Sync(); }
  void Close() override {
    owner_.Enter(FileCall::kFreshClose, name_);
    real_->Close();
  }
  /// Counted as opening the file for reading: it is the step that reads it again.
  std::unique_ptr<host::InputFile> ReadBack() override;

 private:
  FaultyFileSystem& owner_;
  std::string name_;
  std::unique_ptr<host::OutputFile> real_;
};

// The name here is that of the target, not of a temporary file, so a test plans a failed commit of
// the log under "FD.LOG".
class WatchedReplacement : public host::ReplacementFile {
 public:
  WatchedReplacement(FaultyFileSystem& owner, std::string name,
                     std::unique_ptr<host::ReplacementFile> real)
      : owner_(owner), name_(std::move(name)), real_(std::move(real)) {}
  void Write(std::string_view bytes) override {
    owner_.Enter(FileCall::kReplacementWrite, name_);
    real_->Write(bytes);
  }
  void Sync() override {
    owner_.Enter(FileCall::kReplacementSync, name_);
    real_->Sync();
  }
  void Close() override { real_->Close(); }
  void Commit(const host::ScannedFile& scanned, host::Appenders appenders) override {
    owner_.Enter(FileCall::kCommit, name_);
    real_->Commit(scanned, appenders);
  }
  bool Replaced() const override { return real_->Replaced(); }

 private:
  FaultyFileSystem& owner_;
  std::string name_;
  std::unique_ptr<host::ReplacementFile> real_;
};

}  // namespace

// Holds one plan at a time: a second call replaces the first. The counts are not reset, so nth
// counts from the creation of this object; after two such calls, an nth of 3 means the next one.
void FaultyFileSystem::FailAt(FileCall call, std::string name, int nth, int number) {
  failCall_ = call;
  failName_ = std::move(name);
  failNth_ = nth;
  failNumber_ = number;
}

int FaultyFileSystem::Count(FileCall call, const std::string& name) const {
  auto found = counts_.find({call, name});
  return found == counts_.end() ? 0 : found->second;
}

void FaultyFileSystem::Enter(FileCall call, std::string_view name) {
  // The hook runs before the count and the comparison, so a FailAt made inside it can still apply
  // to this very call.
  if (beforeCall) beforeCall(call, name);
  // The map has no lock, so calls that may come from several threads at once must not pass through
  // here.
  int count = ++counts_[{call, std::string(name)}];
  // Only the nth call fails; the one after it goes through again, which lets a test watch a retry
  // or a cleanup. With failNth_ at 0 nothing is planned.
  if (failNth_ > 0 && call == failCall_ && name == failName_ && count == failNth_) {
    throw ProgramError(failNumber_);
  }
}

std::unique_ptr<host::InputFile> FaultyFileSystem::OpenForReading(std::string_view name) {
  Enter(FileCall::kOpenForReading, name);
  // The name is copied because the wrapper outlives the caller's view of it.
  return std::make_unique<WatchedInput>(*this, std::string(name), real_.OpenForReading(name));
}

std::unique_ptr<host::InputFile> WatchedOutput::ReadBack() {
  owner_.Enter(FileCall::kOpenForReading, name_);
  // The file read back is an ordinary input under the same name, so its reads add to that name's
  // kRead count.
  return std::make_unique<WatchedInput>(owner_, name_, real_->ReadBack());
}

std::unique_ptr<host::OutputFile> FaultyFileSystem::CreateWorkFile(std::string_view name) {
  Enter(FileCall::kCreateFresh, name);
  return std::make_unique<WatchedOutput>(*this, std::string(name), real_.CreateWorkFile(name));
}

void FaultyFileSystem::DeleteWorkFile(std::string_view name) {
  Enter(FileCall::kDelete, name);
  real_.DeleteWorkFile(name);
}

std::unique_ptr<host::ReplacementFile> FaultyFileSystem::CreateReplacement(
    std::string_view target, const std::optional<host::FileIdentity>& scanned) {
  Enter(FileCall::kCreateReplacement, target);
  return std::make_unique<WatchedReplacement>(*this, std::string(target), real_.CreateReplacement(target, scanned));
}

// The console, clock and keyboard live only for this call, so the recorded lines are copied into
// the result. An empty key list makes the first ReadKey report the end of the input.
RunResult RunCalltab(const std::string& commandLine, host::FileSystem& files,
                     std::vector<std::string> keys, std::string today) {
  RecordingConsole console;
  RecordingConsole diagnostics;
  FixedClock clock(std::move(today));
  ScriptedKeyboard keyboard(std::move(keys));
  host::Host host{console, diagnostics, clock, keyboard, files, ArgumentsOf(commandLine)};
  int status = RunProgram(host);
  return {status, console.lines, diagnostics.lines};
}

// Works on real files, relative to the current directory; a ScopedTempDir made beforehand keeps
// them in a folder of their own.
RunResult RunCalltab(const std::string& commandLine, std::vector<std::string> keys,
                     std::string today) {
  host::PosixFileSystem files;
  return RunCalltab(commandLine, files, std::move(keys), std::move(today));
}

std::vector<std::string> AfterBanner(const RunResult& result) {
  // A run that stopped within the banner gives an empty list, the same as one that printed nothing
  // after it.
  if (result.lines.size() < 4) return {};
  return std::vector<std::string>(result.lines.begin() + 4, result.lines.end());
}

std::vector<std::string> AfterQuestion(const RunResult& result) {
  std::vector<std::string> lines = AfterBanner(result);
  const std::vector<std::string> question = {
      "", "You are going to loose loginfo.",
      "To prevent loosing loginfo, start CALLTAB only with the parameters -R -S -U", "", "Proceed anyway (Y/N) ?", ""};
  if (lines.size() < question.size() || !std::equal(question.begin(), question.end(), lines.begin())) {
    lines.insert(lines.begin(), "(the update's question was not asked)");
    return lines;
  }
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(question.size()), lines.end());
}

}  // namespace calltab::testing

namespace calltab::testing {

// Catches ProgramError alone; an exception of another type passes through to the test.
int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace calltab::testing

namespace calltab::testing {

std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

namespace {
// Each weekday line gives the start and end of the inner period in seconds of the day, then the
// seconds per unit outside and inside it: 28800 is 8 x 3600 or 08:00, and 64800 is 18:00. A call
// of 2:37 to 99-555 in the afternoon takes three units of 60 seconds, 0.45 at 0.15 a unit.
std::string Fixture(bool exclude) {
  std::vector<std::string> lines = {"LOGFILE FD.LOG", "TIC 0.15", "DELAY 10"};
  if (exclude) lines.push_back("EXCLUDE .PKT");
  lines.insert(lines.end(), {"ZONE REGION", "NUM 99-555", "NUM 99-556"});
  for (const char* day : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}) {
    lines.push_back(std::string(day) + " 28800 64800 240 60");
  }
  lines.insert(lines.end(), {"END", "ZONE LONGDIST", "NUM 98"});
  for (const char* day : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}) {
    lines.push_back(std::string(day) + " 28800 64800 60 20");
  }
  lines.push_back("END");
  return CrLf(lines);
}
}  // namespace

std::string FixtureConfig() { return Fixture(true); }
std::string FixtureConfigWithoutExclude() { return Fixture(false); }

}  // namespace calltab::testing
