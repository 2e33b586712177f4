#include "config/prefixes_given.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace calltab {

namespace {

std::string_view PrefixOf(const PrefixEntry& entry) { return TrimSpaces(FetchField(entry.Prefix)); }

std::uint64_t HashPart(std::uint64_t slot) { return slot >> 32; }
std::size_t EntryPart(std::uint64_t slot) { return static_cast<std::size_t>(slot & 0xffffffffu) - 1; }

/// The slot of a prefix with this hash: where it is (for `entries` given) or the empty one
/// where it would go.
std::size_t SlotOf(const std::vector<std::uint64_t>& slots, std::uint64_t hash, std::string_view prefix,
                   const std::vector<PrefixEntry>* entries) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t held = slots[slot];
    if (held == 0) return slot;
    if (entries != nullptr && HashPart(held) == hash && PrefixOf((*entries)[EntryPart(held)]) == prefix) return slot;
  }
}

}  // namespace

std::optional<std::size_t> PrefixesGiven::Give(const std::vector<PrefixEntry>& entries, std::size_t i) {
  if (2 * (used_ + 1) > slots_.size()) Grow();  // at most half full, so that a search is short
  const std::string_view prefix = PrefixOf(entries[i]);
  const std::uint64_t hash = std::hash<std::string_view>{}(prefix) & 0xffffffffu;
  std::uint64_t& slot = slots_[SlotOf(slots_, hash, prefix, &entries)];
  std::optional<std::size_t> earlier;
  if (slot != 0) {
    earlier = EntryPart(slot);
  } else {
    ++used_;
  }
  slot = hash << 32 | (i + 1);
  return earlier;
}

void PrefixesGiven::Grow() {
  std::vector<std::uint64_t> grown(std::max<std::size_t>(64, 2 * slots_.size()), 0);
  // Every prefix held is another, so only an empty slot is looked for.
  for (std::uint64_t held : slots_) {
    if (held != 0) grown[SlotOf(grown, HashPart(held), {}, nullptr)] = held;
  }
  slots_ = std::move(grown);
}

}  // namespace calltab
