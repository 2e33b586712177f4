#pragma once
// What the POSIX host's files share: a descriptor that closes itself, a write that takes every
// byte, and the identity of a file from its status.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/host.h"

namespace calltab::host {

/// Closes its descriptor when it goes; -1 holds none.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

/// Writes all of `bytes`, retrying short and interrupted writes; false with errno set on failure.
inline bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

inline FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace calltab::host
