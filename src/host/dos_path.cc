/*
 * Finds the host file for a DOS-style name by walking the real directories one part at a time.
 * ResolveDosPath has SplitDosName check the name and cut it into parts, looks each part up with
 * FindEntry, and insists that all but the last are directories. The parts are views into the
 * caller's text, which must outlive them. Nothing is remembered between calls, so an answer
 * describes the disk only as it was during the lookup.
 */
#include "host/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/chars.h"
#include "base/errors.h"
#include "host/host_errors.h"

namespace calltab::host {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// lstat does not follow links, so a symbolic link whose target is gone still counts as an entry.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// stat follows links, so a link to a directory can be walked through like the directory itself.
bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An empty directory stands for the current one and adds no slash, which would turn a relative
// path into one from the root.
std::string Join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory == "/") return "/" + std::string(name);
  return directory + "/" + std::string(name);
}

/// The entry of `directory` that is `name` as written, or else the first (in byte order) that
/// differs from it only in letter case; empty when there is none.
std::string FindEntry(const std::string& directory, std::string_view name) {
  std::string written = Join(directory, name);
  if (name == "." || name == ".." || Exists(written)) return written;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  // A folder that cannot be listed for want of descriptors or memory hides no name: the reason
  // is told, not "not found".
  if (listing == nullptr && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
    RaiseHostError(FileStep::kOpen, written);
  }
  if (listing == nullptr) return {};
  std::vector<std::string> matches;
  while (dirent* entry = readdir(listing)) {
    if (SameIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(listing);
  if (matches.empty()) return {};
  // readdir promises no order, so the smallest name is taken: of "fd.LOG" and "Fd.log" the second
  // wins, as 'F' sorts before 'f'.
  return Join(directory, *std::min_element(matches.begin(), matches.end()));
}

}  // namespace

void CheckDosName(std::string_view name) {
  static constexpr std::string_view kForbidden = "\"+,;<=>[]|*?";
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos ||
        (c == ':' && i != 1)) {
      const std::string shown = c < 32 ? "byte " + std::to_string(c) : std::string(1, static_cast<char>(c));
      throw ProgramError(kBadFileName, std::string(name), "a DOS name may not hold " + shown);
    }
  }
}

DosName SplitDosName(std::string_view name) {
  if (name.empty()) throw ProgramError(kEmptyFileName, "an empty file name");
  CheckDosName(name);
  if (name.size() >= 2 && name[1] == ':') {
    throw ProgramError(name.size() > 2 && IsSeparator(name[2]) ? kPathNotFound : kNoSuchDrive,
                       std::string(name), "this host has no drive " + std::string(name.substr(0, 2)))
        .Because(Cause::kNoDrive);
  }
  DosName split;
  split.fromRoot = IsSeparator(name.front());
  std::size_t start = 0;
  // The extra round at i == size() flushes the last part, and empty parts are dropped: "A\\B" with
  // a doubled separator gives "A" and "B".
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      if (i > start) split.parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  // A name that ends in a separator names a directory: its leaf is the directory itself.
  if (IsSeparator(name.back())) split.parts.push_back(".");
  // There is at least one part here, even for a lone separator, which gives "."; ResolveDosPath
  // relies on that when it calls parts.back().
  return split;
}

HostPath ResolveDosPath(std::string_view name) {
  const DosName split = SplitDosName(name);
  const std::vector<std::string_view>& parts = split.parts;
  std::string path = split.fromRoot ? "/" : "";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string found = FindEntry(path, parts[i]);
    if (found.empty() || !IsDirectory(found)) {
      // The part points into `name`, so its end gives the length of the prefix to show: for
      // "A\B\C" failing at B, 2 + 1 = 3 characters, "A\B".
      std::string folder(name.substr(0, static_cast<std::size_t>(parts[i].data() + parts[i].size() - name.data())));
      throw ProgramError(kPathNotFound, std::string(name), "the folder " + folder + " does not exist")
          .Because(Cause::kFolderMissing);
    }
    path = std::move(found);
  }
  std::string leaf = FindEntry(path, parts.back());
  // A missing leaf is no error: the path keeps its spelling as written, under the directories
  // already matched.
  if (leaf.empty()) return {Join(path, parts.back()), false};
  return {std::move(leaf), true};
}

}  // namespace calltab::host
