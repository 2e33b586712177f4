#include "log/prefix_index.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/prefix_trie.h"

namespace calltab {

namespace {

/// Whether the prefix that stands at `at`, the text's bytes [at, at + length), occurs before
/// it: such an occurrence begins with the prefix's first byte, which the bytes before the start
/// mostly do not hold. FindText over the bytes before gives the same answer, at 5.6 M more
/// instructions of a one-processor -X1 on the 100 MiB benchmark log (its checks of the texts).
bool OccursBefore(std::string_view text, std::size_t at, std::size_t length) {
  const char* const prefix = text.data() + at;
  for (const char* p = text.data();; ++p) {
    p = static_cast<const char*>(std::memchr(p, *prefix, static_cast<std::size_t>(prefix - p)));
    if (p == nullptr) return false;
    std::size_t k = 1;
    while (k < length && p[k] == prefix[k]) ++k;
    if (k == length) return true;
  }
}

/// The latest entry after `above` whose prefix stands at start `at` and occurs nowhere before
/// it; `above` when there is none. The latest entry of the path is confirmed first: when it
/// is, no other entry of the path can win, and only when it is not is the path walked again for
/// the one before it.
std::int32_t LatestFirstAt(const PrefixTrie& trie, std::string_view text, std::size_t at, std::int32_t above) {
  const std::string_view from = text.substr(at);
  PrefixTrie::OnPath next = trie.LatestOnPath(from, above);
  while (next.entry != above && OccursBefore(text, at, next.length)) [[unlikely]] {
    next = trie.LatestOnPath(from, above, next.entry);
  }
  return next.entry;
}

/// The starts from the first on.
std::vector<std::size_t> InOrder(std::span<const std::size_t> starts) {
  std::vector<std::size_t> ordered(starts.begin(), starts.end());
  std::ranges::sort(ordered);
  return ordered;
}

}  // namespace

PrefixIndex::PrefixIndex(const PrefixTable& prefixes, const PrefixTrie& grown,
                         std::span<const std::size_t> starts)
    : prefixes_(prefixes), trie_(grown), starts_(InOrder(starts)) {}

void PrefixIndex::AddPeriod(std::int32_t firstDay, const PrefixTable& prefixes, const PrefixTrie& grown) {
  later_.emplace_back(firstDay, PrefixIndex(prefixes, grown, starts_));
}

const PrefixEntry* PrefixIndex::Find(std::string_view text) const {
  // Every prefix that stands at a start lies on the path that the text's bytes from that start
  // spell, and qualifies when it occurs nowhere before. One whose first occurrence is at an
  // earlier start was found at that start, the starts being walked in order, and cannot be later
  // than the latest found there: at each start only later entries are looked for.
  std::int32_t latest = -1;
  for (const std::size_t at : starts_) {
    if (at >= text.size()) break;
    latest = LatestFirstAt(trie_, text, at, latest);
  }
  return latest < 0 ? nullptr : &prefixes_[static_cast<std::size_t>(latest)];
}

}  // namespace calltab
