/*
 * Keeps files as strings in one map, looked up by a normalised key. Outputs hold a reference to
 * that map, so the file system must outlive them. A work file's bytes land in the map as they are
 * written, while a replacement gathers its bytes aside and leaves its target untouched until
 * Commit.
 */
#include "support/memory_file_system.h"

#include "base/errors.h"
#include "text/text_rules.h"
#include "host/dos_path.h"
#include "support/test_host.h"

namespace calltab::testing {

namespace {

class MemoryOutput : public host::ReplacementFile {
 public:
  MemoryOutput(std::map<std::string, std::string>& files, std::string key, bool replacing,
               int* commits = nullptr)
      : files_(files), key_(std::move(key)), replacing_(replacing), commits_(commits) {
    if (!replacing_) files_[key_].clear();
  }
  void Write(std::string_view bytes) override {
    // After Commit the target holds the new text, so later writes go straight onto its end.
    if (replacing_ && !committed_) {
      pending_.append(bytes);
    } else {
      files_[key_].append(bytes);
    }
  }
  void Sync() override {}
  void Close() override {}
  std::unique_ptr<host::InputFile> ReadBack() override { return std::make_unique<StringInput>(files_[key_]); }
  void Commit(const host::ScannedFile& scanned, host::Appenders) override {
    const std::uint64_t carryFrom = scanned.judgedEnd;
    const std::string& log = files_[key_];
    // Carries over the tail past judgedEnd: with 130 bytes and judgedEnd 100, the last 30 follow
    // the new text. Must precede the assignment, which overwrites what log refers to.
    if (carryFrom < log.size()) pending_.append(log, carryFrom);
    files_[key_] = pending_;
    committed_ = true;
    if (commits_ != nullptr) ++*commits_;
  }

 private:
  std::map<std::string, std::string>& files_;
  std::string key_;
  bool replacing_;
  int* commits_;
  std::string pending_;
  bool committed_ = false;
};

}  // namespace

std::string MemoryFileSystem::Key(std::string_view name) {
  // The real host's rules for names, drives and separators; only the lookup is in memory.
  const host::DosName split = host::SplitDosName(name);
  // A rooted name keeps its leading separator: parts "a" and "b" give "\A\B", a different key from
  // "A\B".
  std::string key = split.fromRoot ? "\\" : "";
  for (std::size_t i = 0; i < split.parts.size(); ++i) {
    if (i > 0) key += '\\';
    key += UpperCase(split.parts[i]);
  }
  return key;
}

std::string MemoryFileSystem::Existing(std::string_view name) {
  std::string key = Key(name);
  // A leading separator counts as a directory part too, so a missing "\FD.LOG" raises
  // kPathNotFound.
  if (files.count(key) == 0) Raise(key.find('\\') == std::string::npos ? kFileNotFound : kPathNotFound);
  return key;
}

std::unique_ptr<host::InputFile> MemoryFileSystem::OpenForReading(std::string_view name) {
  return std::make_unique<StringInput>(files.at(Existing(name)));
}

std::unique_ptr<host::OutputFile> MemoryFileSystem::CreateWorkFile(std::string_view name) {
  std::string key = Key(name);
  if (key.find('\\') != std::string::npos) Raise(kPathNotFound);
  return std::make_unique<MemoryOutput>(files, key, false);
}

void MemoryFileSystem::DeleteWorkFile(std::string_view name) { files.erase(Existing(name)); }

std::unique_ptr<host::ReplacementFile> MemoryFileSystem::CreateReplacement(
    std::string_view target, const std::optional<host::FileIdentity>&) {
  return std::make_unique<MemoryOutput>(files, Existing(target), true, &commits);
}

bool MemoryFileSystem::IsWorkFile(std::string_view first, std::string_view second) {
  std::string a = Key(first);
  // Equal keys alone are not enough; the file must exist.
  return a == Key(second) && files.count(a) != 0;
}

}  // namespace calltab::testing
