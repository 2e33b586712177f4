#include "host/mounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

#include "base/errors.h"
#include "host/descriptors.h"

namespace calltab::host {

namespace {

bool IsMountRoot(const std::string& path) {
  struct statx info;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &info) != 0) return false;
  return (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

/// A field of /proc/self/mountinfo with its octal escapes (\040 for a blank) undone.
std::string Unescaped(const std::string& field) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) && octal(field[i + 3])) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

}  // namespace

std::optional<std::string> MountOfFile(const std::string& path, const FileIdentity& file) {
  if (IsMountRoot(path)) return path;
  std::ifstream mounts("/proc/self/mountinfo");
  const std::string device = std::to_string(major(file.device)) + ":" + std::to_string(minor(file.device));
  std::string line;
  while (std::getline(mounts, line)) {
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the device, the root
    // within its file system, and the mount point. Only a mount of part of a file system
    // (a root other than "/") on the file's device can show the file itself.
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point;
    if (!(fields >> id >> parent >> numbers >> root >> point) || numbers != device || root == "/") continue;
    struct stat info;
    const std::string mountPoint = Unescaped(point);
    if (::stat(mountPoint.c_str(), &info) == 0 && IdentityOf(info) == file) return mountPoint;
  }
  return std::nullopt;
}

void RefuseIfMounted(const std::string& path, const FileIdentity& file, std::string_view logName) {
  if (const std::optional<std::string> mount = MountOfFile(path, file)) {
    throw ProgramError::Refusal(std::string(logName) + " is mounted as a file of its own at " + *mount +
                                ": a new file would not be seen there, so it is not rewritten")
        .Because(Cause::kLogMounted);
  }
}

}  // namespace calltab::host
