#pragma once
// A file of the POSIX host open for reading. The log's replacement takes the descriptor of the
// scanned log from it, to read, lease and check the very file that was scanned.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "host/descriptors.h"
#include "host/host.h"
#include "host/host_errors.h"

namespace calltab::host {

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~PosixInputFile() override { ::close(fd_); }
  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) RaiseHostError(FileStep::kRead, name_);
    }
  }
  std::uint64_t Size() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) RaiseHostError(FileStep::kRead, name_);
    return static_cast<std::uint64_t>(info.st_size);
  }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) RaiseHostError(FileStep::kRead, name_);
    }
  }
  std::optional<FileIdentity> Identity() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return IdentityOf(info);
  }
  /// Through a descriptor of its own, which shares the file position with this one: the
  /// duplicate is read by offset only.
  std::unique_ptr<InputFile> Duplicate() override {
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) RaiseHostError(FileStep::kOpen, name_);
    return std::make_unique<PosixInputFile>(fd, name_);
  }
  bool ReadsAtOffsets() override { return ::lseek(fd_, 0, SEEK_CUR) >= 0; }
  int descriptor() const { return fd_; }

 private:
  int fd_;
  std::string name_;
};

}  // namespace calltab::host
