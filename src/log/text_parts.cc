/*
 * Gathers output in memory before it goes to the console: a single line can leave in pieces, while
 * whole lines collect in one text. For the text, Room gives the place, the caller writes there and
 * Added closes the line.
 */
#include "log/text_parts.h"

#include <algorithm>
#include <cstring>

#include "host/terminal_text.h"

namespace calltab {

namespace {
/// The bytes a piece keeps back for the next: the start of a character whose rest is to come.
constexpr std::size_t kHeldBack = 3;
}  // namespace

void LinePieces::Send() {
  const std::string_view bytes(bytes_.get(), used_);
  // Needs at least kHeldBack bytes, or the unsigned difference wraps.
  const std::size_t cut = host::CharacterCut(bytes, used_ - kHeldBack);
  console_.WriteLinePart(bytes.substr(0, cut));
  std::memmove(bytes_.get(), bytes_.get() + cut, used_ - cut);
  used_ -= cut;
}

void LinePieces::End() {
  console_.WriteLine(std::string_view(bytes_.get(), used_));
  used_ = 0;
}

char* LineText::Room(std::size_t most) {
  // The extra byte is for the LF that Added appends.
  if (text_.size() < used_ + most + 1) {
    text_.resize(std::max(used_ + most + 1, std::min(2 * text_.size(), kPartBytes + kLongLine + 1)));
  }
  return text_.data() + used_;
}

void LineText::Added(const char* end) {
  const char* const begin = text_.data() + used_;
  const auto length = static_cast<std::size_t>(end - begin);
  if (std::memchr(begin, '\n', length) != nullptr) odd_.emplace_back(used_, length);
  used_ += length;
  text_[used_++] = '\n';
}

void LineText::Truncate(Mark mark) {
  used_ = mark.used;
  odd_.resize(mark.odd);
}

void LineText::WriteTo(host::Console& console) const {
  const std::string_view text(text_.data(), used_);
  std::size_t at = 0;
  for (const auto& [begin, length] : odd_) {
    console.WriteLines(text.substr(at, begin - at));
    console.WriteLine(text.substr(begin, length));
    // Steps over the line and its closing LF: with the lines a, b LF c, and d, odd_ holds (2, 3)
    // and at becomes 6, where d begins.
    at = begin + length + 1;
  }
  console.WriteLines(text.substr(at));
}

void LineText::clear() {
  used_ = 0;
  odd_.clear();
  full_ = false;
}

}  // namespace calltab
