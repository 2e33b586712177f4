#pragma once
// The index of a prefix table that a test makes by hand, built as a run builds it: over the
// trie that the reader of CALLTAB.CFG grows, each NUM line's prefix (spaces trimmed) added in
// table order unless it is empty, which never matches.

#include <cstdint>
#include <vector>

#include "config/prefix_trie.h"
#include "log/frontdoor_log.h"
#include "log/prefix_index.h"

namespace calltab::testing {

inline PrefixTrie TrieOf(const PrefixTable& table) {
  PrefixTrie trie;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string_view prefix = TrimSpaces(FetchField(table[i].Prefix));
    if (!prefix.empty()) trie.Add(prefix, static_cast<std::int32_t>(i));
  }
  return trie;
}

/// A table's trie and its index for dial lines; the table must outlive it.
struct DialIndex {
  explicit DialIndex(const PrefixTable& table) : trie(TrieOf(table)), index(table, trie, kZoneStarts) {}
  DialIndex(const DialIndex&) = delete;
  DialIndex& operator=(const DialIndex&) = delete;
  const PrefixEntry* Find(std::string_view dialLine) const { return index.Find(dialLine); }

  const PrefixTrie trie;
  const PrefixIndex index;
};

}  // namespace calltab::testing
