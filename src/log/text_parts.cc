#include "log/text_parts.h"

#include <algorithm>
#include <cstring>

namespace calltab {

char* LineText::Room(std::size_t most) {
  if (text_.size() < used_ + most + 1) text_.resize(std::max(used_ + most + 1, 2 * text_.size()));
  return text_.data() + used_;
}

void LineText::Added(const char* end) {
  const char* const begin = text_.data() + used_;
  const auto length = static_cast<std::size_t>(end - begin);
  if (std::memchr(begin, '\n', length) != nullptr) odd_.emplace_back(used_, length);
  used_ += length;
  text_[used_++] = '\n';
}

void LineText::WriteTo(host::Console& console) const {
  const std::string_view text(text_.data(), used_);
  std::size_t at = 0;
  for (const auto& [begin, length] : odd_) {
    console.WriteLines(text.substr(at, begin - at));
    console.WriteLine(text.substr(begin, length));
    at = begin + length + 1;
  }
  console.WriteLines(text.substr(at));
}

void LineText::clear() {
  used_ = 0;
  odd_.clear();
}

}  // namespace calltab
