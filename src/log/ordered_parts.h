#pragma once
// Text made in parts on several threads at once and written in the order of the parts: the
// rows of a long table take one thread's time to make divided by the threads, while each part
// is made in memory that its thread uses again for its next part.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "host/host.h"

namespace calltab {

/// The text of a part, in memory that its thread keeps for the next part.
class PartText {
 public:
  /// Room for at most `most` bytes at the end of the text, which Commit takes into it.
  char* Room(std::size_t most) {
    if (size_ + most > capacity_) Grow(size_ + most);
    return bytes_.get() + size_;
  }
  /// Takes the bytes written at Room up to `end` into the text.
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
  void Append(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  std::string_view text() const { return std::string_view(bytes_.get(), size_); }
  void Clear() { size_ = 0; }

 private:
  void Grow(std::size_t least) {
    const std::size_t capacity = std::max(least, 2 * capacity_);
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Makes parts 0 .. parts - 1 with `make(part, text)`, which puts the part's lines, each with
/// its LF, into `text`, and writes each to `out` in turn. An exception of `make` ends the
/// writing, after the first parts at most up to the failed one, and is raised here.
void WritePartsInOrder(std::size_t parts, unsigned threads,
                       const std::function<void(std::size_t part, PartText& text)>& make, host::Console& out);

}  // namespace calltab
