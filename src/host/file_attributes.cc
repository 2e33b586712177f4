#include "host/file_attributes.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"
#include "host/host_errors.h"

namespace calltab::host {

namespace {

constexpr std::string_view kAccessAcl = "system.posix_acl_access";

[[noreturn]] void RefuseToKeep(std::string_view logName, const std::string& what) {
  throw ProgramError::Refusal(std::string(logName), "the new file cannot be given the log's " + what + " (" +
                              std::strerror(errno) + "), so the log is left as it is");
}

/// The names of the extended attributes of `fd` that this process may see; none on a file
/// system without them.
std::vector<std::string> AttributeNames(int fd, std::string_view logName) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return {};
      RaiseHostError(FileStep::kRead, logName);
    }
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grown meanwhile
    if (got < 0) RaiseHostError(FileStep::kRead, logName);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = list.find('\0', at);
      names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
}

/// The value of attribute `name` of `fd`; false when it is gone meanwhile.
bool AttributeValue(int fd, const std::string& name, std::string& value, std::string_view logName) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0 && errno == ENODATA) return false;
    if (size < 0) RaiseHostError(FileStep::kRead, logName);
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0 && errno == ENODATA) return false;
    if (got < 0) RaiseHostError(FileStep::kRead, logName);
    value.resize(static_cast<std::size_t>(got));
    return true;
  }
}

/// Gives `to` the attribute `name` of `from`, unless it has it already: a security label that
/// the new file was given as the log has it needs no right to relabel.
void CopyAttribute(int from, int to, const std::string& name, std::string_view logName) {
  std::string value;
  if (!AttributeValue(from, name, value, logName)) return;
  std::string present;
  if (AttributeValue(to, name, present, logName) && present == value) return;
  if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) RefuseToKeep(logName, "attribute " + name);
}

}  // namespace

void KeepAttributes(int from, int to, std::string_view logName) {
  struct stat info;
  if (::fstat(from, &info) != 0) RaiseHostError(FileStep::kRead, logName);
  // A log the mailer's user could no longer append to would cost every line after it.
  if (::fchown(to, info.st_uid, info.st_gid) != 0) {
    RefuseToKeep(logName, "owner " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid));
  }
  const std::vector<std::string> names = AttributeNames(from, logName);
  for (const std::string& name : AttributeNames(to, logName)) {
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) RefuseToKeep(logName, "lack of attribute " + name);
  }
  if (::fchmod(to, info.st_mode & 07777) != 0) RefuseToKeep(logName, "permission bits");
  bool acl = false;
  for (const std::string& name : names) {
    if (name == kAccessAcl) {
      acl = true;
    } else {
      CopyAttribute(from, to, name, logName);
    }
  }
  if (acl) CopyAttribute(from, to, std::string(kAccessAcl), logName);
}

}  // namespace calltab::host
