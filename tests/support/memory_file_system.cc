#include "support/memory_file_system.h"

#include "frame/errors.h"
#include "frame/text_rules.h"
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
    if (replacing_) {
      pending_.append(bytes);
    } else {
      files_[key_].append(bytes);
    }
  }
  void Sync() override {}
  void Close() override {}
  void Commit() override {
    files_[key_] = pending_;
    if (commits_ != nullptr) ++*commits_;
  }

 private:
  std::map<std::string, std::string>& files_;
  std::string key_;
  bool replacing_;
  int* commits_;
  std::string pending_;
};

}  // namespace

std::string MemoryFileSystem::Key(std::string_view name) {
  if (name.empty()) Raise(kEmptyFileName);
  host::CheckDosName(name);
  if (name.size() >= 2 && name[1] == ':') {
    Raise(name.size() > 2 && (name[2] == '\\' || name[2] == '/') ? kPathNotFound : kNoSuchDrive);
  }
  std::string key = UpperCase(name);
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  return key;
}

std::string MemoryFileSystem::Existing(std::string_view name) {
  std::string key = Key(name);
  if (files.count(key) == 0) Raise(key.find('\\') == std::string::npos ? kFileNotFound : kPathNotFound);
  return key;
}

std::unique_ptr<host::InputFile> MemoryFileSystem::OpenForReading(std::string_view name) {
  return std::make_unique<StringInput>(files.at(Existing(name)));
}

std::unique_ptr<host::OutputFile> MemoryFileSystem::CreateFresh(std::string_view name) {
  std::string key = Key(name);
  if (key.find('\\') != std::string::npos) Raise(kPathNotFound);
  return std::make_unique<MemoryOutput>(files, key, false);
}

void MemoryFileSystem::DeleteFile(std::string_view name) { files.erase(Existing(name)); }

std::unique_ptr<host::ReplacementFile> MemoryFileSystem::CreateReplacement(std::string_view target) {
  return std::make_unique<MemoryOutput>(files, Existing(target), true, &commits);
}

bool MemoryFileSystem::SameFile(std::string_view first, std::string_view second) {
  std::string a = Key(first);
  return a == Key(second) && files.count(a) != 0;
}

}  // namespace calltab::testing
