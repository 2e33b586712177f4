#include "log/prefix_index.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "config/prefix_trie.h"

namespace calltab {

namespace {

/// Whether `text` stands in `line` from offset `at` on. Byte by byte: a prefix is a few bytes.
bool StandsAt(std::string_view line, std::size_t at, std::string_view text) {
  if (line.size() < at + text.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (line[at + k] != text[k]) return false;
  }
  return true;
}

}  // namespace

bool PrefixFirstAt(std::string_view text, std::string_view prefix, std::span<const std::size_t> starts) {
  if (prefix.empty()) return false;  // found at the first byte
  // The first occurrence is at a start when the prefix stands there and nowhere before.
  for (const std::size_t at : starts) {
    if (StandsAt(text, at, prefix)) return FindText(text.substr(0, at + prefix.size() - 1), prefix) == 0;
  }
  return false;
}

PrefixIndex::PrefixIndex(const std::vector<PrefixEntry>& prefixes, const PrefixTrie& grown,
                         std::span<const std::size_t> starts)
    : prefixes_(prefixes), trie_(grown), startCount_(std::min(starts.size(), kMostStarts)) {
  std::copy_n(starts.begin(), startCount_, starts_.begin());
}

const PrefixEntry* PrefixIndex::Find(std::string_view text) const {
  // Every prefix that stands at a start lies on the path that the text's characters from that
  // start spell, no longer than a prefix field. Such a prefix may still occur earlier in the
  // text, so they are confirmed by the rule itself, the latest entry first: the first
  // confirmed wins, and the earlier ones need no look.
  struct Candidate {  // left uninitialized: a call must not pay for clearing them all
    std::int32_t entry;
    std::uint32_t at;
    std::uint32_t length;
  };
  std::array<Candidate, kMostStarts * kLongestPrefix> candidates;
  std::size_t count = 0;
  const std::span<const std::size_t> starts(starts_.data(), startCount_);
  for (const std::size_t at : starts) {
    std::uint32_t node = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
      node = trie_.Child(node, static_cast<unsigned char>(text[i]));
      if (node == PrefixTrie::kNone) break;
      if (trie_[node].entry >= 0) {
        candidates[count++] = {trie_[node].entry, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(i + 1 - at)};
      }
    }
  }
  while (count > 0) {
    std::size_t latest = 0;
    for (std::size_t i = 1; i < count; ++i) {
      if (candidates[i].entry > candidates[latest].entry) latest = i;
    }
    if (PrefixFirstAt(text, text.substr(candidates[latest].at, candidates[latest].length), starts)) {
      return &prefixes_[static_cast<std::size_t>(candidates[latest].entry)];
    }
    candidates[latest] = candidates[--count];
  }
  return nullptr;
}

}  // namespace calltab
