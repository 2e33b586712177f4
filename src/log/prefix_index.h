#pragma once
// The zone of a call: the prefix table of CALLTAB.CFG held as a trie over the prefixes'
// characters, so that finding a call's prefix takes the same few steps whether the tariff
// has ten NUM lines or a national table of a hundred thousand.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "config/prefix_trie.h"
#include "config/settings.h"

namespace calltab {

/// Whether the first occurrence of `prefix` in `text` begins at one of `starts` (offsets from
/// 0, ascending): the rule by which a call's number belongs to a zone, the log's format giving
/// the text and the starts. An empty prefix never does.
bool PrefixFirstAt(std::string_view text, std::string_view prefix, std::span<const std::size_t> starts);

/// The prefix table, searched with a call's zone text from each of the starts on. Built once
/// for a run and read-only afterwards, so that the scan's threads share it; the table and the
/// trie must outlive it.
class PrefixIndex {
 public:
  /// The most starts a format may give.
  static constexpr std::size_t kMostStarts = 4;
  /// The index of `prefixes` by the trie that the reader of CALLTAB.CFG grew for it, for texts
  /// whose prefixes begin at one of `starts`.
  PrefixIndex(const std::vector<PrefixEntry>& prefixes, const PrefixTrie& grown, std::span<const std::size_t> starts);

  /// The last entry of the table whose prefix (spaces trimmed) qualifies by PrefixFirstAt;
  /// null when none does. Allocates nothing.
  const PrefixEntry* Find(std::string_view text) const;

 private:
  const std::vector<PrefixEntry>& prefixes_;
  const PrefixTrie& trie_;
  std::array<std::size_t, kMostStarts> starts_{};
  std::size_t startCount_ = 0;
};

}  // namespace calltab
