#pragma once
// A file system in memory for runs that must not touch the disk (the whole-program fuzz
// target). Names follow the DOS rules of the real host layer for their errors; directories are
// not modelled, so a name with a directory part that holds no file is a missing path (76).

#include <map>
#include <string>

#include "host/host.h"

namespace calltab::testing {

class MemoryFileSystem : public host::FileSystem {
 public:
  /// The files by their key: the name upper-cased, with "\" for either slash.
  std::map<std::string, std::string> files;
  /// How many replacements have taken the place of their file.
  int commits = 0;

  static std::string Key(std::string_view name);

  std::unique_ptr<host::InputFile> OpenForReading(std::string_view name) override;
  std::unique_ptr<host::OutputFile> CreateWorkFile(std::string_view name) override;
  void DeleteWorkFile(std::string_view name) override;
  std::unique_ptr<host::ReplacementFile> CreateReplacement(std::string_view target,
                                                           const std::optional<host::FileIdentity>& scanned) override;
  bool IsWorkFile(std::string_view name, std::string_view workFile) override;

 private:
  /// The key of an existing file; raises 53, or 76 for a name with a directory part.
  std::string Existing(std::string_view name);
};

}  // namespace calltab::testing
