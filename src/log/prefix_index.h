#pragma once
// The zone of a dial line: the prefix table of CALLTAB.CFG held as a trie over the prefixes'
// characters, so that finding a call's prefix takes the same few steps whether the tariff
// has ten NUM lines or a national table of a hundred thousand.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "config/prefix_trie.h"
#include "config/settings.h"

namespace calltab {

/// Whether the first occurrence of `prefix` in the dial line begins at column 20 or 21: the
/// rule by which a dial line's number belongs to a zone. An empty prefix never does.
bool PrefixAtZoneColumns(std::string_view dialLine, std::string_view prefix);

/// The prefix table, searched with a dial line's own characters from the zone columns on (a
/// table of a few prefixes, entry by entry). Built once for a run and read-only afterwards,
/// so that the scan's threads share it; the table must outlive it.
class PrefixIndex {
 public:
  explicit PrefixIndex(const std::vector<PrefixEntry>& prefixes);
  /// The same, from the trie that the reader of CALLTAB.CFG grew for this table, when it did
  /// (its root alone otherwise).
  PrefixIndex(const std::vector<PrefixEntry>& prefixes, const PrefixTrie& grown);

  /// The last entry of the table whose prefix (spaces trimmed) qualifies by
  /// PrefixAtZoneColumns; null when none does. Allocates nothing.
  const PrefixEntry* Find(std::string_view dialLine) const;

 private:
  /// The most characters of a prefix, and so the deepest node.
  static constexpr std::size_t kLongestPrefix = sizeof(PrefixEntry::Prefix.bytes);
  /// The counts of the table's prefixes that are not empty, and of their characters.
  std::size_t CountPrefixes(std::size_t& characters) const;
  void ListFew();
  /// The entry found, or -1: by the list of few prefixes, or by the walks down the trie.
  std::int32_t LatestOfFew(std::string_view dialLine) const;
  std::int32_t LatestOnPaths(std::string_view dialLine) const;

  /// A table of this many prefixes or fewer is searched entry by entry: that costs less than
  /// the walks down a trie from two columns.
  static constexpr std::size_t kScannedUpTo = 6;

  const std::vector<PrefixEntry>& prefixes_;
  /// The prefixes of a table of few, spaces trimmed, latest entry first; empty otherwise.
  std::vector<std::pair<std::string_view, std::int32_t>> few_;
  /// The trie walked: the one the reader grew, or else `own_`, grown from the table.
  const PrefixTrie* grown_ = nullptr;
  PrefixTrie own_;
  const PrefixTrie& Trie() const { return grown_ != nullptr ? *grown_ : own_; }
};

}  // namespace calltab
