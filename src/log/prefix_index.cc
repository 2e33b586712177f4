#include "log/prefix_index.h"

#include <algorithm>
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
  // Every prefix that stands at a start lies on the path that the text's bytes from that start
  // spell. Such a prefix may still occur earlier in the text, so it is confirmed by the rule
  // itself, unless a later entry was confirmed already; below a node whose entries are all
  // earlier than that one, nothing can win.
  const std::span<const std::size_t> starts(starts_.data(), startCount_);
  std::int32_t latest = -1;
  for (const std::size_t at : starts) {
    std::uint32_t node = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
      node = trie_.Child(node, static_cast<unsigned char>(text[i]));
      if (node == PrefixTrie::kNone || trie_[node].latestBelow <= latest) break;
      const std::int32_t entry = trie_[node].entry;
      if (entry > latest && PrefixFirstAt(text, text.substr(at, i + 1 - at), starts)) latest = entry;
    }
  }
  return latest < 0 ? nullptr : &prefixes_[static_cast<std::size_t>(latest)];
}

}  // namespace calltab
