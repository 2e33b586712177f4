#pragma once
// The zone of a call: the prefix table of CALLTAB.CFG held as a trie over the prefixes'
// characters, so that finding a call's prefix takes the same few steps whether the tariff
// has ten NUM lines or a national table of a hundred thousand.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "config/prefix_trie.h"
#include "config/settings.h"

namespace calltab {

/// The prefix table, searched with a call's zone text by the rule by which a call's number
/// belongs to a zone: the first occurrence of the prefix in the text begins at one of the
/// starts that the log's format gives (offsets from 0). Built once
/// for a run and read-only afterwards, so that the scan's threads share it; the table and the
/// trie must outlive it.
class PrefixIndex {
 public:
  /// The index of `prefixes` by the trie that the reader of CALLTAB.CFG grew for it, for texts
  /// whose prefixes begin at one of `starts`.
  PrefixIndex(const PrefixTable& prefixes, const PrefixTrie& grown, std::span<const std::size_t> starts);

  /// The last entry of the table whose prefix (spaces trimmed, never empty) qualifies; null
  /// when none does. Allocates nothing.
  const PrefixEntry* Find(std::string_view text) const;

  /// Adds the index of the prefix table of a tariff in force from `firstDay` on (later than
  /// every one added before); the first table's is the index itself.
  void AddPeriod(std::int32_t firstDay, const PrefixTable& prefixes, const PrefixTrie& grown);
  /// The index of the table in force on a day.
  const PrefixIndex& OnDay(std::int32_t day) const {
    for (auto period = later_.rbegin(); period != later_.rend(); ++period) {
      if (period->first <= day) return period->second;
    }
    return *this;
  }

 private:
  const PrefixTable& prefixes_;
  const PrefixTrie& trie_;
  const std::vector<std::size_t> starts_;  // from the first
  std::vector<std::pair<std::int32_t, PrefixIndex>> later_;
};

}  // namespace calltab
