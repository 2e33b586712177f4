/*
 * Gathers lines in a growing buffer and writes them out in bulk, or in pieces when one may be too
 * long to hold. Add turns to MadeRoom once room_ does not suffice, and Added then records the line
 * made in place for WriteTo. LinePieces sends its buffer whenever it is full, until End closes the
 * line.
 */
#include "print/text_parts.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "host/terminal_text.h"

namespace calltab {

namespace {
/// The bytes a piece keeps back for the next: the start of a character whose rest is to come.
constexpr std::size_t kHeldBack = 3;
}  // namespace

void LineRoom::Overflow() { throw std::length_error("a line of the output is longer than its room"); }

void LinePieces::Send() {
  const std::string_view bytes(bytes_.get(), used_);
  // Put calls this with a full buffer, so the subtraction cannot wrap.
  const std::size_t cut = host::CharacterCut(bytes, used_ - kHeldBack);
  console_.WriteLinePart(bytes.substr(0, cut));
  std::memmove(bytes_.get(), bytes_.get() + cut, used_ - cut);
  used_ -= cut;
}

void LinePieces::End() {
  console_.WriteLine(std::string_view(bytes_.get(), used_));
  used_ = 0;
}

bool LineText::MadeRoom(std::size_t most) {
  if (full_ || used_ + most >= kPartBytes) {
    if (console_ == nullptr) {
      full_ = true;
      // Sends each later Add back here to be refused, even for a shorter line, so no line follows
      // a gap.
      room_ = 0;
      return false;
    }
    WriteTo(*console_);
    clear();
    if (most >= kPartBytes) return false;
  }
  // The extra byte is the LF's: with 900 of 1000 bytes used and `most` 200, 1101 are needed and
  // doubling gives 2000.
  if (size_ < used_ + most + 1) Grow(std::max(used_ + most + 1, std::min(2 * size_, kPartBytes)));
  room_ = std::min(size_, kPartBytes);
  return true;
}

void LineText::Grow(std::size_t size) {
  auto grown = std::make_unique_for_overwrite<char[]>(size);
  if (used_ > 0) std::memcpy(grown.get(), text_.get(), used_);
  text_ = std::move(grown);
  size_ = size;
}

void LineText::Added(const char* end) {
  const char* const begin = text_.get() + used_;
  const auto length = static_cast<std::size_t>(end - begin);
  if (std::memchr(begin, '\n', length) != nullptr) odd_.emplace_back(used_, length);
  used_ += length;
  text_[used_++] = '\n';
}

void LineText::Truncate(std::size_t here) {
  used_ = here;
  while (!odd_.empty() && odd_.back().first >= here) odd_.pop_back();
}

void LineText::WriteTo(host::Console& console) const {
  const std::string_view text(text_.get(), used_);
  std::size_t at = 0;
  for (const auto& [begin, length] : odd_) {
    console.WriteLines(text.substr(at, begin - at));
    console.WriteLine(text.substr(begin, length));
    // Steps over the stored LF, as WriteLine ends the line itself.
    at = begin + length + 1;
  }
  console.WriteLines(text.substr(at));
}

void LineText::clear() {
  used_ = 0;
  room_ = std::min(size_, kPartBytes);
  odd_.clear();
  full_ = false;
}

}  // namespace calltab
