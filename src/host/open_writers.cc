/*
 * Finds the processes that have a given file open for writing by walking /proc, and words them for
 * a message. FindWriters takes the numeric entries of /proc. For each one HoldsForWriting compares
 * the files behind its descriptors with the wanted identity, and reads the flags of a match only.
 * Processes come and go during the walk, so an entry that can no longer be read is passed over.
 */
#include "host/open_writers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "host/descriptors.h"

namespace calltab::host {

namespace {

/// The whole number that `text` is, or nullopt.
std::optional<long> WholeNumber(std::string_view text, int base = 10) {
  long value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character that is no digit: "12ab" gives 12 but leaves the end
  // unreached, so it is refused.
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

/// Whether the descriptor /proc/PID/fdinfo/FD describes was opened for writing.
bool OpenForWriting(const std::string& fdinfo) {
  std::ifstream info(fdinfo);
  std::string line;
  while (std::getline(info, line)) {
    if (!line.starts_with("flags:")) continue;
    std::string_view octal = std::string_view(line).substr(6);
    while (!octal.empty() && (octal.front() == '\t' || octal.front() == ' ')) octal.remove_prefix(1);
    const std::optional<long> flags = WholeNumber(octal, 8);
    // The access mode is a small number, not a bit for each right: octal 0100002 masked with
    // O_ACCMODE leaves 2, O_RDWR, which counts as writing.
    return flags && (*flags & O_ACCMODE) != O_RDONLY;
  }
  return false;
}

std::string CommandOf(const std::string& process) {
  std::ifstream comm(process + "/comm");
  std::string command;
  std::getline(comm, command);
  return command;
}

/// Whether process `process` ("/proc/PID") holds `file` open for writing.
bool HoldsForWriting(const std::string& process, const FileIdentity& file) {
  const std::string fds = process + "/fd";
  DIR* listing = ::opendir(fds.c_str());
  if (listing == nullptr) return false;  // gone, or another user's
  bool holds = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (!WholeNumber(entry->d_name)) continue;
    struct stat info;
    // stat follows the /proc link to the open file itself, even when its name has since been
    // removed.
    if (::stat((fds + "/" + entry->d_name).c_str(), &info) != 0) continue;
    if (IdentityOf(info) != file) continue;
    if (OpenForWriting(process + "/fdinfo/" + entry->d_name)) {
      holds = true;
      break;
    }
  }
  ::closedir(listing);
  return holds;
}

}  // namespace

std::vector<Writer> FindWriters(const FileIdentity& file) {
  std::vector<Writer> writers;
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return writers;
  while (const dirent* entry = ::readdir(processes)) {
    const std::optional<long> pid = WholeNumber(entry->d_name);
    if (!pid) continue;
    const std::string process = std::string("/proc/") + entry->d_name;
    // A process that ends before its name is read is listed with an empty command.
    if (HoldsForWriting(process, file)) writers.push_back({*pid, CommandOf(process)});
  }
  ::closedir(processes);
  return writers;
}

std::string DescribeWriters(const std::optional<FileIdentity>& file) {
  const std::vector<Writer> writers = file ? FindWriters(*file) : std::vector<Writer>();
  if (writers.empty()) return "another process";
  std::string text = writers.size() == 1 ? "process " : "processes ";
  for (std::size_t i = 0; i < writers.size(); ++i) {
    // Three writers are joined as "a, b and c": ", " before the second, " and " before the last.
    if (i > 0) text += i + 1 == writers.size() ? " and " : ", ";
    text += std::to_string(writers[i].pid) + " (" + writers[i].command + ")";
  }
  return text;
}

}  // namespace calltab::host
