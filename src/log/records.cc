/*
 * Hands out memory by moving a pointer through the current block, so texts and records are freed
 * only with whole blocks.
 */
#include "log/records.h"

namespace calltab {

char* TextStore::Take(std::size_t size, std::size_t align) {
  // With align 8, an address 5 past a multiple of 8 skips 3 bytes.
  const std::size_t skip = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
  if (next_ == nullptr || skip + size > room_) {
    if (size > kBlock / 4) {
      // A long text takes a block of its own; the current block keeps its room.
      return blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
    }
    next_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(kBlock)).get();
    room_ = kBlock;
    // Recurs once at most: up to 16 KiB surely fits a fresh 64 KiB block.
    return Take(size, align);
  }
  char* const at = next_ + skip;
  next_ = at + size;
  room_ -= skip + size;
  return at;
}

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* const at = Take(text.size(), 1);
  std::memcpy(at, text.data(), text.size());
  return std::string_view(at, text.size());
}

void TextStore::Adopt(TextStore&& other) {
  // next_ stays in this store's own block, which need no longer be the last.
  for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
  other.blocks_.clear();
  other.next_ = nullptr;
  other.room_ = 0;
}

}  // namespace calltab
