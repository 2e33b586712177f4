#pragma once
// A file of the POSIX host written through a descriptor: FDLOG.TMP and the log's replacement
// are both written this way. Every write takes all its bytes and every step is checked.

#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

#include "host/descriptors.h"
#include "host/host_errors.h"

namespace calltab::host {

/// `File` (OutputFile, or a kind of it) written through the descriptor `fd`, which it closes;
/// a failure names the file `name`.
template <typename File>
class DescriptorOutput : public File {
 public:
  DescriptorOutput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~DescriptorOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void Write(std::string_view bytes) override {
    if (!WriteAll(fd_, bytes)) RaiseHostError(FileStep::kWrite, name_);
  }
  void Sync() override {
    if (::fsync(fd_) != 0) RaiseHostError(FileStep::kFinish, name_);
  }
  void Close() override {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) RaiseHostError(FileStep::kFinish, name_);
  }
  /// The descriptor; -1 once closed.
  int descriptor() const { return fd_; }
  /// The file as its failures name it.
  const std::string& name() const { return name_; }

 private:
  int fd_;
  std::string name_;
};

}  // namespace calltab::host
